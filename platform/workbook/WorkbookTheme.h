// The theme that the workbooks WorkbookWriter writes carry.
#pragma once

namespace kf::workbook {

// xl/theme/theme1.xml
const char* ThemeXml();

}  // namespace kf::workbook
