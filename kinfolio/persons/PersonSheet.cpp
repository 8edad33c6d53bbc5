/*
 * Shows one person on a read-only sheet: fields, parents, note, media grid and ten pictures. The
 * constructor lays out the widgets and gives the data controls only the name of their source; each
 * show by the program then runs FormShow, which binds them and fills in what is not bound. Parents
 * are looked up from the ids in the list row, whereas family numbers and picture files come from
 * PS.pedigree, which has to be filled before the sheet is shown. Holding the mouse on the source
 * text shows its details until the button is released.
 */
#include "kinfolio/persons/PersonSheet.h"

#include <QShowEvent>

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/persons/SourceDetailsWindow.h"
#include "platform/forms/MouseHook.h"
#include "kinfolio/persons/PersonPages.h"
#include "kinfolio/persons/PersonPicture.h"
#include "platform/dbaware/DataBinding.h"
#include "platform/forms/FormBuilder.h"
#include "platform/system/Shell.h"

namespace kf {

TForm4* Form4 = nullptr;

namespace {

// The tests run from left to right, so DM is checked before it is used and the records are counted
// only in an active table.
bool PersonsPresent() { return PS.database.DatabaseOpen && DM && DM->Persons().Active() && DM->Persons().RecordCount() >= 1; }

QFrame* MakeBevel(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* f = Place(new QFrame(parent), name, x, y, w, h);
  f->setFrameShape(w > h ? QFrame::HLine : QFrame::VLine);
  f->setFrameShadow(QFrame::Sunken);
  return f;
}

// DM must exist here. A closed or empty list gives an empty text, the same as a row without a
// source.
QString SourceOfRow() {
  db::Query& list = DM->PersonList();
  if (!list.Active() || list.IsEmpty()) return {};
  return list.FieldByName(QStringLiteral("Source")).AsString();
}

}  // namespace

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
  SetupWindow(this, "Form4", QString(), 900, 606, Qt::Tool);
  setFixedSize(900, 606);

  struct Row {
    QLabel** label;
    DBText** text;
    const char* field;
  };
  // Holds the addresses of the members, so that the loop can fill them as it makes the widgets.
  // The order of the rows is also the numbering: row 6 becomes Label7 and DBText7 at y = 8 + 6 *
  // 18 = 116.
  const Row rows[] = {{&Label1, &DBText1, "Given"},          {&Label2, &DBText2, "Surname"},
                      {&Label3, &DBText3, "Prefix"},         {&Label4, &DBText4, "Suffix"},
                      {&Label5, &DBText5, "Nickname"},       {&Label6, &DBText6, "Sex"},
                      {&Label7, &DBText7, "Birth_date"},     {&Label8, &DBText8, "Birth_place"},
                      {&Label9, &DBText9, "Death_date"},     {&Label10, &DBText10, "Death_place"},
                      {&Label11, &DBText11, "Burial_date"},  {&Label12, &DBText12, "Burial_place"},
                      {&Label13, &DBText13, "Afn"},          {&Label14, &DBText14, "Ssn"},
                      {&Label15, &DBText15, "Reference"},    {&Label16, &DBText16, "Change_date"},
                      {&Label17, &DBText17, "Description"},  {&Label18, &DBText18, "Residence"},
                      {&Label19, &DBText19, "Resid_date"},   {&Label20, &DBText20, "Resid_place"},
                      {&Label21, &DBText21, "Source"}};
  // The 21 has to equal the number of rows above: a smaller bound leaves members unset, a larger
  // one reads past the array.
  for (int i = 0; i < 21; ++i) {
    const QByteArray label = "Label" + QByteArray::number(i + 1);
    const QByteArray text = "DBText" + QByteArray::number(i + 1);
    const int y = 8 + i * 18;
    *rows[i].label = MakeLabel(this, label.constData(), 8, y, QString(), 118, 15);
    *rows[i].text = Place(new DBText(this), text.constData(), 130, y, 300, 15);
    (*rows[i].text)->setDataSource(QStringLiteral("DataSource4"));
    (*rows[i].text)->setDataField(QLatin1String(rows[i].field));
    (*rows[i].text)->setStyleSheet(QStringLiteral("font-weight: bold;"));
  }
  // Replaces the style set in the loop, so bold has to be repeated with the colour.
  DBText21->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
  DBText21->setCursor(Qt::WhatsThisCursor);
  DBText21->setToolTip(QStringLiteral("Click to see details of this source"));
  Bevel1 = MakeBevel(this, "Bevel1", 438, 6, 2, 378);

  Label26 = MakeLabel(this, "Label26", 450, 8, QString(), 110, 15);
  Label32 = MakeLabel(this, "Label32", 564, 8, QString(), 330, 15);
  Label27 = MakeLabel(this, "Label27", 450, 26, QString(), 110, 15);
  Label33 = MakeLabel(this, "Label33", 564, 26, QString(), 330, 15);
  for (QLabel* l : {Label32, Label33}) l->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
  Bevel2 = MakeBevel(this, "Bevel2", 450, 46, 442, 2);

  DBEdit22 = MakeDBEdit(this, "DBEdit22", 0, 0, 90, "DataSource4", "Person_id");
  DBEdit24 = MakeDBEdit(this, "DBEdit24", 0, 0, 90, "DataSource4", "Father_id");
  DBEdit25 = MakeDBEdit(this, "DBEdit25", 0, 0, 90, "DataSource4", "Mother_id");
  DBEdit23 = MakeDBEdit(this, "DBEdit23", 0, 0, 90, "DataSource4", "Famc");
  RichEdit1 = MakeEdit(this, "RichEdit1", 0, 0, 90);
  RichEdit2 = MakeEdit(this, "RichEdit2", 0, 0, 90);
  struct IdRow {
    QLabel** label;
    const char* name;
    QLineEdit* box;
    int x, y;
  };
  // The boxes are stored by value and so must be made before this table; the labels are stored by
  // address and are made in the loop below, which also gives the boxes their real places.
  const IdRow ids[] = {{&Label24, "Label24", DBEdit22, 450, 54},  {&Label28, "Label28", DBEdit24, 450, 78},
                       {&Label29, "Label29", DBEdit25, 450, 102}, {&Label25, "Label25", DBEdit23, 676, 54},
                       {&Label30, "Label30", RichEdit1, 676, 78}, {&Label31, "Label31", RichEdit2, 676, 102}};
  for (const IdRow& r : ids) {
    *r.label = MakeLabel(this, r.name, r.x, r.y + 3, QString(), 120, 15);
    r.box->setGeometry(r.x + 124, r.y, 90, 21);
    r.box->setReadOnly(true);
    r.box->setFocusPolicy(Qt::NoFocus);
    r.box->setStyleSheet(QStringLiteral("background-color: black; color: white;"));
  }
  for (QLineEdit* e : {RichEdit1, RichEdit2}) e->setAlignment(Qt::AlignRight);
  Bevel3 = MakeBevel(this, "Bevel3", 450, 128, 442, 2);

  Label22 = MakeLabel(this, "Label22", 450, 136, QString(), 120, 15);
  DBMemo1 = Place(new DBMemo(this), "DBMemo1", 450, 153, 442, 231);
  DBMemo1->setDataSource(QStringLiteral("DataSource4"));
  DBMemo1->setDataField(QStringLiteral("Note"));
  DBMemo1->setReadOnly(true);
  DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DBMemo1->setStyleSheet(BackgroundStyle(255, 255, 192));
  Bevel4 = MakeBevel(this, "Bevel4", 8, 390, 884, 2);

  Label23 = MakeLabel(this, "Label23", 8, 396, QString(), 200, 15);
  DBGrid1 = Place(new DBGrid(this), "DBGrid1", 8, 413, 884, 92);
  DBGrid1->setDataSource(QStringLiteral("DataSource9"));
  DBGrid1->setColumns({{QStringLiteral("Person_id"), {}, -1},
                       {QStringLiteral("Form"), {}, 60},
                       {QStringLiteral("File_name"), {}, 330},
                       {QStringLiteral("Title"), {}, 280},
                       {QStringLiteral("Note"), {}, 190}});
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

  QLabel** pictures[10] = {&IM01, &IM02, &IM03, &IM04, &IM05, &IM06, &IM07, &IM08, &IM09, &IM10};
  for (int i = 0; i < 10; ++i) {
    const QByteArray name = QByteArray("IM") + (i < 9 ? "0" : "") + QByteArray::number(i + 1);
    *pictures[i] = Place(new QLabel(this), name.constData(), 8 + i * 90, 512, 89, 89);
    (*pictures[i])->setAlignment(Qt::AlignCenter);
  }

  // The source details last as long as the press: button down shows them, button up hides them.
  // Neither handler looks at which button it was.
  new MouseHook(DBText21, [this](Qt::MouseButton, QPoint) { DBText21MouseDown(); },
                [this](Qt::MouseButton, QPoint) { DBText21MouseUp(); });
}

// Separate from FormShow, which binds only the controls of DataSource4. DM must exist when this is
// called.
void TForm4::BindMediaGrid() { BindGrid(DBGrid1, &DM->DataSource9); }

// The order matters: place k shows entry k of SheetPictureFile and SheetPictureTitle.
QVector<QLabel*> TForm4::Pictures() const { return {IM01, IM02, IM03, IM04, IM05, IM06, IM07, IM08, IM09, IM10}; }

void TForm4::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, as when a minimised window is restored,
  // and do not reload the sheet.
  if (!event->spontaneous()) FormShow();
}

void TForm4::FormShow() {
  if (!DM) return;
  for (QWidget* w : findChildren<QWidget*>())
    if (w->property("DataSource").toString() == QLatin1String("DataSource4")) BindField(w, &DM->DataSource4);
  // Without a person to show, the work ends here: the fields are bound, but the parent headers,
  // family boxes and pictures keep their earlier content.
  if (!PersonsPresent() || !DM->PersonList().Active() || DM->PersonList().IsEmpty()) return;

  auto header = [](QLabel* label, int id) {
    // Cleared before the tests, so that an id of 0 or one without a record leaves the header blank
    // instead of showing the parent of the person seen before.
    label->clear();
    if (id <= 0) return;
    // Both parents share this one query, so each header takes its text before the next call
    // reopens it.
    db::Query& q = DM->PersonLookup();
    q.Reopen({QStringLiteral("select * from ") + DM->Persons().LogicalName(),
              QStringLiteral("where Person_id=:param1")},
             id);
    if (q.IsEmpty() || q.Fields(0).IsNull()) return;
    // A long name is cut so that the id stays whole inside the label.
    label->ensurePolished();
    label->setText(FittedPersonPickerText(label->fontMetrics(), label->contentsRect().width(),
                                          q.FieldByName(QStringLiteral("Surname")).AsString(),
                                          q.FieldByName(QStringLiteral("Given")).AsString(), q.Fields(0).AsInteger(),
                                          PS.French()));
  };
  // The ids are read before the look-ups: the person look-up is not the list, but keep the reads together.
  const int father = DM->PersonList().FieldByName(QStringLiteral("Father_id")).AsInteger();
  const int mother = DM->PersonList().FieldByName(QStringLiteral("Mother_id")).AsInteger();
  header(Label32, father);
  header(Label33, mother);
  // These numbers do not follow from the look-ups above; they are whatever PS.pedigree holds at
  // this moment.
  RichEdit1->setText(QString::number(PS.pedigree.PedigreeFatherFamc));
  RichEdit2->setText(QString::number(PS.pedigree.PedigreeMotherFamc));

  const QVector<QLabel*> places = Pictures();
  // Clearing a label removes its picture but not its tool tip, so old tips are removed first;
  // otherwise an empty place would keep the title of an earlier picture.
  for (QLabel* place : places) place->setToolTip(QString());
  for (int k = 0; k < 10; ++k) {
    QLabel* place = places[k];
    const PersonPicture picture = LoadPersonPicture(PS.pedigree.SheetPictureFile[k]);
    // Tested before the null image, because a file that failed to load may have no image either
    // and would then be cleared without a beep.
    if (picture.failed()) {
      Shell().Beep(BeepKind::Default);  // the slot keeps what it showed
      place->setToolTip(PlainToolTip(PS.pedigree.SheetPictureTitle[k]));
      continue;
    }
    if (picture.image.isNull()) {
      place->clear();
      continue;
    }
    // The picture is fitted to the place with its proportions kept: 400 by 200 pixels become 89 by
    // 44 in a place of 89 by 89. Smaller pictures are enlarged in the same way.
    place->setPixmap(
        QPixmap::fromImage(picture.image).scaled(place->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    place->setToolTip(PlainToolTip(PS.pedigree.SheetPictureTitle[k]));
  }
}

void TForm4::DBText21MouseDown() {
  if (!DM) return;
  // Read at each press, so the details belong to the row that is current now, even if the list has
  // moved since the sheet was shown.
  const QString source = SourceOfRow();
  if (!source.isEmpty()) ShowSourceDetails(source);
}

void TForm4::DBText21MouseUp() {
  // Also reached after a press that found no source; hiding a window that is already hidden
  // changes nothing.
  if (Form5) Form5->hide();
}

}  // namespace kf
