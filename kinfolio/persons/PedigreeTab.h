// The PEDIGREE tab of the main window: person list with its letter filter and fast find, the family
// tree of the current person, the events grid, the children grid and the progress panel.
#pragma once
#include <functional>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <optional>

#include "kinfolio/app/DatabasePage.h"
#include "kinfolio/app/PersonGridColumns.h"
#include "kinfolio/app/PersonJump.h"
#include "platform/dbaware/DBGrid.h"
#include "platform/dbaware/DataControls.h"
#include "platform/dbaware/StringGrid.h"
#include "platform/dbaware/TabSheet.h"

namespace kf {

struct PedigreeView;
struct CommandPanel;

class PedigreeTab : public TabSheet, public DatabasePage {
  Q_OBJECT
 public:
  explicit PedigreeTab(QWidget* parent = nullptr);

  // Draws a computed page into the widgets, in one piece.
  void FillPedigree(const PedigreeView& view);

  // The open binds and draws the person list; a reset empties the page (PedigreeTabDatabase.cpp).
  void DatabaseOpened() override;
  void DatabaseClosed(DatabaseReset reset) override;

  // What the main window delegates to the page (PedigreeTabHandlers.cpp).
  // The count of persons under the person list.
  void ShowPersonCount(int count);
  // The status line's count of loaded persons, said again in the language now chosen; any other
  // status (a long command's) is left as it is.
  void RestateLoadedStatus(bool french);
  // The events grid's rows below its titles, cell by cell.
  QVector<QStringList> EventRows() const;
  // The page's part of a long command's frame: status, progress, abort, the counters, the person
  // list and note, the parts that take clicks and the hint pictures (PedigreeTabLayout.cpp).
  void FillCommandPanel(CommandPanel& panel) const;
  // Runs `abort` on a click of the abort button (PedigreeTabLayout.cpp).
  void OnAbortClicked(std::function<void()> abort);
  // Redraws the page from the current row of the person list.
  void ShowPedigree();
  // Ends a letter or fast-find filter of the person list, keeping the current person, and redraws.
  void LeaveFastFindMode();
  // Moves the person list to a person and redraws the page (see PersonJump.h).
  void JumpToPerson(int personId, bool leaveFastFind, JumpLocate locate, const NotFoundTexts& notFound,
                    JumpForm form);
  // Shows only the letter buttons A to Z for which a surname exists.
  void RefreshLetterButtons();
  // After one person's surname went from `before` to `after` (a new person: from empty): the
  // buttons are probed again only when a letter may have gone or come.
  void RefreshLetterButtonsAfterEdit(const QString& before, const QString& after);
  // The 26 letter buttons, A to Z.
  QVector<QPushButton*> LetterButtons() const;
  // What the other pages tell the page of the current person, whose state (PS.pedigree) is the
  // page's own (see MainWindowPort.h).
  void PersonPicked(int personId);
  void CurrentPersonSexRead(const QString& sex);
  void CurrentPersonEventsFiltered(const QString& filter, std::optional<int> count);
  // The titles of the person list show its order: that of `field` red while the list is sorted by it,
  // then lit, the other sorting titles plain (none lit for a field the list does not sort by).
  void ShowListSorting(PersonField field);
  void ShowListSortedBy(PersonField field);

  // Handlers of the page (PedigreeTabHandlers.cpp).
  void _pedigreeShow();
  void _pedigreeHide();
  void Label37Click();
  void Label40Click();
  void Label25Click();
  void Label28Click();
  void Label31Click();
  void Label34Click();
  void DBGrid14MouseUp(Qt::MouseButton button, QPoint pos);
  void DBGrid4MouseUp(Qt::MouseButton button, QPoint pos);  // a row of the list
  void DBGrid4TitleMouseUp(Qt::MouseButton button, QPoint pos);  // its title row
  void SG1MouseDown(Qt::MouseButton button, QPoint pos);
  void SG1MouseUp(Qt::MouseButton button, QPoint pos);
  void Label43MouseDown();
  void Label43MouseUp();
  void Image1DblClick();
  void BitBtn39Click();
  void BitBtn45Click();
  void BitBtn73Click();
  void BitBtn76Click();
  void LetterClick(int letterIndex);  // BitBtn46Click (A) to BitBtn71Click (Z)
  void BitBtn72Click();
  void BitBtn75Click();
  void BookmarkStore(int slot);   // "M+" of slot 1 to 3
  void BookmarkRecall(int slot);  // "Mr"
  void BookmarkClear(int slot);   // "Mc"

  // Person list and its filters
  DBGrid* DBGrid4;
  QPushButton *BitBtn46, *BitBtn47, *BitBtn48, *BitBtn49, *BitBtn50, *BitBtn51, *BitBtn52, *BitBtn53, *BitBtn54,
      *BitBtn55, *BitBtn56, *BitBtn57, *BitBtn58, *BitBtn59, *BitBtn60, *BitBtn61, *BitBtn62, *BitBtn63, *BitBtn64,
      *BitBtn65, *BitBtn66, *BitBtn67, *BitBtn68, *BitBtn69, *BitBtn70, *BitBtn71;
  QPushButton* BitBtn72;  // removes the letter or fast-find filter
  QLineEdit *Edit21, *Edit22;
  QPushButton* BitBtn75;
  QLabel *Label128, *Label160;

  // Family tree
  QFrame *Panel1, *Panel2, *Panel3, *Panel4, *Panel5, *Panel6, *Panel7, *Panel8;
  QLabel *Label43, *Label129, *Label44, *Label45;
  DBMemo* DBMemo1;
  QLabel* Image1;
  QLabel *Label37, *Label38, *Label39, *Label40, *Label41, *Label42;
  QLabel *Label25, *Label26, *Label27, *Label28, *Label29, *Label30;
  QLabel *Label31, *Label32, *Label33, *Label34, *Label35, *Label36;
  QPushButton *BitBtn39, *BitBtn73, *BitBtn76, *BitBtn45;
  QPushButton *BitBtn79, *BitBtn80, *BitBtn81, *BitBtn82, *BitBtn83, *BitBtn84, *BitBtn85, *BitBtn86, *BitBtn87;
  QPushButton* BitBtn37;

  // Events and children
  StringGrid *SG1, *SG3;
  DBGrid* DBGrid5;
  QLabel *Image5, *Image2, *Image6, *Image3;
  DBGrid* DBGrid14;

  // Progress panel
  QLabel* Label15;
  QProgressBar* ProgressBar1;
  QPushButton* BitBtn34;

  // Hidden counters
  QLabel *Label3, *Label4, *Label5, *Label6, *Label7;
  QLineEdit *Edit9, *Edit10, *Edit11, *Edit12, *Edit13;

 private:
  // The parts of the constructor, in the order their widgets are made (their order of stacking).
  void BuildPersonList();
  void BuildFamilyBoxes();
  void BuildChartButtons();
  void BuildEventAndChildGrids();
  void BuildProgressPanel();
  void BuildHiddenCounters();
  // The buttons and colours of the whole person list: every letter, no end of a filter.
  void ShowWholeListButtons();
};

}  // namespace kf
