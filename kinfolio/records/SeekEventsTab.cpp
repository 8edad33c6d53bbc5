/*
 * Lays out the event search form at fixed coordinates: two type pickers, six text fields, a person
 * id range, the command buttons and the result grid. Rows follow one another by a running y, so an
 * added field pushes down the id range and Label146, but not the grid, whose top is fixed at 270.
 */
#include "kinfolio/records/SeekEventsTab.h"

#include "platform/forms/FormBuilder.h"
#include "platform/forms/TypedLength.h"

namespace kf {

SeekEventsTab::SeekEventsTab(QWidget* parent) : TabSheet(parent) {
  setObjectName(QStringLiteral("_seek_events"));
  const int lx = 4, fx = 130, y0 = 6, dy = 25;
  Label135 = MakeLabel(this, "Label135", lx, y0);
  Label135->setStyleSheet(QStringLiteral("font-weight: bold;"));
  Label130 = MakeLabel(this, "Label130", lx, y0 + dy + 3);
  ComboBox4 = Place(new QComboBox(this), "ComboBox4", fx, y0 + dy, 220, 21);
  Label168 = MakeLabel(this, "Label168", 370, y0 + dy + 3);
  ComboBox5 = Place(new QComboBox(this), "ComboBox5", 500, y0 + dy, 220, 21);
  // setEditable comes first because a combo box has a line edit, whose typing can be limited, only
  // once it is editable.
  for (QComboBox* c : {ComboBox4, ComboBox5}) {
    c->setEditable(true);
    LimitTypedLength(c, 4);
    c->setMaxVisibleItems(40);
  }
  struct Field {
    QLabel** label;
    const char* labelName;
    QLineEdit** edit;
    const char* editName;
    int width;
  };
  // Table order is screen order from top to bottom, so Edit20 lies above Edit19.
  const Field fields[] = {
      {&Label131, "Label131", &Edit15, "Edit15", 220}, {&Label132, "Label132", &Edit16, "Edit16", 400},
      {&Label133, "Label133", &Edit17, "Edit17", 400}, {&Label134, "Label134", &Edit18, "Edit18", 220},
      {&Label137, "Label137", &Edit20, "Edit20", 400}, {&Label136, "Label136", &Edit19, "Edit19", 80},
  };
  int y = y0 + 2 * dy;
  for (const Field& f : fields) {
    *f.label = MakeLabel(this, f.labelName, lx, y + 3);
    *f.edit = MakeEdit(this, f.editName, fx, y, f.width);
    y += dy;
  }
  // The person id range; its two labels lie on the main window itself.
  Edit7 = MakeEdit(this, "Edit7", fx, y, 80);
  Edit8 = MakeEdit(this, "Edit8", fx + 120, y, 80);
  // The starting range takes in every id from 0 to 9999999.
  Edit7->setText(QStringLiteral("0"));
  Edit8->setText(QStringLiteral("9999999"));
  // Here y is 56 + 6 * 25 = 206, so the label runs from 238 to 254 and ends just above the grid.
  Label146 = MakeLabel(this, "Label146", lx, y + 32, QString(), 420, 16);
  Label146->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  // These two stand at heights 81 and 106, beside Edit16 and Edit17, whose right edge is at 130 +
  // 400 = 530.
  Label150 = MakeLabel(this, "Label150", 560, y0 + 3 * dy);
  Label151 = MakeLabel(this, "Label151", 560, y0 + 4 * dy);
  BitBtn41 = MakeButton(this, "BitBtn41", 890, 6, 100, 28, QStringLiteral("Find"));
  BitBtn41->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  BitBtn43 = MakeButton(this, "BitBtn43", 890, 40, 100, 28, QStringLiteral("Clear"));
  BitBtn42 = MakeButton(this, "BitBtn42", 890, 74, 100, 28, QStringLiteral("List"));
  DBGrid6 = Place(new DBGrid(this), "DBGrid6", 4, 270, 989, 366);
  // The titles are left empty here; only field names and widths are given.
  DBGrid6->setColumns({{QStringLiteral("Person_id"), {}, 64},
                       {QStringLiteral("Event"), {}, 64},
                       {QStringLiteral("Date_ev"), {}, 108},
                       {QStringLiteral("Place"), {}, 239},
                       {QStringLiteral("Note"), {}, -1},
                       {QStringLiteral("Source"), {}, 52},
                       {QStringLiteral("Spouse"), {}, 52},
                       {QStringLiteral("Libelle"), {}, 360}});
}

}  // namespace kf
