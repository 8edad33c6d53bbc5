// The FIND Events tab's widgets: the constructor builds the search criteria and the result grid. Its
// handlers are in SeekEventsTabHandlers.cpp, its language rows in SeekEventsTabTexts.cpp.
#include "kinfolio/records/SeekEventsTab.h"

#include "kinfolio/app/DatabaseStatusTexts.h"
#include "kinfolio/records/RecordsShared.h"
#include "platform/forms/FormBuilder.h"
#include "platform/forms/TypedLength.h"

namespace kf {

// Defined in SeekEventsTabHandlers.cpp and declared by hand here; a signature changed in only one
// of the two places shows up when linking, not when compiling.
void ConnectSeekEventsHandlers(SeekEventsTab* tab);

// Works from top to bottom with fixed coordinates, so the parts depend on each other: the criteria
// must end above the grid at 270 and left of the details at 560. The widest edits reach 130 + 400
// = 530.
SeekEventsTab::SeekEventsTab(QWidget* parent) : TabSheet(parent) {
  setObjectName(QStringLiteral("_seek_events"));
  const int lx = 4, fx = 130, y0 = 6, dy = 25;
  Label135 = MakeLabel(this, "Label135", lx, y0);
  Label135->setStyleSheet(QStringLiteral("font-weight: bold;"));
  Label130 = MakeLabel(this, "Label130", lx, y0 + dy + 3);
  ComboBox4 = Place(new QComboBox(this), "ComboBox4", fx, y0 + dy, 220, 21);
  Label168 = MakeLabel(this, "Label168", 370, y0 + dy + 3);
  ComboBox5 = Place(new QComboBox(this), "ComboBox5", 500, y0 + dy, 220, 21);
  for (QComboBox* c : {ComboBox4, ComboBox5}) {
    // What is typed is limited, a label picked from the list stays whole.
    c->setEditable(true);
    // Pressing Enter on a typed text must not add it to the list of event types.
    c->setInsertPolicy(QComboBox::NoInsert);
    LimitTypedLength(c, 4);
    c->setMaxVisibleItems(40);
  }
  // The pointers lead to the members of the tab, so the loop below can create each widget and
  // store it in its own member.
  struct Field {
    QLabel** label;
    const char* labelName;
    QLineEdit** edit;
    const char* editName;
    int width;
  };
  const Field fields[] = {
      {&Label131, "Label131", &Edit15, "Edit15", 220}, {&Label132, "Label132", &Edit16, "Edit16", 400},
      {&Label133, "Label133", &Edit17, "Edit17", 400}, {&Label134, "Label134", &Edit18, "Edit18", 220},
      {&Label137, "Label137", &Edit20, "Edit20", 400}, {&Label136, "Label136", &Edit19, "Edit19", 80},
  };
  // The first row is at 6 + 2 * 25 = 56. Six rows of 25 later y is 206, which is where the id
  // range goes, and the count line at 238 still ends above the grid.
  int y = y0 + 2 * dy;
  for (const Field& f : fields) {
    *f.label = MakeLabel(this, f.labelName, lx, y + 3);
    *f.edit = MakeEdit(this, f.editName, fx, y, f.width);
    y += dy;
  }
  // The person id range; its two labels lie on the main window itself.
  Edit7 = MakeEdit(this, "Edit7", fx, y, 80);
  Edit8 = MakeEdit(this, "Edit8", fx + 120, y, 80);
  // These starting values are repeated in BitBtn43Click, so both places must change together.
  Edit7->setText(QStringLiteral("0"));
  Edit19->setText(QStringLiteral("0"));
  Edit8->setText(QStringLiteral("999999"));
  Label146 = MakeLabel(this, "Label146", lx, y + 32, QString(), 230, 16);
  Label146->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  // This text is read back as a number by ResultShown; it must stay a plain count without any
  // words.
  Label147 = MakeLabel(this, "Label147", 236, y + 32, QStringLiteral("0"), 80, 16);
  Label147->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  // The wildcard help wraps short of the buttons' column.
  Label150 = MakeLabel(this, "Label150", 560, y0 + 3 * dy, QString(), 320, 32);
  Label150->setWordWrap(true);
  Label150->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label151 = MakeLabel(this, "Label151", 560, y0 + 3 * dy + 32);
  BitBtn41 = MakeButton(this, "BitBtn41", 890, 6, 100, 28, QStringLiteral("Find"));
  BitBtn41->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  BitBtn43 = MakeButton(this, "BitBtn43", 890, 40, 100, 28, QStringLiteral("Clear"));
  BitBtn42 = MakeButton(this, "BitBtn42", 890, 74, 100, 28, QStringLiteral("List"));
  DBGrid6 = Place(new DBGrid(this), "DBGrid6", 4, 270, 989, 366);
  // The titles are left empty and come from the language table, which lists them by position.
  // Order and number must agree with AddSeekEventsTabTexts and with the widths in BitBtn41Click.
  DBGrid6->setColumns({{QStringLiteral("Person_id"), {}, 64},
                       {QStringLiteral("Event"), {}, 64},
                       {QStringLiteral("Date_ev"), {}, 108},
                       {QStringLiteral("Place"), {}, 239},
                       {QStringLiteral("Note"), {}, -1},
                       {QStringLiteral("Source"), {}, 52},
                       {QStringLiteral("Spouse"), {}, 52},
                       {QStringLiteral("Libelle"), {}, 360}});
  DBGrid6->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid6->setEditTriggers(QAbstractItemView::NoEditTriggers);

  // The picked event, on the right of the criteria.
  const int dx = 560, vx = 630, dy0 = 130, ddy = 18;
  auto value = [this](const char* name, int x, int y, int w) { return MakeLabel(this, name, x, y, QString(), w, 16); };
  Label138 = value("Label138", dx, dy0, 64);
  Label149 = value("Label149", vx, dy0, 360);
  Label139 = value("Label139", dx, dy0 + ddy, 64);
  Label140 = value("Label140", vx, dy0 + ddy, 150);
  Label141 = value("Label141", vx + 160, dy0 + ddy, 200);
  Label143 = value("Label143", dx, dy0 + 2 * ddy, 64);
  Label145 = value("Label145", vx, dy0 + 2 * ddy, 360);
  Label144 = value("Label144", dx, dy0 + 3 * ddy, 64);
  Label159 = value("Label159", vx, dy0 + 3 * ddy, 360);
  Label142 = MakeLabel(this, "Label142", dx, dy0 + 4 * ddy, QString(), 430, 48);
  Label142->setWordWrap(true);
  Label142->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  for (QLabel* l : {Label138, Label149, Label144, Label159}) l->setStyleSheet(QStringLiteral("font-weight: bold;"));
  // There is nothing to list before a search has found something; BitBtn41Click enables the
  // button.
  BitBtn42->setEnabled(false);
  // Must stay last: it installs event filters on DBGrid6 and connects the buttons and pickers, so
  // all of them have to exist.
  ConnectSeekEventsHandlers(this);
}

// ComboBox4 takes the civil types and ComboBox5 the religious ones, matching the labels beside
// them.
void SeekEventsTab::FillEventTypePickers(const QStringList& civil, const QStringList& religious) {
  records::FillPicker(ComboBox4, civil);
  records::FillPicker(ComboBox5, religious);
}

// The language table holds only hints for these three buttons. Their captions change language
// here, and until the first call they show the English words given at creation.
void SeekEventsTab::ShowButtonCaptions(bool french) {
  const SearchButtonTexts captions = SearchButtonCaptions(french);
  BitBtn41->setText(captions.find);
  BitBtn43->setText(captions.clear);
  BitBtn42->setText(captions.list);
}

}  // namespace kf
