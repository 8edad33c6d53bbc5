// The fixed parts of the workbooks that WorkbookWriter writes.
#pragma once

namespace kf::workbook {

// xl/theme/theme1.xml
const char* ThemePart();

}  // namespace kf::workbook
