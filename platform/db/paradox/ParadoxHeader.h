// Offsets of the header of a .db or .px file, for the reader and the writer alike. Multi-byte values
// are little-endian.
//
//   0x00-0x57  fixed part, in both files
//   0x58-0x77  data header (.db of version 4 and later only)
//   0x78       .db: field descriptors (type, size), a pointer, one pointer per field, the table
//              name area (261 bytes in version 7, 79 before), field names, field numbers and the
//              sort-order name, then zeros up to the header size
//   0x58       .px: key-field descriptors, a pointer and the table name area
#pragma once

namespace kf::db::paradox::hdr {

// Fixed part.
constexpr int kRecordSize = 0x00;      // u16: bytes of a record (.px: key size + 6)
constexpr int kHeaderSize = 0x02;      // u16: bytes before block 1
constexpr int kFileType = 0x04;        // u8: 0 keyed .db, 1 .px, 2 unkeyed .db
constexpr int kBlockKb = 0x05;         // u8: block size in KB
constexpr int kNumRecords = 0x06;      // u32: records (.px: entries at all levels)
constexpr int kUsedBlocks = 0x0A;      // u16
constexpr int kFileBlocks = 0x0C;      // u16: blocks after the header, used and free
constexpr int kFirstBlock = 0x0E;      // u16: first block of the chain, 0 when none
constexpr int kLastBlock = 0x10;       // u16: last block of the chain
constexpr int kChangeStamp = 0x12;     // u8
constexpr int kIndexRoot = 0x1E;       // u16, .px: root block
constexpr int kIndexLevels = 0x20;     // u8, .px: depth of the tree
constexpr int kNumFields = 0x21;       // u16 (.px: key fields)
constexpr int kKeyFields = 0x23;       // u16: leading key fields of a .db
constexpr int kEncryption1 = 0x25;     // u32: encryption before version 4, a marker after
constexpr int kSortOrder = 0x29;       // u8
constexpr int kIndexChanges = 0x2C;    // u8, .px: must not be 0
constexpr int kChangeCount1 = 0x2D;    // u8
constexpr int kChangeCount2 = 0x2E;    // u8
constexpr int kVersion = 0x39;         // u8: 0x0C for version 7
constexpr int kMaxBlocks = 0x3A;       // u16
constexpr int kConstant3E = 0x3E;      // u16: 1F 0F in a .db
constexpr int kAutoIncrement = 0x49;   // u32
constexpr int kFirstFreeBlock = 0x4D;  // u16: head of the free-block list, 0 when none
constexpr int kRealHeaderSize = 0x51;  // u16: header bytes in use
constexpr int kConstant56 = 0x56;      // u8: 0x20 in a .db
constexpr int kFixedEnd = 0x58;        // end of the fixed part

// Data header (.db, version 4 and later).
constexpr int kFileVersion3 = 0x58;     // u16
constexpr int kFileVersion4 = 0x5A;     // u16
constexpr int kEncryption2 = 0x5C;      // u32: 0 unless encrypted
constexpr int kHighFieldId = 0x64;      // u16: fields + 1
constexpr int kFieldNumbersAt = 0x66;   // u16: offset of the field numbers - 0x58
constexpr int kCodePage = 0x6A;         // u16
constexpr int kConstant6C = 0x6C;       // 2 bytes: 01 01
constexpr int kRealSizeLess97 = 0x6E;   // u16: real header size - 97
constexpr int kDataHeaderEnd = 0x78;    // field descriptors of a .db start here

}  // namespace kf::db::paradox::hdr
