// The comma-text form of a list of strings, as the header rows of the string grids are written:
// items separated by commas, an item holding a blank, a comma or a quote enclosed in double quotes
// (a quote inside doubled). Unquoted blanks also separate items.
#pragma once
#include <QString>
#include <QStringList>

namespace kf {

QStringList SplitCommaText(const QString& text);
QString JoinCommaText(const QStringList& items);

}  // namespace kf
