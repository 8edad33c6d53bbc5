#include "kinfolio/persons/PersonsTab.h"

#include "kinfolio/persons/PersonPages.h"

#include "kinfolio/persons/PedigreeTab.h"
#include "kinfolio/app/PersonGridColumns.h"
#include "platform/forms/FormBuilder.h"

namespace kf {

PersonsTab::PersonsTab(QWidget* parent) : TabSheet(parent) {
  RegisterPersonPage(this);
  setObjectName(QStringLiteral("_persons"));
  DBGrid7 = Place(new DBGrid(this), "DBGrid7", 4, 4, 492, 590);
  DBGrid7->setDataSource(QStringLiteral("DataSource4"));
  DBGrid7->setColumns(PersonGridColumns({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  DBGrid8 = Place(new DBGrid(this), "DBGrid8", 500, 4, 493, 590);
  DBGrid8->setDataSource(QStringLiteral("DataSource4"));
  DBGrid8->setColumns(PersonGridColumns({13, 14, 15, 17, 18, 19, 20, 21, 23, 24, 25, 26}));
  BitBtn2 = MakeButton(this, "BitBtn2", 4, 604, 100, 28, QStringLiteral("Modify"));
  BitBtn3 = MakeButton(this, "BitBtn3", 110, 604, 100, 28, QStringLiteral("Create"));
  BitBtn4 = MakeButton(this, "BitBtn4", 216, 604, 100, 28, QStringLiteral("Delete"));
  BitBtn9 = MakeButton(this, "BitBtn9", 900, 604, 40, 28, QStringLiteral("<>"));
  BitBtn38 = MakeButton(this, "BitBtn38", 946, 604, 40, 28, QStringLiteral("< >"));
}

}  // namespace kf
