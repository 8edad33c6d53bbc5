/*
 * Runs the quick-entry window: one of five bases is locked and opened at a time, a grid lists its
 * rows and the panel below edits the current one. Table1 carries the row being edited, while
 * Query1 serves the lookups, the lists and the link updates. Actions that would leave a row call
 * PostPendingRow first and stop when it returns false. RefreshCurrentRow shows the row and may
 * also write it; ShowCurrentRow only shows it. FormCreate loads the language and opens the base,
 * so it has to run before FormShow.
 */
#include "kinquick/KinquickWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QScrollBar>
#include <QToolButton>

#include <cmath>

#include "kinfolio/app/common/PersonCapacity.h"
#include "kinfolio/app/common/StorableText.h"
#include "kinfolio/app/common/UserFiles.h"
#include "kinfolio/app/common/windows/RegistryEntry.h"
#include "kinfolio/app/common/Texts.h"
#include "kinquick/ConversionWindow.h"
#include "kinquick/EraseConfirmation.h"
#include "kinquick/KinquickWindowTexts.h"
#include "platform/db/Session.h"
#include "platform/dbaware/DataBinding.h"
#include "platform/dialogs/Connect.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/FormBuilder.h"
#include "platform/system/FileOps.h"
#include "platform/system/Shell.h"

namespace kf::kinquick {

void PickerBox::showPopup() {
  // Emitted before the list opens, so that the handler can refill the items that are about to be
  // shown.
  emit dropDown();
  QComboBox::showPopup();
}

void PickerBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // Opening the box's own list is not leaving it.
  if (event->reason() != Qt::PopupFocusReason) emit exited(event->reason());
}

namespace {

struct EditSpec {
  int field;  // QuickEntryField
  int x, y, width, maxLength;
};

// DBEdit2 to DBEdit15, in order.
const EditSpec kEdits[14] = {
    {Prenom, 130, 64, 330, 50},       {Note, 130, 116, 330, 255},      {Date_naiss, 130, 212, 330, 40},
    {Lieu_naiss, 130, 238, 330, 70},  {Note_naiss, 130, 264, 330, 80}, {Date_mar, 625, 12, 330, 40},
    {Lieu_mar, 625, 38, 330, 70},     {Note_mar, 625, 64, 330, 80},    {Date_deces, 625, 134, 330, 40},
    {Lieu_deces, 625, 160, 330, 70},  {Note_deces, 625, 186, 330, 80}, {Date_inhum, 625, 230, 330, 40},
    {Lieu_inhum, 625, 256, 330, 70},  {Note_inhum, 625, 282, 330, 80}};

// Label1 to Label20 beside their controls.
const QPoint kLabelAt[20] = {{12, 15},  {12, 41},  {12, 67},  {12, 93},  {12, 119}, {12, 145}, {12, 171},
                             {12, 215}, {12, 241}, {12, 267}, {505, 15}, {505, 41}, {505, 67}, {505, 93},
                             {505, 137}, {505, 163}, {505, 189}, {505, 233}, {505, 259}, {505, 285}};

// The number is a position in the layout, which is also the order of the grid columns and of the
// panel labels.
QString FieldName(int field) { return QuickEntryLayout().fields[field].name; }

}  // namespace

QIcon ButtonPicture(ButtonPictureKind kind) {
  QPixmap picture(20, 20);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  if (kind == ButtonPictureKind::Convert) {
    // A green arrow to the right: the base goes over to Kinfolio.
    const QColor green(0, 150, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    // The shaft ends at x 11 and the head begins at x 10, so no gap shows between them.
    p.drawRect(QRectF(2, 7, 9, 6));
    p.drawPolygon(QPolygonF({QPointF(10, 2), QPointF(18, 10), QPointF(10, 18)}));
  } else {
    // A red cross: every record goes.
    p.setPen(QPen(QColor(210, 0, 0), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(16, 16));
    p.drawLine(QPointF(16, 4), QPointF(4, 16));
  }
  // Painting has to be finished before the icon takes its copy of the pixmap.
  p.end();
  return QIcon(picture);
}

namespace {

// Whole-number multiplication in extended precision, truncated toward zero (the fitting rule).
int Scaled(int v, double f) { return int(std::trunc(static_cast<long double>(v) * static_cast<long double>(f))); }

}  // namespace

// The controls are built first and bound afterwards, because binding looks for data controls that
// already carry the name of their source. Signals that show the current row are connected last,
// when the boxes they fill exist.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Kinquick  V 1.0      (Kinfolio V 2.7)"));
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("Form1Client"));
  central->setAutoFillBackground(true);
  QPalette pal = central->palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  central->setPalette(pal);
  central->setMinimumSize(1025, 769);
  setCentralWidget(central);

  CreateDataSets();
  BuildGrid(central);
  BuildButtonRow(central);
  BuildRecordPanel(central);
  BuildPickers();
  BuildBevels();

  // The row goes into edit mode when an edit takes the focus, before the first key is typed.
  for (size_t i = 1; i < DBEdits.size(); ++i) DBEdits[i]->installEventFilter(this);
  // The controls hold the name of their source as text; this function turns it into the object,
  // and an unknown name gives null.
  BindAll(central, [this](const QString& name) { return name == QLatin1String("DataSource1") ? DataSource1 : nullptr; });
  BindGrid(DBGrid1, DataSource1);
  // Every row that becomes current shows in the whole form, before anything can be typed into it.
  kf::Connect(DataSource1, &db::DataSource::currentChanged, this, &TForm1::ShowCurrentRow);
  WatchGridMoves();

  // These two windows have no parent, so the destructor deletes them.
  Form2 = new TForm2;
  Form2->ConvertWith([this] { Ecrit_baseClick(); });
  Form3 = new TForm3;
}

// The base's table, its data source and its query.
void TForm1::CreateDataSets() {
  Table1 = new db::Table(this);
  Table1->setObjectName(QStringLiteral("Table1"));
  DataSource1 = new db::DataSource(Table1, this);
  DataSource1->setObjectName(QStringLiteral("DataSource1"));
  Query1 = new db::Query(this);
  Query1->setObjectName(QStringLiteral("Query1"));
  // Each post refreshes the count, so the convert and erase buttons appear as soon as an empty
  // base gets its first row.
  Table1->AfterPost = [this](db::DataSet&) { UpdateCount(); };
}

// The grid of the base's records.
void TForm1::BuildGrid(QWidget* central) {
  DBGrid1 = Place(new DBGrid(central), "DBGrid1", 10, 10, 995, 277);
  QVector<DBGridColumn> columns;
  // One column for each field in layout order, titled with the field's own name. The id and the
  // sex are 40 pixels wide, the note 160 and the others 115.
  for (int i = 0; i < kQuickEntryFieldCount; ++i)
    columns.push_back({FieldName(i), FieldName(i), i == Id_perso || i == Sexe ? 40 : i == Note ? 160 : 115});
  DBGrid1->setColumns(columns);
  DBGrid1->setDataSource(QStringLiteral("DataSource1"));
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  // Cells are not edited in place; values go in through the panel, where lengths are limited.
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setTabKeyNavigation(true);
  DBGrid1->setStyleSheet(QStringLiteral("QTableView { background-color: rgb(192, 220, 192); }"
                                        "QHeaderView::section { background-color: rgb(255, 255, 0); }"));
  DBGrid1->horizontalHeader()->setSectionsMovable(false);
  kf::Connect(DBGrid1, &QAbstractItemView::clicked, this, [this] { DBGrid1MouseUp(); });
}

// The row under the grid: the five base buttons, the conversion and erase buttons, the record count
// and the navigator.
void TForm1::BuildButtonRow(QWidget* central) {
  for (int i = 0; i < 5; ++i) {
    // BitBtn2 to BitBtn6 stand for bases 1 to 5, since BitBtn1 and BitBtn7 are the convert and
    // erase commands. The button of base 3 is BitBtn4 at x 12 + 30 * 2 = 72.
    const QByteArray name = "BitBtn" + QByteArray::number(i + 2);
    BaseButtons[size_t(i)] = MakeButton(central, name.constData(), 12 + 30 * i, 291, 30, 30, QString::number(i + 1));
    kf::Connect(BaseButtons[size_t(i)], &QPushButton::clicked, this, [this, i] { BitBtnBaseClick(i + 1); });
  }
  QFont bold = font();
  bold.setBold(true);
  // The captions are placeholders until SetBaseButtons puts in the number of the open base.
  BitBtn1 = MakeButton(central, "BitBtn1", 174, 291, 88, 30, QStringLiteral("Base 1"));
  BitBtn7 = MakeButton(central, "BitBtn7", 282, 291, 88, 30, QStringLiteral("Base 1"));
  BitBtn1->setFont(bold);
  BitBtn7->setFont(bold);
  // Each command has its own picture, so the two buttons of the same caption differ at a glance.
  BitBtn1->setIcon(ButtonPicture(ButtonPictureKind::Convert));
  BitBtn7->setIcon(ButtonPicture(ButtonPictureKind::Erase));
  kf::Connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
  kf::Connect(BitBtn7, &QPushButton::clicked, this, &TForm1::BitBtn7Click);
  Label22 = MakeLabel(central, "Label22", 392, 298, QStringLiteral("Records"));
  Label21 = MakeLabel(central, "Label21", 500, 298, QStringLiteral("0"), 80, 17);
  Label21->setFont(bold);
  Label21->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
  Label21->setToolTip(QStringLiteral("Record count"));
  DBNavigator1 = Place(new DBNavigator(central), "DBNavigator1", 765, 294, 240, 25);
  DBNavigator1->setDataSource(QStringLiteral("DataSource1"));
  kf::Connect(DBNavigator1, &DBNavigator::clicked, this, &TForm1::DBNavigator1Click);
}

// The panel of the current record: its captions, its id, its edits and the sex box.
void TForm1::BuildRecordPanel(QWidget* central) {
  QFont bold = font();
  bold.setBold(true);
  Panel1 = Place(new QFrame(central), "Panel1", 10, 324, 995, 403);
  Panel1->setFrameShape(QFrame::StyledPanel);
  // Labels[i] has to stay the label of field i: the error messages for unstorable texts and for
  // bad links take their field names from this array by field number.
  for (int i = 0; i < 20; ++i) {
    const QByteArray name = "Label" + QByteArray::number(i + 1);
    Labels[size_t(i)] = MakeLabel(Panel1, name.constData(), kLabelAt[i].x(), kLabelAt[i].y(), FieldName(i));
  }
  DBText1 = Place(new DBText(Panel1), "DBText1", 130, 12, 100, 21);
  DBText1->setDataSource(QStringLiteral("DataSource1"));
  DBText1->setDataField(FieldName(Id_perso));
  DBText1->setFont(bold);
  DBText1->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
  // Hidden and read-only: the visible id is DBText1, and new ids come from AssignNextId, not from
  // typing.
  DBEdits[0] = MakeDBEdit(Panel1, "DBEdit1", 240, 12, 60, "DataSource1", "Id_perso");
  DBEdits[0]->setReadOnly(true);
  DBEdits[0]->hide();
  // Entry 0 of kEdits becomes DBEdit2 at DBEdits[1], because DBEdits[0] is the hidden id edit.
  for (int i = 0; i < 14; ++i) {
    const EditSpec& e = kEdits[i];
    const QByteArray name = "DBEdit" + QByteArray::number(i + 2);
    DBEdits[size_t(i + 1)] = MakeDBEdit(Panel1, name.constData(), e.x, e.y, e.width, "DataSource1",
                                        FieldName(e.field).toLatin1().constData());
    DBEdits[size_t(i + 1)]->setMaxLength(e.maxLength);
    DBEdits[size_t(i + 1)]->setToolTip(QStringLiteral("%1 max").arg(e.maxLength));
  }
  DBComboBox1 = Place(new DBComboBox(Panel1), "DBComboBox1", 130, 90, 60, 21);
  // ShowSexOfRow finds a row's value by these exact texts and ShowSexColour compares with them, so
  // all three places have to change together.
  DBComboBox1->addItems({QStringLiteral("M"), QStringLiteral("F"), QStringLiteral("?")});
  DBComboBox1->setMaxVisibleItems(3);
  DBComboBox1->setDataSource(QStringLiteral("DataSource1"));
  DBComboBox1->setDataField(FieldName(Sexe));
  // activated comes only from a choice by the user, so showing another row in the box does not run
  // this handler.
  kf::Connect(DBComboBox1, &QComboBox::activated, this, [this] { DBComboBox1Change(); });
}

// The place picker and the father, mother and spouse pickers of the record panel.
void TForm1::BuildPickers() {
  ComboBox3 = Place(new PickerBox(Panel1), "ComboBox3", 130, 38, 330, 21);
  ComboBox3->setEditable(true);
  ComboBox3->setInsertPolicy(QComboBox::NoInsert);
  // The same 30 characters at which StoreSurname cuts the text.
  ComboBox3->lineEdit()->setMaxLength(30);
  ComboBox3->setToolTip(QStringLiteral("30 max"));
  kf::Connect(ComboBox3, &PickerBox::dropDown, this, &TForm1::ComboBox3DropDown);
  kf::Connect(ComboBox3, &PickerBox::exited, this, [this](Qt::FocusReason reason) {
    // A click into the grid writes the row before the grid moves (once, with the grid's own check);
    // here the surname only goes into the row.
    QWidget* to = QApplication::focusWidget();
    // Only a mouse click into the grid takes the short way. Reaching the grid by Tab goes through
    // ComboBox3Exit, which writes the row at once.
    if (reason == Qt::MouseFocusReason && to && (to == DBGrid1 || DBGrid1->isAncestorOf(to)))
      StoreSurname();
    else
      ComboBox3Exit();
  });
  struct PickerSpec {
    // Points at the window's member, so that the loop can store the box it has made there.
    PickerBox** box;
    const char* name;
    int x, y, lines;
    Picker picker;
  } pickers[] = {{&ComboBox1, "ComboBox1", 130, 142, 30, Picker::Father},
                 {&ComboBox2, "ComboBox2", 130, 168, 30, Picker::Mother},
                 {&ComboBox4, "ComboBox4", 625, 90, 32, Picker::Spouse}};
  for (const PickerSpec& p : pickers) {
    PickerBox* box = Place(new PickerBox(Panel1), p.name, p.x, p.y, 330, 21);
    box->setEditable(true);  // shows any text; what is typed is never read
    // The user cannot type here, yet setEditText still works and shows the linked person.
    box->lineEdit()->setReadOnly(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(p.lines);
    box->setStyleSheet(QStringLiteral("QComboBox, QComboBox QLineEdit { background-color: black; color: yellow; }"));
    // Copied for the lambdas, which outlive the loop's reference.
    const Picker which = p.picker;
    kf::Connect(box, &PickerBox::dropDown, this, [this, which] { PickerDropDown(which); });
    kf::Connect(box, &QComboBox::activated, this, [this, which](int index) { PickerSelect(which, index); });
    *p.box = box;
  }
}

// The lines that group the record panel's fields.
void TForm1::BuildBevels() {
  Bevels[0] = Place(new QFrame(Panel1), "Bevel1", 8, 198, 480, 2);
  Bevels[1] = Place(new QFrame(Panel1), "Bevel2", 500, 120, 485, 2);
  Bevels[2] = Place(new QFrame(Panel1), "Bevel3", 500, 216, 485, 2);
  Bevels[3] = Place(new QFrame(Panel1), "Bevel4", 493, 8, 2, 385);
  for (int i = 0; i < 3; ++i) Bevels[size_t(i)]->setFrameShape(QFrame::HLine);
  Bevels[3]->setFrameShape(QFrame::VLine);
  for (QFrame* b : Bevels) b->setFrameShadow(QFrame::Sunken);
}

TForm1::~TForm1() {
  // Closed while the members that its handlers use still exist.
  Table1->Close();
  delete Form2;
  delete Form3;
}

// Fits the layout to the screen, then loads the settings and opens the stored base. The language
// is set before OpenBase, because the messages there are worded through french().
void TForm1::FormCreate(QSize screen) {
  // 1. Fit to the screen: sizes first, then places, each factor applied and truncated.
  const double fx = screen.width() / 1024.0, fy = screen.height() / 768.0;
  QVector<QWidget*> fitted;
  for (QFrame* b : Bevels) fitted << b;
  fitted << BitBtn1 << ComboBox1 << ComboBox2 << ComboBox3 << ComboBox4 << DBComboBox1 << DBText1;
  for (DBEdit* e : DBEdits) fitted << e;
  fitted << DBGrid1 << DBNavigator1;
  for (QLabel* l : Labels) fitted << l;
  fitted << Panel1;
  // Positions are relative to the parent, so the panel and the controls in it can each be scaled
  // once. On a 1280-pixel-wide screen the factor is 1.25: an edit at x 130 goes to 162, as 162.5
  // is truncated.
  for (QWidget* w : fitted) {
    const QRect g = w->geometry();
    w->setGeometry(Scaled(g.x(), fx), Scaled(g.y(), fy), Scaled(g.width(), fx), Scaled(g.height(), fy));
  }
  // The buttons and labels of the middle row keep their size but follow the grid above them, which
  // would otherwise cover them on a larger screen.
  QVector<QWidget*> moved{BitBtn7, Label21, Label22};
  for (QPushButton* b : BaseButtons) moved << b;
  for (QWidget* w : moved) w->move(Scaled(w->x(), fx), Scaled(w->y(), fy));
  centralWidget()->setMinimumSize(Scaled(1025, fx), Scaled(769, fy));

  // 2. The program folder, whose templates and empty bases are read; every path is a full one (the
  // current folder is never changed). What the user writes is in the user's data folder.
  ProgramDir = ReadRegistryProgramDirValue();
  // 3 to 6. The user's settings, made when this is the first program the user starts.
  MakeFirstSettings();
  // Needed before the settings are read, as it is the folder they fall back on.
  DataDir = MadeUserDataFolder();
  ConfigFilePath = UserSettingsPath();
  const KinquickSettings s = ReadKinquickSettings(ConfigFilePath, DataDir);
  // Neither message stops the start: the defaults of KinquickSettings then apply, which are
  // French, base 1 and an empty databases folder.
  if (s.status == KinquickSettings::Missing) {
    Dialogs().Error(QString::fromUtf8("Impossible d'ouvrir le fichier \"Kinfolio.conf\" en lecture"));
  } else if (s.status == KinquickSettings::TooShort) {
    Dialogs().Error(QString::fromUtf8("Le fichier \"Kinfolio.conf\" est incomplet (%1 octets au lieu de 955) : il "
                                      "n'est ni lu ni modifié.\n\nThe file \"Kinfolio.conf\" is incomplete (%1 bytes "
                                      "instead of 955): it is neither read nor changed.")
                        .arg(s.size));
  }
  LanguageCode = s.LanguageCode;
  DatabasesDir = s.DatabasesDir;
  CurrentBase = s.CurrentBase;
  // 7. The base.
  OpenBase(CurrentBase);
  // 8. The conversion works in DatabasesDir (an empty one is the user's data folder).
  if (DatabasesDir.isEmpty()) DatabasesDir = DataDir;
}

void TForm1::SetBaseButtons() {
  // The button of the base in use is disabled, so a click always asks for another one.
  for (int i = 0; i < 5; ++i) BaseButtons[size_t(i)]->setEnabled(i + 1 != CurrentBase);
  const QString caption = QStringLiteral("Base %1").arg(CurrentBase);
  BitBtn1->setText(caption);
  BitBtn7->setText(caption);
}

// Gives the user a first copy of an empty base. DataDir and ProgramDir are joined to the name
// without a separator, so both have to end with one.
void TForm1::CopyMissingBase(const QString& name) const {
  const QString table = DataDir + name + QStringLiteral(".db");
  const QString index = DataDir + name + QStringLiteral(".px");
  // If either file is there, nothing is copied, so a template is never paired with a file the user
  // already has.
  if (PathExists(table) || PathExists(index) || ProgramDir.isEmpty()) return;
  // The index first, the table last: a table without its index is never left behind by this copy.
  if (!CopyFileNoOverwrite(ProgramDir + name + QStringLiteral(".px"), index)) return;
  // When the table cannot be copied the index is removed again; left alone, it would make the
  // check above skip the copy next time.
  if (!CopyFileNoOverwrite(ProgramDir + name + QStringLiteral(".db"), table)) RemoveFile(index);
}

// Switches to another base: the old table is closed before its lock is released, and the new lock
// is taken before the new table is opened, so a table is not open here without its lock. On
// failure a message is shown and baseOpen_ stays false, which makes the other handlers do nothing
// with the table.
void TForm1::OpenBase(int base) {
  // A number outside the range becomes 1. The number is kept even when the opening fails, and
  // closeEvent stores it.
  CurrentBase = base >= 1 && base <= kBaseCount ? base : 1;
  SetBaseButtons();
  Table1->Close();
  lock_.Release();
  baseOpen_ = false;
  const QString name = BaseTableName();
  const QString file = DataDir + name + QStringLiteral(".db");
  Table1->SetLogicalName(name);
  Table1->SetDatabaseName(DataDir);
  Table1->SetTableName(name);
  Query1->SetDatabaseName(DataDir);
  bool elsewhere = false;
  // A base the user has not used yet starts as the program folder's empty one.
  CopyMissingBase(name);
  if (!FileExists(file)) {
    Dialogs().Error(TrIn(french(), "La base %1 est introuvable :\n%2", "The base %1 cannot be found:\n%2", name, file));
  } else if (!lock_.Take(file, &elsewhere)) {
    Dialogs().Error(elsewhere ? TrIn(french(), "La base %1 est déjà ouverte par un autre programme.",
                                     "The base %1 is already open in another program.", name)
                              : TrIn(french(), "La base %1 ne peut pas être ouverte :\n%2",
                                     "The base %1 cannot be opened:\n%2", name, file));
  } else {
    try {
      Table1->Open();
      baseOpen_ = true;
    } catch (const db::DbError& e) {
      // The table did not open, so the file is given back to other programs.
      lock_.Release();
      Dialogs().Error(e.message());
    }
  }
  // Reached on failure too: the count then shows 0 and the convert and erase buttons disappear.
  UpdateCount();
}

void TForm1::UpdateCount() {
  // The test of baseOpen_ and Active comes first, so a closed table is never asked for its count.
  const int n = baseOpen_ && Table1->Active() ? Table1->RecordCount() : 0;
  Label21->setText(QString::number(n));
  BitBtn1->setVisible(n > 0);
  BitBtn7->setVisible(n > 0);
}

void TForm1::FormShow() {
  RefreshCurrentRow();
  // Hides the buttons from Edit to the end of the enum, so their order there decides which ones
  // stay visible.
  for (int b = DBNavigator::Edit; b < DBNavigator::ButtonCount; ++b)
    DBNavigator1->button(DBNavigator::Button(b))->setVisible(false);
  ApplyLanguageTable(KinquickLanguageRows(), french(), [this](const QString&) -> QWidget* { return this; });
  const QStringList hints = NavigatorHints(french());
  // Needs one hint for each button in enum order, including the hidden ones.
  for (int b = 0; b < DBNavigator::ButtonCount; ++b) DBNavigator1->button(DBNavigator::Button(b))->setToolTip(hints[b]);
}

void TForm1::BitBtnBaseClick(int base) {
  // When the row cannot be written, the window stays on the old base with the typed values.
  if (!PostPendingRow()) return;
  OpenBase(base);
  RefreshCurrentRow();
}

// Shows the name window without blocking this one. Rows can still be edited while it is open,
// which is why Ecrit_baseClick writes the pending row again.
void TForm1::BitBtn1Click() {
  if (!PostPendingRow()) return;
  Form2->ShowTexts(french());
  Form2->show();
  Form2->raise();
}

void TForm1::BitBtn7Click() {
  if (!PostPendingRow()) return;
  // Clears the cancelled flag left by an earlier use, so it has to come before ExecModal.
  Form3->PrepareFor(CurrentBase, french());
  Form3->PlaceOver(*this);
  Shell().Beep(BeepKind::Asterisk);
  const int result = Dialogs().ExecModal(*Form3);
  // Three conditions have to hold before anything is erased: not cancelled, accepted, and a base
  // that is open.
  if (Form3->Cancelled() || result != QDialog::Accepted || !baseOpen_) return;
  Shell().Beep(BeepKind::Exclamation);
  Table1->EmptyTable();
  UpdateCount();
  RefreshCurrentRow();
}

// ---- Record entry -------------------------------------------------------------------------------

bool TForm1::HasWrittenRows() { return baseOpen_ && Table1->Active() && Table1->RecordCount() > 0; }

// Asks the base itself rather than keeping a counter, so the answer follows deletions as well.
qint64 TForm1::MaxId() {
  Query1->Reopen({QStringLiteral("select max(Id_perso) from ") + BaseTableName()});
  const qint64 max = Query1->Fields(0).AsInteger();
  Query1->Close();
  return max;
}

// With a highest id of 12 the row gets 13. If row 13 is deleted, the next new row is 13 again, so
// DeleteCurrentRow has to clear the links to a deleted id.
void TForm1::AssignNextId() {
  Table1->FieldByName(QStringLiteral("Id_perso")).SetAsInteger(MaxId() + 1);
}

// Writes the current row. True also covers the cases with nothing to write, a closed or an empty
// base; false means a text was refused and the user has been told.
bool TForm1::PostCurrentRow() {
  if (!baseOpen_ || !Table1->Active()) return true;
  // A typed text the base cannot store: nothing is written, the row stays in edit with its values.
  if (const auto found = FindUnstorableText(Table1)) {
    // The message names the field by the label the user reads beside its edit.
    QString label = found->field;
    // Falls back on the plain field name when no label matches.
    for (int i = 0; i < int(Labels.size()); ++i)
      if (FieldName(i).compare(found->field, Qt::CaseInsensitive) == 0) label = Labels[size_t(i)]->text();
    Dialogs().Error(UnstorableTextMessage({label, found->character}, french()));
    return false;
  }
  // An unedited row is put into edit so that it can be posted; an empty base has no row to post.
  if (Table1->State() == db::DataSetState::Browse) {
    if (Table1->RecordCount() == 0) return true;
    Table1->Edit();
  }
  // A row is never written without its id: the first row of an empty base is 1.
  if (Table1->FieldByName(QStringLiteral("Id_perso")).IsNull()) AssignNextId();
  Table1->Post();
  return true;
}

// The check to pass before the current row is left. A row in edit is posted even when unmodified,
// while a new row in which nothing was entered is cancelled, so no blank record results from
// merely starting one.
bool TForm1::PostPendingRow() {
  if (!baseOpen_ || !Table1->Active()) return true;
  if (Table1->State() == db::DataSetState::Browse) return true;
  bool written = true;
  if (Table1->Modified() || Table1->State() == db::DataSetState::Edit)
    written = PostCurrentRow();
  else
    Table1->Cancel();
  UpdateCount();
  return written;
}

void TForm1::ShowSexColour() {
  const QString sex = DBComboBox1->currentIndex() < 0 ? QString() : DBComboBox1->currentText();
  QString sheet;  // a row without a sex has the box's own colour
  if (sex == QLatin1String("M"))
    sheet = QStringLiteral("background-color: rgb(192, 255, 255);");
  else if (sex == QLatin1String("F"))
    sheet = QStringLiteral("background-color: rgb(240, 156, 156);");
  else if (sex == QLatin1String("?"))
    sheet = QStringLiteral("background-color: rgb(160, 240, 160);");
  // The sheet is set only when it differs, which spares the box a restyling at each row change.
  if (DBComboBox1->styleSheet() != sheet) DBComboBox1->setStyleSheet(sheet);
}

// Handles a choice of sex and is also called by RefreshCurrentRow, so a refresh writes the current
// row too.
void TForm1::DBComboBox1Change() {
  ShowSexColour();
  DBGrid1->setFocus();
  // In a base without written rows nothing is posted here, so a first row that has just been
  // started stays pending.
  if (HasWrittenRows()) PostCurrentRow();
}

void TForm1::ShowSexOfRow() {
  // The sex box shows the row's sex, or nothing for a row without one.
  const QSignalBlocker quiet(DBComboBox1);
  QString sex;
  // RecordCount leaves out a row still being inserted, so that state is tested separately.
  if (baseOpen_ && Table1->Active() && (Table1->RecordCount() > 0 || Table1->State() == db::DataSetState::Insert))
    sex = Table1->FieldByName(QStringLiteral("Sexe")).AsString();
  // An empty text matches none of the three items, so findText gives -1 and the box shows nothing.
  DBComboBox1->setCurrentIndex(DBComboBox1->findText(sex));
}

void TForm1::RefreshCurrentRow() {
  // The box has to show the row's sex before DBComboBox1Change colours it.
  ShowSexOfRow();
  DBComboBox1Change();
  ShowRecordLinks();
}

// Runs from the data source's currentChanged signal, so it neither posts the row nor moves the
// focus as RefreshCurrentRow does.
void TForm1::ShowCurrentRow() {
  ShowSexOfRow();
  ShowSexColour();
  ShowRecordLinks();
}

void TForm1::WatchGridMoves() {
  // The grid itself (keys) and every part of it a press can make another row current through: its
  // cells, its row and column titles, its scroll bars.
  for (QWidget* w : std::initializer_list<QWidget*>{DBGrid1, DBGrid1->viewport(), DBGrid1->verticalHeader()->viewport(),
                                                    DBGrid1->horizontalHeader()->viewport(),
                                                    DBGrid1->verticalScrollBar(), DBGrid1->horizontalScrollBar()})
    w->installEventFilter(this);
}

bool TForm1::GridMoveAllowed() {
  // The row being edited is written before the grid leaves it; when it cannot be (the user was told
  // why), the grid and the form stay on it with the typed values.
  return PostPendingRow();
}

// Fills the four person boxes by looking up the ids held in the current row. ComboBox3 looks up
// the row's own id and shows the surname; the others show the linked person. An id that finds no
// stored row leaves its box empty.
void TForm1::ShowRecordLinks() {
  const bool rows = baseOpen_ && Table1->Active() &&
                    (Table1->RecordCount() > 0 || Table1->State() == db::DataSetState::Insert);
  struct Look {
    QComboBox* box;
    QuickEntryField field;
  } looks[] = {{ComboBox1, Id_pere}, {ComboBox2, Id_mere}, {ComboBox3, Id_perso}, {ComboBox4, Id_epoux}};
  for (const Look& l : looks) {
    QString text;
    if (rows) {
      // Taken from Table1, so a link just picked counts even before the row is posted; the names
      // come from the stored rows.
      const qint64 id = Table1->Fields(l.field).AsInteger();
      Query1->Reopen({QStringLiteral("select Id_perso, Nom, Prenom, Date_naiss from ") + BaseTableName(),
                      QStringLiteral("where Id_perso = :param1")},
                     id);
      if (Query1->RecordCount() > 0) {
        const qint64 found = Query1->FieldByName(QStringLiteral("Id_perso")).AsInteger();
        // The row's own entry needs only the surname; a link below 1 means no person.
        if (l.field == Id_perso)
          text = Query1->FieldByName(QStringLiteral("Nom")).AsString();
        else if (found >= 1)
          text = PersonItemText(Query1->FieldByName(QStringLiteral("Nom")).AsString(),
                                Query1->FieldByName(QStringLiteral("Prenom")).AsString(), found, french());
      }
      Query1->Close();
    }
    // Changes the visible text only and leaves the items of the list alone.
    l.box->setEditText(text);
  }
}

void TForm1::DBGrid1MouseUp() { RefreshCurrentRow(); }

void TForm1::DBNavigator1Click(DBNavigator::Button button) {
  if (!baseOpen_ || !Table1->Active()) return;
  // Delete and Cancel are about to drop the pending row, so they do not write it first. Insert
  // makes the same check in its own case below.
  if (button != DBNavigator::Insert && button != DBNavigator::Delete && button != DBNavigator::Cancel &&
      !PostPendingRow())
    return;
  switch (button) {
    case DBNavigator::First: Table1->First(); break;
    case DBNavigator::Prior: Table1->Prior(); break;
    case DBNavigator::Next: Table1->Next(); break;
    case DBNavigator::Last: Table1->Last(); break;
    case DBNavigator::Insert:
      if (!PostPendingRow()) return;
      Table1->Insert();
      // In a base that holds rows the new row takes the next id and is written at once.
      if (Table1->RecordCount() > 0) AssignNextId();
      break;
    case DBNavigator::Delete: DeleteCurrentRow(); break;
    case DBNavigator::Edit: Table1->Edit(); break;
    case DBNavigator::Post: PostCurrentRow(); break;
    case DBNavigator::Cancel: Table1->Cancel(); break;
    case DBNavigator::Refresh: break;
    case DBNavigator::ButtonCount: break;
  }
  // This also writes a row that Insert has just started in a base with rows, as the refresh ends
  // in PostCurrentRow. In an empty base the new row stays in insert state.
  RefreshCurrentRow();
  // After the refresh, which may have added a row.
  UpdateCount();
}

void TForm1::DeleteCurrentRow() {
  // A row still being inserted was never stored, so dropping it needs neither a question nor a
  // clearing of links.
  if (Table1->State() == db::DataSetState::Insert) {
    Table1->Cancel();
    return;
  }
  if (Table1->RecordCount() == 0) return;
  // Read before the deletion, after which another row is current.
  const qint64 id = Table1->FieldByName(QStringLiteral("Id_perso")).AsInteger();
  MessageRequest q;
  q.icon = MsgIcon::Question;
  q.title = QStringLiteral("Kinquick");
  q.text = TrIn(french(),
                "Supprimer l'enregistrement %1 ?\nLes liens vers cette personne (père, mère, conjoint) seront "
                "effacés dans les autres enregistrements.",
                "Delete record %1?\nThe links to this person (father, mother, spouse) will be cleared in the "
                "other records.",
                id);
  q.buttons = {TrIn(french(), "Oui", "Yes"), TrIn(french(), "Non", "No")};
  // Escape answers No, the second button, and only the first button's index, 0, goes on to the
  // deletion.
  q.escapeButton = 1;
  if (Dialogs().Message(q) != 0) return;
  // Puts the deletion and the three link updates into one batch, committed together at the end.
  db::Session::BatchScope batch(Table1->GetSession());
  Table1->Delete();
  // No row keeps pointing at the id that goes, so that a later row given that id is not linked.
  if (id > 0)
    for (const char* field : {"Id_pere", "Id_mere", "Id_epoux"}) {
      // Column names cannot be query parameters, so they are put into the text from the fixed
      // list; the id goes in as a parameter. When record 7 goes, rows whose Id_pere is 7 get 0,
      // then the same is done for Id_mere and Id_epoux.
      Query1->SetSql({QStringLiteral("update %1 set %2 = 0 where %2 = :param1").arg(BaseTableName(), QLatin1String(field))});
      Query1->ParamByName(QStringLiteral("param1")).SetAsInteger(id);
      Query1->ExecSQL();
    }
  batch.Commit();
}

PickerBox* TForm1::PickerOf(Picker picker) {
  return picker == Picker::Father ? ComboBox1 : picker == Picker::Mother ? ComboBox2 : ComboBox4;
}

// Rebuilds the list at each opening, so that it holds the rows as they are now stored and suits
// the sex shown in the box.
void TForm1::PickerDropDown(Picker picker) {
  PickerBox* box = PickerOf(picker);
  // Kept because clear() empties the edit line as well; it is put back at the end, so opening the
  // list without choosing changes nothing on screen.
  const QString shown = box->currentText();
  box->clear();
  if (baseOpen_ && Table1->Active()) {
    const QString sex = DBComboBox1->currentIndex() < 0 ? QString() : DBComboBox1->currentText();
    QStringList sql{QStringLiteral("select Id_perso, Nom, Prenom, Date_naiss from ") + BaseTableName()};
    const QString filter = PickerFilter(picker, sex);
    if (!filter.isEmpty()) sql << filter;
    // Columns 2, 3 and 4 of the select: surname, first name, birth date.
    sql << QStringLiteral("order by 2, 3, 4");
    Query1->Close();
    Query1->SQL() = sql;
    Query1->Open();
    // Nobody is offered as his own father or mother.
    const bool parent = picker == Picker::Father || picker == Picker::Mother;
    const db::Field own = Table1->Fields(Id_perso);
    // The id to leave out of the list, or -1 when nobody is: for the spouse picker, without a
    // current row, or for a row that has no id yet. The 1 is added for a row being inserted, which
    // RecordCount leaves out.
    const qint64 self = parent && Table1->RecordCount() + (Table1->State() == db::DataSetState::Insert ? 1 : 0) > 0 &&
                                !own.IsNull()
                            ? own.AsInteger()
                            : -1;
    for (Query1->First(); !Query1->Eof(); Query1->Next()) {
      // A row without an id cannot be the target of a link.
      if (Query1->Fields(0).IsNull()) continue;
      const qint64 id = Query1->Fields(0).AsInteger();
      if (id == self) continue;
      // The id travels with the item, whatever the names hold.
      box->addItem(PersonItemText(Query1->Fields(1).AsString(), Query1->Fields(2).AsString(), id, french()), id);
    }
    Query1->Close();
  }
  // Stored as 0, the value that stands for no link; the cast gives it the same type as the ids of
  // the other items.
  box->addItem(NoPersonItemText(picker, french()), qint64(0));
  // Adding the first item to an empty box selects it. The selection is removed first and the text
  // restored after, because removing it clears the edit line.
  box->setCurrentIndex(-1);
  box->setEditText(shown);
}

// Puts the chosen id into the row but does not post it; the row is written when PostPendingRow or
// another post comes.
void TForm1::PickerSelect(Picker picker, int index) {
  PickerBox* box = PickerOf(picker);
  if (!baseOpen_ || !Table1->Active() || index < 0) return;
  const QVariant id = box->itemData(index);
  // An item without data carries no id, so the link stays as it is.
  if (!id.isValid()) return;
  if (Table1->State() == db::DataSetState::Browse) {
    if (Table1->RecordCount() == 0) return;
    Table1->Edit();
  }
  const QuickEntryField field = picker == Picker::Father ? Id_pere : picker == Picker::Mother ? Id_mere : Id_epoux;
  Table1->Fields(field).SetAsInteger(id.toLongLong());
}

void TForm1::ComboBox3DropDown() {
  const QString shown = ComboBox3->currentText();
  ComboBox3->clear();
  if (baseOpen_ && Table1->Active()) {
    // Each surname is offered once, in alphabetical order, to save typing it again.
    Query1->Reopen({QStringLiteral("select distinct Nom from ") + BaseTableName(), QStringLiteral("order by 1")});
    for (Query1->First(); !Query1->Eof(); Query1->Next()) ComboBox3->addItem(Query1->Fields(0).AsString());
    Query1->Close();
  }
  ComboBox3->setCurrentIndex(-1);
  ComboBox3->setEditText(shown);
}

// Copies the typed surname into the row without posting it, so the caller decides when the row is
// written.
void TForm1::StoreSurname() {
  if (!baseOpen_ || !Table1->Active()) return;
  // On an empty base this makes the first row.
  if (Table1->State() == db::DataSetState::Browse) {
    if (Table1->RecordCount() == 0)
      Table1->Append();
    else
      Table1->Edit();
  }
  // ComboBox3 is not bound to the data source, so its text has to be copied by hand.
  Table1->FieldByName(QStringLiteral("Nom")).SetAsString(ComboBox3->currentText().left(30));
}

void TForm1::ComboBox3Exit() {
  if (!baseOpen_ || !Table1->Active()) return;
  StoreSurname();
  // For the first row of an empty base this is also where the id is assigned.
  PostCurrentRow();
  UpdateCount();
}

// ---- Conversion and close -----------------------------------------------------------------------

void TForm1::Ecrit_baseClick() {
  const QString typed = Form2->TypedName();
  // An empty name counts as giving up: the name window closes without a message.
  if (typed.isEmpty()) {
    Form2->hide();
    return;
  }
  // The conversion reads the stored rows, so a row still being typed has to be written first.
  if (!PostPendingRow()) return;
  if (!baseOpen_) return;
  const ConversionResult r = ConvertBaseToDatabase(ReadQuickEntryBase(Table1->GetSession(), Table1->LogicalName()), typed, ProgramDir, DatabasesDir);
  // Refusals over the name, the links or the number of persons leave the name window open for
  // another try; the outcomes after these close it.
  switch (r.status) {
    case ConversionResult::BadFirstLetter:
      Dialogs().Error(TrIn(french(), "La première lettre du nom de la base doit être alphabétique.",
                           "The first letter of the database must be alphabetic."));
      return;
    case ConversionResult::UnusableName:
      Dialogs().Error(TrIn(french(), "Ce nom ne peut pas servir de nom de fichier.", "This name cannot be used as a file name."));
      return;
    case ConversionResult::BadLinks: {
      QStringList lines;
      // At most ten problems are listed, followed by dots when there are more, so that the message
      // box stays readable. A record 4 whose father is itself gives "Id 4 : ", the father label
      // and "= 4".
      for (const LinkProblem& p : r.problems.mid(0, 10))
        lines << QStringLiteral("Id %1 : %2 = %3")
                     .arg(p.personId)
                     .arg(Labels[size_t(p.field)]->text())
                     .arg(p.target);
      if (r.problems.size() > 10) lines << QStringLiteral("...");
      Dialogs().Error(TrIn(french(),
                           "La base n'a pas été convertie : des liens désignent la personne elle-même ou une "
                           "personne absente de la base.\n\n%1",
                           "The database has not been converted: some links name the person itself or a person "
                           "who is not in the base.\n\n%1",
                           lines.join(QLatin1Char('\n'))));
      return;
    }
    case ConversionResult::TooManyPersons:
      Dialogs().Error(PersonCapacityMessage(r.persons, french()));
      return;
    case ConversionResult::NotCreated:
      Form2->hide();
      Dialogs().Error(TrIn(french(),
                           "La base \"%1\" n'a pas pu etre créèe. \nDétruisez l'ancienne base de données existante ou "
                           "renommez votre nouvelle base.",
                           "The database \"%1\" cannot be created\nbecause this name is already used. \n\nDelete or "
                           "move the already existing database, or choose another name for the new one .",
                           r.basePath));
      return;
    case ConversionResult::OpenElsewhere:
      Form2->hide();
      // basePath has no extension, so the one of the file being held is added here.
      Dialogs().Error(OpenElsewhereText(french(), r.basePath + QStringLiteral(".kfo"), r.holder));
      return;
    case ConversionResult::WriteFailed:
      Form2->hide();
      Dialogs().Error(TrIn(french(), "La base \"%1\" n'a pas pu être remplie :\n%2\n\nAucun de ses fichiers n'a été gardé.",
                           "The database \"%1\" could not be filled:\n%2\n\nNone of its files has been kept.",
                           r.basePath, r.detail));
      return;
    case ConversionResult::Created: break;
  }
  Form2->hide();
  Shell().Beep(BeepKind::Exclamation);
  Dialogs().Information(TrIn(french(),
                             "La base \n\"%1.kfo\"\na été créèe avec succés.\n\nVous pouvez à présent l'ouvrir dans Kinfolio",
                             "The database \n\"%1.kfo\"\nhas successfully been created.\n\nYou now can open it with Kinfolio",
                             r.basePath));
}

// Does two jobs for the watched widgets: it stops presses and keys in the grid while the current
// row cannot be written, and it puts the row into edit when focus arrives.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    // Returning true swallows the event, so the grid never sees it and cannot change rows. The
    // ancestor test covers the cells, titles and scroll bars, which receive their own mouse
    // events.
    if (w && (w == DBGrid1 || DBGrid1->isAncestorOf(w)) && !GridMoveAllowed()) return true;
  }
  // Only an existing row in browse state is put into edit; in an empty base the first row is made
  // by StoreSurname or Insert instead.
  if (event->type() == QEvent::FocusIn && baseOpen_ && Table1->Active() &&
      Table1->State() == db::DataSetState::Browse && Table1->RecordCount() > 0)
    Table1->Edit();
  return QMainWindow::eventFilter(watched, event);
}

// Writes the pending row, closes the table and only then releases the lock, so another program
// cannot take the base while it is still open here.
void TForm1::closeEvent(QCloseEvent* event) {
  if (!PostPendingRow()) {
    event->ignore();  // the typed row stays to be corrected
    return;
  }
  Table1->Close();
  lock_.Release();
  baseOpen_ = false;
  // A failure to store the base number is reported but does not keep the window open.
  if (!WriteCurrentBase(ConfigFilePath, CurrentBase))
    Dialogs().Error(TrIn(french(), "Impossible d'ouvrir le fichier \"Kinfolio.conf\" en ecriture",
                         "Cannot open file \"Kinfolio.conf\" for writing"));
  // The name window has no parent and may still be showing, so closing this window would not take
  // it along.
  Form2->hide();
  event->accept();
}

}  // namespace kf::kinquick
