// File operations that report success instead of throwing; none of them replaces a file unless it says so.
#pragma once
#include <QByteArray>
#include <QString>

namespace kf {

bool FileExists(const QString& path);     // a file (not a folder) exists
bool IsFolder(const QString& path);       // an existing folder
bool PathExists(const QString& path);     // anything exists under that name
// Copies src to dst; fails when dst exists. A failed copy leaves no partial dst behind.
bool CopyFileNoOverwrite(const QString& src, const QString& dst);
// Renames src to dst; fails when dst exists (never replaces).
bool RenameNoReplace(const QString& src, const QString& dst);
// Deletes one file.
bool RemoveFile(const QString& path);
// Writes the bytes to a temporary file beside path, flushes it to disk and renames it over path,
// so that path holds either its old content or the new one, never a mix.
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const QString& path, QByteArray& out);

}  // namespace kf
