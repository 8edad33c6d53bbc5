// The pedigree page's side of an open and of a reset: the person list bound and drawn, the status line
// and the counts, the family tree and the grids emptied.
#include <QApplication>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/DatabaseStatusTexts.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "platform/dbaware/DataBinding.h"

namespace kf {

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

void SetFontColour(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::Text, c);
  w->setPalette(p);
}

// Empties columns 0 to 6 of the rows in use; `shrink` then gives the grid its two empty rows back.
void ClearGridRows(StringGrid* grid, int rowsInUse, bool shrink = true) {
  for (int r = 1; r <= rowsInUse && r < grid->rowCount(); ++r)
    for (int c = 0; c <= 6; ++c) grid->setCell(c, r, QString());
  if (shrink) grid->setRowCount(2);
}

}  // namespace

void PedigreeTab::DatabaseOpened() {
  db::Query& list = DM->PersonList();
  BindGrid(DBGrid4, &DM->DataSource4);
  BindField(DBMemo1, &DM->DataSource4);
  // The open reads the list in surname order.
  ShowListSortedBy(PersonField::Surname);
  DBGrid4->show();
  DBMemo1->show();
  for (QPushButton* b : {BitBtn37, BitBtn39, BitBtn73, BitBtn76}) b->setEnabled(true);
  if (DM->Persons().RecordCount() > 0) {
    list.First();
    ShowPedigree();
  }
  SetFontColour(Label15, kGreen);
  RefreshLetterButtons();
  Label15->setText(LoadedStatusText(PS.French(), DM->Persons().RecordCount()));
  Label160->setText(QString::number(list.RecordCount()));
  for (QPushButton* b : {BitBtn79, BitBtn80, BitBtn81}) b->setEnabled(true);
}

void PedigreeTab::DatabaseClosed(DatabaseReset reset) {
  const bool another = ResetsForAnotherDatabase(reset);
  if (reset == DatabaseReset::OpenFailed) {
    BindGrid(DBGrid4, nullptr);
    BindField(DBMemo1, nullptr);
  }
  for (QPushButton* b : {BitBtn37, BitBtn39, BitBtn45, BitBtn73, BitBtn76}) b->setEnabled(false);
  for (QLabel* img : {Image2, Image3, Image5, Image6}) img->hide();
  if (!another)
    for (QLineEdit* e : {Edit9, Edit10, Edit11, Edit12, Edit13}) e->clear();
  Image1->clear();
  Image1->setToolTip(QString());
  PS.pedigree.CurrentPersonId = 0;
  PS.pedigree.PedigreeFatherId = PS.pedigree.PedigreeMotherId = 0;
  PS.pedigree.PedigreePaternalGrandfatherId = PS.pedigree.PedigreePaternalGrandmotherId = 0;
  PS.pedigree.PedigreeMaternalGrandfatherId = PS.pedigree.PedigreeMaternalGrandmotherId = 0;
  // The family tree: the person's name and its two lines, the parents and grandparents.
  for (QLabel* l : {Label25, Label26, Label27, Label28, Label29, Label30, Label31, Label32, Label33, Label34, Label35,
                    Label36, Label37, Label38, Label39, Label40, Label41, Label42, Label43, Label44, Label45})
    l->clear();
  Label129->clear();
  // Open and destroy keep the events grid's row count, but no row of the old person stays on screen.
  ClearGridRows(SG1, PS.pedigree.EventGridRows, !another);
  ClearGridRows(SG3, PS.pedigree.EventWorkGridRows);
  if (another) BindGrid(DBGrid14, nullptr);
  SetFontColour(Label15, kRed);
  if (reset == DatabaseReset::Open) {
    Label15->show();
    Label15->setText(Tr("      Chargement de la base...", "      Loading database..."));
  } else {
    Label15->clear();
  }
  for (QPushButton* b : LetterButtons()) b->show();
  // Every reset forgets the bookmarks: their ids would name persons of the database left behind.
  // With no database open, clearing a slot disables its three buttons on every window.
  for (int slot = 1; slot <= 3; ++slot) BookmarkClear(slot);
  if (another) {
    // Whatever fast-find or letter filter was on ends here, and the fast find's texts with it: they
    // named persons of the database left behind.
    if (DM) DM->PersonList().SetFiltered(false);
    Edit21->clear();
    Edit22->clear();
    for (QPushButton* b : LetterButtons()) b->setEnabled(true);
    BitBtn72->setEnabled(false);
    DBGrid4->setPalette(QApplication::palette(DBGrid4));
  }
  if (reset != DatabaseReset::Destroy) Label160->setText(QStringLiteral("0"));
}

}  // namespace kf
