#include "kinfolio/records/MultimediaTab.h"

#include "kinfolio/records/RecordListTab.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

MultimediaTab::MultimediaTab(QWidget* parent) : TabSheet(parent) {
  setObjectName(QStringLiteral("_multimedia"));
  Label111 = MakeLabel(this, "Label111", 4, 4, QString(), 600, 16);
  Label111->setStyleSheet(QStringLiteral("font-weight: bold;"));
  Label75 = MakeLabel(this, "Label75", 620, 4, QString(), 370, 16);
  DBGrid3 = Place(new DBGrid(this), "DBGrid3", 4, 24, 989, 290);
  DBGrid3->setDataSource(QStringLiteral("DataSource5"));
  DBGrid3->setColumns({{QStringLiteral("Person_id"), {}, 64},
                       {QStringLiteral("Form"), {}, 64},
                       {QStringLiteral("File_name"), {}, 360},
                       {QStringLiteral("Title"), {}, 300},
                       {QStringLiteral("Note"), {}, 180}});
  RadioGroup2 = Place(new RadioGroup(this), "RadioGroup2", 4, 320, 360, 58);
  RadioGroup2->setItems({QStringLiteral("Show multimedia only for selected person"), QStringLiteral("Show all multimedia")});
  RadioGroup2->setItemIndex(0);

  const int lx = 4, fx = 110, y0 = 392, dy = 28;
  Label77 = MakeLabel(this, "Label77", lx, y0 + 3);
  DBText16 = Place(new DBText(this), "DBText16", fx, y0 + 3, 100, 15);
  DBText16->setDataSource(QStringLiteral("DataSource5"));
  DBText16->setDataField(QStringLiteral("Person_id"));
  Label78 = MakeLabel(this, "Label78", lx, y0 + dy + 3);
  DBEdit14 = MakeDBEdit(this, "DBEdit14", fx, y0 + dy, 120, "DataSource5", "Form");
  Label79 = MakeLabel(this, "Label79", lx, y0 + 2 * dy + 3);
  DBEdit15 = MakeDBEdit(this, "DBEdit15", fx, y0 + 2 * dy, 560, "DataSource5", "File_name");
  BitBtn29 = MakeButton(this, "BitBtn29", fx + 566, y0 + 2 * dy, 25, 21, QStringLiteral("..."));
  BitBtn44 = MakeButton(this, "BitBtn44", fx + 596, y0 + 2 * dy, 25, 21, QStringLiteral(">"));
  Label80 = MakeLabel(this, "Label80", lx, y0 + 3 * dy + 3);
  DBEdit16 = MakeDBEdit(this, "DBEdit16", fx, y0 + 3 * dy, 560, "DataSource5", "Title");
  Label87 = MakeLabel(this, "Label87", lx, y0 + 4 * dy + 3);
  DBMemo5 = Place(new DBMemo(this), "DBMemo5", fx, y0 + 4 * dy, 560, 60);
  DBMemo5->setDataSource(QStringLiteral("DataSource5"));
  DBMemo5->setDataField(QStringLiteral("Note"));

  MakeEditButtonRow(this, {{&BitBtn13, "BitBtn13"}, {&BitBtn15, "BitBtn15"}, {&BitBtn14, "BitBtn14"},
                           {&BitBtn27, "BitBtn27"}, {&BitBtn28, "BitBtn28"}});
}

}  // namespace kf
