// Where a picture named in a record is on this system. Records hold the names as typed or imported,
// often Windows paths ("C:\photos\a.JPG", "photos\a.jpg"): backslashes are folder separators, a
// drive letter is dropped, and a relative name is taken from the database's folder.
#pragma once
#include <QString>

namespace kf {

// The path the stored name stands for (not checked); empty for an empty name.
QString PicturePath(const QString& stored, const QString& databaseFolder);
// The same, but only when it names an existing regular file (never a folder, FIFO or device).
QString ExistingPicturePath(const QString& stored, const QString& databaseFolder);
// The stored name's extension: from its last "." after the last "/", "\" and ":", upper-cased;
// empty when there is none.
QString PictureExtension(const QString& stored);

}  // namespace kf
