#include "kinfolio/records/SourcesTab.h"

#include "kinfolio/app/Printouts.h"

namespace kf {

SourcesTab::SourcesTab(QWidget* parent) : TabSheet(parent) {
  setObjectName(QStringLiteral("_sources"));
  DBGrid10 = BuildRecordListTab(this, "DBGrid10", "DataSource11",
                                {{&Label91, "Label91", "Source_id", 100},
                                 {&Label112, "Label112", "Author", 400},
                                 {&Label114, "Label114", "Publication", 400},
                                 {&Label116, "Label116", "Repository", 200},
                                 {&Label117, "Label117", "Texte", 600},
                                 {&Label118, "Label118", "Abbreviation", 200},
                                 {&Label119, "Label119", "Title", 600},
                                 {&Label120, "Label120", "Note", 600}},
                                {{{&BitBtn16, "BitBtn16"}, {&BitBtn18, "BitBtn18"}, {&BitBtn17, "BitBtn17"},
                                  {&BitBtn30, "BitBtn30"}, {&BitBtn31, "BitBtn31"}},
                                 {&BitBtn7, "BitBtn7"}});
  connect(BitBtn7, &QPushButton::clicked, this, [] { if (Reports()) Reports()->PrintSourcesList(); });
}

}  // namespace kf
