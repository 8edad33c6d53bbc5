// A chart window of its own: the nine bookmark buttons of the charts and a print button in the top
// right corner, over a drawing area of 1000 x 700.
#pragma once
#include <QDialog>
#include <QPushButton>

#include "kinfolio/app/ChartWindows.h"

namespace kf {

class PrintableChartWindow : public QDialog {
  Q_OBJECT
 public:
  QPushButton *BitBtn1, *BitBtn2, *BitBtn3;  // store bookmark slots 1 to 3
  QPushButton *BitBtn4, *BitBtn5, *BitBtn6;  // return to slots 1 to 3
  QPushButton *BitBtn7, *BitBtn8, *BitBtn9;  // clear slots 1 to 3
  BookmarkButtons bookmarks;                 // the nine above, as one set

 protected:
  // The window named `name`, its print button named `printName`.
  PrintableChartWindow(QWidget* parent, const char* name, const char* printName);

  QPushButton* printButton;
};

}  // namespace kf
