/*
 * Reads the sheets of a legacy .xls workbook from bytes in memory. The compound file is opened
 * first and its workbook stream put together from chained sectors; that stream is then read as a
 * run of typed records. The workbook-wide part comes first, because the cells of each sheet refer
 * to its shared strings and cell formats by index and its sheet list gives the offset where each
 * sheet begins. Damage found at any depth is thrown as a Failure and turned into a false result
 * with a reason at the single public entry point.
 */
#include "platform/workbook/LegacyWorkbook.h"

#include <QHash>
#include <QMap>

#include <cstring>
#include <map>
#include <optional>

#include "platform/workbook/CellText.h"
#include "platform/workbook/WorkbookReader.h"

namespace kf::workbook {

namespace {

// Little-endian whatever the host's byte order: bytes 34 12 give 0x1234. The quint8 casts keep
// bytes from 0x80 up from being sign-extended.
quint16 U16(const char* p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); }
quint32 U32(const char* p) { return quint32(U16(p)) | quint32(U16(p + 2)) << 16; }

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;

// Thrown by the helpers below and caught only in ReadLegacyWorkbook, which passes `why` on to its
// caller.
struct Failure {
  QString why;
};

[[noreturn]] void Damaged(const QString& what) { throw Failure{QStringLiteral("the legacy file is damaged: ") + what}; }

// The compound file that holds the workbook's stream: a little file system of sectors chained by a
// table of sector numbers.
class CompoundFile {
 public:
  // Loads the sector table and the directory at once, in that order, since the directory is itself
  // a chain in the table. The object keeps a reference to `file`, which must outlive it.
  explicit CompoundFile(const QByteArray& file) : file_(file) {
    if (file.size() < 512 || std::memcmp(file.constData(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
      Damaged(QStringLiteral("its header is missing"));
    const char* h = file.constData();
    const int shift = U16(h + 0x1E);
    if (shift != 9 && shift != 12) Damaged(QStringLiteral("its sector size is not one of the format"));
    // 9 gives sectors of 512 bytes, 12 gives 4096.
    sectorSize_ = 1 << shift;
    const int miniShift = U16(h + 0x20);
    if (miniShift != 6) Damaged(QStringLiteral("its small sector size is not the format's"));
    miniCutoff_ = U32(h + 0x38);
    // Rounds up so that a partial last sector counts, then takes off the header's own sector: 1300
    // bytes at 512 are 3 sectors, less 1 leaves 2, numbered 0 and 1.
    sectors_ = quint32((quint64(file.size()) + sectorSize_ - 1) / sectorSize_ - 1);

    // The sectors of the sector table: 109 in the header, then chained sectors of more.
    const quint32 fatSectors = U32(h + 0x2C);
    // Checked before anything is gathered, so a false count can't make the lists grow past what
    // the file could hold.
    if (fatSectors > sectors_) Damaged(QStringLiteral("its sector table is larger than the file"));
    std::vector<quint32> fatList;
    for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(U32(h + 0x4C + 4 * i));
    quint32 next = U32(h + 0x44);
    // The last number in each of these sectors is the link to the next one, so 512 bytes hold 127
    // table sectors and a link.
    const int perSector = sectorSize_ / 4 - 1;
    for (quint32 hops = 0; fatList.size() < fatSectors; ++hops) {
      // The count of hops stops links that run in a circle.
      if (next >= sectors_ || hops > sectors_) Damaged(QStringLiteral("its sector table is cut short"));
      const QByteArray s = Sector(next);
      for (int i = 0; i < perSector && fatList.size() < fatSectors; ++i) fatList.push_back(U32(s.constData() + 4 * i));
      next = U32(s.constData() + 4 * perSector);
    }
    fat_.reserve(fatList.size() * size_t(sectorSize_ / 4));
    for (quint32 s : fatList) {
      if (s >= sectors_) Damaged(QStringLiteral("its sector table names a sector beyond the end of the file"));
      const QByteArray bytes = Sector(s);
      // The entries are laid end to end, so that fat_[s] is the number of the sector that follows
      // sector s in its chain.
      for (int i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(U32(bytes.constData() + 4 * i));
    }

    // The directory: 128 bytes an entry, the root first.
    const QByteArray dir = Chain(U32(h + 0x30), fat_, sectors_, [this](quint32 s) { return Sector(s); });
    for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
      const char* e = dir.constData() + at;
      Entry entry;
      // The name's length is in bytes and is capped at the 64 bytes of its field, so a false
      // length can't read into the fields behind it.
      const int nameBytes = qMin<int>(U16(e + 0x40), 64);
      for (int i = 0; i + 1 < nameBytes; i += 2) {
        const char16_t c = U16(e + i);
        if (c == 0) break;
        entry.name += QChar(c);
      }
      entry.type = quint8(e[0x42]);
      entry.start = U32(e + 0x74);
      entry.size = U32(e + 0x78);
      entries_.push_back(entry);
    }
    // LoadMiniStream relies on entry 0 being the root, which type 5 marks.
    if (entries_.empty() || entries_[0].type != 5) Damaged(QStringLiteral("its directory has no root"));
  }

  // The bytes of the stream named `name` (in any letter case), or null when there is none.
  std::optional<QByteArray> Stream(const QString& name) {
    for (const Entry& e : entries_) {
      // Type 2 is a stream; a storage (folder) of the same name is passed over. The directory is
      // searched as a flat list, so a stream is found at any depth and the first match wins.
      if (e.type != 2 || e.name.compare(name, Qt::CaseInsensitive) != 0) continue;
      QByteArray bytes;
      // Streams below the cutoff are kept in small sectors of 64 bytes, which have a table of
      // their own.
      if (e.size < miniCutoff_) {
        if (miniFat_.empty() && miniStream_.isEmpty()) LoadMiniStream();
        const quint32 miniSectors = quint32(miniStream_.size() / 64);
        bytes = Chain(e.start, miniFat_, miniSectors, [this](quint32 s) { return miniStream_.mid(qsizetype(s) * 64, 64); });
      } else {
        bytes = Chain(e.start, fat_, sectors_, [this](quint32 s) { return Sector(s); });
      }
      // A chain gives whole sectors, so the bytes may exceed the size and are cut to it: a stream
      // of 100 bytes takes two small sectors, 128 bytes. Fewer bytes than the size mean a broken
      // chain.
      if (quint64(bytes.size()) < e.size) Damaged(QStringLiteral("its workbook stream is cut short"));
      bytes.truncate(qsizetype(e.size));
      return bytes;
    }
    return std::nullopt;
  }

 private:
  struct Entry {
    QString name;
    int type = 0;
    quint32 start = kEndOfChain;
    quint64 size = 0;
  };

  QByteArray Sector(quint32 s) const {
    // The header fills the place of one sector, so sector 0 begins one sector size into the file.
    QByteArray out = file_.mid((qsizetype(s) + 1) * sectorSize_, sectorSize_);
    if (out.size() < sectorSize_) out.append(sectorSize_ - out.size(), '\0');  // a last sector cut short
    return out;
  }

  // Follows a chain from `start` and joins what `read` gives for each sector. Table and reader are
  // passed in so that the same checks serve both the normal and the small sectors.
  template <typename Read>
  static QByteArray Chain(quint32 start, const std::vector<quint32>& table, quint32 count, Read read) {
    QByteArray out;
    quint32 hops = 0;
    for (quint32 s = start; s != kEndOfChain && s != kFreeSector; s = table[s]) {
      // Checked before the table is indexed by `s`, both here and in the loop's step to the next
      // sector.
      if (s >= count || s >= table.size()) Damaged(QStringLiteral("a chain of its sectors leaves the file"));
      // A chain that visits no sector twice has at most `count` sectors, so one more means a loop.
      if (++hops > count) Damaged(QStringLiteral("a chain of its sectors runs in a loop"));
      out += read(s);
    }
    return out;
  }

  // The small sectors lie together in one stream made of normal sectors, whose start and size
  // stand in the root entry; their table is a chain that starts from the header. It is loaded on
  // the first request for a small stream.
  void LoadMiniStream() {
    const char* h = file_.constData();
    const Entry& root = entries_[0];
    miniStream_ = Chain(root.start, fat_, sectors_, [this](quint32 s) { return Sector(s); });
    miniStream_.truncate(qsizetype(qMin<quint64>(root.size, quint64(miniStream_.size()))));
    const QByteArray table = Chain(U32(h + 0x3C), fat_, sectors_, [this](quint32 s) { return Sector(s); });
    for (qsizetype at = 0; at + 4 <= table.size(); at += 4) miniFat_.push_back(U32(table.constData() + at));
  }

  // A reference, not a copy: the caller's bytes must stay alive and unchanged.
  const QByteArray& file_;
  int sectorSize_ = 512;
  quint32 miniCutoff_ = 4096;
  quint32 sectors_ = 0;
  std::vector<quint32> fat_, miniFat_;
  QByteArray miniStream_;
  std::vector<Entry> entries_;
};

// One BIFF record: its type and its data.
struct Record {
  quint16 type = 0;
  const char* data = nullptr;
  int size = 0;
};

constexpr quint16 kBof = 0x0809, kEof = 0x000A, kContinue = 0x003C, kSst = 0x00FC, kBoundSheet = 0x0085,
                  kFormat = 0x041E, kXf = 0x00E0, kDateMode = 0x0022, kDimensions = 0x0200, kLabelSst = 0x00FD,
                  kLabel = 0x0204, kRString = 0x00D6, kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD,
                  kBoolErr = 0x0205, kFormula = 0x0006, kString = 0x0207;

// The records of the workbook stream from an offset, each checked to lie inside the stream.
class Records {
 public:
  Records(const QByteArray& stream, qsizetype at) : stream_(stream), at_(at) {}
  bool Next(Record& r) {
    // Fewer than 4 bytes left can't hold a record's head and count as the end; a head whose data
    // doesn't fit is damage.
    if (at_ + 4 > stream_.size()) return false;
    const char* p = stream_.constData() + at_;
    r.type = U16(p);
    r.size = U16(p + 2);
    if (at_ + 4 + r.size > stream_.size()) Damaged(QStringLiteral("a record runs past the end of its stream"));
    r.data = p + 4;
    at_ += 4 + r.size;
    return true;
  }
  // The record after the current one, when it is of type `type`.
  bool NextIs(quint16 type, Record& r) {
    // Looks at the type without moving on, so a record of another type is still there for the next
    // call.
    if (at_ + 4 > stream_.size() || U16(stream_.constData() + at_) != type) return false;
    return Next(r);
  }

 private:
  const QByteArray& stream_;
  qsizetype at_;
};

// The data of a record and of the CONTINUE records after it, read as one: plain bytes run on from one
// record into the next, while the characters of a string that reach into the next record are
// preceded there by one byte that says how they are stored.
class Pieces {
 public:
  void Add(const Record& r) { parts_.push_back(r); }
  // Also true when no record was added.
  bool AtEnd() const { return part_ >= parts_.size() || (part_ + 1 == parts_.size() && off_ >= parts_[part_].size); }

  void Bytes(char* out, int n) {
    while (n > 0) {
      // Step guarantees at least one unread byte in the current part, so each round makes
      // progress.
      Step();
      const int take = qMin(n, parts_[part_].size - off_);
      if (out) {
        std::memcpy(out, parts_[part_].data + off_, size_t(take));
        out += take;
      }
      off_ += take;
      n -= take;
    }
  }
  quint8 Byte() {
    char c;
    Bytes(&c, 1);
    return quint8(c);
  }
  quint16 Word() {
    char b[2];
    Bytes(b, 2);
    return U16(b);
  }
  quint32 Long() {
    char b[4];
    Bytes(b, 4);
    return U32(b);
  }
  void Skip(quint32 n) {
    while (n > 0) {
      Step();
      const quint32 take = qMin<quint32>(n, quint32(parts_[part_].size - off_));
      off_ += int(take);
      n -= take;
    }
  }
  // `count` characters, one byte each or two (UTF-16) as `wide` says at first.
  QString Chars(int count, bool wide) {
    QString out;
    out.reserve(count);
    // A string that ends exactly at a record's end leaves the loop before the border is crossed,
    // so the next record's first byte isn't mistaken for a storage byte.
    while (count > 0) {
      if (part_ < parts_.size() && off_ >= parts_[part_].size) {
        ++part_;
        off_ = 0;
        if (part_ >= parts_.size()) break;
        wide = (Byte() & 1) != 0;
        continue;
      }
      if (part_ >= parts_.size()) break;
      const Record& r = parts_[part_];
      const int width = wide ? 2 : 1;
      const int take = qMin(count, (r.size - off_) / width);
      // Happens when a wide character has only one byte left in its record.
      if (take == 0) Damaged(QStringLiteral("a text is cut inside a character"));
      const char* p = r.data + off_;
      for (int i = 0; i < take; ++i) out += QChar(wide ? U16(p + 2 * i) : char16_t(quint8(p[i])));
      off_ += take * width;
      count -= take;
    }
    if (count > 0) Damaged(QStringLiteral("a text runs past the end of its record"));
    return out;
  }
  // A string as the shared strings and the cells store it: its length, its options, the characters,
  // then the formatting runs and the phonetic data, which are passed over.
  QString RichString() {
    const int count = Word();
    const quint8 options = Byte();
    // Both sizes stand before the characters though their data comes after, so they must be read
    // in this order.
    const int runs = (options & 0x08) ? Word() : 0;
    const quint32 extended = (options & 0x04) ? Long() : 0;
    QString text = Chars(count, options & 1);
    // A formatting run takes 4 bytes. Both blocks must be passed over exactly, or the next shared
    // string would begin at the wrong byte.
    Skip(quint32(runs) * 4);
    Skip(extended);
    return text;
  }

 private:
  void Step() {
    // A loop rather than a single step, since a record may be empty.
    while (part_ < parts_.size() && off_ >= parts_[part_].size) {
      ++part_;
      off_ = 0;
    }
    if (part_ >= parts_.size()) Damaged(QStringLiteral("a record ends before its data"));
  }

  std::vector<Record> parts_;
  size_t part_ = 0;
  int off_ = 0;
};

// Visits each record in `r` up to the end record of its part of the stream; false when the stream
// ends first.
template <typename Visit>
bool UntilEof(Records& records, Record& r, Visit visit) {
  while (records.Next(r)) {
    // The end record is consumed but not visited. A visitor may itself take further records from
    // `records`, and reading then goes on behind them.
    if (r.type == kEof) return true;
    visit();
  }
  return false;
}

// A record with the CONTINUE records after it.
Pieces Continued(Records& records, const Record& first) {
  Pieces p;
  p.Add(first);
  Record more;
  while (records.NextIs(kContinue, more)) p.Add(more);
  return p;
}

// Unpacks a number squeezed into 32 bits. Bit 1 says that the upper 30 bits are a signed integer,
// otherwise they are the top bits of a double; bit 0 says to divide by 100. So 49383 (12345 * 4 +
// 3) gives 123.45, and 0x3FF00000 gives 1.
double RkValue(quint32 rk) {
  double v;
  if (rk & 2) {
    v = double(qint32(rk) >> 2);
  } else {
    const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&v, &bits, sizeof v);
  }
  return (rk & 1) ? v / 100 : v;
}

double DoubleAt(const char* p) {
  quint64 bits = quint64(U32(p)) | quint64(U32(p + 4)) << 32;
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// What the sheets need from the workbook-wide part: cells name a shared string or a cell format by
// its index here, so the order of both lists is that of the file.
struct Globals {
  struct Sheet {
    QString name;
    quint32 offset = 0;
  };
  std::vector<Sheet> sheets;
  std::vector<QString> strings;
  std::vector<bool> dateStyle;  // by cell format (XF) index
  bool base1904 = false;
};

Globals ReadGlobals(const QByteArray& stream) {
  Globals g;
  Records records(stream, 0);
  Record r;
  if (!records.Next(r) || r.type != kBof || r.size < 4) Damaged(QStringLiteral("its workbook stream does not begin with a workbook"));
  // 0x0600 is the version whose record layouts are read here.
  if (U16(r.data) != 0x0600)
    throw Failure{QStringLiteral("a workbook of Excel 5 or older, which is not read: save it as an .xlsx workbook")};
  QHash<int, bool> customDate;
  std::vector<int> formats;
  const bool ended = UntilEof(records, r, [&] {
    switch (r.type) {
      case kBoundSheet: {
        if (r.size < 8) Damaged(QStringLiteral("a sheet's entry is cut short"));
        const quint8 kind = quint8(r.data[5]);
        Pieces p;
        p.Add(Record{r.type, r.data + 6, r.size - 6});
        // The length is read in its own statement because it stands before the options byte, and
        // the order in which two arguments of one call are evaluated isn't fixed.
        const int count = p.Byte();
        const QString name = p.Chars(count, p.Byte() & 1);
        if (kind == 0) g.sheets.push_back({name, U32(r.data)});  // worksheets; charts and macros have no cells
        break;
      }
      case kSst: {
        // The shared strings can exceed one record, so the records that continue it are joined
        // first.
        Pieces p = Continued(records, r);
        // The first number counts the uses of strings in cells and isn't needed; the second counts
        // the strings stored.
        p.Long();
        const quint32 unique = p.Long();
        // Each string takes three bytes at least: the count cannot ask for more than the stream holds.
        g.strings.reserve(qMin<quint32>(unique, quint32(stream.size() / 3)));
        // A table that ends early is accepted here; a cell that names one of the absent strings is
        // reported in ReadSheet.
        for (quint32 i = 0; i < unique && !p.AtEnd(); ++i) g.strings.push_back(p.RichString());
        break;
      }
      case kFormat: {
        Pieces p = Continued(records, r);
        const int id = p.Word();
        const int count = p.Word();
        customDate.insert(id, IsDateFormatCode(p.Chars(count, p.Byte() & 1)));
        break;
      }
      case kXf:
        if (r.size < 4) Damaged(QStringLiteral("a cell format is cut short"));
        // Only the number format's id is kept; its place in the list is the index by which cells
        // refer to it.
        formats.push_back(U16(r.data + 2));
        break;
      case kDateMode:
        g.base1904 = r.size >= 2 && U16(r.data) == 1;
        break;
      default:
        break;
    }
  });
  if (!ended) Damaged(QStringLiteral("its workbook stream is cut short"));
  // Resolved after the last record, so formats and cell formats may come in any order. A format
  // defined in the workbook goes before the built-in one with the same id.
  for (int f : formats) g.dateStyle.push_back(customDate.contains(f) ? customDate.value(f) : IsBuiltinDateFormat(f));
  return g;
}

LegacySheet ReadSheet(const QByteArray& stream, const Globals& g, const Globals::Sheet& sheet, int columns) {
  LegacySheet out;
  out.name = sheet.name;
  Records records(stream, sheet.offset);
  Record r;
  if (!records.Next(r) || r.type != kBof)
    Damaged(QStringLiteral("the sheet \"%1\" is not where the workbook says").arg(sheet.name));
  // Ordered by row, so the rows come out ascending whatever the order of the cell records.
  std::map<int, QStringList> cells;
  int dimensionRows = -1;
  const auto number = [&](int xf, double v) {
    // An index beyond the known cell formats is shown as a plain number.
    const bool date = xf >= 0 && size_t(xf) < g.dateStyle.size() && g.dateStyle[size_t(xf)];
    return date ? SerialDateText(v, g.base1904) : NumberText(v);
  };
  const auto put = [&](int row, int column, const QString& text) {
    // Cells beyond the wanted columns are dropped before the row is created, so a row with only
    // such cells doesn't appear at all.
    if (column >= columns) return;
    QStringList& line = cells[row];
    while (line.size() <= column) line << QString();
    // The gap before the column was filled with empty texts; a second record for the same cell
    // replaces the first.
    line[column] = text;
  };
  // Must run before a case reads at fixed offsets, since a record is only known to lie inside the
  // stream, not to be long enough for its type.
  const auto need = [&](int size) {
    if (r.size < size) Damaged(QStringLiteral("a cell of the sheet \"%1\" is cut short").arg(sheet.name));
  };
  const bool ended = UntilEof(records, r, [&] {
    switch (r.type) {
      case kDimensions:
        // The value is one past the last used row, counted from 0, and is capped so that it fits
        // an int.
        if (r.size >= 8) dimensionRows = int(qMin<quint32>(U32(r.data + 4), 0x7FFFFFFF));
        break;
      case kLabelSst: {
        need(10);
        const quint32 index = U32(r.data + 6);
        if (index >= g.strings.size())
          Damaged(QStringLiteral("the sheet \"%1\" names shared string %2, which is missing").arg(sheet.name).arg(index));
        put(U16(r.data), U16(r.data + 2), g.strings[index]);
        break;
      }
      case kLabel:
      case kRString: {
        need(9);
        Pieces p;
        // The text begins after row, column and cell format, 2 bytes each.
        p.Add(Record{r.type, r.data + 6, r.size - 6});
        const int count = p.Word();
        put(U16(r.data), U16(r.data + 2), p.Chars(count, p.Byte() & 1));
        break;
      }
      case kNumber:
        need(14);
        put(U16(r.data), U16(r.data + 2), number(U16(r.data + 4), DoubleAt(r.data + 6)));
        break;
      case kRk:
        need(10);
        put(U16(r.data), U16(r.data + 2), number(U16(r.data + 4), RkValue(U32(r.data + 6))));
        break;
      case kMulRk: {
        need(6);
        const int row = U16(r.data), first = U16(r.data + 2);
        // Row, first column and a closing last column take 6 bytes, and each cell takes 6 more
        // (format and packed number): a size of 24 gives 3 cells.
        const int count = (r.size - 6) / 6;
        for (int i = 0; i < count; ++i)
          put(row, first + i, number(U16(r.data + 4 + 6 * i), RkValue(U32(r.data + 6 + 6 * i))));
        break;
      }
      case kBoolErr:
        need(8);
        // Byte 7 tells an error from a truth value; errors are shown as empty text.
        put(U16(r.data), U16(r.data + 2), r.data[7] ? QString() : QString::fromLatin1(r.data[6] ? "TRUE" : "FALSE"));
        break;
      case kFormula: {
        need(20);
        const int row = U16(r.data), column = U16(r.data + 2);
        const char* value = r.data + 6;
        // The stored result is a double unless its top two bytes are 0xFFFF; then the first byte
        // tells which other kind of result it is.
        if (U16(value + 6) != 0xFFFF) {
          put(row, column, number(U16(r.data + 4), DoubleAt(value)));
        } else if (value[0] == 0) {  // a text, in the STRING record that follows
          Record text;
          // Read into a record of its own, which moves the shared position on, so UntilEof doesn't
          // meet the text again.
          if (records.NextIs(kString, text)) {
            Pieces p = Continued(records, text);
            const int count = p.Word();
            put(row, column, p.Chars(count, p.Byte() & 1));
          }
        } else if (value[0] == 1) {
          put(row, column, QString::fromLatin1(value[2] ? "TRUE" : "FALSE"));
        } else {
          // Errors and empty results.
          put(row, column, QString());
        }
        break;
      }
      default:
        break;
    }
  });
  if (!ended) Damaged(QStringLiteral("the sheet \"%1\" is cut short").arg(sheet.name));
  int last = 0;
  // Empty cells at a row's end are cut off; a row left with none still appears, as an empty list.
  // Row numbers are stored counting from 1.
  for (auto& [row, line] : cells) {
    while (!line.isEmpty() && line.last().isEmpty()) line.removeLast();
    out.rows.emplace_back(row + 1, std::move(line));
    last = row + 1;
  }
  // Without a dimensions record the last row that has cells stands in.
  out.declaredRows = dimensionRows >= 0 ? dimensionRows : last;
  return out;
}

}  // namespace

// On failure `sheets` is empty, even when some sheets were read before the damage, and `why` is
// written, so it must not be null. Only a Failure is caught; other exceptions, such as running out
// of memory, reach the caller.
bool ReadLegacyWorkbook(const QByteArray& file, std::vector<LegacySheet>& sheets, QString* why, int columns) {
  sheets.clear();
  try {
    CompoundFile compound(file);
    std::optional<QByteArray> stream = compound.Stream(QStringLiteral("Workbook"));
    if (!stream) {
      // Older workbooks name their stream "Book", so the user gets advice instead of a report of
      // damage.
      if (compound.Stream(QStringLiteral("Book")))
        throw Failure{QStringLiteral("a workbook of Excel 5 or older, which is not read: save it as an .xlsx workbook")};
      Damaged(QStringLiteral("it holds no workbook"));
    }
    const Globals globals = ReadGlobals(*stream);
    for (const Globals::Sheet& s : globals.sheets) sheets.push_back(ReadSheet(*stream, globals, s, columns));
    return true;
  } catch (const Failure& f) {
    sheets.clear();
    *why = f.why;
    return false;
  }
}

}  // namespace kf::workbook
