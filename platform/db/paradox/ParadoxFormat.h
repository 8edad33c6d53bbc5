// Byte-level pieces of the Paradox 7 formats: control structures are little-endian, field values are
// big-endian with the sign bit flipped.
#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstring>

#include "platform/db/TableFile.h"

namespace kf::db::paradox {

inline quint16 Get16(const char* p) {
  return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
}
inline quint32 Get32(const char* p) {
  return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16) |
         (quint32(quint8(p[3])) << 24);
}
inline void Set16(char* p, quint16 v) {
  p[0] = char(v);
  p[1] = char(v >> 8);
}
inline void Set32(char* p, quint32 v) {
  for (int i = 0; i < 4; ++i) p[i] = char(v >> (8 * i));
}

// N field: the double of the value, sign bit set for positive values, all bits inverted for negative.
void PutNumber(char* p, double value);
// False for null (all bytes zero).
bool GetNumber(const char* p, double& value);
// The 2-byte integer of index entries (big-endian, sign flipped).
void PutShort(char* p, int value);

enum : quint8 { kTypeAlpha = 0x01, kTypeNumber = 0x06, kTypeMemo = 0x0C };
constexpr int kMbBlock = 4096;
constexpr int kMemoTail = 10;        // offset/index, length and modification number after the leader
constexpr int kSmallBlobMax = 2048;  // longer blobs get a block of their own
constexpr int kSubEntries = 64;      // entries of a sub-allocated .mb block
constexpr int kFirstChunk = 0x15;    // first 16-byte chunk of its data area
constexpr int kBlockChunks = kMbBlock / 16;
constexpr qint64 kMaxUnits = 0xFFFF;  // a .mb block header counts its 4 KB units in 16 bits
constexpr int kPxBlockSize = 2048;
constexpr qint64 kMaxWholeNumber = 9007199254740992LL;  // 2^53: every whole number below is exact

// Header images of a new table; `tableName` goes into the header's name area.
QByteArray NewDbHeader(const TableSchema& schema, const QString& tableName, int blockSizeKb);
QByteArray NewPxHeader(const TableSchema& schema, const QString& tableName);
QByteArray NewMbHeader();
// Block size the writer picks for a record size, in KB.
int BlockSizeKbFor(int recordSize);
// Throws DbError (naming `path`) when the layout cannot be stored.
void CheckSchema(const TableSchema& schema, const QString& path);

}  // namespace kf::db::paradox
