/*
 * Reads three fields of the settings file at their fixed offsets and writes back single fields
 * through WriteConfigFields. The length is checked before an offset is used, so a short file is
 * neither indexed nor written.
 */
#include "kinquick/KinquickSettings.h"

#include <QFile>
#include <QtEndian>

#include "kinfolio/app/common/ConfigFile.h"
#include "platform/system/FileOps.h"

namespace kf::kinquick {

KinquickSettings ReadKinquickSettings(const QString& configPath, const QString& fallbackDir) {
  KinquickSettings s;
  QByteArray bytes;
  {
    QFile f(configPath);
    if (!f.open(QIODevice::ReadOnly | QIODevice::ExistingOnly)) return s;
    bytes = f.readAll();
  }
  // Kept even for a short file, so that the caller can report the length.
  s.size = int(bytes.size());
  if (bytes.size() < kConfigFileMinSize) {
    s.status = KinquickSettings::TooShort;
    return s;
  }
  s.status = KinquickSettings::Read;
  s.LanguageCode = bytes[PositionOf(ConfigField::LanguageCode).offset];
  const ConfigFieldPos folder = PositionOf(ConfigField::DatabasesDir);
  ConfigImage image;
  image.DatabasesDirSlot = bytes.mid(folder.offset, folder.width);
  image.DatabasesDirSlot.resize(256, '\0');
  // Forces a closing zero, even when the field's own bytes fill the slot.
  image.DatabasesDirSlot[255] = '\0';
  s.DatabasesDir = FolderSlotText(image.DatabasesDirSlot);
  if (s.DatabasesDir.isEmpty()) s.DatabasesDir = fallbackDir;
  if (!IsFolder(s.DatabasesDir)) {
    s.DatabasesDir = fallbackDir;
    // A data folder too long for the field is used without being written.
    if (SetFolderSlot(image.DatabasesDirSlot, fallbackDir))
      s.folderRepaired = WriteConfigFields(configPath, image, {ConfigField::DatabasesDir}, false);
  }
  // The number is stored little-endian whatever the machine; a stored 0 or 6 gives base 1 with
  // baseWasValid false.
  const int base = qFromLittleEndian<qint32>(bytes.constData() + PositionOf(ConfigField::CurrentBase).offset);
  s.baseWasValid = base >= 1 && base <= 5;
  s.CurrentBase = s.baseWasValid ? base : 1;
  return s;
}

bool WriteCurrentBase(const QString& configPath, int base) {
  {
    QFile f(configPath);
    if (!f.exists() || f.size() < kConfigFileMinSize) return false;
  }
  ConfigImage image;
  // Only this field of the image is filled, and only this field is named in the write.
  qToLittleEndian<qint32>(base, image.CurrentBaseBytes.data());
  return WriteConfigFields(configPath, image, {ConfigField::CurrentBase}, false);
}

}  // namespace kf::kinquick
