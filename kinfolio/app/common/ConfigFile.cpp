/*
 * Reads and rewrites a settings file whose fields sit at fixed places. PositionOf is the one table
 * of offsets and widths, and both reading and writing go through it. ConfigImage carries the raw
 * bytes between the two: a caller fills it with ReadConfigImage, changes a field in it and names
 * that field to WriteConfigFields, which writes the bytes of the named fields only.
 */
#include "kinfolio/app/common/ConfigFile.h"

#include <QFile>

#include "platform/system/FileOps.h"

namespace kf {

// A folder field covers 255 bytes, so DatabasesDir takes 45 to 299 and ExcelDir starts at 345.
// DateFormatWarning, at 954, is the last byte, hence the 955 of kConfigFileMinSize.
ConfigFieldPos PositionOf(ConfigField f) {
  switch (f) {
    case ConfigField::LanguageCode: return {40, 1};
    case ConfigField::DatabasesDir: return {45, 255};
    case ConfigField::ExcelDir: return {345, 255};
    case ConfigField::GedcomDir: return {645, 255};
    case ConfigField::SkinActive: return {945, 1};
    case ConfigField::AutoSave: return {947, 1};
    case ConfigField::CurrentBase: return {949, 4};
    case ConfigField::DateFormatWarning: return {954, 1};
  }
  return {0, 0};
}

// Any field that is not a folder also ends at DatabasesDirSlot, so pass only the three folder
// fields.
QByteArray& ConfigImage::Slot(ConfigField f) {
  return f == ConfigField::ExcelDir ? ExcelDirSlot : f == ConfigField::GedcomDir ? GedcomDirSlot : DatabasesDirSlot;
}
const QByteArray& ConfigImage::Slot(ConfigField f) const { return const_cast<ConfigImage*>(this)->Slot(f); }

QString FolderSlotText(const QByteArray& slot) {
  // The slot in memory has 256 bytes but the field in the file 255, so the last byte never counts
  // as text.
  const int limit = qMin(int(slot.size()), kFolderSlotSize);
  int n = 0;
  while (n < limit && slot[n] != '\0') ++n;
  return QString::fromUtf8(slot.constData(), n);
}

bool SetFolderSlot(QByteArray& slot, const QString& path) {
  const QByteArray bytes = path.toUtf8();
  // 254 bytes and the closing zero fill exactly the 255 bytes that go to the file. The limit
  // counts UTF-8 bytes, not characters: an "é" takes two.
  if (bytes.size() > kFolderPathMaxBytes) return false;
  if (slot.size() < 256) slot.resize(256, '\0');
  std::copy(bytes.begin(), bytes.end(), slot.begin());
  slot[bytes.size()] = '\0';
  slot[255] = '\0';
  return true;
}

namespace {

// Copies the bytes of a field that exist in the file into the image; the rest stays as it was.
void Take(const QByteArray& file, ConfigFieldPos pos, char* into) {
  // A short file ends the copy early: with 500 bytes, ExcelDir at 345 gets only its first 155.
  for (int i = 0; i < pos.width; ++i) {
    const qsizetype at = qsizetype(pos.offset) + i;
    if (at >= file.size()) return;
    into[i] = file[at];
  }
}

bool WriteAt(QFile& f, ConfigFieldPos pos, const char* bytes) {
  return f.seek(pos.offset) && f.write(bytes, pos.width) == pos.width;
}

const char* FieldBytes(const ConfigImage& image, ConfigField field) {
  switch (field) {
    case ConfigField::LanguageCode: return &image.LanguageCode;
    case ConfigField::DatabasesDir:
    case ConfigField::ExcelDir:
    case ConfigField::GedcomDir: return image.Slot(field).constData();
    case ConfigField::SkinActive: return &image.SkinActiveByte;
    case ConfigField::AutoSave: return &image.AutoSaveByte;
    case ConfigField::CurrentBase: return image.CurrentBaseBytes.constData();
    case ConfigField::DateFormatWarning: return &image.DateFormatWarningByte;
  }
  return nullptr;
}

}  // namespace


ConfigReadResult ReadConfigImage(const QString& path, const QString& fallbackDir, ConfigImage& image,
                                 bool readCurrentBase) {
  ConfigReadResult r;
  QByteArray file;
  {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return r;
    file = f.readAll();
  }
  r.opened = true;
  Take(file, PositionOf(ConfigField::LanguageCode), &image.LanguageCode);

  QVector<ConfigField> repaired;
  const ConfigField folders[] = {ConfigField::DatabasesDir, ConfigField::ExcelDir, ConfigField::GedcomDir};
  QString* texts[] = {&r.DatabasesDir, &r.ExcelDir, &r.GedcomDir};
  for (int i = 0; i < 3; ++i) {
    QByteArray& slot = image.Slot(folders[i]);
    Take(file, PositionOf(folders[i]), slot.data());
    QString text = FolderSlotText(slot);
    // An empty field takes fallbackDir in the result only: as long as that folder exists, the slot
    // stays empty and nothing is written back.
    if (text.isEmpty()) text = fallbackDir;
    if (!IsFolder(text)) {
      text = fallbackDir;
      SetFolderSlot(slot, fallbackDir);
      repaired << folders[i];
    }
    *texts[i] = text;
  }
  Take(file, PositionOf(ConfigField::SkinActive), &image.SkinActiveByte);
  Take(file, PositionOf(ConfigField::AutoSave), &image.AutoSaveByte);
  Take(file, PositionOf(ConfigField::DateFormatWarning), &image.DateFormatWarningByte);
  if (readCurrentBase) Take(file, PositionOf(ConfigField::CurrentBase), image.CurrentBaseBytes.data());

  if (!repaired.isEmpty()) {
    // The repair is best effort: a read-only settings file keeps its old bytes.
    QFile f(path);
    if (f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
      for (ConfigField field : repaired) WriteAt(f, PositionOf(field), image.Slot(field).constData());
  }
  return r;
}

bool WriteConfigFields(const QString& path, const ConfigImage& image, std::initializer_list<ConfigField> fields,
                       bool createIfMissing) {
  QFile f(path);
  QIODevice::OpenMode mode = QIODevice::ReadWrite;
  if (!createIfMissing) mode |= QIODevice::ExistingOnly;
  if (!f.open(mode)) return false;
  bool ok = true;
  // WriteAt stands before `&& ok`, so that one failed field does not keep the later ones from
  // being written.
  for (ConfigField field : fields) ok = WriteAt(f, PositionOf(field), FieldBytes(image, field)) && ok;
  // QFile buffers its writes, so a full disk may show only when close flushes them; the error is
  // therefore read after it.
  f.close();
  return ok && f.error() == QFileDevice::NoError;
}

}  // namespace kf
