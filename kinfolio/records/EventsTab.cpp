/*
 * Builds the tab's widgets at fixed pixel places: the grid with its count on top, the type boxes
 * at the right, and the detail lines below. Data controls get their source and field as names
 * here; BindEventControls attaches them to the live source when the tab is shown with persons
 * present. Several widgets share one spot, and the browse, modify and create layouts of the
 * handlers decide which of them is seen. The handlers are connected separately, so the start
 * values set here set off none of them.
 */
#include "kinfolio/records/EventsTab.h"

#include "kinfolio/records/RecordListTab.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

EventsTab::EventsTab(QWidget* parent) : TabSheet(parent) {
  setObjectName(QStringLiteral("_events"));
  DBGrid9 = Place(new DBGrid(this), "DBGrid9", 4, 4, 981, 290);
  DBGrid9->setDataSource(QStringLiteral("DataSource3"));
  // The order counts: RadioGroup1Click resizes column 7 by its index, which is Libelle here.
  DBGrid9->setColumns({{QStringLiteral("Person_id"), {}, 64},
                       {QStringLiteral("Event"), {}, 64},
                       {QStringLiteral("Date_ev"), {}, 110},
                       {QStringLiteral("Place"), {}, 160},
                       {QStringLiteral("Note"), {}, 120},
                       {QStringLiteral("Source"), {}, 80},
                       {QStringLiteral("Spouse"), {}, 60},
                       {QStringLiteral("Libelle"), {}, 400}});
  Label156 = MakeLabel(this, "Label156", 850, 300);
  // The count ends at the grid's right edge: 952 + 33 = 985 = 4 + 981. PlaceEventCount keeps it
  // there when the text or the grid's width changes.
  Label155 = MakeLabel(this, "Label155", 952, 300, QStringLiteral("0"), 33, 15);
  Label155->setAlignment(Qt::AlignRight);
  Label155->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  RadioGroup1 = Place(new RadioGroup(this), "RadioGroup1", 4, 298, 330, 58);
  RadioGroup1->setItems({QStringLiteral("Show events for the selected person"), QStringLiteral("Show all events")});
  // Item 0 is the person view, which the hidden boxes and the full grid width below and above
  // belong to.
  RadioGroup1->setItemIndex(0);
  CheckBox30 = MakeCheckBox(this, "CheckBox30", 350, 300, 220, QStringLiteral("Warning for dates format"));
  CheckBox30->setChecked(true);

  // The event-type boxes of the type filter, three columns of ten; shown only for that filter.
  QCheckBox** boxes[29] = {&CheckBox1,  &CheckBox2,  &CheckBox3,  &CheckBox4,  &CheckBox5,  &CheckBox6,
                           &CheckBox7,  &CheckBox8,  &CheckBox9,  &CheckBox10, &CheckBox11, &CheckBox12,
                           &CheckBox13, &CheckBox14, &CheckBox15, &CheckBox16, &CheckBox17, &CheckBox18,
                           &CheckBox19, &CheckBox20, &CheckBox21, &CheckBox22, &CheckBox23, &CheckBox24,
                           &CheckBox25, &CheckBox26, &CheckBox27, &CheckBox28, &CheckBox29};
  // Runs parallel to the boxes array; a tag moved here without its box puts the tip on the wrong
  // box.
  static const char* const kTags[29] = {"ADOP",       "BAPM, CHR, CHRA, BAPL", "BIRT", "BURI", "CENS",
                                        "CONF, CONL", "CREM",                  "DEAT", "DIV",  "EMIG",
                                        "EVEN",       "FCOM",                  "GRAD", "IMMI", "MARR, MARB, MARC, MARL, MARS",
                                        "NATU",       "OCCU",                  "RELI", "RESI", "TITL",
                                        "ENGA",       "PROB, WILL",            "BARM, BASM", "BLES", "ENDL",
                                        "ORDN",       "SLGC, SLGS",            "PROP", "RETI"};
  // Index 14, for example, is CheckBox15 with the marriage tags: column 1, row 4, so x = 730 and y
  // = 452.
  MakeSeries("CheckBox", 1, 29, [&](int i, const char* name) {
    *boxes[i] = MakeCheckBox(this, name, 600 + (i / 10) * 130, 364 + (i % 10) * 22, 125);
    (*boxes[i])->setToolTip(QLatin1String(kTags[i]));
    (*boxes[i])->setChecked(true);
    (*boxes[i])->hide();
  });
  BitBtn40 = MakeButton(this, "BitBtn40", 860, 584, 120, 25, QStringLiteral("Check / Uncheck"));
  BitBtn40->hide();

  // Row n of the detail panel starts at y0 + n * dy, its label 3 pixels lower: row 4 has its
  // control at 470 and its label at 473.
  const int lx = 4, fx = 110, y0 = 366, dy = 26;
  Label81 = MakeLabel(this, "Label81", lx, y0 + 3);
  // Shares its place with ComboBox1: the label names the type of an existing event, the box picks
  // one for a new event.
  Label153 = MakeLabel(this, "Label153", fx, y0 + 3, QString(), 200, 15);
  ComboBox1 = Place(new QComboBox(this), "ComboBox1", fx, y0, 200, 21);
  ComboBox1->setMaxVisibleItems(25);
  Label154 = MakeLabel(this, "Label154", 320, y0 + 3);
  ComboBox3 = Place(new QComboBox(this), "ComboBox3", 440, y0, 150, 21);
  ComboBox3->setMaxVisibleItems(15);
  Label82 = MakeLabel(this, "Label82", lx, y0 + dy + 3);
  DBEdit6 = MakeDBEdit(this, "DBEdit6", fx, y0 + dy, 200, "DataSource3", "Date_ev");
  DBEdit6->setToolTip(QStringLiteral("40 max.  Format : 8 FEB 1825"));
  Label83 = MakeLabel(this, "Label83", lx, y0 + 2 * dy + 3);
  DBEdit7 = MakeDBEdit(this, "DBEdit7", fx, y0 + 2 * dy, 480, "DataSource3", "Place");
  Label84 = MakeLabel(this, "Label84", lx, y0 + 3 * dy + 3);
  DBEdit8 = MakeDBEdit(this, "DBEdit8", fx, y0 + 3 * dy, 200, "DataSource3", "Source");
  Label85 = MakeLabel(this, "Label85", lx, y0 + 4 * dy + 3);
  Label94 = MakeLabel(this, "Label94", fx, y0 + 4 * dy + 3, QString(), 300, 15);
  ComboBox2 = Place(new QComboBox(this), "ComboBox2", fx, y0 + 4 * dy, 300, 21);
  // Editable because the line must also show a spouse who is not an item of the list; PickedSpouse
  // turns the text back into an id.
  ComboBox2->setEditable(true);
  ComboBox2->setMaxVisibleItems(50);
  Label86 = MakeLabel(this, "Label86", lx, y0 + 5 * dy + 3);
  Label95 = MakeLabel(this, "Label95", fx, y0 + 5 * dy + 3, QString(), 300, 15);
  Label113 = MakeLabel(this, "Label113", lx, y0 + 6 * dy + 3);
  DBEdit19 = MakeDBEdit(this, "DBEdit19", fx, y0 + 6 * dy, 480, "DataSource3", "Libelle");
  Label93 = MakeLabel(this, "Label93", lx, y0 + 7 * dy + 3);
  DBMemo4 = Place(new DBMemo(this), "DBMemo4", fx, y0 + 7 * dy, 480, 60);
  DBMemo4->setDataSource(QStringLiteral("DataSource3"));
  DBMemo4->setDataField(QStringLiteral("Note"));
  // ApplyModifyLayout unlocks the note and ApplyBrowseLayout locks it again.
  DBMemo4->setReadOnly(true);
  DBMemo4->setStyleSheet(BackgroundStyle(255, 255, 192));

  MakeEditButtonRow(this, {{&BitBtn10, "BitBtn10"}, {&BitBtn12, "BitBtn12"}, {&BitBtn11, "BitBtn11"},
                           {&BitBtn25, "BitBtn25"}, {&BitBtn26, "BitBtn26"}});
}

}  // namespace kf
