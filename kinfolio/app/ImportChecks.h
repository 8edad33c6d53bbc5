// What an import checks of the databases folder before it closes the open database: a refusal then
// leaves the open database as it was.
#pragma once
#include <QString>

namespace kf {

// Whether new files can be made in `folder`: it is a folder that this user may write into.
bool FolderTakesNewFiles(const QString& folder);

// The refusal of a new database `database` (its path without suffix) in `folder`, which cannot be
// written.
QString FolderNotWritableText(bool french, const QString& database, const QString& folder);

}  // namespace kf
