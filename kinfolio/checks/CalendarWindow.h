// Perpetual calendar: a month of the Gregorian calendar, with previous and next month, and the two
// conversions between a date and the Julian Day count, each with its weekday.
#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/dbaware/StringGrid.h"

class QFrame;

namespace kf {

// Where a window whose frame (title bar and borders included) is `frame` in size goes on the screen's
// available `area` so that `keepVisible` (the button that shows and hides it) stays uncovered, a few
// pixels around it included: at `wanted` when that leaves the button clear, else below the button,
// else beside it, each kept on the screen; below it when nothing else fits. The frame's top-left.
QPoint PlaceClearOf(const QRect& area, const QSize& frame, const QRect& keepVisible, QPoint wanted);

class TForm13 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm13(QWidget* parent = nullptr);

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label11;
  QComboBox* ComboBox1;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
  QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5;
  QListWidget *ListBox1, *ListBox2;
  QFrame* Bevel1;
  StringGrid* SG1;

  void FormShow();
  // Shows the window where it was (centred on the screen the first time), moved clear of `button`
  // when it would cover it.
  void ShowClearOf(QWidget* button);
  void BitBtn1Click();  // draw the month of Edit1 and ComboBox1
  void BitBtn2Click();  // previous month
  void BitBtn3Click();  // next month
  void BitBtn4Click();  // date to weekday and Julian Day Number
  void BitBtn5Click();  // Julian Date to date and weekday

  int TodayYear = 0, TodayMonth = 0, TodayDay = 0;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void StepMonth(int delta);
  bool shownBefore_ = false;
};

extern TForm13* Form13;

}  // namespace kf
