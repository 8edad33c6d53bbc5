// 5-level ancestor chart of the current person.
#pragma once
#include <QDialog>
#include <QPushButton>

#include "kinfolio/app/ChartWindows.h"

namespace kf {

class TForm16 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm16(QWidget* parent = nullptr);

  QPushButton *BitBtn1, *BitBtn2, *BitBtn3;  // store bookmark slots 1 to 3
  QPushButton *BitBtn4, *BitBtn5, *BitBtn6;  // return to slots 1 to 3
  QPushButton *BitBtn7, *BitBtn8, *BitBtn9;  // clear slots 1 to 3
  BookmarkButtons bookmarks;                 // the nine above, as one set
  QPushButton* BitBtn_Print5niv;
};

extern TForm16* Form16;

}  // namespace kf
