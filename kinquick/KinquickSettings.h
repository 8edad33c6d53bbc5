// What Kinquick reads from and writes to the settings file "Kinfolio.conf": the language (byte 40),
// the databases folder (field 45, repaired when it names no folder) and the current base (949).
#pragma once
#include <QByteArray>
#include <QString>

namespace kf::kinquick {

struct KinquickSettings {
  enum Status { Read, Missing, TooShort };
  Status status = Missing;
  int size = 0;             // bytes in the file
  char LanguageCode = 'F';  // French until the file says otherwise
  QString DatabasesDir;     // empty when the file was not read
  int CurrentBase = 1;      // 1 to 5
  bool baseWasValid = true; // false when the file held another number
  bool folderRepaired = false;
};

// Reads the file; a folder field that is empty or names no folder gives fallbackDir (the user's data
// folder), and a missing folder is also written back (with its closing zero byte, the rest of the
// field as it was) unless fallbackDir does not fit the field. A file shorter than the settings layout
// is neither used nor changed.
KinquickSettings ReadKinquickSettings(const QString& configPath, const QString& fallbackDir);

// Writes the current base as 4 little-endian bytes at 949 into an existing file of full size.
bool WriteCurrentBase(const QString& configPath, int base);

}  // namespace kf::kinquick
