// How the workbook readers show a cell's value as text, shared by the .xlsx and the legacy .xls reader.
#pragma once

#include <QString>

namespace kf::workbook {

// A number: whole numbers as their digits, others in their shortest form.
QString NumberText(double v);
// A serial day number of the workbook's calendar (1900, or 1904 when `base1904`) as a date text.
QString SerialDateText(double serial, bool base1904);
// Whether a number format code shows a date (it has a day or a year outside quotes and brackets).
bool IsDateFormatCode(QString code);
// Whether a built-in number format shows a date.
bool IsBuiltinDateFormat(int id);

}  // namespace kf::workbook
