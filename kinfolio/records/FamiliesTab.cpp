#include "kinfolio/records/FamiliesTab.h"

#include "kinfolio/app/PersonGridColumns.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

FamiliesTab::FamiliesTab(QWidget* parent) : TabSheet(parent) {
  setObjectName(QStringLiteral("_families"));
  Label96 = MakeLabel(this, "Label96", 4, 4);
  DBGrid2 = Place(new DBGrid(this), "DBGrid2", 4, 22, 330, 440);
  DBGrid2->setDataSource(QStringLiteral("DataSource2"));
  DBGrid2->setColumns({{QStringLiteral("Family_id"), {}, 70},
                       {QStringLiteral("Husband_id"), {}, 70},
                       {QStringLiteral("Wife_id"), {}, 70},
                       {QStringLiteral("Note"), {}, 100}});
  DBNavigator2 = Place(new DBNavigator(this), "DBNavigator2", 4, 466, 330, 25);
  DBNavigator2->setDataSource(QStringLiteral("DataSource2"));
  Label97 = MakeLabel(this, "Label97", 350, 4);
  Label98 = MakeLabel(this, "Label98", 500, 4);
  Label99 = MakeLabel(this, "Label99", 650, 4);
  Label104 = MakeLabel(this, "Label104", 350, 24);
  DBGrid15 = Place(new DBGrid(this), "DBGrid15", 350, 42, 643, 200);
  DBGrid15->setColumns(PersonGridColumns({0, 2, 1, 6, 7, 8, 9, 10}));
  Label103 = MakeLabel(this, "Label103", 350, 250);
  DBGrid12 = Place(new DBGrid(this), "DBGrid12", 350, 268, 643, 120);
  DBGrid12->setColumns({{QStringLiteral("Person_id"), {}, 64},
                        {QStringLiteral("Event"), {}, 64},
                        {QStringLiteral("Date_ev"), {}, 100},
                        {QStringLiteral("Place"), {}, 160},
                        {QStringLiteral("Note"), {}, 100},
                        {QStringLiteral("Source"), {}, 70},
                        {QStringLiteral("Spouse"), {}, 64}});
  Label92 = MakeLabel(this, "Label92", 350, 396);
  DBMemo3 = Place(new DBMemo(this), "DBMemo3", 350, 414, 643, 76);
  DBMemo3->setDataSource(QStringLiteral("DataSource2"));
  DBMemo3->setDataField(QStringLiteral("Note"));
  Memo2 = Place(new QPlainTextEdit(this), "Memo2", 350, 414, 643, 76);
  Memo2->hide();

  BitBtn35 = MakeButton(this, "BitBtn35", 4, 520, 40, 30, QStringLiteral("C"));
  BitBtn74 = MakeButton(this, "BitBtn74", 50, 520, 40, 30, QStringLiteral("S"));
  BitBtn36 = MakeButton(this, "BitBtn36", 96, 520, 40, 30, QStringLiteral("L"));
  Label115 = MakeLabel(this, "Label115", 150, 520);
  Label125 = MakeLabel(this, "Label125", 150, 540);
  Label152 = MakeLabel(this, "Label152", 150, 560);
}

}  // namespace kf
