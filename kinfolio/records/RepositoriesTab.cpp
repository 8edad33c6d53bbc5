#include "kinfolio/records/RepositoriesTab.h"

#include "kinfolio/app/Printouts.h"

namespace kf {

RepositoriesTab::RepositoriesTab(QWidget* parent) : TabSheet(parent) {
  setObjectName(QStringLiteral("_repositories"));
  DBGrid11 = BuildRecordListTab(this, "DBGrid11", "DataSource12",
                                {{&Label121, "Label121", "Repository_id", 100},
                                 {&Label122, "Label122", "Name", 400},
                                 {&Label123, "Label123", "Address", 600},
                                 {&Label124, "Label124", "Phone", 200}},
                                {{{&BitBtn19, "BitBtn19"}, {&BitBtn21, "BitBtn21"}, {&BitBtn20, "BitBtn20"},
                                  {&BitBtn32, "BitBtn32"}, {&BitBtn33, "BitBtn33"}},
                                 {&BitBtn8, "BitBtn8"}});
  connect(BitBtn8, &QPushButton::clicked, this, [] { if (Reports()) Reports()->PrintRepositoriesList(); });
}

}  // namespace kf
