/*
 * Lists, edits and opens the multimedia rows of one person or of everybody. The constructor stacks
 * three widgets for each field on the same spot, and SetPanelState shows the one that fits
 * browsing, modifying or creating. Showing the tab filters the table by the current person; a
 * click on a row or on the radio group looks up the row's owner and renews the header, whose id a
 * new row then receives. Bind ties the widgets to the data module, which may not exist yet when
 * the tab is built, so the handlers retry it.
 */
#include "kinfolio/records/MultimediaTab.h"

#include <QFileInfo>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/LocalizedMessageBox.h"
#include "kinfolio/app/MainWindowPort.h"
#include "kinfolio/app/PersonJump.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/Texts.h"
#include "kinfolio/app/common/StorableText.h"
#include "kinfolio/records/MultimediaOpening.h"
#include "kinfolio/records/RecordListTab.h"
#include "kinfolio/records/RecordsShared.h"
#include "platform/dbaware/DataBinding.h"
#include "platform/dialogs/Connect.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/FormBuilder.h"
#include "platform/forms/MouseHook.h"
#include "platform/image/Picture.h"
#include "platform/system/Shell.h"

namespace kf {

namespace {

// Equals the length allowed in the two File_name editors built below; these values have to change
// together.
constexpr int kPathLimit = 100;

// The grid's title colour for the owner's sex.
QColor OwnerColour(const QString& sex) {
  // A value other than F or M, an empty one included, gets the green of the last line.
  if (sex == QLatin1String("F")) return QColor(240, 156, 156);
  if (sex == QLatin1String("M")) return QColor(192, 255, 255);
  return QColor(160, 240, 160);
}

db::Table& Media() { return DM->Multimedia(); }

// Guards the two readers of the current row below: with a closed or empty table they give an empty
// text or owner 0 instead of reading a field of no row.
bool MediaRowPresent() { return Media().Active() && !Media().IsEmpty(); }

QString MediaText(const char* field) {
  return MediaRowPresent() ? Media().FieldByName(QLatin1String(field)).AsString() : QString();
}

int MediaOwner() { return MediaRowPresent() ? Media().FieldByName(QStringLiteral("Person_id")).AsInteger() : 0; }

QString ListText(const char* field) {
  db::Query& list = DM->PersonList();
  return list.Active() && !list.IsEmpty() ? list.FieldByName(QLatin1String(field)).AsString() : QString();
}

db::Filter OwnerFilter(int personId) { return db::Filter::Equals(QStringLiteral("Person_id"), personId); }

}  // namespace

MultimediaTab::MultimediaTab(QWidget* parent) : TabSheet(parent) {
  setObjectName(QStringLiteral("_multimedia"));
  Label111 = MakeLabel(this, "Label111", 4, 4, QString(), 850, 16);
  Label111->setStyleSheet(QStringLiteral("font-weight: bold; color: maroon;"));
  Label76 = MakeLabel(this, "Label76", 4, 24, QString(), 850, 22);
  Label76->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: black;"));
  BitBtn44 = MakeButton(this, "BitBtn44", 900, 2, 92, 46, QStringLiteral("\u25B6"));
  BitBtn44->setStyleSheet(QStringLiteral("font-size: 22px;"));
  DBGrid3 = Place(new DBGrid(this), "DBGrid3", 4, 52, 989, 246);
  DBGrid3->setDataSource(QStringLiteral("DataSource10"));
  DBGrid3->setColumns({{QStringLiteral("Person_id"), {}, 64},
                       {QStringLiteral("Form"), {}, 64},
                       {QStringLiteral("File_name"), {}, 360},
                       {QStringLiteral("Title"), {}, 300},
                       {QStringLiteral("Note"), {}, 180}});
  // The cells cannot be typed in. A click selects a whole row, and changes go through the editors
  // below the grid.
  DBGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid3->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid3->setSelectionMode(QAbstractItemView::SingleSelection);
  RadioGroup2 = Place(new RadioGroup(this), "RadioGroup2", 4, 304, 420, 58);
  RadioGroup2->setItems({QStringLiteral("Show multimedia only for selected person"), QStringLiteral("Show all multimedia")});
  RadioGroup2->setItemIndex(0);
  Image4 = Place(new QLabel(this), "Image4", 740, 304, 252, 292);
  Image4->setAlignment(Qt::AlignCenter);
  Image4->setFrameShape(QFrame::StyledPanel);

  const int lx = 4, fx = 110, y0 = 372, dy = 28;
  Label77 = MakeLabel(this, "Label77", lx, y0 + 3);
  auto* owner = Place(new DBText(this), "", fx, y0 + 3, 100, 15);
  owner->setDataSource(QStringLiteral("DataSource10"));
  owner->setDataField(QStringLiteral("Person_id"));
  // One Line describes one field: its caption, the three widgets that share a place, the data
  // field and the length both editors accept. The double pointers address the tab's own members,
  // so the loop can fill them in.
  struct Line {
    QLabel** caption;
    const char* captionName;
    DBText** text;
    const char* textName;
    DBEdit** edit;
    const char* editName;
    QLineEdit** plain;
    const char* plainName;
    const char* field;
    int length, width;
  };
  const Line lines[] = {
      {&Label78, "Label78", &DBText6, "DBText6", &DBEdit1, "DBEdit1", &Edit_form, "Edit_form", "Form", 10, 120},
      {&Label79, "Label79", &DBText7, "DBText7", &DBEdit2, "DBEdit2", &Edit_filename, "Edit_filename", "File_name", 100, 590},
      {&Label80, "Label80", &DBText8, "DBText8", &DBEdit3, "DBEdit3", &Edit_title, "Edit_title", "Title", 100, 590},
      {&Label87, "Label87", &DBText9, "DBText9", &DBEdit4, "DBEdit4", &Edit_note, "Edit_note", "Note", 255, 620}};
  // The first row lies one step below the owner's id, so the four rows land at 400, 428, 456 and
  // 484.
  int y = y0 + dy;
  for (const Line& l : lines) {
    *l.caption = MakeLabel(this, l.captionName, lx, y + 3);
    auto* text = Place(new DBText(this), l.textName, fx, y + 3, l.width, 15);
    text->setDataSource(QStringLiteral("DataSource10"));
    text->setDataField(QLatin1String(l.field));
    text->setStyleSheet(QStringLiteral("font-weight: bold; color: maroon;"));
    *l.text = text;
    *l.edit = MakeDBEdit(this, l.editName, fx, y, l.width, "DataSource10", l.field);
    (*l.edit)->setMaxLength(l.length);
    *l.plain = MakeEdit(this, l.plainName, fx, y, l.width);
    (*l.plain)->setMaxLength(l.length);
    y += dy;
  }
  Edit_filename->setStyleSheet(QStringLiteral("background-color: rgb(227, 227, 227);"));
  // Stands beside the File_name row: y is 372 + 2 * 28 = 428, and x is 706, six pixels past the
  // end of the editor.
  BitBtn29 = MakeButton(this, "BitBtn29", fx + 596, y0 + 2 * dy, 25, 21, QStringLiteral("..."));
  DBNavigator5 = Place(new DBNavigator(this), "DBNavigator5", 600, 604, 200, 25);
  DBNavigator5->setDataSource(QStringLiteral("DataSource10"));
  DBNavigator5->hide();

  MakeEditButtonRow(this, {{&BitBtn13, "BitBtn13"}, {&BitBtn15, "BitBtn15"}, {&BitBtn14, "BitBtn14"},
                           {&BitBtn27, "BitBtn27"}, {&BitBtn28, "BitBtn28"}});
  BitBtn27->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  // Has to follow the creation of the editors and buttons, which it reaches through their
  // pointers. It also enables the three edit buttons, so they are disabled again only at the end
  // of the constructor.
  SetPanelState(PanelState::Browse);

  records::OnTabShown(this, [this] { _multimediaShow(); });
  kf::Connect(RadioGroup2, &RadioGroup::clicked, this, [this] { RadioGroup2Click(); });
  new MouseHook(DBGrid3, {}, [this](Qt::MouseButton, QPoint) { DBGrid3MouseUp(); });
  // The signal comes for typed text as well as for text set by the program, so the picture follows
  // the File_name shown in the editor either way.
  kf::Connect(DBEdit2, &QLineEdit::textChanged, this, [this] { DBEdit2Change(); });
  kf::Connect(BitBtn13, &QPushButton::clicked, this, [this] { BitBtn13Click(); });
  kf::Connect(BitBtn15, &QPushButton::clicked, this, [this] { BitBtn15Click(); });
  kf::Connect(BitBtn14, &QPushButton::clicked, this, [this] { BitBtn14Click(); });
  kf::Connect(BitBtn29, &QPushButton::clicked, this, [this] { BitBtn29Click(); });
  kf::Connect(BitBtn27, &QPushButton::clicked, this, [this] { BitBtn27Click(); });
  kf::Connect(BitBtn28, &QPushButton::clicked, this, [this] { BitBtn28Click(); });
  kf::Connect(BitBtn44, &QPushButton::clicked, this, [this] { BitBtn44Click(); });
  // No database is open yet.
  for (QPushButton* b : {BitBtn13, BitBtn14, BitBtn15}) b->setEnabled(false);
}

void MultimediaTab::DatabaseOpened() {
  for (QPushButton* b : {BitBtn13, BitBtn14, BitBtn15}) b->setEnabled(true);
}

void MultimediaTab::DatabaseClosed(DatabaseReset) {
  // Emptying Label111 also blocks creation: BitBtn27Click refuses a new row while that label is
  // empty, whatever id is still kept.
  for (QLabel* l : {Label76, Label111}) l->clear();
  for (QPushButton* b : {BitBtn13, BitBtn14, BitBtn15}) b->setEnabled(false);
}

void MultimediaTab::Bind() {
  // bound_ is set only once the data module exists, so a call that comes too early does nothing
  // and a later one can still bind. After that the widgets are not bound a second time.
  if (bound_ || !DM) return;
  bound_ = true;
  BindGrid(DBGrid3, &DM->DataSource10);
  // Going by the DataSource property also reaches the text with the owner's id, which no member
  // points to. The grid is left out because BindGrid has already handled it.
  for (QWidget* w : findChildren<QWidget*>())
    if (w->property("DataSource").toString() == QLatin1String("DataSource10") && !qobject_cast<DBGrid*>(w))
      BindField(w, &DM->DataSource10);
}

void MultimediaTab::SetPanelState(PanelState state) {
  // In each state one of the three widgets of a field is visible. The modify editors are tied to
  // the current row, while the create editors are plain and hold their text until it is saved.
  // editMode_ is not touched here; the callers set it.
  const bool browse = state == PanelState::Browse, modify = state == PanelState::Modify,
             create = state == PanelState::Create;
  for (DBText* t : {DBText6, DBText7, DBText8, DBText9}) t->setVisible(browse);
  for (DBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4}) e->setVisible(modify);
  for (QLineEdit* e : {Edit_form, Edit_filename, Edit_title, Edit_note}) e->setVisible(create);
  BitBtn29->setVisible(!browse);
  for (QPushButton* b : {BitBtn13, BitBtn14, BitBtn15}) b->setEnabled(browse);
  BitBtn27->setVisible(!browse);
  BitBtn28->setVisible(create);
}

void MultimediaTab::SetHeader(const QString& withId, const QString& withoutId, int ownerId) {
  // The id is stored together with the name on display, so a new row goes to the person the user
  // sees. An id of 0 means that this header cannot own a new row.
  Label111->setText(withId);
  Label76->setText(withoutId);
  headerOwnerId_ = ownerId;
}

void MultimediaTab::_multimediaShow() {
  Bind();
  records::EditorTabShown(this);
  if (records::PersonsPresent()) {
    const QString sex = ListText("Sex");
    if (MainWindow()) MainWindow()->CurrentPersonSexRead(sex);
    // A header without the id names nobody a new row could belong to, until the list sets it.
    const QString name = ListText("Given") + QStringLiteral("   ") + ListText("Surname");
    SetHeader(name, name, 0);
    db::Table& media = Media();
    // The owner filter is stored even while all rows are listed, so RadioGroup2Click only has to
    // switch it on.
    media.SetFilter(OwnerFilter(PS.pedigree.CurrentPersonId));
    media.SetFiltered(RadioGroup2->itemIndex() == 0);
    if (media.Active()) media.First();
    DBGrid3->setTitleColors(OwnerColour(sex), Qt::black);
    // The tab goes back to the single-person view whenever it is shown with persons present. If
    // all rows were listed before, the handler is called here to switch the filter on and bring
    // back Label76.
    const bool wasAll = RadioGroup2->itemIndex() == 1;
    RadioGroup2->setItemIndex(0);
    if (wasAll) RadioGroup2Click();
    // Replaces the provisional header, which has no id, by the full one, so that creation becomes
    // possible.
    FilterMultimediaList();
  }
  SetPanelState(PanelState::Browse);
}

void MultimediaTab::RadioGroup2Click() {
  Bind();
  if (!DM) return;
  const bool one = RadioGroup2->itemIndex() == 0;
  Media().SetFiltered(one);
  // Label76 names a single person, so it is hidden while everybody's rows are listed. Label111
  // stays and follows the owner of the current row.
  Label76->setVisible(one);
  FilterMultimediaList();
}

void MultimediaTab::FilterMultimediaList() {
  Bind();
  if (!records::PersonsPresent()) return;
  int owner = MediaOwner();
  // Without a multimedia row the person selected in the list is taken instead. If person 7 has no
  // multimedia, the owner is still 7, the header names them and a first row can be added.
  if (owner == 0) owner = ListText("Person_id").toInt();
  if (owner <= 0) return;
  // An owner who is not found leaves an empty header with id 0, so no new row can be attached to
  // that id.
  if (!records::LookUpPerson(owner)) {
    SetHeader(QString(), QString(), 0);
    return;
  }
  db::Query& q = DM->PersonLookup();
  const QString surname = q.FieldByName(QStringLiteral("Surname")).AsString();
  const QString given = q.FieldByName(QStringLiteral("Given")).AsString();
  const int id = q.FieldByName(QStringLiteral("Person_id")).AsInteger();
  SetHeader(records::PersonPickText(surname, given, id, PS.French()), records::SurnameGivenText(surname, given), id);
  DBGrid3->setTitleColors(OwnerColour(q.FieldByName(QStringLiteral("Sex")).AsString()), Qt::black);
  db::Table& media = Media();
  // Acts only if the single-person view is chosen but the filter is off. A filter already on is
  // kept, and the list of all rows is not narrowed.
  if (!media.Filtered() && RadioGroup2->itemIndex() == 0) {
    media.SetFilter(OwnerFilter(id));
    media.SetFiltered(true);
  }
}

void MultimediaTab::ShowRowPicture() {
  const QString path = MediaText("File_name");
  const QFileInfo info(path);
  // Only the last three characters count, and in lower case: "photo.jpg" is loaded, while
  // "photo.JPG" gives "JPG" and "photo.jpeg" gives "peg", which match neither format. A name that
  // is empty or leads to no file gives an empty extension.
  const QString extension = !path.isEmpty() && info.isFile() ? path.right(3) : QString();
  QImage image;
  QString error;
  bool tried = false;
  if (extension == QLatin1String("jpg")) {
    tried = true;
    LoadJpegFile(path, image, &error);
  } else if (extension == QLatin1String("bmp")) {
    tried = true;
    LoadPictureFile(path, image, &error, "BMP");
  }
  // There was no jpg or bmp to read, so the label is emptied; otherwise the former row's picture
  // would stay beside a row it does not belong to.
  if (!tried) {
    Image4->clear();
    return;
  }
  if (image.isNull()) {
    // A picture that cannot be read leaves the one shown before.
    Shell().Beep(BeepKind::Default);
    return;
  }
  // The picture fits inside the label without distortion: in a label of 252 by 292, one of 1000 by
  // 500 is drawn at 252 by 126.
  Image4->setPixmap(QPixmap::fromImage(image).scaled(Image4->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void MultimediaTab::DBEdit2Change() {
  if (records::PersonsPresent()) ShowRowPicture();
}

void MultimediaTab::DBGrid3MouseUp() {
  Bind();
  if (!records::PersonsPresent()) return;
  ShowRowPicture();
  FilterMultimediaList();
  const int owner = MediaOwner();
  if (owner <= 0) return;
  // A click on a multimedia row also selects its owner in the person list, before the pedigree is
  // shown. If the owner is not in the list a warning appears, and the pedigree is shown all the
  // same.
  if (!DM->PersonList().Locate(QStringLiteral("Person_id"), owner, PS.navigation.LocateCaseInsensitive))
    Dialogs().Warning(NotFoundMessage(kPersonNotFound, owner, PS.French()));
  if (MainWindow()) MainWindow()->ShowPedigree();
}

void MultimediaTab::BitBtn13Click() {
  Bind();
  if (!PS.database.DatabaseOpen || !DM || !MediaRowPresent()) return;
  // One filled field of the four is enough to open the editors; a row in which all are empty stays
  // in the browse state.
  for (const char* f : {"Form", "File_name", "Title", "Note"})
    if (!MediaText(f).isEmpty()) {
      SetPanelState(PanelState::Modify);
      return;
    }
}

void MultimediaTab::BitBtn15Click() {
  Bind();
  if (!records::PersonsPresent()) return;
  // The plain editors still hold the text of an earlier creation, so they are emptied before they
  // become visible.
  for (QLineEdit* e : {Edit_form, Edit_filename, Edit_title, Edit_note}) e->clear();
  SetPanelState(PanelState::Create);
  // Tells BitBtn27Click and BitBtn29Click to work with the plain editors instead of the current
  // row.
  editMode_ = EditMode::Create;
}

void MultimediaTab::BitBtn14Click() {
  Bind();
  // A closed or empty table gives an empty Person_id text, so this test also covers the case of no
  // row to delete.
  if (!PS.database.DatabaseOpen || !DM || MediaText("Person_id").isEmpty()) return;
  if (!ConfirmDeletion(Tr("L'enregistrement selectionné va etre supprimé\nLes données correspondantes seront "
                          "definitivement perdues\n\nContinuer ?",
                          "The currently selected record will be deleted\nALL DATA WILL DEFINITELY BE LOST.\n\n"
                          "Proceed ?")))
    return;
  Media().Delete();
  editMode_ = EditMode::Delete;
}

void MultimediaTab::BitBtn29Click() {
  Bind();
  if (!DM) return;
  // The request is a copy, so the folder, name and title set here do not alter the one kept in the
  // data module.
  FileRequest request = DM->OpenDialog3;
  request.initialDir = PS.settings.DatabasesDir;
  request.fileName.clear();
  request.title = Tr("Choix du fichier multimedia", "Choose the multimedia file");
  const auto chosen = Dialogs().ChooseFile(request);
  if (!chosen) return;
  const QString path = *chosen;
  // Edit_filename would cut a longer path at its maximum length and so name another file; the path
  // is refused instead. Exactly 100 characters are still accepted.
  if (path.size() > kPathLimit) {
    Dialogs().Error(Tr("Le nom de fichier \n%1\nfait plus de 100 caractères. \n\nUtilisez un nom plus court.",
                       "The file name \n%1\nis more than 100 characters in length.\n\nPlease use a shorter name.",
                       path));
    return;
  }
  // A chosen name the tables cannot store is refused as a typed one is.
  if (!CheckStorableText(nullptr, PS.French(), {{QStringLiteral("File_name"), path}})) return;
  Edit_filename->setText(path);
  // While a row is being created the path waits in Edit_filename until BitBtn27Click stores it.
  // Otherwise it is written to the current row and posted at once, without waiting for that
  // button.
  if (editMode_ != EditMode::Create && MediaRowPresent()) {
    db::Table& media = Media();
    media.Edit();
    media.FieldByName(QStringLiteral("File_name")).SetAsString(path);
    media.Post();
  }
}

void MultimediaTab::BitBtn27Click() {
  Bind();
  if (!records::PersonsPresent()) return;
  // The mode decides what is checked: the four plain texts for a new row, otherwise the table
  // itself. The check comes before Append, so a refused text leaves no half-filled row behind.
  db::Table& media = Media();
  // A typed text the tables cannot store: nothing is written, the editor keeps the typed values.
  const bool storable =
      editMode_ == EditMode::Create
          ? CheckStorableText(nullptr, PS.French(),
                              {{QStringLiteral("Form"), Edit_form->text()},
                               {QStringLiteral("File_name"), Edit_filename->text()},
                               {QStringLiteral("Title"), Edit_title->text()},
                               {QStringLiteral("Note"), Edit_note->text()}})
          : CheckStorableText(&media, PS.French());
  if (!storable) return;
  if (editMode_ == EditMode::Create) {
    // The new row belongs to the person the header names, whose id is kept with the header.
    if (headerOwnerId_ <= 0 || Label111->text().isEmpty()) {
      Dialogs().Error(Tr("Aucune personne n'est indiquée en tête de l'onglet : le multimédia n'est pas créé.",
                         "No person is named at the top of the tab: the multimedia is not created."));
      return;
    }
    media.Append();
    media.FieldByName(QStringLiteral("Person_id")).SetAsInteger(headerOwnerId_);
    media.FieldByName(QStringLiteral("Form")).SetAsString(Edit_form->text());
    media.FieldByName(QStringLiteral("File_name")).SetAsString(Edit_filename->text());
    media.FieldByName(QStringLiteral("Title")).SetAsString(Edit_title->text());
    media.FieldByName(QStringLiteral("Note")).SetAsString(Edit_note->text());
    media.Post();
    // The new row is stored, so the mode leaves Create; a file chosen later is then written to the
    // current row instead of waiting in Edit_filename.
    editMode_ = EditMode::Modify;
  }
  // Saves a modified row, provided that its editing has begun. A row created just above is already
  // posted, and an untouched row has nothing to post.
  if (media.State() == db::DataSetState::Edit) media.Post();
  SetPanelState(PanelState::Browse);
}

void MultimediaTab::BitBtn28Click() {
  // The button is visible only during a creation, and the typed text has not reached the table by
  // then, so hiding the editors is enough to drop it.
  SetPanelState(PanelState::Browse);
  editMode_ = EditMode::Modify;
}

void MultimediaTab::BitBtn44Click() {
  Bind();
  if (!DM) return;
  // Without a current row the name is empty, which OpenMultimediaFile answers with two beeps.
  OpenMultimediaFile(MediaText("File_name"));
}

}  // namespace kf
