// Checks window: duplicate search and the coherence checks of the open database, one result grid,
// a row click that moves the main window to the person, and the print of the result.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <array>

#include "kinfolio/checks/CheckRules.h"
#include "platform/dbaware/RadioGroup.h"
#include "platform/dbaware/StringGrid.h"

class QFrame;

namespace kf {

class ToolRun;

class TForm12 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm12(QWidget* parent = nullptr);

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label11,
      *Label12, *Label13, *Label14, *Label15, *Label16, *Label17;
  RadioGroup* RG1;
  QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7, *BitBtn8, *BitBtn9, *BitBtn10,
      *BitBtn11, *BitBtn12;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8;
  QProgressBar* ProgressBar3;
  QFrame *Bevel1, *Bevel2;
  StringGrid* SG2;

  // The ten runs.
  void BitBtn1Click();   // duplicates
  void BitBtn2Click();   // event dates
  void BitBtn3Click();   // age at death
  void BitBtn5Click();   // age at marriage
  void BitBtn6Click();   // age difference with the spouse
  void BitBtn7Click();   // age difference with the parents
  void BitBtn9Click();   // isolated persons
  void BitBtn10Click();  // missing surnames
  void BitBtn11Click();  // missing identity pictures
  void BitBtn12Click();  // missing multimedia files
  void BitBtn4Click();   // cancel the running check
  void BitBtn8Click();   // print the result
  // The row click: the person of the row's id becomes the main window's current person.
  void SG2MouseUp(Qt::MouseButton button, QPoint pos);
  void FormHide();

  // Shown with every run button enabled (the toolbar's checks button).
  void ShowReadyToRun();
  // The result grid's columns at their start widths.
  void SizeResultColumns();

  // The ten run buttons, in the order of their numbers.
  std::array<QPushButton*, 10> RunButtons() const;

 protected:
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class CheckRun;
  void AgeRun(QPushButton* own, AgeCheck check, QLineEdit* low, QLineEdit* high);
  void ShowResult(const ResultRows& rows, bool blankRowBelow);
  void BlankResultRows();
};

extern TForm12* Form12;

}  // namespace kf
