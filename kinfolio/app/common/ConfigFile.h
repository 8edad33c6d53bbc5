// The settings file "Kinfolio.conf": fields at fixed byte offsets, rewritten in place field by field.
#pragma once
#include <QByteArray>
#include <QString>

#include <initializer_list>

namespace kf {

enum class ConfigField { LanguageCode, DatabasesDir, ExcelDir, GedcomDir, SkinActive, AutoSave, CurrentBase,
                         DateFormatWarning };

struct ConfigFieldPos {
  int offset;
  int width;
};
ConfigFieldPos PositionOf(ConfigField f);

inline constexpr int kConfigFileMinSize = 955;
inline constexpr int kFolderSlotSize = 255;
inline constexpr int kFolderPathMaxBytes = 254;

// The bytes of every field a program may rewrite, in the form in which they are written.
struct ConfigImage {
  char LanguageCode = 0;
  QByteArray DatabasesDirSlot = QByteArray(256, '\0');
  QByteArray ExcelDirSlot = QByteArray(256, '\0');
  QByteArray GedcomDirSlot = QByteArray(256, '\0');
  char SkinActiveByte = 0;
  char AutoSaveByte = 0;
  char DateFormatWarningByte = 0;
  QByteArray CurrentBaseBytes = QByteArray(4, '\0');  // 32-bit little-endian, the quick-entry tool's base

  QByteArray& Slot(ConfigField f);
  const QByteArray& Slot(ConfigField f) const;
};

// The text a folder slot holds: its bytes up to the first zero byte (all 255 when none), as UTF-8.
QString FolderSlotText(const QByteArray& slot);
// Copies a path and a zero byte over the start of the slot, leaving the later bytes as they were.
// Refuses (false, slot unchanged) a path longer than 254 bytes.
bool SetFolderSlot(QByteArray& slot, const QString& path);

struct ConfigReadResult {
  bool opened = false;
  QString DatabasesDir, ExcelDir, GedcomDir;
};

// Reads the fields of the main program into the image and repairs folder fields that name no existing
// folder (they become fallbackDir, the user's data folder, and are written back). An empty field gives
// fallbackDir too. The file is opened read-only to read and read-write only for a repair.
// `readCurrentBase` also reads the quick-entry tool's field.
ConfigReadResult ReadConfigImage(const QString& path, const QString& fallbackDir, ConfigImage& image,
                                 bool readCurrentBase = false);

// Rewrites the given fields from the image within one opening of the file, in the order given.
// With createIfMissing a missing file is created (zero bytes before the fields). False when the file
// could not be opened; nothing is written then.
bool WriteConfigFields(const QString& path, const ConfigImage& image, std::initializer_list<ConfigField> fields,
                       bool createIfMissing);

}  // namespace kf
