// The pedigree page's behaviour: the redraw, the moves to other persons, the letter filter and fast
// find, the bookmarks, the press-and-hold popups and the chart launchers. The widgets are built in
// PedigreeTabLayout.cpp.
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScreen>

#include <optional>

#include "kinfolio/app/Printouts.h"
#include "kinfolio/app/ChartWindows.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/DatabaseStatusTexts.h"
#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/persons/EventDetailsWindow.h"
#include "kinfolio/app/LargePictureWindow.h"
#include "kinfolio/persons/PersonSheet.h"
#include "kinfolio/persons/SourceDetailsWindow.h"
#include "platform/dialogs/Connect.h"
#include "platform/forms/FormBuilder.h"
#include "platform/forms/MouseHook.h"
#include "kinfolio/persons/PedigreeBuilder.h"
#include "kinfolio/persons/PedigreeDatabase.h"
#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/persons/PedigreeTabColumns.h"
#include "kinfolio/app/PictureSizing.h"
#include "platform/dbaware/DataBinding.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/AsciiCase.h"
#include "platform/system/Shell.h"

namespace kf {

namespace {

const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kLime(0, 255, 0);
const QColor kMaroon(128, 0, 0);
const QColor kGreen(0, 128, 0);

// Set while the page is being redrawn: a redraw asked for meanwhile is dropped, so that the page and
// the globals always describe one person.
bool g_redrawing = false;

void SetPanelColour(QFrame* panel, const QColor& colour) {
  // A style sheet is costly to apply: a panel that keeps its colour keeps it.
  if (panel->property("kfColour").value<QColor>() == colour && !panel->styleSheet().isEmpty()) return;
  panel->setProperty("kfColour", colour);
  panel->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid gray; }")
                           .arg(panel->objectName(), colour.name()));
}

void SetListColours(DBGrid* grid, const QColor& base, const QColor& text) {
  QPalette p = grid->palette();
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::Text, text);
  grid->setPalette(p);
}

void ShowPicture(QLabel* place, const QImage& image) {
  if (image.isNull()) {
    place->clear();
    return;
  }
  place->setPixmap(QPixmap::fromImage(image).scaled(place->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Sizes the large picture window for the picture and shows the picture in it.
void ShowLargePicture(const QImage& image) {
  if (!Form14) return;
  if (!image.isNull()) {
    PictureScreen screen;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      screen.workArea = s->availableGeometry().size();
      screen.screen = s->geometry().size();
    }
    screen.frame = Form14->frameGeometry().size() - Form14->geometry().size();
    if (const auto client = LargePictureClientSize(image.size(), screen)) Form14->resize(*client);
  }
  Form14->SetPicture(image);
}

// The one-row person lookup of the popups on PersonLookup().
void LookUpPerson(int personId) {
  DM->PersonLookup().Reopen({QStringLiteral("select * from ") + DM->Persons().LogicalName(),
                     QStringLiteral("where Person_id=:param1")},
                    personId);
}

bool PersonsPresent() { return PS.database.DatabaseOpen && DM && DM->Persons().Active() && DM->Persons().RecordCount() > 0; }

// Cell of a string grid under a point of its viewport; -1, -1 outside every cell.
std::pair<int, int> GridCell(QAbstractItemView* grid, QPoint pos) {
  const QModelIndex i = grid->indexAt(pos);
  if (!i.isValid()) return {-1, -1};
  return {i.column(), i.row()};
}

// The bookmark buttons of the pedigree page and of the chart windows.
QVector<BookmarkButtons> BookmarkPanels(PedigreeTab* tab) {
  BookmarkButtons page;
  QPushButton* main[9] = {tab->BitBtn79, tab->BitBtn80, tab->BitBtn81, tab->BitBtn82, tab->BitBtn83,
                          tab->BitBtn84, tab->BitBtn85, tab->BitBtn86, tab->BitBtn87};
  for (int i = 0; i < 9; ++i) page.buttons[i] = main[i];
  QVector<BookmarkButtons> out{page};
  if (Charts()) out += Charts()->BookmarkPanels();
  return out;
}

int& BookmarkId(int slot) { return slot == 1 ? PS.navigation.BookmarkId1 : slot == 2 ? PS.navigation.BookmarkId2 : PS.navigation.BookmarkId3; }

// Tab show and hide, as the page control reports them.
class TabVisibilityWatch : public QObject {
 public:
  explicit TabVisibilityWatch(PedigreeTab* tab) : QObject(tab), tab_(tab) { tab->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == tab_ && !event->spontaneous()) {
      if (event->type() == QEvent::Show) tab_->_pedigreeShow();
      if (event->type() == QEvent::Hide) tab_->_pedigreeHide();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  PedigreeTab* tab_;
};

// A filter puts the list on its first row, which the note (DBMemo1) follows. The page keeps the current
// person when the filtered list holds them and is redrawn for the row now current otherwise, so that
// the box, the note and the events grid always show one person. A filter that lists nobody leaves the
// current person and the page as they were: there is no row to draw.
void KeepOnePersonShown(PedigreeTab* tab) {
  db::Query& list = DM->PersonList();
  if (list.IsEmpty()) return;
  if (PS.pedigree.CurrentPersonId > 0 && list.Locate(QStringLiteral("Person_id"), PS.pedigree.CurrentPersonId, false)) return;
  list.First();
  tab->ShowPedigree();
}

// Re-sorts the whole person list by the title of `column` of the list.
void SortPersonList(PedigreeTab* tab, int column, const QString& orderLine) {
  const PersonField field = pedigree_columns::kList[column].field;
  tab->ShowListSorting(field);
  QCoreApplication::processEvents();
  db::Query& list = DM->PersonList();
  list.Reopen({QStringLiteral("select * from ") + DM->Persons().LogicalName(), orderLine});
  // The count under the list is the number of persons in the database, also while a filter shows fewer.
  tab->Label160->setText(QString::number(DM->Persons().RecordCount()));
  tab->ShowListSortedBy(field);
  if (MainWindow()) MainWindow()->ShowPedigreeSortOnPersonsTab(field);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Operations the main window delegates to the page

void PedigreeTab::ShowPedigree() {
  if (!DM || !DM->PersonList().Active() || g_redrawing) return;
  const QScopedValueRollback<bool> guard(g_redrawing, true);

  // Everything is read and computed first; the widgets are then filled in one piece, with no
  // window message handled in between.
  PedigreeDatabase data(DM->PersonLookup(), DM->FamilyLookup(), DM->Children(), DM->Events());
  MainWindowPort* window = MainWindow();
  const bool eventsTabShown = window && window->EventsTabShown();
  const PedigreeView v = BuildPedigree(ReadPersonRow(DM->PersonList()), data, PS.French(), eventsTabShown);
  data.ArrangeChildren(v.personId, v.childrenByMother, v.childIds);

  PS.pedigree.CurrentPersonId = v.personId;
  PS.pedigree.CurrentPersonSex = v.sex;
  PS.pedigree.CurrentPersonFamc = v.famc;
  PS.pedigree.PedigreeFatherId = v.father.id;
  PS.pedigree.PedigreeMotherId = v.mother.id;
  PS.pedigree.PedigreeFatherFamc = v.fatherFamc;
  PS.pedigree.PedigreeMotherFamc = v.motherFamc;
  PS.pedigree.PedigreePaternalGrandfatherId = v.paternalGrandfather.id;
  PS.pedigree.PedigreePaternalGrandmotherId = v.paternalGrandmother.id;
  PS.pedigree.PedigreeMaternalGrandfatherId = v.maternalGrandfather.id;
  PS.pedigree.PedigreeMaternalGrandmotherId = v.maternalGrandmother.id;
  PS.pedigree.CurrentPicturePath = v.picture.path;
  PS.pedigree.CurrentPictureTitle = v.picture.title;
  PS.pedigree.CurrentPictureExtension = v.picture.extension;
  PS.pedigree.ChildCount = v.childCount();
  PS.pedigree.PersonEventsFilter = v.eventsFilter;
  PS.pedigree.FilteredEventCount = int(v.events.size());

  FillPedigree(v);
  PS.pedigree.EventGridRows = SG1->rowCount();
  PS.pedigree.EventWorkGridRows = SG3->rowCount();
  if (window) {
    // The events tab's count keeps the number of rows its grid shows.
    window->SetEventCount(eventsTabShown ? PS.pedigree.FilteredEventCount : 0);
    window->PedigreeRedrawn();
  }
  ShowLargePicture(v.picture.image);
  if (v.picture.failed) Shell().Beep(BeepKind::Default);
}

void PedigreeTab::LeaveFastFindMode() {
  if (!BitBtn72->isEnabled() || !PS.database.DatabaseOpen || !DM) return;
  db::Query& list = DM->PersonList();
  // The person of the list's row; a list that showed nobody still stands for the person on the page.
  const int id = list.Active() && !list.IsEmpty() ? list.FieldByName(QStringLiteral("Person_id")).AsInteger()
                                                  : PS.pedigree.CurrentPersonId;
  if (list.Filtered()) list.SetFiltered(false);
  if (!list.Locate(QStringLiteral("Person_id"), id, PS.navigation.LocateCaseInsensitive) && id > 0)
    Dialogs().Warning(NotFoundMessage(kPersonNotFound, id, PS.French()));
  ShowPedigree();
  ShowWholeListButtons();
}

void PedigreeTab::ShowWholeListButtons() {
  for (QPushButton* b : LetterButtons()) b->setEnabled(true);
  BitBtn72->setEnabled(false);
  DBGrid4->setPalette(QApplication::palette(DBGrid4));
}

void PedigreeTab::JumpToPerson(int personId, bool leaveFastFind, JumpLocate locate, const NotFoundTexts& notFound,
                               JumpForm form) {
  if (!DM) return;
  if (leaveFastFind) LeaveFastFindMode();
  const bool found = DM->PersonList().Locate(QStringLiteral("Person_id"), personId,
                                       locate == JumpLocate::Options && PS.navigation.LocateCaseInsensitive);
  if (!found) Dialogs().Warning(NotFoundMessage(notFound, personId, PS.French()));
  if (found || form == JumpForm::Plain) ShowPedigree();
}

QVector<QPushButton*> PedigreeTab::LetterButtons() const {
  return {BitBtn46, BitBtn47, BitBtn48, BitBtn49, BitBtn50, BitBtn51, BitBtn52, BitBtn53, BitBtn54,
          BitBtn55, BitBtn56, BitBtn57, BitBtn58, BitBtn59, BitBtn60, BitBtn61, BitBtn62, BitBtn63,
          BitBtn64, BitBtn65, BitBtn66, BitBtn67, BitBtn68, BitBtn69, BitBtn70, BitBtn71};
}

void PedigreeTab::RefreshLetterButtons() {
  if (!DM) return;
  const auto found = ProbeSurnameLetters(DM->GeneralQuery(), DM->PersonList());
  const QVector<QPushButton*> buttons = LetterButtons();
  for (int i = 0; i < kLetterCount; ++i) buttons[i]->setVisible(found[size_t(i)]);
}

void PedigreeTab::RefreshLetterButtonsAfterEdit(const QString& before, const QString& after) {
  const int was = SurnameLetter(before), now = SurnameLetter(after);
  const QVector<QPushButton*> buttons = LetterButtons();
  // The person's letter stays (or no letter went) and the new one already shows: nothing changes.
  if ((was < 0 || was == now) && (now < 0 || !buttons[now]->isHidden())) return;
  RefreshLetterButtons();
}

// ---------------------------------------------------------------------------------------------
// The page's widgets

void PedigreeTab::FillPedigree(const PedigreeView& v) {
  Label43->setText(v.name);
  Label129->setText(v.idText);
  Label44->setText(v.birth);
  Label45->setText(v.death);
  SetPanelColour(Panel2, v.boxColour);
  for (QFrame* p : {Panel3, Panel4, Panel5, Panel6, Panel7, Panel8}) SetPanelColour(p, Qt::white);
  SG1->setFixedColor(kYellow);
  DBGrid14->setTitleColors(kYellow, Qt::black);

  ShowPicture(Image1, v.picture.image);
  Image1->setToolTip(PlainToolTip(v.picture.hint));

  struct BoxLabels {
    const PedigreeBox& box;
    QLabel *name, *birth, *death;
  };
  const BoxLabels boxes[] = {{v.father, Label37, Label38, Label39},
                             {v.paternalGrandfather, Label25, Label26, Label27},
                             {v.paternalGrandmother, Label28, Label29, Label30},
                             {v.mother, Label40, Label41, Label42},
                             {v.maternalGrandfather, Label31, Label32, Label33},
                             {v.maternalGrandmother, Label34, Label35, Label36}};
  for (const BoxLabels& b : boxes) {
    b.name->setText(b.box.name);
    b.birth->setText(b.box.birth);
    b.death->setText(b.box.death);
    b.name->setCursor(b.box.link() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
  Label43->setCursor(v.nameLink() ? Qt::WhatsThisCursor : Qt::ArrowCursor);

  // Both grids keep a title row and at least one (empty) event row.
  const int rows = std::max(2, int(v.events.size()) + 1);
  for (StringGrid* g : {SG1, SG3}) {
    for (int r = 1; r < g->rowCount(); ++r)
      for (int c = 0; c < g->columnCount(); ++c) g->setCell(c, r, QString());
    g->setRowCount(rows);
    for (int i = 0; i < int(v.events.size()); ++i) {
      const PedigreeEventRow& e = v.events[size_t(i)];
      const QString cells[8] = {e.label, e.spouse, e.date, e.place, e.note, e.source, e.otherId, e.tag};
      for (int c = 0; c < 8; ++c) g->setCell(c, i + 1, cells[c]);
    }
  }

  if (DM && BoundSource(DBGrid14) != &DM->DataSource8) BindGrid(DBGrid14, &DM->DataSource8);

  Image2->setVisible(v.spouseNamed);
  Image3->setVisible(v.childCount() >= 1);
  Image5->setVisible(SG1->rowCount() > 1 && !SG1->cell(0, 1).isEmpty());
  Image6->setVisible(v.anySource());
}

void PedigreeTab::_pedigreeShow() {
  if (MainWindow()) MainWindow()->HighlightTab(this);
  QPalette p = Label15->palette();
  p.setColor(QPalette::WindowText, kRed);
  Label15->setPalette(p);
  Label15->clear();
  if (PersonsPresent()) ShowPedigree();
  // The main window has no scrolled client area: it always shows its top left corner.
}

void PedigreeTab::_pedigreeHide() { LeaveFastFindMode(); }

// ---------------------------------------------------------------------------------------------
// Moves to other persons

namespace {

void RelativeClick(PedigreeTab* tab, int ProgramState::Pedigree::*relative) {
  tab->LeaveFastFindMode();
  const int id = PS.pedigree.*relative;
  if (id <= 0) return;
  tab->JumpToPerson(id, false, JumpLocate::Options, kPersonNotFound, JumpForm::Plain);
}

}  // namespace

void PedigreeTab::Label37Click() { RelativeClick(this, &ProgramState::Pedigree::PedigreeFatherId); }
void PedigreeTab::Label40Click() { RelativeClick(this, &ProgramState::Pedigree::PedigreeMotherId); }
void PedigreeTab::Label25Click() { RelativeClick(this, &ProgramState::Pedigree::PedigreePaternalGrandfatherId); }
void PedigreeTab::Label28Click() { RelativeClick(this, &ProgramState::Pedigree::PedigreePaternalGrandmotherId); }
void PedigreeTab::Label31Click() { RelativeClick(this, &ProgramState::Pedigree::PedigreeMaternalGrandfatherId); }
void PedigreeTab::Label34Click() { RelativeClick(this, &ProgramState::Pedigree::PedigreeMaternalGrandmotherId); }

void PedigreeTab::DBGrid14MouseUp(Qt::MouseButton, QPoint pos) {
  if (!PersonsPresent()) return;
  const QModelIndex cell = DBGrid14->indexAt(pos);
  // The "Child name" column of a child row.
  if (!cell.isValid() || cell.column() != 0) return;
  db::Query& children = DM->Children();
  if (!children.Active() || cell.row() >= children.RecordCount()) return;
  if (children.RecNo() != cell.row() + 1) children.SetRecNo(cell.row() + 1);
  if (children.FieldByName(QStringLiteral("Given")).AsString().isEmpty()) return;
  bool ok = false;
  const int id = children.FieldByName(QStringLiteral("Person_id")).Value().toInt(&ok);
  if (!ok) return;  // an id that cannot be read: the click is ignored
  JumpToPerson(id, true, JumpLocate::Options, kChildNotFound, JumpForm::FoundOnly);
}

void PedigreeTab::DBGrid4MouseUp(Qt::MouseButton, QPoint) {
  if (!PersonsPresent()) return;
  if (DM->PersonList().Active() && !DM->PersonList().IsEmpty() &&
      DM->PersonList().FieldByName(QStringLiteral("Person_id")).AsInteger() > 0)
    ShowPedigree();
  if (Form14) Form14->setWindowTitle(PS.pedigree.CurrentPictureTitle);
}

void PedigreeTab::PersonPicked(int personId) { PS.pedigree.CurrentPersonId = personId; }

void PedigreeTab::CurrentPersonSexRead(const QString& sex) { PS.pedigree.CurrentPersonSex = sex; }

void PedigreeTab::CurrentPersonEventsFiltered(const QString& filter, std::optional<int> count) {
  PS.pedigree.PersonEventsFilter = filter;
  if (count) PS.pedigree.FilteredEventCount = *count;
}

void PedigreeTab::ShowListSorting(PersonField field) {
  DBGrid4->setColumnTitleColor(PersonColumnOf(pedigree_columns::kList, field), kRed);
}

void PedigreeTab::ShowListSortedBy(PersonField field) {
  const QColor face = palette().color(QPalette::Button);
  const PersonColumnList columns = pedigree_columns::kList;
  for (int c = 0; c < int(columns.size()); ++c)
    if (columns[c].sort != PersonSort::None) DBGrid4->setColumnTitleColor(c, columns[c].field == field ? kLime : face);
}

void PedigreeTab::DBGrid4TitleMouseUp(Qt::MouseButton button, QPoint pos) {
  if (!PersonsPresent()) return;
  const int column = DBGrid4->horizontalHeader()->logicalIndexAt(pos);
  if (const auto line = PersonOrderLine(pedigree_columns::kList, column, button == Qt::LeftButton))
    SortPersonList(this, column, *line);
  else
    Shell().Beep(BeepKind::Default);
  QCoreApplication::processEvents();
  if (DM->PersonList().Active() && !DM->PersonList().IsEmpty() &&
      DM->PersonList().FieldByName(QStringLiteral("Person_id")).AsInteger() > 0)
    ShowPedigree();
}

// ---------------------------------------------------------------------------------------------
// Popups of the events grid and the person's name

void PedigreeTab::SG1MouseDown(Qt::MouseButton, QPoint pos) {
  if (!PersonsPresent()) return;
  const auto [col, row] = GridCell(SG1, pos);
  if (row < 1) return;
  if (col == 0 && !SG1->cell(0, row).isEmpty() && Form2) {
    const QString label = SG1->cell(0, row);
    Form2->move(1, 1);
    Form2->show();
    // Tag and date text are values of the filter, never filter syntax.
    db::Table& events = DM->Events();
    events.SetFiltered(false);
    events.SetFilter(PersonEventsPredicate(PS.pedigree.CurrentPersonId) &&
                     db::Filter::Equals(QStringLiteral("Event"), SG1->cell(7, row)) &&
                     db::Filter::Equals(QStringLiteral("Date_ev"), SG1->cell(2, row)));
    events.SetFiltered(true);
    if (events.Active() && MainWindow()) MainWindow()->SetEventCount(events.RecordCount());
    Form2->BindFields();
    LookUpPerson(PS.pedigree.CurrentPersonId);
    const QString person =
        QStringLiteral("  ") + PedigreeNameLine(Text(DM->PersonLookup(), "Given"), Text(DM->PersonLookup(), "Surname"));
    bool ok = false;
    int spouse = SG1->cell(6, row).toInt(&ok);
    if (!ok) spouse = 0;
    std::optional<QString> spouseLine;
    if (spouse > 0 && (label == QLatin1String("Marriage") || label == QLatin1String("Mariage"))) {
      LookUpPerson(spouse);
      const QString id = Text(DM->PersonLookup(), "Person_id");
      spouseLine = id.isEmpty() ? QString()
                                : Tr("%1   %2       (Id personne = %3)", "%1   %2       (Person id = %3)",
                                     AsciiUpper(Text(DM->PersonLookup(), "Surname")),
                                     AsciiLower(Text(DM->PersonLookup(), "Given")), id);
    }
    Form2->ShowEvent(person, label, spouseLine);
  }
  if (col == 5 && !SG1->cell(5, row).isEmpty()) ShowSourceDetails(SG1->cell(5, row));
}

void PedigreeTab::SG1MouseUp(Qt::MouseButton, QPoint pos) {
  if (!PersonsPresent()) return;
  const auto [col, row] = GridCell(SG1, pos);
  // The spouse column moves to the spouse; the id is read before the move rebuilds the grid.
  const bool eventCell = col == 0 && row >= 1 && !SG1->cell(0, row).isEmpty();
  if (col == 1 && row >= 0 && !SG1->cell(1, row).isEmpty()) {
    bool ok = false;
    const int id = SG1->cell(6, row).toInt(&ok);
    if (ok && id > 0) JumpToPerson(id, true, JumpLocate::Options, kSpouseNotFound, JumpForm::FoundOnly);
  }
  if (eventCell && Form2) Form2->HideEvent();
  if (Form5) Form5->hide();
  DM->Sources().SetFiltered(false);
}

void PedigreeTab::Label43MouseDown() {
  if (!PersonsPresent()) return;
  db::Query& media = DM->PersonMedia();
  media.Reopen({QStringLiteral("select Form, File_name, Title, Note from ") + DM->Multimedia().LogicalName(),
                QStringLiteral("where Person_ID=:param1")},
               PS.pedigree.CurrentPersonId);
  if (Form4) Form4->BindMediaGrid();
  for (int k = 0; k < 10; ++k) {
    PS.pedigree.SheetPictureFile[k].clear();
    PS.pedigree.SheetPictureTitle[k].clear();
  }
  media.First();
  for (int k = 0; k < 10 && !media.Eof(); ++k, media.Next()) {
    PS.pedigree.SheetPictureFile[k] = Text(media, "File_name");
    PS.pedigree.SheetPictureTitle[k] = Text(media, "Title");
  }
  if (!Label43->text().isEmpty() && Form4) {
    Form4->move(1, 1);
    Form4->show();
    Form4->setWindowTitle(QStringLiteral("  ") + Label43->text());
  }
}

void PedigreeTab::Label43MouseUp() {
  if (Form4) Form4->hide();
}

void PedigreeTab::Image1DblClick() {
  if (!Form14) return;
  Form14->show();
  Form14->setWindowTitle(PS.pedigree.CurrentPictureTitle.isEmpty() ? PS.pedigree.CurrentPicturePath : PS.pedigree.CurrentPictureTitle);
}

// ---------------------------------------------------------------------------------------------
// Chart launchers

void PedigreeTab::BitBtn39Click() {
  LeaveFastFindMode();
  if (Charts()) Charts()->ShowChart(ChartKind::AncestorChart);
}

void PedigreeTab::BitBtn45Click() {
  if (Charts()) Charts()->ShowChart(ChartKind::PhotoTree);
}

void PedigreeTab::BitBtn73Click() {
  LeaveFastFindMode();
  if (Charts()) Charts()->ShowChart(ChartKind::FiveLevelChart);
}

void PedigreeTab::BitBtn76Click() {
  LeaveFastFindMode();
  if (Charts()) Charts()->ShowChart(ChartKind::DescendantChart);
}

// ---------------------------------------------------------------------------------------------
// Letter filter, fast find and bookmarks

void PedigreeTab::LetterClick(int letterIndex) {
  if (!PS.database.DatabaseOpen || !DM) return;
  DM->PersonList().SetFilter(SurnameLetterFilter(letterIndex));
  DM->PersonList().SetFiltered(true);
  const QVector<QPushButton*> letters = LetterButtons();
  for (int i = 0; i < letters.size(); ++i) letters[i]->setEnabled(i != letterIndex);
  BitBtn72->setEnabled(true);
  SetListColours(DBGrid4, kMaroon, Qt::white);
  KeepOnePersonShown(this);
}

void PedigreeTab::BitBtn72Click() { LeaveFastFindMode(); }

void PedigreeTab::BitBtn75Click() {
  if (!PS.database.DatabaseOpen || !DM) return;
  db::Query& list = DM->PersonList();
  // A new search while the list shows the persons of a filter, on the person of the page, goes from
  // them straight to the new ones: the whole list is not shown, nor the page drawn, in between.
  if (BitBtn72->isEnabled() && list.Active() && list.Filtered() && !list.IsEmpty() &&
      list.FieldByName(QStringLiteral("Person_id")).AsInteger() == PS.pedigree.CurrentPersonId)
    ShowWholeListButtons();
  else
    LeaveFastFindMode();
  // The typed texts are prefixes taken literally; an empty box does not restrict the list.
  db::Filter filter;
  if (!Edit22->text().isEmpty()) filter = db::Filter::StartsWith(QStringLiteral("Given"), Edit22->text());
  if (!Edit21->text().isEmpty()) {
    const db::Filter surname = db::Filter::StartsWith(QStringLiteral("Surname"), Edit21->text());
    filter = filter.IsEmpty() ? surname : filter && surname;
  }
  // A failure here is silent, and what follows the failing step is not done.
  try {
    list.SetFilter(filter);
    list.SetFiltered(true);
    SetListColours(DBGrid4, kGreen, Qt::white);
    BitBtn72->setEnabled(true);
    KeepOnePersonShown(this);
  } catch (const db::DbError&) {
    try {
      if (list.Filtered()) list.SetFiltered(false);
    } catch (const db::DbError&) {
    }
  }
}

void PedigreeTab::BookmarkStore(int slot) {
  if (!DM || !DM->PersonList().Active() || DM->PersonList().IsEmpty()) return;
  db::Query& list = DM->PersonList();
  // Only a person can be kept: a row without an id leaves the slot empty.
  const int id = list.FieldByName(QStringLiteral("Person_id")).AsInteger();
  if (id <= 0) return;
  BookmarkId(slot) = id;
  const QString name = Text(list, "Given") + QStringLiteral("  ") + Text(list, "Surname");
  for (const BookmarkButtons& b : BookmarkPanels(this)) {
    b.store(slot)->setEnabled(false);
    b.recall(slot)->setEnabled(true);
    b.clear(slot)->setEnabled(true);
    b.recall(slot)->setToolTip(PlainToolTip(name));
  }
}

void PedigreeTab::BookmarkRecall(int slot) {
  if (BookmarkId(slot) == 0) return;
  JumpToPerson(BookmarkId(slot), true, JumpLocate::Options, kPersonNotFound, JumpForm::Plain);
}

void PedigreeTab::BookmarkClear(int slot) {
  BookmarkId(slot) = 0;
  // The emptied slot can take another person.
  for (const BookmarkButtons& b : BookmarkPanels(this)) {
    b.store(slot)->setEnabled(PS.database.DatabaseOpen);
    b.recall(slot)->setEnabled(false);
    b.clear(slot)->setEnabled(false);
    b.recall(slot)->setToolTip(QString());
  }
}

// ---------------------------------------------------------------------------------------------

void ConnectPedigreeHandlers(PedigreeTab* t) {
  new TabVisibilityWatch(t);
  auto click = [](QLabel* label, void (PedigreeTab::*handler)(), PedigreeTab* tab) {
    new MouseHook(label, {}, [tab, handler](Qt::MouseButton b, QPoint) {
      if (b == Qt::LeftButton) (tab->*handler)();
    });
  };
  click(t->Label37, &PedigreeTab::Label37Click, t);
  click(t->Label40, &PedigreeTab::Label40Click, t);
  click(t->Label25, &PedigreeTab::Label25Click, t);
  click(t->Label28, &PedigreeTab::Label28Click, t);
  click(t->Label31, &PedigreeTab::Label31Click, t);
  click(t->Label34, &PedigreeTab::Label34Click, t);
  new MouseHook(t->Label43, [t](Qt::MouseButton, QPoint) { t->Label43MouseDown(); },
                [t](Qt::MouseButton, QPoint) { t->Label43MouseUp(); });
  new MouseHook(t->Image1, {}, {}, [t](Qt::MouseButton, QPoint) { t->Image1DblClick(); });
  new MouseHook(t->DBGrid14, {}, [t](Qt::MouseButton b, QPoint p) { t->DBGrid14MouseUp(b, p); });
  new MouseHook(t->DBGrid4, {}, [t](Qt::MouseButton b, QPoint p) { t->DBGrid4MouseUp(b, p); });
  new MouseHook(t->DBGrid4->horizontalHeader(), {},
                [t](Qt::MouseButton b, QPoint p) { t->DBGrid4TitleMouseUp(b, p); });
  for (StringGrid* g : {t->SG1, t->SG3}) {
    // The hidden work grid answers like the events grid and reads it.
    new MouseHook(g, [t](Qt::MouseButton b, QPoint p) { t->SG1MouseDown(b, p); },
                  [t](Qt::MouseButton b, QPoint p) { t->SG1MouseUp(b, p); });
  }
  kf::Connect(t->BitBtn37, &QPushButton::clicked, t, [] { if (Reports()) Reports()->PrintPersonSheet(); });
  kf::Connect(t->BitBtn39, &QPushButton::clicked, t, [t] { t->BitBtn39Click(); });
  kf::Connect(t->BitBtn45, &QPushButton::clicked, t, [t] { t->BitBtn45Click(); });
  kf::Connect(t->BitBtn73, &QPushButton::clicked, t, [t] { t->BitBtn73Click(); });
  kf::Connect(t->BitBtn76, &QPushButton::clicked, t, [t] { t->BitBtn76Click(); });
  QPushButton* letters[kLetterCount] = {
      t->BitBtn46, t->BitBtn47, t->BitBtn48, t->BitBtn49, t->BitBtn50, t->BitBtn51, t->BitBtn52,
      t->BitBtn53, t->BitBtn54, t->BitBtn55, t->BitBtn56, t->BitBtn57, t->BitBtn58, t->BitBtn59,
      t->BitBtn60, t->BitBtn61, t->BitBtn62, t->BitBtn63, t->BitBtn64, t->BitBtn65, t->BitBtn66,
      t->BitBtn67, t->BitBtn68, t->BitBtn69, t->BitBtn70, t->BitBtn71};
  for (int i = 0; i < kLetterCount; ++i)
    kf::Connect(letters[i], &QPushButton::clicked, t, [t, i] { t->LetterClick(i); });
  kf::Connect(t->BitBtn72, &QPushButton::clicked, t, [t] { t->BitBtn72Click(); });
  kf::Connect(t->BitBtn75, &QPushButton::clicked, t, [t] { t->BitBtn75Click(); });
  QPushButton* marks[9] = {t->BitBtn79, t->BitBtn80, t->BitBtn81, t->BitBtn82, t->BitBtn83,
                           t->BitBtn84, t->BitBtn85, t->BitBtn86, t->BitBtn87};
  for (int slot = 1; slot <= 3; ++slot) {
    kf::Connect(marks[slot - 1], &QPushButton::clicked, t, [t, slot] { t->BookmarkStore(slot); });
    kf::Connect(marks[slot + 2], &QPushButton::clicked, t, [t, slot] { t->BookmarkRecall(slot); });
    kf::Connect(marks[slot + 5], &QPushButton::clicked, t, [t, slot] { t->BookmarkClear(slot); });
  }
}


void PedigreeTab::ShowPersonCount(int count) { Label160->setText(QString::number(count)); }

void PedigreeTab::RestateLoadedStatus(bool french) {
  if (const auto persons = LoadedStatusCount(Label15->text())) Label15->setText(LoadedStatusText(french, *persons));
}

QVector<QStringList> PedigreeTab::EventRows() const {
  QVector<QStringList> rows;
  for (int r = 1; r < SG1->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < SG1->columnCount(); ++c) cells << SG1->cell(c, r);
    rows << cells;
  }
  return rows;
}

}  // namespace kf
