// Source details window: the fields of the current source row.
#pragma once
#include <QDialog>
#include <QLabel>

namespace kf {

class TForm5 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm5(QWidget* parent = nullptr);

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;
};

extern TForm5* Form5;

}  // namespace kf
