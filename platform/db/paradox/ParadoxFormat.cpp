/*
 * Builds the starting header images of a table's .db, .px and .mb files and converts the numbers
 * stored in records and index entries. CreateParadoxTable first runs CheckSchema, then passes the
 * block size from BlockSizeKbFor to NewDbHeader. The builders do not validate: they rely on that
 * check for widths that fit one byte and names that encode cleanly. Record, block and chain counts
 * stay zero in the images, which is how the reader recognises an empty table.
 */
#include "platform/db/paradox/ParadoxFormat.h"

#include "platform/db/paradox/ParadoxHeader.h"

#include "platform/system/Cp1252.h"

namespace kf::db::paradox {

void PutNumber(char* p, double value) {
  if (value == 0) value = 0;  // -0.0 is stored as +0.0
  quint64 bits;
  std::memcpy(&bits, &value, 8);
  // This makes byte order equal numeric order, so keys can be compared with memcmp: -1.0 becomes
  // 40 0F FF..., 0 becomes 80 00 00... and 1.0 becomes BF F0 00...
  bits = (bits >> 63) ? ~bits : (bits | (1ull << 63));
  for (int i = 0; i < 8; ++i) p[i] = char(bits >> (56 - 8 * i));
}

// Leaves value untouched when it returns false. Null sorts before every number, as its bytes are
// all zero.
bool GetNumber(const char* p, double& value) {
  quint64 bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | quint8(p[i]);
  if (bits == 0) return false;
  bits = (bits >> 63) ? (bits & ~(1ull << 63)) : ~bits;
  std::memcpy(&value, &bits, 8);
  return true;
}

// For example, block 1 is stored as 80 01 and zero as 80 00.
void PutShort(char* p, int value) {
  const quint16 v = quint16(value) ^ 0x8000;
  p[0] = char(v >> 8);
  p[1] = char(v);
}

int BlockSizeKbFor(int recordSize) {
  if (recordSize < 80) return 2;
  if (recordSize < 140) return 3;
  return 16;
}

namespace {

// The size given for a Number field is ignored; it takes 8 bytes whatever the schema says.
int FieldBytes(const FieldDef& f) { return f.type == FieldType::Number ? 8 : f.size; }

quint8 TypeCode(FieldType t) {
  switch (t) {
    case FieldType::Alpha: return kTypeAlpha;
    case FieldType::Number: return kTypeNumber;
    case FieldType::Memo: return kTypeMemo;
  }
  return 0;
}

// The fixed part shared by .db and .px.
void FillFixed(char* h, int recordSize, int headerSize, quint8 fileType, int blockKb, int numFields) {
  Set16(h + hdr::kRecordSize, quint16(recordSize));
  Set16(h + hdr::kHeaderSize, quint16(headerSize));
  h[hdr::kFileType] = char(fileType);
  h[hdr::kBlockKb] = char(blockKb);
  Set16(h + hdr::kNumFields, quint16(numFields));
  h[hdr::kSortOrder] = 0x62;  // ANSI INTL sort order, code page 1252
  h[hdr::kVersion] = 0x0C;  // version 7
}

// Cutting at 260 bytes leaves room for a terminating zero, and the fixed 261 bytes let callers
// copy the whole area without checking the length.
QByteArray NameArea(const QString& tableName) {
  QByteArray name = EncodeCp1252(tableName).left(260);
  name.resize(261, '\0');
  return name;
}

}  // namespace

void CheckSchema(const TableSchema& s, const QString& path) {
  auto fail = [&](const QString& why) { throw DbError(QStringLiteral("%1: %2").arg(path, why)); };
  if (s.fields.isEmpty() || s.fields.size() > 255) fail(QStringLiteral("a table has 1 to 255 fields"));
  if (s.keyFieldCount < 0 || s.keyFieldCount > s.fields.size()) fail(QStringLiteral("bad key field count"));
  int recordSize = 0;
  for (int i = 0; i < s.fields.size(); ++i) {
    const FieldDef& f = s.fields[i];
    // The reader finds each name by its terminating zero, so a NUL inside one would shift all the
    // names after it.
    if (f.name.isEmpty() || f.name.size() > 25 || !FitsCp1252(f.name) || f.name.contains(QChar(0)))
      fail(QStringLiteral("bad field name \"%1\"").arg(f.name));
    for (int k = 0; k < i; ++k)
      if (s.fields[k].name.compare(f.name, Qt::CaseInsensitive) == 0)
        fail(QStringLiteral("field \"%1\" appears twice").arg(f.name));
    if (f.type == FieldType::Alpha && (f.size < 1 || f.size > 255))
      fail(QStringLiteral("field %1: a text field holds 1 to 255 characters").arg(f.name));
    // Ten bytes are the memo's tail, so 11 leaves at least one byte for the start of the text.
    if (f.type == FieldType::Memo && (f.size < 11 || f.size > 250))
      fail(QStringLiteral("field %1: a memo field takes 11 to 250 bytes in the record").arg(f.name));
    if (f.type == FieldType::Memo && i < s.keyFieldCount)
      fail(QStringLiteral("field %1: a memo field cannot be a key").arg(f.name));
    recordSize += FieldBytes(f);
  }
  const int block = BlockSizeKbFor(recordSize) * 1024;
  // Only the 16 KB size can fail here: 16378 / 5459 gives 3 records, 16378 / 5460 gives 2. The
  // field checks above keep recordSize above zero.
  if ((block - 6) / recordSize < 3) fail(QStringLiteral("records of %1 bytes are too long").arg(recordSize));
}

}  // namespace kf::db::paradox

namespace kf::db {

// Block numbers are 16-bit, hence the factor. Records of 100 bytes use 3 KB blocks: 3066 / 100 =
// 30 per block, 1,966,050 rows in all.
qint64 ParadoxRowCapacity(const TableSchema& schema) {
  int recordSize = 0;
  for (const FieldDef& f : schema.fields) recordSize += paradox::FieldBytes(f);
  if (recordSize <= 0) return 0;
  // A block starts with 6 bytes of links and the offset of its last record.
  const qint64 perBlock = (paradox::BlockSizeKbFor(recordSize) * 1024 - 6) / recordSize;
  return perBlock * 0xFFFF;
}

}  // namespace kf::db

namespace kf::db::paradox {

QByteArray NewDbHeader(const TableSchema& s, const QString& tableName, int blockKb) {
  const int n = int(s.fields.size());
  int recordSize = 0;
  QByteArray names;
  for (const FieldDef& f : s.fields) {
    recordSize += FieldBytes(f);
    names += EncodeCp1252(f.name);
    names += '\0';
  }
  const QByteArray sortId("ANSIINTL", 9);  // with its terminator
  // The 8 bytes per field are 2 of descriptor, 4 of pointer and 2 of field number. This sum must
  // match the steps of p below.
  const int real = hdr::kDataHeaderEnd + 8 * n + 4 + 261 + int(names.size()) + int(sortId.size());
  // Rounds up to 2 KB steps; an exact multiple gains a further step. The largest valid schema
  // needs 9064 bytes and gets 10240, well within the 16-bit size field.
  const int headerSize = (real / 0x800 + 1) * 0x800;
  QByteArray h(headerSize, '\0');
  char* d = h.data();
  FillFixed(d, recordSize, headerSize, s.keyFieldCount > 0 ? 0 : 2, blockKb, n);
  d[hdr::kChangeStamp] = s.keyFieldCount > 0 ? 12 : 0;
  Set16(d + hdr::kKeyFields, quint16(s.keyFieldCount));
  // For this version the reader tests kEncryption2 instead, which stays zero, so the table does
  // not count as encrypted.
  Set32(d + hdr::kEncryption1, 0xFF00FF00u);
  d[hdr::kChangeCount1] = 2;
  d[hdr::kChangeCount2] = 1;
  d[hdr::kConstant3E] = 0x1F;
  d[hdr::kConstant3E + 1] = 0x0F;
  Set16(d + hdr::kRealHeaderSize, quint16(real));
  d[hdr::kConstant56] = 0x20;
  Set16(d + hdr::kFileVersion3, 0x010C);
  Set16(d + hdr::kFileVersion4, 0x010C);
  Set16(d + hdr::kHighFieldId, quint16(n + 1));
  const int fieldNumbers = hdr::kDataHeaderEnd + 2 * n + 4 + 4 * n + 261 + int(names.size());
  Set16(d + hdr::kFieldNumbersAt, quint16(fieldNumbers - hdr::kFixedEnd));
  Set16(d + hdr::kCodePage, 1252);
  d[hdr::kConstant6C] = 1;
  d[hdr::kConstant6C + 1] = 1;
  Set16(d + hdr::kRealSizeLess97, quint16(real - 97));
  int p = hdr::kDataHeaderEnd;
  for (const FieldDef& f : s.fields) {
    d[p++] = char(TypeCode(f.type));
    d[p++] = char(FieldBytes(f));
  }
  p += 4 + 4 * n;  // pointers, meaningless on disk
  std::memcpy(d + p, NameArea(tableName).constData(), 261);
  p += 261;
  std::memcpy(d + p, names.constData(), size_t(names.size()));
  p += int(names.size());
  for (int i = 0; i < n; ++i, p += 2) Set16(d + p, quint16(i + 1));
  std::memcpy(d + p, sortId.constData(), size_t(sortId.size()));
  return h;
}

QByteArray NewPxHeader(const TableSchema& s, const QString& tableName) {
  const int k = s.keyFieldCount;
  int keySize = 0;
  for (int i = 0; i < k; ++i) keySize += FieldBytes(s.fields[i]);
  QByteArray h(0x800, '\0');
  char* d = h.data();
  // On opening, the index is refused unless its record size is the key size plus 6 and its field
  // count equals the table's key count.
  FillFixed(d, keySize + 6, 0x800, 1, kPxBlockSize / 1024, k);
  d[hdr::kChangeStamp] = 17;
  d[hdr::kIndexChanges] = 102;
  d[hdr::kAutoIncrement] = 1;
  Set16(d + hdr::kRealHeaderSize, quint16(hdr::kFixedEnd + 2 * k + 4 + 261));
  int p = hdr::kFixedEnd;
  for (int i = 0; i < k; ++i) {
    d[p++] = char(TypeCode(s.fields[i].type));
    d[p++] = char(FieldBytes(s.fields[i]));
  }
  p += 4;
  std::memcpy(d + p, NameArea(tableName).constData(), 261);
  return h;
}

QByteArray NewMbHeader() {
  QByteArray h(kMbBlock, '\0');
  char* d = h.data();
  d[0x00] = 0;
  Set16(d + 0x01, 1);
  // The last memo modification number. It is raised before use, so the first memo stored outside
  // its record gets 2.
  Set16(d + 0x03, 1);
  const char magic[6] = {char(0x82), 0x73, 0x02, 0x00, 0x29, 0x00};
  std::memcpy(d + 0x05, magic, 6);
  Set16(d + 0x0B, 0x1000);
  Set16(d + 0x0D, 0x1000);
  d[0x10] = 0x10;
  Set16(d + 0x11, 0x0040);
  Set16(d + 0x13, 0x0800);
  return h;
}

}  // namespace kf::db::paradox
