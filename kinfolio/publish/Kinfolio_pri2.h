// Report window of the events list.
#pragma once
#include <QWidget>

class QPainter;
class QPrinter;

namespace kf {

class TForm_Print_2 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm_Print_2(QWidget* parent = nullptr);

  // The preview of the events list (QuickRep2) over the rows of DM->Query3 as they stand, from which
  // the list can be printed.
  void Preview();
  // Draws the list on the printer's pages: a title, the column titles, one line per row.
  void PrintRows(QPrinter& printer);
};

extern TForm_Print_2* Form_Print_2;

}  // namespace kf
