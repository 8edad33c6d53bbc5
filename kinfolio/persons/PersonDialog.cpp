#include "kinfolio/persons/PersonDialog.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QApplication>
#include <QListView>
#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QRegularExpression>
#include <QShowEvent>
#include <QValidator>

#include "kinfolio/app/OpenDatabaseLock.h"
#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/app/common/StorableText.h"
#include "kinfolio/persons/PersonPages.h"
#include "platform/dbaware/DataBinding.h"
#include "platform/dialogs/Connect.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/WindowHints.h"
#include "platform/forms/FormBuilder.h"
#include "platform/system/AsciiCase.h"

namespace kf {

TForm3* Form3 = nullptr;

namespace {

const QColor kMaleColour(192, 255, 255);
const QColor kFemaleColour(240, 156, 156);
const QColor kUnknownSexColour(160, 240, 160);
const QColor kNoteColour(255, 255, 192);
constexpr int kPicturePathMax = 60;

void SetBackground(QWidget* w, const QColor& colour) {
  w->setProperty("kfColour", colour);
  const QString sheet =
      colour.isValid() ? QStringLiteral("#%1 { background-color: %2; }").arg(w->objectName(), colour.name()) : QString();
  // A style sheet is costly to apply: the same one again is not applied.
  if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
}

DBEdit* FieldEdit(QWidget* parent, const char* name, int x, int y, int width, const char* field, int maxLength,
                  const QString& hint) {
  DBEdit* e = MakeDBEdit(parent, name, x, y, width, "DataSource4", field);
  if (maxLength > 0) e->setMaxLength(maxLength);
  e->setToolTip(hint);
  return e;
}

QLineEdit* WhiteOnBlack(QLineEdit* e) {
  e->setReadOnly(true);
  e->setStyleSheet(QStringLiteral("background-color: black; color: white;"));
  return e;
}

// The change date's form: up to two digits, a blank, a month of three letters (the first shown in
// capitals, the others in small letters), a blank and up to four digits. A day or a year of fewer
// digits takes no room ("8 Feb 2021"). What is typed must stay a beginning of that form; a stored
// text of another form is shown as it is.
class ChangeDateValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    static const QRegularExpression form(QStringLiteral("^[0-9]{0,2}( ([A-Za-z]{0,3}( [0-9]{0,4})?)?)?$"));
    if (!form.match(input).hasMatch()) return Invalid;
    const int month = int(input.indexOf(QLatin1Char(' '))) + 1;
    for (int i = month; month > 0 && i < std::min(int(input.size()), month + 3); ++i) {
      const char16_t c = input[i].unicode();
      input[i] = QChar(i == month ? AsciiUpper(c) : AsciiLower(c));
    }
    return Acceptable;
  }
};

bool PersonsPresent() { return PS.database.DatabaseOpen && DM && DM->Persons().Active() && DM->Persons().RecordCount() >= 1; }

int RowInteger(const char* field) {
  db::Query& list = DM->PersonList();
  if (!list.Active() || (list.IsEmpty() && list.State() != db::DataSetState::Insert)) return 0;
  return list.FieldByName(QLatin1String(field)).AsInteger();
}

void EditList() {
  if (DM->PersonList().State() == db::DataSetState::Browse) DM->PersonList().Edit();
}

// A field of the edited row set to the value it holds already, in the row already changed, is left
// as it is: the row is the same, and the bound widgets of the dialog and the page are not all shown
// again for it.
void SetListValue(const char* name, const QVariant& value) {
  db::Query& list = DM->PersonList();
  db::Field field = list.FieldByName(QLatin1String(name));
  const QVariant now = field.Value();
  const bool same = value.typeId() == QMetaType::QString && value.toString().isEmpty()
                        ? now.isNull()
                        : now.typeId() == value.typeId() && now == value;
  if (list.Modified() && same) return;
  field.SetValue(value);
}

}  // namespace

QString TodayChangeDate(const QDate& today) {
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  return QStringLiteral("%1 %2 %3")
      .arg(today.day())
      .arg(QLatin1String(kMonths[today.month() - 1]))
      .arg(today.year(), 4, 10, QLatin1Char('0'));
}

// The items of a parent picker: tens of thousands of persons, given to the box in one piece, each
// text made only when the box asks for it.
class PersonPickerList : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  void Reset(std::vector<PersonPicker::Person> persons, bool french, const QString& last) {
    beginResetModel();
    persons_ = std::move(persons);
    french_ = french;
    last_ = last;
    endResetModel();
  }
  void Relabel(bool french, const QString& last) {
    if (french == french_ && last == last_) return;
    french_ = french;
    last_ = last;
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() || last_.isNull() ? 0 : int(persons_.size()) + 1;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const size_t row = size_t(index.row());
    const bool last = row == persons_.size();
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        if (last) return last_;
        return PersonPickerText(persons_[row].surname, persons_[row].given, persons_[row].id, french_);
      case Qt::UserRole: return last ? 0 : persons_[row].id;
      default: return {};
    }
  }

 private:
  std::vector<PersonPicker::Person> persons_;
  bool french_ = false;
  QString last_;  // null while the list is empty
};

PersonPicker::PersonPicker(QWidget* parent) : QComboBox(parent), list_(new PersonPickerList(this)) {
  setModel(list_);
  // The text shows the chosen person; it is never typed.
  setEditable(true);
  lineEdit()->setReadOnly(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(24);
  // Every item is one line of the same font: the list measures one, not each of its tens of thousands.
  if (auto* list = qobject_cast<QListView*>(view())) list->setUniformItemSizes(true);
}

void PersonPicker::showPopup() {
  if (aboutToDrop) aboutToDrop();
  QComboBox::showPopup();
}

void PersonPicker::SetPersons(std::vector<Person> persons, bool french, const QString& last) {
  const QString shown = currentText();
  const QSignalBlocker quiet(this);
  list_->Reset(std::move(persons), french, last);
  readFrom_ = 0;
  setCurrentIndex(-1);
  setEditText(shown);
}

void PersonPicker::SetLanguage(bool french, const QString& last) {
  const QString shown = currentText();
  const QSignalBlocker quiet(this);
  list_->Relabel(french, last);
  setCurrentIndex(-1);
  setEditText(shown);
}

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
  // A dialog's title bar: its close box, Escape and Alt+F4 cancel as the Cancel button does. While it
  // is shown nothing else of the program takes input, so the row it edits stays the current row.
  SetupWindow(this, "Form3", QString(), 909, 388,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  UseDialogTitleBar(this);
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(909, 388);

  // Left column: the person's own fields.
  struct Row {
    QLabel** label;
    const char* labelName;
    DBEdit** edit;
    const char* editName;
    const char* field;
    int maxLength;
    const char* hint;
  };
  const Row rows[] = {
      {&Label1, "Label1", &DBEdit1, "DBEdit1", "Given", 50, "50 max"},
      {&Label2, "Label2", &DBEdit2, "DBEdit2", "Surname", 30, "30 max"},
      {&Label3, "Label3", &DBEdit3, "DBEdit3", "Prefix", 10, "10 max"},
      {&Label4, "Label4", &DBEdit4, "DBEdit4", "Suffix", 10, "10 max"},
      {&Label5, "Label5", &DBEdit5, "DBEdit5", "Nickname", 20, "20 max"},
      {&Label6, "Label6", nullptr, nullptr, nullptr, 0, nullptr},
      {&Label13, "Label13", &DBEdit13, "DBEdit13", "Afn", 15, "15 max"},
      {&Label14, "Label14", &DBEdit14, "DBEdit14", "Ssn", 15, "15 max"},
      {&Label15, "Label15", &DBEdit15, "DBEdit15", "Reference", 15, "Custom ID : 15 max"},
      {&Label16, "Label16", &DBEdit16, "DBEdit16", "Change_date", 40, "40 max"},
      {&Label17, "Label17", &DBEdit17, "DBEdit17", "Description", 30, "30 max"},
      {&Label21, "Label21", &DBEdit21, "DBEdit21", "Source", 20, "20 max"},
  };
  int y = 10;
  for (const Row& r : rows) {
    *r.label = MakeLabel(this, r.labelName, 10, y + 3, QString(), 110, 15);
    if (r.edit) *r.edit = FieldEdit(this, r.editName, 124, y, 176, r.field, r.maxLength, QLatin1String(r.hint));
    y += 26;
  }
  DBComboBox1 = Place(new DBComboBox(this), "DBComboBox1", 124, 10 + 5 * 26, 60, 21);
  DBComboBox1->addItems({QStringLiteral("M"), QStringLiteral("F"), QStringLiteral("?")});
  DBComboBox1->setDataSource(QStringLiteral("DataSource4"));
  DBComboBox1->setDataField(QStringLiteral("Sex"));
  DBComboBox1->setCurrentIndex(-1);
  DBEdit16->resize(110, 21);
  DBEdit16->setValidator(new ChangeDateValidator(DBEdit16));
  BitBtn3 = MakeButton(this, "BitBtn3", 238, 10 + 9 * 26 - 1, 62, 23, QStringLiteral("Today"));

  // Middle column: note and identity picture.
  Label22 = MakeLabel(this, "Label22", 316, 13, QString(), 120, 15);
  DBMemo1 = Place(new DBMemo(this), "DBMemo1", 316, 30, 280, 206);
  DBMemo1->setDataSource(QStringLiteral("DataSource4"));
  DBMemo1->setDataField(QStringLiteral("Note"));
  DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SetBackground(DBMemo1, kNoteColour);
  Label31 = MakeLabel(this, "Label31", 316, 247, QString(), 200, 15);
  Edit1 = MakeEdit(this, "Edit1", 316, 264, 250);
  Edit1->setStyleSheet(QStringLiteral("background-color: maroon; color: white;"));
  Edit1->setReadOnly(true);
  BitBtn4 = MakeButton(this, "BitBtn4", 570, 263, 26, 23);
  BitBtn4->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  Label32 = MakeLabel(this, "Label32", 316, 293, QString(), 200, 15);
  DBEdit6 = FieldEdit(this, "DBEdit6", 316, 310, 280, "Title_objet", 60, QStringLiteral("60 max"));
  DBEdit6->setStyleSheet(QStringLiteral("background-color: maroon; color: white;"));

  // Right column: parents and ids.
  Label26 = MakeLabel(this, "Label26", 612, 13, QString(), 200, 15);
  ComboBox3 = Place(new PersonPicker(this), "ComboBox3", 612, 30, 287, 22);
  Label27 = MakeLabel(this, "Label27", 612, 60, QString(), 200, 15);
  ComboBox4 = Place(new PersonPicker(this), "ComboBox4", 612, 77, 287, 22);
  struct IdRow {
    QLabel** label;
    const char* labelName;
    QLineEdit* box;
  };
  DBEdit22 = MakeDBEdit(this, "DBEdit22", 0, 0, 100, "DataSource4", "Person_id");
  DBEdit24 = MakeDBEdit(this, "DBEdit24", 0, 0, 100, "DataSource4", "Father_id");
  DBEdit25 = MakeDBEdit(this, "DBEdit25", 0, 0, 100, "DataSource4", "Mother_id");
  DBEdit23 = MakeDBEdit(this, "DBEdit23", 0, 0, 100, "DataSource4", "Famc");
  RichEdit1 = MakeEdit(this, "RichEdit1", 0, 0, 100);
  RichEdit2 = MakeEdit(this, "RichEdit2", 0, 0, 100);
  const IdRow ids[] = {{&Label24, "Label24", DBEdit22}, {&Label28, "Label28", DBEdit24},
                       {&Label29, "Label29", DBEdit25}, {&Label25, "Label25", DBEdit23},
                       {&Label23, "Label23", RichEdit1}, {&Label30, "Label30", RichEdit2}};
  y = 112;
  for (const IdRow& r : ids) {
    *r.label = MakeLabel(this, r.labelName, 612, y + 3, QString(), 170, 15);
    r.box->setGeometry(789, y, 110, 21);
    WhiteOnBlack(r.box);
    y += 26;
  }
  for (QLineEdit* e : {RichEdit1, RichEdit2}) e->setAlignment(Qt::AlignRight);

  BitBtn1 = MakeButton(this, "BitBtn1", 612, 342, 140, 34, QStringLiteral("Apply"));
  BitBtn1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  BitBtn2 = MakeButton(this, "BitBtn2", 759, 342, 140, 34, QStringLiteral("Cancel"));

  QWidget* order[] = {DBEdit1,  DBEdit2,  DBEdit3,  DBEdit4,     DBEdit5,   DBEdit13,  DBEdit14,
                      DBEdit15, DBEdit16, DBEdit17, DBEdit21,    DBMemo1,   DBEdit22,  BitBtn1,
                      BitBtn2,  DBEdit23, ComboBox3, ComboBox4,  DBEdit24,  DBEdit25,  DBComboBox1,
                      BitBtn3,  RichEdit1, RichEdit2, BitBtn4,   Edit1,     DBEdit6};
  for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

  ComboBox3->aboutToDrop = [this] { ComboBox3DropDown(); };
  ComboBox4->aboutToDrop = [this] { ComboBox4DropDown(); };
  kf::Connect(ComboBox3, &QComboBox::activated, this, [this](int) { ComboBox3Select(); });
  kf::Connect(ComboBox4, &QComboBox::activated, this, [this](int) { ComboBox4Select(); });
  kf::Connect(DBComboBox1, &QComboBox::activated, this, [this](int) { DBComboBox1Change(); });
  kf::Connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  kf::Connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  kf::Connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  kf::Connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
  if (DM) kf::Connect(&DM->DataSource4, &db::DataSource::currentChanged, this, [this] { ShowSexOfRow(); });
  prepareLists_.setSingleShot(true);
  prepareLists_.setInterval(100);
  kf::Connect(&prepareLists_, &QTimer::timeout, this, [this] { PrepareParentLists(); });
}

void TForm3::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TForm3::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (!event->spontaneous()) FormHide();
}

void TForm3::BindFields() {
  if (!DM) return;
  for (QWidget* w : findChildren<QWidget*>())
    if (w->property("DataSource").toString() == QLatin1String("DataSource4")) BindField(w, &DM->DataSource4);
}

// A person without a sex shows an empty box (the box has no empty item to select).
void TForm3::ShowSexOfRow() {
  if (!isVisible() || !DM || !DM->PersonList().Active()) return;
  if (DM->PersonList().IsEmpty() && DM->PersonList().State() != db::DataSetState::Insert) return;
  const QString sex = DM->PersonList().FieldByName(QStringLiteral("Sex")).AsString();
  const int i = DBComboBox1->findText(sex);
  if (DBComboBox1->currentIndex() != i) DBComboBox1->setCurrentIndex(i);
}

void TForm3::ShowParent(PersonPicker* box, const char* field) {
  const int id = RowInteger(field);
  box->setEditText(QString());
  if (id < 1) return;
  DM->PersonLookup().Reopen({QStringLiteral("select * from ") + DM->Persons().LogicalName(),
                     QStringLiteral("where Person_id=:param1")},
                    id);
  if (DM->PersonLookup().IsEmpty() || DM->PersonLookup().Fields(0).IsNull()) return;
  box->setEditText(PersonPickerText(DM->PersonLookup().FieldByName(QStringLiteral("Surname")).AsString(),
                                  DM->PersonLookup().FieldByName(QStringLiteral("Given")).AsString(),
                                  DM->PersonLookup().Fields(0).AsInteger(), PS.French()));
}

void TForm3::FormShow() {
  newPersonId_ = 0;
  shownSurname_.clear();
  BindFields();
  if (PersonsPresent()) {
    ShowSexOfRow();
    ShowParent(ComboBox3, "Father_id");
    ShowParent(ComboBox4, "Mother_id");
    RichEdit1->setText(QString::number(PS.pedigree.PedigreeFatherFamc));
    RichEdit2->setText(QString::number(PS.pedigree.PedigreeMotherFamc));
    Edit1->setText(DM->PersonList().FieldByName(QStringLiteral("File_objet")).AsString());
    if (editMode_ == EditMode::Create) newPersonId_ = RowInteger("Person_id");
    shownSurname_ = DM->PersonList().FieldByName(QStringLiteral("Surname")).AsString();
    prepareLists_.start();
  }
  BitBtn1->setText(Tr("Valider", "Apply"));
  BitBtn2->setText(Tr("Annuler", "Cancel"));
  // Every edit shows the start of its text, the parents' boxes too.
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->setCursorPosition(0);
}

// The parent pickers' lists are made while the user reads the dialog, when they must be read whole:
// the first drop-down then only takes them. They start a moment after the dialog shows, so that a
// dialog closed at once (a save in a script) leaves no work behind.
void TForm3::PrepareParentLists() {
  if (!isVisible() || !DM || !PersonsPresent()) return;
  db::Session& session = DM->Persons().GetSession();
  fathers_.PrepareInBackground(session, DM->Persons().LogicalName(), DM->PersonList());
  mothers_.PrepareInBackground(session, DM->Persons().LogicalName(), DM->PersonList());
}

void TForm3::FormHide() {
  prepareLists_.stop();
  if (MainWindow()) MainWindow()->EnablePersonButtons(true);
}

void TForm3::FillParentList(PersonPicker* box, bool fathers) {
  const QString last = fathers ? Tr("*** Père inconnu ***    (Id personne = 0)", "*** Father unknown ***    (Person id = 0)")
                               : Tr("*** Mère inconnue ***    (Id personne = 0)", "*** Mother unknown ***    (Person id = 0)");
  // The list unchanged since the box was filled from it (the persons' table unchanged, or changed
  // in nothing the list holds): the same list, in the language of now. After a change only the
  // changed persons are read again; a whole reading takes the rows the person list holds when it
  // holds the table as it was loaded.
  ParentCandidates& candidates = fathers ? fathers_ : mothers_;
  db::Session& session = DM->Persons().GetSession();
  const QString table = DM->Persons().LogicalName();
  const bool changed = candidates.Refresh(session, table, DM->PersonLookup(), &DM->PersonList());
  const quint64 version = session.IsAttached(table) ? session.Version(table) : 0;
  if (!changed && version != 0 && box->ReadFrom() != 0) {
    box->SetLanguage(PS.French(), last);
    box->SetReadFrom(version);
    return;
  }
  std::vector<PersonPicker::Person> persons;
  persons.reserve(candidates.Candidates().size());
  for (const ParentCandidates::Candidate& c : candidates.Candidates()) persons.push_back({c.surname, c.given, c.id});
  box->SetPersons(std::move(persons), PS.French(), last);
  box->SetReadFrom(version);
}

void TForm3::ComboBox3DropDown() {
  if (DM) FillParentList(ComboBox3, true);
}
void TForm3::ComboBox4DropDown() {
  if (DM) FillParentList(ComboBox4, false);
}

void TForm3::PickParent(PersonPicker* box, const char* field, int index) {
  if (!DM || index < 0 || index >= box->count()) return;
  const QVariant id = box->itemData(index);
  if (!id.isValid()) return;
  EditList();
  DM->PersonList().FieldByName(QLatin1String(field)).SetAsInteger(id.toInt());
}

void TForm3::ComboBox3Select() { PickParent(ComboBox3, "Father_id", ComboBox3->currentIndex()); }
void TForm3::ComboBox4Select() { PickParent(ComboBox4, "Mother_id", ComboBox4->currentIndex()); }

void TForm3::BitBtn3Click() {
  if (!DM || !DM->PersonList().Active()) return;
  EditList();
  DM->PersonList().FieldByName(QStringLiteral("Change_date")).SetAsString(TodayChangeDate(QDate::currentDate()));
}

void TForm3::BitBtn4Click() {
  if (!DM) return;
  FileRequest request = DM->OpenPictureDialog1;
  request.initialDir = PS.settings.DatabasesDir;
  request.fileName.clear();
  request.title = Tr("Choix du fichier image", "Choose the picture file");
  const std::optional<QString> chosen = Dialogs().ChooseFile(request);
  if (!chosen) return;
  if (chosen->size() > kPicturePathMax) {
    // The stored path has room for 60 characters: a longer one is refused and the old one kept.
    Dialogs().Error(Tr("Le nom de fichier \n%1\nfait plus de 60 caractères. \n\nUtilisez un nom plus court, sinon "
                       "l'image ne s'affichera pas.",
                       "The file name \n%1\nis more than 60 characters in length.\n\nPlease use a shorter name or the "
                       "image will not show-up.",
                       *chosen));
    return;
  }
  Edit1->setText(*chosen);
}

void TForm3::ColourSexBox(const QString& sex) {
  if (sex == QLatin1String("M"))
    SetBackground(DBComboBox1, kMaleColour);
  else if (sex == QLatin1String("F"))
    SetBackground(DBComboBox1, kFemaleColour);
  else if (sex == QLatin1String("?"))
    SetBackground(DBComboBox1, kUnknownSexColour);
}

void TForm3::ColourForNewPerson() {
  const QColor window = QApplication::palette().color(QPalette::Base);
  SetBackground(DBComboBox1, window);
  SetBackground(DBMemo1, window);
}

void TForm3::DBComboBox1Change() {
  ColourSexBox(DBComboBox1->currentText());
  DBEdit13->setFocus();
}

void TForm3::CloseDialog() {
  // A create ends here, saved or cancelled.
  OpenDatabaseLock().RecordCreate(0);
  SetBackground(DBMemo1, kNoteColour);
  hide();
}

void TForm3::BitBtn1Click() {
  if (!DM || saving_ || !DM->PersonList().Active()) return;
  const QScopedValueRollback<bool> guard(saving_, true);
  // A database that can only be read: nothing is written, the dialog keeps the typed values.
  if (RefusedAsReadOnly()) return;
  db::Query& list = DM->PersonList();
  // A typed text the tables cannot store: nothing is written, the dialog keeps the typed values.
  if (!CheckStorableText(&list, PS.French(), {{QStringLiteral("File_objet"), Edit1->text()}})) return;
  if (DBComboBox1->currentText().isEmpty()) {
    EditList();
    list.FieldByName(QStringLiteral("Sex")).SetAsString(QStringLiteral("?"));
  }
  QCoreApplication::processEvents();
  if (!isVisible()) return;

  // The person points to the family of the chosen father and mother, found or made.
  const int father = RowInteger("Father_id");
  const int mother = RowInteger("Mother_id");
  db::Query& families = DM->CoupleFamilies();
  families.SetSql({QStringLiteral("select * from ") + DM->Families().LogicalName(),
                   QStringLiteral("where Husband_id=:param1 and Wife_id=:param2")});
  families.ParamByName(QStringLiteral("param1")).SetAsInteger(father);
  families.ParamByName(QStringLiteral("param2")).SetAsInteger(mother);
  families.Open();
  // A family numbered 0 (as the quick-entry tool writes the one without parents) is never taken.
  int family = 0;
  for (families.First(); !families.Eof() && family == 0; families.Next()) family = families.Fields(0).AsInteger();
  // The new family and the person are written together: a failure of either leaves neither.
  db::Session::BatchScope batch(DM->Families().GetSession());
  const int lastFamilyBefore = PS.ids.LastFamilyId;
  if (family == 0) {
    db::Table& table = DM->Families();
    table.Append();
    table.FieldByName(QStringLiteral("Family_id")).SetAsInteger(PS.ids.LastFamilyId + 1);
    table.FieldByName(QStringLiteral("Husband_id")).SetAsInteger(father);
    table.FieldByName(QStringLiteral("Wife_id")).SetAsInteger(mother);
    try {
      table.Post();
    } catch (...) {
      table.Cancel();
      throw;
    }
    family = ++PS.ids.LastFamilyId;
  }
  EditList();
  SetListValue("Famc", QVariant(qint64(family)));
  SetListValue("File_objet", Edit1->text());

  const QString savedSurname = list.FieldByName(QStringLiteral("Surname")).AsString();
  try {
    editMode_ = EditMode::Modify;
    EditList();
    DM->PostPersonList(EditMode::Modify);
    batch.Commit();
    if (MainWindow()) MainWindow()->ShowPersonCount(list.RecordCount());
  } catch (const db::DbError& e) {
    // The edits stay in the dialog: the user may try again or cancel them. The family made for
    // them is undone with the batch.
    PS.ids.LastFamilyId = lastFamilyBefore;
    Dialogs().Plain(ChangeFailedText(QStringLiteral("Post Error, update person"), e));
    return;
  }
  CloseDialog();
  if (MainWindowPort* window = MainWindow()) {
    window->ShowPedigree();
    window->RefreshEventDetails();
    window->RefreshLetterButtonsAfterEdit(shownSurname_, savedSurname);
  }
}

void TForm3::reject() {
  // Every way out but Validation (Escape, the close box, Alt+F4) is the Cancel button: a person added
  // for the dialog goes at once.
  if (saving_) return;
  if (isVisible() && DM)
    BitBtn2Click();
  else
    QDialog::reject();
}

void TForm3::BitBtn2Click() {
  if (!DM || saving_) return;
  db::Query& list = DM->PersonList();
  if (list.Active()) list.CancelUpdates();
  if (editMode_ == EditMode::Create && newPersonId_ > 0 && list.Active()) {
    // Only the person added for this dialog goes, found by its id; the deletion is written by the
    // list's delete statement.
    bool onNewRow = !list.IsEmpty() && list.FieldByName(QStringLiteral("Person_id")).AsInteger() == newPersonId_;
    if (!onNewRow) onNewRow = list.Locate(QStringLiteral("Person_id"), newPersonId_, false);
    if (onNewRow) {
      try {
        list.Delete();
        editMode_ = EditMode::Delete;
        DM->CommitPersonListDeletion();
        if (PS.ids.LastPersonId == newPersonId_) --PS.ids.LastPersonId;
      } catch (const db::DbError& e) {
        list.CancelUpdates();
        Dialogs().Plain(ChangeFailedText(QStringLiteral("Post Error, delete person"), e));
      }
    }
  }
  CloseDialog();
  if (MainWindow()) MainWindow()->ShowPersonCount(DM->Persons().Active() ? DM->Persons().RecordCount() : 0);
}

}  // namespace kf
