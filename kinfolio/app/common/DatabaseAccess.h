// Whether the files of a database can be written, and the words for a change that could not be
// saved: a database whose folder or files this user cannot write opens for reading only and says why;
// a write that fails says whether the disk is full, a file is read-only or another program holds it.
#pragma once
#include <QString>

namespace kf {

struct ReadOnlyCause {
  enum Kind {
    None,               // the database can be written
    ReadOnlyMount,      // its folder is on a file system mounted read-only
    FolderNotWritable,  // this user may not write its folder (where every change writes its journal)
    FileNotWritable,    // one of its table files cannot be written (its mode, a read-only mount)
  };
  Kind kind = None;
  QString path;  // the folder or the file
  bool readOnly() const { return kind != None; }
};

// Why the database of descriptorPath can only be read by this user; None when it can be written.
ReadOnlyCause DatabaseReadOnlyCause(const QString& descriptorPath);

// The notice of an open that can only read, which is also the refusal of every change to it.
QString ReadOnlyDatabaseText(bool french, const QString& descriptorPath, const ReadOnlyCause& cause);

// What made a change fail, from the message of the failed write.
enum class WriteFailure { DiskFull, ReadOnly, HeldElsewhere, Other };
WriteFailure WriteFailureOf(const QString& message);

// The words for a change that was not saved: the cause and the file (as the user knows it).
QString WriteFailureText(bool french, const QString& message);

}  // namespace kf
