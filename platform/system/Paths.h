// Path helpers: "/" is the folder separator; typed database names also treat "\" as one.
#pragma once
#include <QString>

namespace kf {

// Folder part of a path, up to and including its last "/"; empty when the path has none.
QString FolderOf(const QString& path);
// File-name part after the last "/" (the whole text when there is none).
QString FileNameOf(const QString& path);
// The text without its last 4 characters (".kfo", ".zip"); empty when shorter.
QString DropLast4(const QString& name);
// A folder that ends with "/" (or is empty) followed directly by a name.
QString JoinPath(const QString& folder, const QString& name);
// The folder with a final "/" added when it lacks one (empty stays empty).
QString WithTrailingSlash(const QString& folder);

}  // namespace kf
