// Reader and writer of Paradox 7 tables: the .db data blocks, the .mb memo file and the .px primary
// index, changed in place block by block under a rollback journal.
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/db/TableFile.h"
#include "platform/db/paradox/PagedFile.h"
#include "platform/db/paradox/ParadoxFormat.h"
#include "platform/db/paradox/ParadoxHeader.h"
#include "platform/db/paradox/ParadoxTesting.h"
#include "platform/system/Cp1252.h"
#include "platform/system/FileOps.h"
#include "platform/system/Threads.h"
#include "platform/system/WorkSteps.h"

namespace kf::db {
namespace {

using namespace paradox;

struct Field {
  FieldType type;
  int size;    // bytes in the record
  int offset;  // from the start of the record
};

QString BasePath(const QString& path) {
  return path.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) ? path.left(path.size() - 3) : path;
}

class ParadoxLoader;

// Reads pieces of a file through PagedFile::readInto: pieces that follow each other come from one
// read of a large window; a jump elsewhere reads only the piece.
class WindowReader {
 public:
  explicit WindowReader(const PagedFile& file) : file_(file) {}
  // The bytes [offset, offset + size), valid until the next call; throws DbError past the end.
  const char* at(qint64 offset, qint64 size) {
    if (offset >= start_ && offset + size <= start_ + held_) return buf_.get() + (offset - start_);
    const bool onward = held_ > 0 && offset >= start_ && offset < start_ + held_ + kWindow;
    const qint64 n = std::max(size, std::min(onward ? kWindow : size, file_.length() - offset));
    if (n > capacity_) {
      buf_.reset(new char[size_t(n)]);
      capacity_ = n;
    }
    held_ = 0;
    file_.readInto(offset, buf_.get(), n);
    start_ = offset;
    held_ = n;
    return buf_.get();
  }

 private:
  static constexpr qint64 kWindow = 1 << 20;
  const PagedFile& file_;
  std::unique_ptr<char[]> buf_;
  qint64 capacity_ = 0, start_ = 0, held_ = 0;
};

// A first-level entry of the primary index: the first key of a data block, the block, its records.
struct IndexEntry {
  const char* key;
  int child, count;
};

class ParadoxTable final : public TableFile {
 public:
  explicit ParadoxTable(const QString& path);
  // The files of a table under any names, read as an open would and never written.
  struct ReadOnlyCheck {};
  ParadoxTable(const QString& db, const QString& px, const QString& mb, ReadOnlyCheck);
  // A table read from the bytes of its three files, read-only.
  ParadoxTable(const QString& path, const QByteArray& db, const QByteArray& mb, const QByteArray& px);
  QString path() const override { return dbPath_; }
  const TableSchema& schema() const override { return schema_; }
  int rowCount() const override { return rowCount_; }
  QVector<Row> readAll() override;
  void scanAll(const std::function<void(const FieldValue*)>& visit) override;
  void scanRows(int from, int to, const std::function<void(const FieldValue*)>& visit) override;
  void scanStored(int from, int to, const std::function<void(const FieldValue*)>& visit) override;
  int updateRow(int index, const Row& row) override;
  int insertRow(const Row& row) override;
  void deleteRow(int index) override;
  void empty() override;
  void beginBatch() override;
  void commitBatch() override;
  void rollbackBatch() override;
  std::unique_ptr<RowLoader> replaceRows() override;

 private:
  friend class ParadoxLoader;
  [[noreturn]] void fail(const QString& file, const QString& why) const {
    throw DbError(QStringLiteral("%1: %2").arg(file, why));
  }
  void usable() const {
    if (broken_) fail(dbPath_, QStringLiteral("the table is no longer usable after a failed write"));
  }
  void load();
  void parseHeader(const QByteArray& file);
  void walkBlocks(const QByteArray& header);
  // Calls visit(chain index, block bytes) for the data blocks [from, to) in chain order, read in runs
  // of consecutive blocks.
  template <class F>
  void forBlocks(int from, int to, F&& visit) const;
  // The rows [from, to) for scanAll and scanRows (texts in UTF-8) and scanStored (texts as stored).
  void scan(int from, int to, bool toUtf8, const std::function<void(const FieldValue*)>& visit) const;
  void checkCompanions();

  // Rows and records.
  QByteArray encode(const Row& row, QVector<QByteArray>& memos) const;
  // The same into `rec`, recordSize_ bytes already zero.
  void encodeInto(const Row& row, char* rec, QVector<QByteArray>& memos) const;
  void decodeRecord(const char* rec, WindowReader& mb, Row& out) const;
  // The bytes of a memo; `reader` reads the .mb (one per thread), nullptr reads it piece by piece.
  QByteArray memoBytes(const char* desc, int size, WindowReader* reader) const;
  void placeMemos(QByteArray& rec, const QVector<QByteArray>& memos, const char* old);
  void freeMemo(const char* desc, int size);
  void storeMemo(char* desc, int size, const QByteArray& bytes);
  quint16 nextMemoMod();

  // Space of the .mb: freed blocks (type 4) and room in sub-allocated blocks (type 3) serve the next
  // memos. Found by one walk over the block headers before the first memo change after a load.
  struct SubBlock {
    int freeEntries;
    int usedChunks;
  };
  void scanMemoSpace();
  qint64 allocMemoUnits(qint64 units);
  void freeMemoUnits(qint64 off, qint64 units);
  void setSubBlock(qint64 off, const SubBlock& sb);

  // Blocks.
  qint64 blockOffset(quint16 n) const { return headerSize_ + qint64(n - 1) * blockSize_; }
  int capacity() const { return (blockSize_ - 6) / recordSize_; }
  std::pair<int, int> locate(int pos) const;
  QByteArray block(int ci) const { return db_.read(blockOffset(chain_[ci]), blockSize_); }
  void putBlock(int ci, QByteArray& b);
  quint16 allocBlock();
  void freeBlock(quint16 n);
  void insertAt(int pos, const QByteArray& rec);
  void removeAt(int pos);
  QByteArray keyAt(int pos) const { return keys_.mid(qint64(pos) * keySize_, keySize_); }
  int keyPosition(const QByteArray& key, bool& exists, int skip = -1) const;

  // Writing.
  template <class F>
  auto change(F&& f);
  template <class F>
  auto recovering(F&& f);
  void commit();
  void writeHeader();
  void writeIndex();
  // The index blocks over `level0` (a .px's content after its header) and, in `header`, the fixed
  // part of the .px header updated for them.
  QByteArray indexBlocks(const std::vector<IndexEntry>& level0, QByteArray& header) const;
  void reloadAfterFailure();

  QString dbPath_, pxPath_, mbPath_, journalPath_;
  TableSchema schema_;
  QVector<Field> fields_;
  bool hasMemo_ = false;
  int keySize_ = 0;
  int recordSize_ = 0, headerSize_ = 0, blockSize_ = 0;
  int rowCount_ = 0;
  std::vector<quint16> chain_;  // data blocks in chain order
  std::vector<int> counts_;     // records in each of them
  std::vector<quint16> free_;   // free blocks, head first
  quint16 fileBlocks_ = 0;
  QByteArray keys_;  // key bytes of every row, in row order (keyed tables)
  PagedFile db_, px_, mb_;
  int pxHeaderSize_ = 0, pxBlockSize_ = 0;
  bool memoSpaceKnown_ = false;
  std::map<qint64, qint64> freeRuns_;     // free runs of the .mb: offset -> 4 KB units
  std::map<qint64, SubBlock> subBlocks_;  // sub-allocated blocks: offset -> their room
  std::set<std::pair<int, qint64>> roomy_;  // (free chunks, offset) of those with a free entry
  int batchDepth_ = 0;
  // The .px holds the index of chain_, counts_ and keys_ as they are: set once a commit wrote it,
  // cleared by every change of the chain or of a block's records and by each (re)opening of the .px.
  bool indexCurrent_ = false;
  bool broken_ = false;
  bool loading_ = false;  // a loader is filling the table

  // The handles of this process open on one table file share one count of the writes made through
  // any of them. A handle writes only while the count is the one it last saw (its reading of the
  // file is current): a second handle that writes after another one did is refused, rather than
  // writing over the other's rows from what it read before them.
  struct Writers {
    std::atomic<quint64> generation{0};
  };
  static std::shared_ptr<Writers> WriterOf(const QString& dbPath);
  void soleWriter() const;
  void written();
  std::shared_ptr<Writers> writers_;
  quint64 seenGeneration_ = 0;
  bool readOnly_ = false;
  // The bytes of the .mb and the .px of a table read from memory (inMemory_).
  bool inMemory_ = false;
  QByteArray memoryMb_, memoryPx_;
};

ParadoxTable::ParadoxTable(const QString& path) {
  const QString base = BasePath(path);
  dbPath_ = base + QStringLiteral(".db");
  pxPath_ = base + QStringLiteral(".px");
  mbPath_ = base + QStringLiteral(".mb");
  journalPath_ = base + QStringLiteral(".db-journal");
  if (!FileExists(dbPath_)) fail(dbPath_, QStringLiteral("the table file does not exist"));
  RecoverJournal(journalPath_);
  db_.open(dbPath_);
  load();
  writers_ = WriterOf(dbPath_);
  seenGeneration_ = writers_->generation;
}

ParadoxTable::ParadoxTable(const QString& db, const QString& px, const QString& mb, ReadOnlyCheck) {
  dbPath_ = db;
  pxPath_ = px;
  mbPath_ = mb;
  if (!FileExists(dbPath_)) fail(dbPath_, QStringLiteral("the table file does not exist"));
  db_.open(dbPath_);
  load();
  readOnly_ = true;
}

std::shared_ptr<ParadoxTable::Writers> ParadoxTable::WriterOf(const QString& dbPath) {
  static std::mutex mutex;
  static std::map<QString, std::weak_ptr<Writers>> open;
  const QString canonical = QFileInfo(dbPath).canonicalFilePath();
  const QString key = canonical.isEmpty() ? QFileInfo(dbPath).absoluteFilePath() : canonical;
  const std::lock_guard<std::mutex> hold(mutex);
  for (auto it = open.begin(); it != open.end();) it = it->second.expired() ? open.erase(it) : std::next(it);
  std::shared_ptr<Writers> w = open[key].lock();
  if (!w) {
    w = std::make_shared<Writers>();
    open[key] = w;
  }
  return w;
}

void ParadoxTable::soleWriter() const {
  if (readOnly_) fail(dbPath_, QStringLiteral("the table is only read here"));
  if (writers_ && writers_->generation.load() != seenGeneration_)
    fail(dbPath_, QStringLiteral("the table was written through another handle of this program, which is its writer: "
                                 "this handle cannot write it"));
}

void ParadoxTable::written() {
  if (writers_) seenGeneration_ = ++writers_->generation;
}

ParadoxTable::ParadoxTable(const QString& path, const QByteArray& db, const QByteArray& mb, const QByteArray& px)
    : inMemory_(true), memoryMb_(mb), memoryPx_(px) {
  const QString base = BasePath(path);
  dbPath_ = base + QStringLiteral(".db");
  pxPath_ = base + QStringLiteral(".px");
  mbPath_ = base + QStringLiteral(".mb");
  journalPath_ = base + QStringLiteral(".db-journal");
  db_.openBytes(dbPath_, db);
  load();
}

void ParadoxTable::load() {
  // The header is at most 64 KB (its size is a 16-bit field).
  const QByteArray header = db_.read(0, std::min<qint64>(db_.length(), 0x10000));
  parseHeader(header);
  db_.setLayout(headerSize_, blockSize_);
  walkBlocks(header);
  checkCompanions();
  memoSpaceKnown_ = false;
}

void ParadoxTable::parseHeader(const QByteArray& file) {
  const char* h = file.constData();
  auto bad = [&](const QString& why) { fail(dbPath_, QStringLiteral("damaged table header (%1)").arg(why)); };
  if (file.size() < hdr::kDataHeaderEnd) bad(QStringLiteral("the file is too short"));
  recordSize_ = Get16(h + hdr::kRecordSize);
  headerSize_ = Get16(h + hdr::kHeaderSize);
  const int fileType = quint8(h[hdr::kFileType]);
  const int blockKb = quint8(h[hdr::kBlockKb]);
  const int version = quint8(h[hdr::kVersion]);
  const int numFields = Get16(h + hdr::kNumFields);
  const int keyFields = Get16(h + hdr::kKeyFields);
  if (fileType != 0 && fileType != 2) bad(QStringLiteral("not a data table"));
  if (blockKb < 1 || blockKb > 32) bad(QStringLiteral("block size"));
  if (version < 3 || version > 15) bad(QStringLiteral("version"));
  blockSize_ = blockKb * 1024;
  if (recordSize_ == 0 || recordSize_ > blockSize_ - 6) bad(QStringLiteral("record size"));
  if (headerSize_ < hdr::kDataHeaderEnd || headerSize_ > file.size()) bad(QStringLiteral("header size"));
  if (numFields < 1 || numFields > 255) bad(QStringLiteral("field count"));
  const bool dataHeader = version >= 5;
  if (dataHeader ? Get32(h + hdr::kEncryption2) != 0 : Get32(h + hdr::kEncryption1) != 0)
    fail(dbPath_, QStringLiteral("the table is encrypted"));
  const int keyCount = fileType == 0 ? keyFields : 0;
  if (keyCount > numFields || (fileType == 0 && keyCount == 0)) bad(QStringLiteral("key field count"));
  const int nameArea = version >= 0x0C ? 261 : 79;
  int p = dataHeader ? hdr::kDataHeaderEnd : hdr::kFixedEnd;
  const int namesAt = p + 2 * numFields + 4 + 4 * numFields + nameArea;
  if (namesAt > headerSize_) bad(QStringLiteral("field descriptors"));
  schema_ = TableSchema();
  schema_.keyFieldCount = keyCount;
  fields_.clear();
  hasMemo_ = false;
  int offset = 0;
  int q = namesAt;
  for (int i = 0; i < numFields; ++i) {
    const quint8 type = quint8(h[p + 2 * i]);
    const int size = quint8(h[p + 2 * i + 1]);
    FieldDef f;
    if (type == kTypeAlpha && size >= 1) {
      f.type = FieldType::Alpha;
    } else if (type == kTypeNumber && size == 8) {
      f.type = FieldType::Number;
    } else if (type == kTypeMemo && size >= 11) {
      f.type = FieldType::Memo;
      hasMemo_ = true;
    } else {
      bad(QStringLiteral("field %1 has a type or size this program does not read").arg(i + 1));
    }
    f.size = size;
    const char* end = static_cast<const char*>(std::memchr(h + q, 0, size_t(headerSize_ - q)));
    if (!end) bad(QStringLiteral("field names"));
    f.name = DecodeCp1252(h + q, int(end - (h + q)));
    q = int(end - h) + 1;
    if (f.type == FieldType::Memo && i < keyCount) bad(QStringLiteral("memo key"));
    fields_.append({f.type, size, offset});
    offset += size;
    schema_.fields.append(f);
  }
  if (offset != recordSize_) bad(QStringLiteral("the field sizes do not add up to the record size"));
  keySize_ = 0;
  for (int i = 0; i < keyCount; ++i) keySize_ += fields_[i].size;
}

void ParadoxTable::walkBlocks(const QByteArray& header) {
  const char* h = header.constData();
  auto bad = [&](const QString& why) { fail(dbPath_, QStringLiteral("damaged table (%1)").arg(why)); };
  fileBlocks_ = Get16(h + hdr::kFileBlocks);
  const qint64 numRecords = Get32(h + hdr::kNumRecords);
  if (headerSize_ + qint64(fileBlocks_) * blockSize_ > db_.length())
    bad(QStringLiteral("the file is shorter than its %1 blocks").arg(fileBlocks_));
  chain_.clear();
  counts_.clear();
  free_.clear();
  keys_.clear();
  // One pass over the blocks in file order keeps each one's link, record count and keys; the chain
  // is then followed in memory.
  const int cap = capacity();
  std::vector<quint16> next(size_t(fileBlocks_) + 1, 0);
  std::vector<int> adds(size_t(fileBlocks_) + 1, 0);
  QByteArray blockKeys;
  if (keySize_ > 0) blockKeys.resize(qint64(fileBlocks_ + 1) * cap * keySize_);
  {
    // A large file is read in parts side by side, each part filling the entries of its own blocks
    // (a failed read of any part fails the load as a failed read of the whole file does).
    // A run of blocks of 1 MB at most, no more than the file holds.
    const int run = std::max(1, std::min<int>((1 << 20) / blockSize_, fileBlocks_));
    const int parts = int(std::clamp<qint64>(qint64(fileBlocks_) * blockSize_ / (2 << 20), 1, 4));  // 2 MB each at least
    char* keysOut = keySize_ > 0 ? blockKeys.data() : nullptr;
    ForkJoin(parts, [&](int part) {
      const int from = 1 + int(qint64(fileBlocks_) * part / parts);
      const int to = 1 + int(qint64(fileBlocks_) * (part + 1) / parts);
      std::unique_ptr<char[]> buf(new char[size_t(run) * size_t(blockSize_)]);
      for (int first = from; first < to; first += run) {
        const int n = std::min(run, to - first);
        db_.readInto(blockOffset(quint16(first)), buf.get(), qint64(n) * blockSize_);
        for (int k = 0; k < n; ++k) {
          const char* b = buf.get() + qint64(k) * blockSize_;
          const int block = first + k;
          next[size_t(block)] = Get16(b);
          const int add = qint16(Get16(b + 4));
          adds[size_t(block)] = add;
          if (keysOut && add >= 0 && add <= blockSize_ - 6 - recordSize_ && add % recordSize_ == 0)
            for (int r = 0; r <= add / recordSize_; ++r)
              std::memcpy(keysOut + (qint64(block) * cap + r) * keySize_, b + 6 + r * recordSize_, size_t(keySize_));
        }
      }
    });
  }
  std::vector<char> seen(size_t(fileBlocks_) + 1, 0);
  if (keySize_ > 0) keys_.reserve(std::min<qint64>(numRecords, qint64(fileBlocks_) * cap) * keySize_);
  qint64 total = 0;
  for (quint16 n = Get16(h + hdr::kFirstBlock); n != 0;) {
    if (n > fileBlocks_ || seen[n]) bad(QStringLiteral("block chain"));
    seen[n] = 1;
    const int add = adds[n];
    if (add < -recordSize_ || add > blockSize_ - 6 - recordSize_ || add % recordSize_ != 0)
      bad(QStringLiteral("record count of block %1").arg(n));
    const int count = add / recordSize_ + 1;
    chain_.push_back(n);
    counts_.push_back(count);
    total += count;
    if (keySize_ > 0 && count > 0) keys_.append(blockKeys.constData() + qint64(n) * cap * keySize_, qint64(count) * keySize_);
    n = next[n];
  }
  if (total != numRecords)
    bad(QStringLiteral("the header counts %1 records, the blocks hold %2").arg(numRecords).arg(total));
  for (quint16 n = Get16(h + hdr::kFirstFreeBlock); n != 0;) {
    if (n > fileBlocks_ || seen[n]) bad(QStringLiteral("free block list"));
    seen[n] = 1;
    free_.push_back(n);
    n = next[n];
  }
  rowCount_ = int(total);
  for (int i = 1; keySize_ > 0 && i < rowCount_; ++i)
    if (std::memcmp(keys_.constData() + qint64(i - 1) * keySize_, keys_.constData() + qint64(i) * keySize_,
                    size_t(keySize_)) >= 0)
      bad(QStringLiteral("keys out of order"));
}

template <class F>
void ParadoxTable::forBlocks(int from, int to, F&& visit) const {
  const int maxRun = std::max(1, std::min((1 << 20) / blockSize_, to - from));
  std::unique_ptr<char[]> buf(new char[size_t(maxRun) * size_t(blockSize_)]);
  for (int ci = from; ci < to;) {
    int run = 1;
    while (ci + run < to && run < maxRun && chain_[size_t(ci + run)] == chain_[size_t(ci)] + run) ++run;
    db_.readInto(blockOffset(chain_[size_t(ci)]), buf.get(), qint64(run) * blockSize_);
    for (int k = 0; k < run; ++k) visit(ci + k, buf.get() + qint64(k) * blockSize_);
    ci += run;
  }
}

void ParadoxTable::checkCompanions() {
  indexCurrent_ = false;
  px_.close();
  mb_.close();
  if (schema_.keyFieldCount > 0) {
    if (inMemory_) px_.openBytes(pxPath_, memoryPx_);
    else px_.open(pxPath_);
    const QByteArray h = px_.read(0, std::min<qint64>(px_.length(), hdr::kFixedEnd));
    if (h.size() < hdr::kFixedEnd || quint8(h[hdr::kFileType]) != 1 ||
        Get16(h.constData() + hdr::kNumFields) != schema_.keyFieldCount ||
        Get16(h.constData() + hdr::kRecordSize) != keySize_ + 6 || quint8(h[hdr::kBlockKb]) < 1 ||
        quint8(h[hdr::kBlockKb]) > 32 || Get16(h.constData() + hdr::kHeaderSize) < hdr::kFixedEnd ||
        Get16(h.constData() + hdr::kHeaderSize) > px_.length())
      fail(pxPath_, QStringLiteral("damaged or foreign primary index"));
    pxHeaderSize_ = Get16(h.constData() + hdr::kHeaderSize);
    pxBlockSize_ = quint8(h[hdr::kBlockKb]) * 1024;
    px_.setLayout(pxHeaderSize_, pxBlockSize_);
  }
  if (hasMemo_) {
    if (inMemory_) mb_.openBytes(mbPath_, memoryMb_);
    else mb_.open(mbPath_);
    mb_.setLayout(kMbBlock, kMbBlock);
    if (mb_.length() < kMbBlock) fail(mbPath_, QStringLiteral("damaged memo file (too short)"));
    const QByteArray h = mb_.read(0, 3);
    if (h[0] != 0) fail(mbPath_, QStringLiteral("damaged memo file (header)"));
  }
}

// ---- rows ----

QByteArray ParadoxTable::encode(const Row& row, QVector<QByteArray>& memos) const {
  QByteArray rec(recordSize_, '\0');
  encodeInto(row, rec.data(), memos);
  return rec;
}

// The longest text of a memo: its largest block, less the block's header.
constexpr qint64 kMemoTextMax = 0xFFFF * qint64(kMbBlock) - 9;

// A text's bytes straight into a record's field or a memo's bytes when every character has its byte
// and the text fits; false sends the text through the general path, which names what is wrong.
static bool PutAlphaFast(const QString& text, char* out, int size) {
  const qsizetype n = text.size();
  if (n > size) return false;
  const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
  for (qsizetype k = 0; k < n; ++k) {
    const char16_t c = p[k];
    if (c - 1u < 0x7Fu || (c >= 0xA0 && c <= 0xFF)) {
      out[k] = char(c);
      continue;
    }
    const int b = c == 0 ? -1 : Cp1252ByteOf(c);
    if (b < 0) return false;
    out[k] = char(b);
  }
  return true;
}

void ParadoxTable::encodeInto(const Row& row, char* rec, QVector<QByteArray>& memos) const {
  if (row.size() != fields_.size())
    fail(dbPath_, QStringLiteral("a row of %1 values for %2 fields").arg(row.size()).arg(fields_.size()));
  if (memos.size() != fields_.size())
    memos.fill(QByteArray(), fields_.size());
  else if (hasMemo_)
    for (QByteArray& m : memos)
      if (!m.isEmpty()) m.resize(0);  // its room is kept for the next row's memo
  for (int i = 0; i < fields_.size(); ++i) {
    const Field& f = fields_[i];
    const QVariant& v = row[i];
    const QString& name = schema_.fields[i].name;
    if (!v.isValid()) continue;
    // A text or a whole number is never null; the variant is asked only of other types.
    const int type = v.userType();
    if (type != QMetaType::QString && type != QMetaType::LongLong && v.isNull()) continue;
    if (f.type == FieldType::Number) {
      bool ok = type == QMetaType::LongLong;
      const qint64 n = ok ? *static_cast<const qint64*>(v.constData()) : v.toLongLong(&ok);
      if (!ok) {
        const QString t = v.toString();
        if (type == QMetaType::QString && t.isEmpty()) continue;
        fail(dbPath_, QStringLiteral("field %1 takes a whole number, not \"%2\"").arg(name, t));
      }
      if (type == QMetaType::Double && std::floor(v.toDouble()) != v.toDouble())
        fail(dbPath_, QStringLiteral("field %1 takes a whole number, not %2").arg(name).arg(v.toDouble()));
      if (n > kMaxWholeNumber || n < -kMaxWholeNumber)
        fail(dbPath_, QStringLiteral("field %1: the number %2 is too large").arg(name).arg(n));
      PutNumber(rec + f.offset, double(n));
      continue;
    }
    QString converted;
    const QString& text = type == QMetaType::QString ? *static_cast<const QString*>(v.constData()) : (converted = v.toString());
    if (text.isEmpty()) continue;
    if (f.type == FieldType::Alpha && PutAlphaFast(text, rec + f.offset, f.size)) continue;
    if (f.type == FieldType::Memo && text.size() <= kMemoTextMax) {
      QByteArray& m = memos[i];
      m.resize(text.size());
      if (PutAlphaFast(text, m.data(), int(m.size()))) continue;
    }
    QString bad;
    const QByteArray bytes = EncodeCp1252(text, &bad);
    if (!bad.isEmpty())
      fail(dbPath_, QStringLiteral("field %1 holds a character outside Windows-1252 (\"%2\")").arg(name, bad));
    if (f.type == FieldType::Alpha) {
      if (bytes.size() > f.size)
        fail(dbPath_, QStringLiteral("field %1 holds %2 characters, more than its %3")
                          .arg(name)
                          .arg(bytes.size())
                          .arg(f.size));
      if (bytes.contains('\0')) fail(dbPath_, QStringLiteral("field %1 holds a NUL character").arg(name));
      std::memcpy(rec + f.offset, bytes.constData(), size_t(bytes.size()));
    } else {
      if (bytes.size() > kMemoTextMax)
        fail(dbPath_, QStringLiteral("field %1: the text is too long").arg(name));
      memos[i] = bytes;
    }
  }
}

QByteArray ParadoxTable::memoBytes(const char* desc, int size, WindowReader* reader) const {
  const int leader = size - kMemoTail;
  const char* t = desc + leader;
  const quint32 length = Get32(t + 4);
  if (length == 0) return {};
  if (length <= quint32(leader)) return QByteArray(desc, int(length));
  const quint32 word = Get32(t);
  const qint64 off = word & ~0xFFu;
  const int idx = int(word & 0xFF);
  const qint64 mbLen = mb_.length();
  auto bad = [&](const QString& why) {
    fail(mbPath_, QStringLiteral("damaged memo of %1 (%2)").arg(QFileInfo(dbPath_).fileName(), why));
  };
  if (!mb_.isOpen()) bad(QStringLiteral("no memo file"));
  if (off == 0 || off % kMbBlock != 0 || off + kMbBlock > mbLen)
    bad(QStringLiteral("a memo points past the end of the file"));
  auto bytesAt = [&](qint64 at, qint64 n) {
    return reader ? QByteArray(reader->at(at, n), n) : mb_.read(at, n);
  };
  const QByteArray head = bytesAt(off, 12);
  const int type = quint8(head[0]);
  if (type == 2) {
    const qint64 units = Get16(head.constData() + 1);
    if (idx != 0xFF || Get32(head.constData() + 3) != length || qint64(length) + 9 > units * kMbBlock ||
        off + qint64(length) + 9 > mbLen)
      bad(QStringLiteral("large memo block"));
    return bytesAt(off + 9, length);
  }
  if (type == 3) {
    if (idx >= kSubEntries) bad(QStringLiteral("memo entry number"));
    const QByteArray e = bytesAt(off + 12 + 5 * idx, 5);
    const int start = quint8(e[0]), chunks = quint8(e[1]), last = quint8(e[4]);
    if (start < kFirstChunk || chunks < 1 || last < 1 || last > 16 || quint32((chunks - 1) * 16 + last) != length ||
        start * 16 + qint64(length) > kMbBlock)
      bad(QStringLiteral("small memo entry"));
    return bytesAt(off + start * 16, length);
  }
  bad(QStringLiteral("a memo points into a block that holds no memo"));
  return {};
}

void ParadoxTable::decodeRecord(const char* rec, WindowReader& mb, Row& out) const {
  out.resize(fields_.size());
  for (int i = 0; i < fields_.size(); ++i) {
    const Field& f = fields_[i];
    const char* p = rec + f.offset;
    if (f.type == FieldType::Number) {
      double d;
      if (!GetNumber(p, d)) continue;
      if (!(std::floor(d) == d) || d > double(kMaxWholeNumber) || d < -double(kMaxWholeNumber))
        fail(dbPath_, QStringLiteral("field %1 holds %2, not a whole number").arg(schema_.fields[i].name).arg(d));
      out[i] = QVariant(qint64(d));
      continue;
    }
    QByteArray memo;
    int n;
    if (f.type == FieldType::Alpha) {
      const void* z = std::memchr(p, 0, size_t(f.size));
      n = z ? int(static_cast<const char*>(z) - p) : f.size;
    } else {
      memo = memoBytes(p, f.size, &mb);
      p = memo.constData();
      n = int(memo.size());
    }
    if (n == 0) continue;
    bool ascii = true;
    for (int k = 0; k < n && ascii; ++k) ascii = quint8(p[k]) < 0x80;
    out[i] = QVariant(ascii ? QString::fromLatin1(p, n) : DecodeCp1252(p, n));
  }
}

QVector<Row> ParadoxTable::readAll() {
  usable();
  QVector<Row> rows(rowCount_);
  // Blocks are decoded in parallel: each thread reads and fills its own range of rows.
  const int threads = WorkerThreads(8);
  const int blocks = int(chain_.size());
  std::vector<int> startRow(size_t(blocks) + 1, 0);
  for (int i = 0; i < blocks; ++i) startRow[i + 1] = startRow[i] + counts_[i];
  auto work = [&](int t) {
    WindowReader mb(mb_);
    forBlocks(blocks * t / threads, blocks * (t + 1) / threads, [&](int ci, const char* block) {
      const char* b = block + 6;
      for (int r = 0; r < counts_[ci]; ++r) decodeRecord(b + r * recordSize_, mb, rows[startRow[ci] + r]);
    });
  };
  // Whatever a range throws (a damaged block, no memory) comes back here once all have ended.
  if (rowCount_ < 5000 || threads == 1) {
    for (int t = 0; t < threads; ++t) work(t);
  } else {
    ForkJoin(threads, work);
  }
  return rows;
}

// UTF-8 of each Windows-1252 byte: the text of a field is converted in one pass, no QString between.
struct Utf8Of {
  char bytes[256][3];
  quint8 size[256];
  Utf8Of() {
    for (int b = 0; b < 256; ++b) {
      const char c = char(b);
      const QByteArray u = DecodeCp1252(&c, 1).toUtf8();
      size[b] = quint8(u.size());
      std::memcpy(bytes[b], u.constData(), size_t(u.size()));
    }
  }
};

void ParadoxTable::scanAll(const std::function<void(const FieldValue*)>& visit) { scan(0, rowCount_, true, visit); }

void ParadoxTable::scanRows(int from, int to, const std::function<void(const FieldValue*)>& visit) {
  scan(from, to, true, visit);
}

void ParadoxTable::scanStored(int from, int to, const std::function<void(const FieldValue*)>& visit) {
  scan(from, to, false, visit);
}

void ParadoxTable::scan(int from, int to, bool toUtf8, const std::function<void(const FieldValue*)>& visit) const {
  usable();
  static const Utf8Of utf8;
  from = std::max(from, 0);
  to = std::min(to, rowCount_);
  if (from >= to) return;
  // The block that holds row `from`, and that row's place in it.
  int first = 0, skip = from;
  while (first < int(chain_.size()) && skip >= counts_[size_t(first)]) skip -= counts_[size_t(first++)];
  int left = to - from;
  // One past the block that holds row `to - 1`.
  int last = first;
  for (int k = skip + left; last < int(chain_.size()) && k > 0;) k -= counts_[size_t(last++)];
  WindowReader mb(mb_);
  const int n = int(fields_.size());
  std::vector<FieldValue> values(static_cast<size_t>(n));
  std::vector<std::string> texts(static_cast<size_t>(n));
  std::vector<QByteArray> memos(static_cast<size_t>(n));  // by field: the stored bytes point into them
  forBlocks(first, last, [&](int ci, const char* block) {
    const char* b = block + 6;
    for (int r = ci == first ? skip : 0; r < counts_[ci] && left > 0; ++r, --left) {
      const char* rec = b + r * recordSize_;
      for (int i = 0; i < n; ++i) {
        const Field& f = fields_[i];
        FieldValue& v = values[size_t(i)];
        v = FieldValue();
        const char* p = rec + f.offset;
        if (f.type == FieldType::Number) {
          double d;
          if (!GetNumber(p, d)) continue;
          if (!(std::floor(d) == d) || d > double(kMaxWholeNumber) || d < -double(kMaxWholeNumber))
            fail(dbPath_,
                 QStringLiteral("field %1 holds %2, not a whole number").arg(schema_.fields[i].name).arg(d));
          v.kind = FieldValue::Integer;
          v.integer = qint64(d);
          continue;
        }
        int len;
        if (f.type == FieldType::Alpha) {
          const void* z = std::memchr(p, 0, size_t(f.size));
          len = z ? int(static_cast<const char*>(z) - p) : f.size;
        } else {
          QByteArray& memo = memos[size_t(i)];
          memo = memoBytes(p, f.size, &mb);
          p = memo.constData();
          len = int(memo.size());
        }
        if (len == 0) continue;
        v.kind = FieldValue::Text;
        if (!toUtf8) {
          // The stored bytes, valid while the block (or the memo) is.
          v.text = p;
          v.size = len;
          continue;
        }
        std::string& t = texts[size_t(i)];
        if (t.size() < size_t(len) * 3) t.resize(size_t(len) * 3);  // room only grows: no clearing per row
        char* o = t.data();
        for (int k = 0; k < len;) {
          // A run of ASCII bytes is copied as it is (tested eight bytes at a time), then one other byte
          // becomes its UTF-8 sequence.
          int run = k;
          for (quint64 w; run + 8 <= len; run += 8) {
            std::memcpy(&w, p + run, 8);
            if (w & 0x8080808080808080ull) break;
          }
          while (run < len && quint8(p[run]) < 0x80) ++run;
          std::memcpy(o, p + k, size_t(run - k));
          o += run - k;
          k = run;
          if (k < len) {
            const quint8 c = quint8(p[k++]);
            std::memcpy(o, utf8.bytes[c], utf8.size[c]);
            o += utf8.size[c];
          }
        }
        v.text = t.data();
        v.size = int(o - t.data());
      }
      visit(values.data());
    }
  });
}

// ---- memos ----

quint16 ParadoxTable::nextMemoMod() {
  QByteArray h = mb_.read(0, 5);
  quint16 mod = quint16(Get16(h.constData() + 3) + 1);
  if (mod == 0) mod = 1;
  Set16(h.data() + 3, mod);
  mb_.write(0, h);
  return mod;
}


void ParadoxTable::scanMemoSpace() {
  if (memoSpaceKnown_) return;
  memoSpaceKnown_ = true;
  freeRuns_.clear();
  subBlocks_.clear();
  roomy_.clear();
  const qint64 len = mb_.length();
  bool understood = true;
  for (qint64 off = kMbBlock; off < len && understood;) {
    const QByteArray h = mb_.read(off, std::min<qint64>(len - off, 12 + 5 * kSubEntries));
    const int type = quint8(h[0]);
    const qint64 units = h.size() >= 3 ? Get16(h.constData() + 1) : 0;
    // A last large blob may end without padding (pxlib writes it so); anything else must fit.
    if (units == 0 || (off + units * kMbBlock > len && type != 2)) {
      understood = false;
    } else if (type == 3) {
      if (units != 1 || h.size() < 12 + 5 * kSubEntries) {
        understood = false;
        break;
      }
      SubBlock sb{0, 0};
      for (int e = 0; e < kSubEntries; ++e) {
        const char* en = h.constData() + 12 + 5 * e;
        if (quint8(en[0]) == 0)
          ++sb.freeEntries;
        else
          sb.usedChunks += quint8(en[1]);
      }
      setSubBlock(off, sb);
    } else if (type == 4) {
      freeRuns_[off] = units;
    } else if (type != 2) {
      understood = false;
    }
    off += units * kMbBlock;
  }
  if (!understood) {
    // A layout this writer does not know: nothing of it is reused, new memos go to the end.
    freeRuns_.clear();
    subBlocks_.clear();
    roomy_.clear();
  }
}

// Records the room of a sub-allocated block; one that has lost its last memo is not kept.
void ParadoxTable::setSubBlock(qint64 off, const SubBlock& sb) {
  auto it = subBlocks_.find(off);
  if (it != subBlocks_.end()) {
    roomy_.erase({kBlockChunks - kFirstChunk - it->second.usedChunks, off});
    subBlocks_.erase(it);
  }
  if (sb.freeEntries == kSubEntries) return;
  subBlocks_[off] = sb;
  if (sb.freeEntries > 0) roomy_.insert({kBlockChunks - kFirstChunk - sb.usedChunks, off});
}

// Offset of a run of `units` blocks for a new memo: the first free run that is long enough (the rest
// of it stays free), otherwise the end of the file.
qint64 ParadoxTable::allocMemoUnits(qint64 units) {
  const qint64 end = (mb_.length() + kMbBlock - 1) / kMbBlock * kMbBlock;
  for (auto it = freeRuns_.begin(); it != freeRuns_.end(); ++it) {
    const qint64 off = it->first, have = it->second;
    if (have < units && off + have * kMbBlock < end) continue;
    freeRuns_.erase(it);
    if (have > units) {
      const qint64 rest = off + units * kMbBlock;
      freeRuns_[rest] = have - units;
      QByteArray h(3, '\0');
      h[0] = 4;
      Set16(h.data() + 1, quint16(have - units));
      mb_.write(rest, h);
    }
    return off;
  }
  return end;
}

// Marks a run free, merged with free neighbours; a free run at the end of the file is cut off.
void ParadoxTable::freeMemoUnits(qint64 off, qint64 units) {
  auto next = freeRuns_.find(off + units * kMbBlock);
  if (next != freeRuns_.end() && units + next->second <= kMaxUnits) {
    units += next->second;
    freeRuns_.erase(next);
  }
  auto after = freeRuns_.lower_bound(off);
  if (after != freeRuns_.begin()) {
    auto prev = std::prev(after);
    if (prev->first + prev->second * kMbBlock == off && prev->second + units <= kMaxUnits) {
      off = prev->first;
      units += prev->second;
      freeRuns_.erase(prev);
    }
  }
  if (off + units * kMbBlock >= mb_.length()) {
    mb_.truncate(off);
    return;
  }
  freeRuns_[off] = units;
  QByteArray h(3, '\0');
  h[0] = 4;
  Set16(h.data() + 1, quint16(units));
  mb_.write(off, h);
}

void ParadoxTable::storeMemo(char* desc, int size, const QByteArray& bytes) {
  const int leader = size - kMemoTail;
  std::memset(desc, 0, size_t(size));
  std::memcpy(desc, bytes.constData(), size_t(std::min<qint64>(leader, bytes.size())));
  Set32(desc + leader + 4, quint32(bytes.size()));
  if (bytes.size() <= leader) return;
  scanMemoSpace();
  const quint16 mod = nextMemoMod();
  quint32 word;
  if (bytes.size() > kSmallBlobMax) {
    const qint64 units = (bytes.size() + 9 + kMbBlock - 1) / kMbBlock;
    const qint64 at = allocMemoUnits(units);
    QByteArray blk(units * kMbBlock, '\0');
    blk[0] = 2;
    Set16(blk.data() + 1, quint16(units));
    Set32(blk.data() + 3, quint32(bytes.size()));
    Set16(blk.data() + 7, mod);
    std::memcpy(blk.data() + 9, bytes.constData(), size_t(bytes.size()));
    mb_.write(at, blk);
    word = quint32(at) | 0xFF;
  } else {
    const int chunks = int((bytes.size() + 15) / 16);
    // The block with the least room that still takes the memo.
    const auto roomy = roomy_.lower_bound({chunks, 0});
    qint64 at = roomy == roomy_.end() ? 0 : roomy->second;
    SubBlock sb{kSubEntries, 0};
    QByteArray blk;
    int entry = -1, start = kFirstChunk;
    if (at) {
      sb = subBlocks_[at];
      blk = mb_.read(at, kMbBlock);
      std::vector<std::pair<int, int>> live;  // (first chunk, entry)
      for (int e = kSubEntries - 1; e >= 0; --e) {
        const char* en = blk.constData() + 12 + 5 * e;
        if (quint8(en[0]) == 0) {
          if (entry < 0) entry = e;
        } else {
          live.push_back({quint8(en[0]), e});
          start = std::max(start, quint8(en[0]) + quint8(en[1]));
        }
      }
      if (start + chunks > kBlockChunks) {
        // Room enough, but not in one piece: the live memos move down to the start of the data area.
        // Records name an entry, not a place in the block, so none of them changes.
        std::sort(live.begin(), live.end());
        start = kFirstChunk;
        for (const auto& [first, e] : live) {
          char* en = blk.data() + 12 + 5 * e;
          const int n = quint8(en[1]);
          std::memmove(blk.data() + start * 16, blk.constData() + first * 16, size_t(n * 16));
          en[0] = char(start);
          start += n;
        }
      }
    } else {
      at = allocMemoUnits(1);
      blk = QByteArray(kMbBlock, '\0');
      blk[0] = 3;
      Set16(blk.data() + 1, 1);
      entry = kSubEntries - 1;
    }
    if (entry < 0 || start + chunks > kBlockChunks) fail(mbPath_, QStringLiteral("damaged memo file (a sub-allocated block)"));
    --sb.freeEntries;
    sb.usedChunks += chunks;
    setSubBlock(at, sb);
    char* en = blk.data() + 12 + 5 * entry;
    en[0] = char(start);
    en[1] = char(chunks);
    Set16(en + 2, mod);
    en[4] = char(bytes.size() - (chunks - 1) * 16);
    std::memcpy(blk.data() + start * 16, bytes.constData(), size_t(bytes.size()));
    mb_.write(at, blk);
    word = quint32(at) | quint32(entry);
  }
  Set32(desc + leader, word);
  Set16(desc + leader + 8, mod);
}

// Releases the .mb space of a memo; a pointer that does not lead to a memo is left alone.
void ParadoxTable::freeMemo(const char* desc, int size) {
  const int leader = size - kMemoTail;
  const quint32 length = Get32(desc + leader + 4);
  if (length <= quint32(leader) || !mb_.isOpen()) return;
  const quint32 word = Get32(desc + leader);
  const qint64 off = word & ~0xFFu;
  const int idx = int(word & 0xFF);
  if (off == 0 || off % kMbBlock != 0 || off + kMbBlock > mb_.length()) return;
  scanMemoSpace();
  const QByteArray head = mb_.read(off, 12 + 5 * kSubEntries);
  const qint64 units = Get16(head.constData() + 1);
  if (head[0] == 2 && idx == 0xFF && Get32(head.constData() + 3) == length && units >= 1) {
    freeMemoUnits(off, units);
  } else if (head[0] == 3 && idx < kSubEntries) {
    const char* en = head.constData() + 12 + 5 * idx;
    if (quint8(en[0]) == 0) return;
    const int chunks = quint8(en[1]);
    mb_.write(off + 12 + 5 * idx, QByteArray(5, '\0'));
    auto it = subBlocks_.find(off);
    if (it == subBlocks_.end()) return;
    SubBlock sb = it->second;
    ++sb.freeEntries;
    sb.usedChunks -= chunks;
    setSubBlock(off, sb);
    if (sb.freeEntries == kSubEntries) freeMemoUnits(off, 1);
  }
}

// Stores the memos of a new record; a memo equal to the old record's keeps its place in the .mb.
void ParadoxTable::placeMemos(QByteArray& rec, const QVector<QByteArray>& memos, const char* old) {
  for (int i = 0; i < fields_.size(); ++i) {
    const Field& f = fields_[i];
    if (f.type != FieldType::Memo) continue;
    char* desc = rec.data() + f.offset;
    if (old) {
      const char* od = old + f.offset;
      bool same = false;
      try {
        same = memoBytes(od, f.size, nullptr) == memos[i];
      } catch (const DbError&) {
      }
      if (same) {
        std::memcpy(desc, od, size_t(f.size));
        continue;
      }
      freeMemo(od, f.size);
    }
    if (!memos[i].isEmpty()) storeMemo(desc, f.size, memos[i]);
  }
}

// ---- blocks ----

std::pair<int, int> ParadoxTable::locate(int pos) const {
  for (int ci = 0; ci < int(counts_.size()); ++ci) {
    if (pos < counts_[ci]) return {ci, pos};
    pos -= counts_[ci];
  }
  return {-1, -1};
}

// Writes a block with its header (links from the chain, record count).
void ParadoxTable::putBlock(int ci, QByteArray& b) {
  Set16(b.data(), ci + 1 < int(chain_.size()) ? chain_[ci + 1] : 0);
  Set16(b.data() + 2, ci > 0 ? chain_[ci - 1] : 0);
  Set16(b.data() + 4, quint16(qint16((counts_[ci] - 1) * recordSize_)));
  db_.write(blockOffset(chain_[ci]), b);
}

quint16 ParadoxTable::allocBlock() {
  if (!free_.empty()) {
    const quint16 n = free_.front();
    free_.erase(free_.begin());
    return n;
  }
  if (fileBlocks_ == 0xFFFF) fail(dbPath_, QStringLiteral("the table is full"));
  ++fileBlocks_;
  db_.write(blockOffset(fileBlocks_), QByteArray(blockSize_, '\0'));
  return fileBlocks_;
}

void ParadoxTable::freeBlock(quint16 n) {
  free_.insert(free_.begin(), n);
  QByteArray b(blockSize_, '\0');
  Set16(b.data(), free_.size() > 1 ? free_[1] : 0);
  Set16(b.data() + 4, quint16(qint16(-recordSize_)));
  db_.write(blockOffset(n), b);
}

void ParadoxTable::insertAt(int pos, const QByteArray& rec) {
  indexCurrent_ = false;
  if (chain_.empty()) {
    chain_.push_back(allocBlock());
    counts_.push_back(0);
  }
  int ci, slot;
  if (pos >= rowCount_) {
    ci = int(chain_.size()) - 1;
    slot = counts_[ci];
  } else {
    std::tie(ci, slot) = locate(pos);
    if (slot == 0 && ci > 0 && counts_[ci - 1] < capacity()) slot = counts_[--ci];
  }
  QByteArray b = block(ci);
  if (counts_[ci] == capacity()) {
    // Full: a record at the very end opens a new last block, otherwise the block splits in two.
    const int orig = ci;
    const bool atEnd = ci == int(chain_.size()) - 1 && slot == counts_[ci];
    const int keep = atEnd ? counts_[ci] : counts_[ci] / 2;
    const int moved = counts_[ci] - keep;
    const quint16 nb = allocBlock();
    QByteArray other(blockSize_, '\0');
    std::memcpy(other.data() + 6, b.constData() + 6 + keep * recordSize_, size_t(moved * recordSize_));
    chain_.insert(chain_.begin() + ci + 1, nb);
    counts_.insert(counts_.begin() + ci + 1, moved);
    counts_[ci] = keep;
    if (slot > keep || (atEnd && slot == keep)) {
      putBlock(ci, b);
      b = other;
      slot -= keep;
      ++ci;
    } else {
      putBlock(ci + 1, other);
    }
    // The block after the new one links back to it.
    if (orig + 2 < int(chain_.size())) {
      QByteArray after = block(orig + 2);
      putBlock(orig + 2, after);
    }
  }
  char* d = b.data() + 6;
  std::memmove(d + (slot + 1) * recordSize_, d + slot * recordSize_, size_t((counts_[ci] - slot) * recordSize_));
  std::memcpy(d + slot * recordSize_, rec.constData(), size_t(recordSize_));
  ++counts_[ci];
  putBlock(ci, b);
  if (keySize_ > 0) keys_.insert(qint64(pos) * keySize_, rec.constData(), keySize_);
  ++rowCount_;
}

void ParadoxTable::removeAt(int pos) {
  indexCurrent_ = false;
  auto [ci, slot] = locate(pos);
  QByteArray b = block(ci);
  char* d = b.data() + 6;
  std::memmove(d + slot * recordSize_, d + (slot + 1) * recordSize_, size_t((counts_[ci] - slot - 1) * recordSize_));
  --counts_[ci];
  if (keySize_ > 0) keys_.remove(qint64(pos) * keySize_, keySize_);
  --rowCount_;
  if (counts_[ci] > 0) {
    putBlock(ci, b);
    return;
  }
  if (chain_.size() == 1) {
    freeBlock(chain_[0]);
    chain_.clear();
    counts_.clear();
    return;
  }
  if (ci == 0) {
    // The first block is kept: it takes over its successor's records, and the successor is freed.
    const QByteArray next = block(1);
    counts_[0] = counts_[1];
    std::memcpy(b.data() + 6, next.constData() + 6, size_t(counts_[0] * recordSize_));
    const quint16 gone = chain_[1];
    chain_.erase(chain_.begin() + 1);
    counts_.erase(counts_.begin() + 1);
    freeBlock(gone);
    putBlock(0, b);
    if (chain_.size() > 1) {
      QByteArray after = block(1);
      putBlock(1, after);
    }
    return;
  }
  const quint16 gone = chain_[ci];
  chain_.erase(chain_.begin() + ci);
  counts_.erase(counts_.begin() + ci);
  freeBlock(gone);
  QByteArray before = block(ci - 1);
  putBlock(ci - 1, before);
  if (ci < int(chain_.size())) {
    QByteArray after = block(ci);
    putBlock(ci, after);
  }
}

int ParadoxTable::keyPosition(const QByteArray& key, bool& exists, int skip) const {
  int lo = 0, hi = rowCount_;
  const char* keys = keys_.constData();
  auto at = [&](int i) { return keys + qint64(i) * keySize_; };
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (std::memcmp(at(mid), key.constData(), size_t(keySize_)) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  exists = false;
  for (int i = lo; i < rowCount_ && std::memcmp(at(i), key.constData(), size_t(keySize_)) == 0; ++i)
    if (i != skip) exists = true;
  return lo;
}

// ---- writing ----

template <class F>
auto ParadoxTable::change(F&& f) {
  usable();
  if (loading_) fail(dbPath_, QStringLiteral("the table is being filled"));
  soleWriter();
  return recovering([&] {
    auto result = f();
    if (batchDepth_ == 0) commit();
    return result;
  });
}

// Runs a change; when it fails the pending writes are dropped and the table is read again from the
// files, which the journal left as they were. After a simulated crash the object stays unusable.
template <class F>
auto ParadoxTable::recovering(F&& f) {
  try {
    return f();
  } catch (const SimulatedCrash&) {
    broken_ = true;
    throw;
  } catch (...) {
    reloadAfterFailure();
    throw;
  }
}

void ParadoxTable::reloadAfterFailure() {
  db_.discard();
  px_.discard();
  mb_.discard();
  batchDepth_ = 0;
  try {
    load();
  } catch (const DbError&) {
    broken_ = true;
  }
}

void ParadoxTable::writeHeader() {
  QByteArray h = db_.read(0, hdr::kFixedEnd);
  Set32(h.data() + hdr::kNumRecords, quint32(rowCount_));
  Set16(h.data() + hdr::kUsedBlocks, fileBlocks_);
  Set16(h.data() + hdr::kFileBlocks, fileBlocks_);
  Set16(h.data() + hdr::kFirstBlock, chain_.empty() ? 0 : chain_.front());
  Set16(h.data() + hdr::kLastBlock, chain_.empty() ? 0 : chain_.back());
  Set16(h.data() + hdr::kMaxBlocks, fileBlocks_);
  Set16(h.data() + hdr::kFirstFreeBlock, free_.empty() ? 0 : free_.front());
  db_.write(0, h);
}

// Rebuilds the primary index from the chain: one level-1 entry per data block, upper levels until a
// single root, which is block 1. Only the index blocks whose bytes change are written; a commit that
// changed no key, block or count (a row rewritten in place) leaves the index as the last one wrote it.
void ParadoxTable::writeIndex() {
  if (!px_.isOpen() || indexCurrent_) return;
  std::vector<IndexEntry> level0;
  level0.reserve(chain_.size());
  qint64 pos = 0;
  for (size_t ci = 0; ci < chain_.size(); ++ci) {
    level0.push_back({keys_.constData() + pos * keySize_, chain_[ci], counts_[ci]});
    pos += counts_[ci];
  }
  QByteArray h = px_.read(0, hdr::kFixedEnd);
  const QByteArray image = indexBlocks(level0, h);
  px_.write(0, h);
  px_.write(pxHeaderSize_, image);
  px_.truncate(pxHeaderSize_ + image.size());
}

QByteArray ParadoxTable::indexBlocks(const std::vector<IndexEntry>& level0, QByteArray& h) const {
  const int entrySize = keySize_ + 6;
  const int perBlock = (pxBlockSize_ - 6) / entrySize;
  std::vector<std::vector<IndexEntry>> levels(1, level0);
  // Level sizes in blocks, bottom up; numbers are given top down from the root.
  std::vector<int> blocksPer;
  for (qint64 n = qint64(levels[0].size()); n > 0;) {
    const int nblocks = int((n + perBlock - 1) / perBlock);
    blocksPer.push_back(nblocks);
    if (nblocks <= 1) break;
    n = nblocks;
  }
  levels.resize(std::max<size_t>(1, blocksPer.size()));
  int total = 0;
  for (int n : blocksPer) total += n;
  std::vector<int> firstNumber(blocksPer.size());
  for (int lv = int(blocksPer.size()) - 1, next = 1; lv >= 0; --lv) {
    firstNumber[lv] = next;
    next += blocksPer[lv];
  }
  QByteArray image(qint64(total) * pxBlockSize_, '\0');
  int entries = 0;
  for (size_t lv = 0; lv < blocksPer.size(); ++lv) {
    const std::vector<IndexEntry>& es = levels[lv];
    for (int b = 0; b < blocksPer[lv]; ++b) {
      const int number = firstNumber[lv] + b;
      char* blk = image.data() + qint64(number - 1) * pxBlockSize_;
      const int from = b * perBlock, to = std::min<int>(int(es.size()), from + perBlock);
      Set16(blk, number < total ? quint16(number + 1) : 0);
      Set16(blk + 2, quint16(number - 1));
      Set16(blk + 4, quint16(qint16((to - from - 1) * entrySize)));
      int sum = 0;
      for (int e = from; e < to; ++e) {
        char* en = blk + 6 + (e - from) * entrySize;
        std::memcpy(en, es[e].key, size_t(keySize_));
        PutShort(en + keySize_, es[e].child);
        PutShort(en + keySize_ + 2, std::min(es[e].count, 32767));
        PutShort(en + keySize_ + 4, 0);
        sum += es[e].count;
      }
      entries += to - from;
      if (lv + 1 < blocksPer.size()) levels[lv + 1].push_back({es[from].key, number, sum});
    }
  }
  Set32(h.data() + hdr::kNumRecords, quint32(entries));
  Set16(h.data() + hdr::kUsedBlocks, quint16(total));
  Set16(h.data() + hdr::kFileBlocks, quint16(total));
  Set16(h.data() + hdr::kFirstBlock, total ? 1 : 0);
  Set16(h.data() + hdr::kLastBlock, quint16(total));
  Set16(h.data() + hdr::kIndexRoot, total ? 1 : 0);
  h[hdr::kIndexLevels] = char(total ? blocksPer.size() : 0);
  Set16(h.data() + hdr::kMaxBlocks, quint16(total));
  return image;
}

void ParadoxTable::commit() {
  soleWriter();
  writeHeader();
  writeIndex();
  CommitFiles(journalPath_, {&db_, &px_, &mb_});
  written();
  indexCurrent_ = px_.isOpen();
}

int ParadoxTable::insertRow(const Row& row) {
  usable();
  QVector<QByteArray> memos;
  QByteArray rec = encode(row, memos);
  int pos = rowCount_;
  if (keySize_ > 0) {
    bool exists;
    pos = keyPosition(rec.left(keySize_), exists);
    if (exists) fail(dbPath_, QStringLiteral("key violation: a row with this key exists"));
  }
  if (rowCount_ == 0x7FFFFFFF) fail(dbPath_, QStringLiteral("the table is full"));
  return change([&] {
    placeMemos(rec, memos, nullptr);
    insertAt(pos, rec);
    return pos;
  });
}

int ParadoxTable::updateRow(int index, const Row& row) {
  usable();
  if (index < 0 || index >= rowCount_) fail(dbPath_, QStringLiteral("no row %1").arg(index));
  QVector<QByteArray> memos;
  QByteArray rec = encode(row, memos);
  int newPos = index;
  const bool moves = keySize_ > 0 && rec.left(keySize_) != keyAt(index);
  if (moves) {
    bool exists;
    newPos = keyPosition(rec.left(keySize_), exists, index);
    if (exists) fail(dbPath_, QStringLiteral("key violation: a row with this key exists"));
    if (newPos > index) --newPos;
  }
  return change([&] {
    auto [ci, slot] = locate(index);
    QByteArray b = block(ci);
    placeMemos(rec, memos, b.constData() + 6 + slot * recordSize_);
    if (moves) {
      removeAt(index);
      insertAt(newPos, rec);
    } else {
      std::memcpy(b.data() + 6 + slot * recordSize_, rec.constData(), size_t(recordSize_));
      putBlock(ci, b);
    }
    return newPos;
  });
}

void ParadoxTable::deleteRow(int index) {
  usable();
  if (index < 0 || index >= rowCount_) fail(dbPath_, QStringLiteral("no row %1").arg(index));
  change([&] {
    auto [ci, slot] = locate(index);
    const QByteArray b = block(ci);
    for (const Field& f : fields_)
      if (f.type == FieldType::Memo) freeMemo(b.constData() + 6 + slot * recordSize_ + f.offset, f.size);
    removeAt(index);
    return 0;
  });
}

void ParadoxTable::empty() {
  change([&] {
    indexCurrent_ = false;
    chain_.clear();
    counts_.clear();
    free_.clear();
    keys_.clear();
    rowCount_ = 0;
    fileBlocks_ = 0;
    db_.truncate(headerSize_);
    if (mb_.isOpen()) {
      mb_.truncate(kMbBlock);
      memoSpaceKnown_ = true;
      freeRuns_.clear();
      subBlocks_.clear();
      roomy_.clear();
    }
    return 0;
  });
}

void ParadoxTable::beginBatch() {
  usable();
  ++batchDepth_;
}

void ParadoxTable::commitBatch() {
  usable();
  if (batchDepth_ == 0) return;
  if (--batchDepth_ == 0) recovering([&] { commit(); });
}

void ParadoxTable::rollbackBatch() {
  usable();
  if (batchDepth_ == 0) return;
  const int depth = batchDepth_ - 1;
  reloadAfterFailure();
  batchDepth_ = depth;
}

// ---- loading many rows ----

// Written bytes of one file after which the loader starts their way to the disk.
constexpr qint64 kWritebackBytes = 4 << 20;

// Writes the rows of a table into new files beside it ("T.db-new" and so on), the data blocks in key
// order and filled, the memos appended, the index built once, and puts them in place of the table's
// files at commit. Rows that come in key order go straight to their blocks; others are put in order
// from the written blocks at commit.
class ParadoxLoader final : public RowLoader {
 public:
  explicit ParadoxLoader(ParadoxTable& t);
  ~ParadoxLoader() override;
  void append(const Row& row) override;
  int rowCount() const override { return rows_; }
  void commit() override;

 private:
  struct File {
    QString path;
    int fd = -1;
    qint64 unsynced = 0;  // bytes written since the disk was last asked to take them
  };
  [[noreturn]] void failIo(const File& f, const char* what) const {
    t_.fail(f.path, QStringLiteral("cannot %1 the file (%2)").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno))));
  }
  void openNew(File& f, const QString& target);
  void put(File& f, const char* data, qint64 size, qint64 at) const;
  void storeMemo(char* desc, int size, const QByteArray& bytes);
  void flushSub();
  void putMemoBytes(const char* data, qint64 size, qint64 at);
  void flushMemoBytes();
  void endBlock();
  void flushBlocks();
  void sortBlocks();
  void finish();
  void drop();

  ParadoxTable& t_;
  File db_, px_, mb_;
  int cap_ = 0;
  int rows_ = 0;
  quint16 blocks_ = 0;       // data blocks written or in out_
  QByteArray block_;         // the block being filled
  int inBlock_ = 0;
  QByteArray out_;           // filled blocks not yet written, after blocks_ - their count
  int outBlocks_ = 0;
  std::vector<char> keys_;   // key bytes of every row, in the order written
  bool sorted_ = true;
  std::unordered_set<std::string> seen_;  // keys, once they came out of order
  // The memo file: its end, the sub-allocated block being filled, the modification number.
  qint64 mbEnd_ = kMbBlock;
  QByteArray mbOut_;         // memo blocks not yet written, from mbOutAt_ on
  qint64 mbOutAt_ = 0;
  QByteArray mbHeader_;
  QByteArray sub_;
  qint64 subAt_ = 0;
  int subEntry_ = -1, subChunk_ = kFirstChunk;
  quint16 mod_ = 0;
  QVector<QByteArray> memos_;
  bool done_ = false;
};

ParadoxLoader::ParadoxLoader(ParadoxTable& t) : t_(t) {
  t_.usable();
  if (t_.batchDepth_ > 0 || t_.loading_) t_.fail(t_.dbPath_, QStringLiteral("the table has changes pending"));
  t_.soleWriter();
  cap_ = t_.capacity();
  block_ = QByteArray(t_.blockSize_, '\0');
  out_.reserve((1 << 20) + t_.blockSize_);
  try {
    openNew(db_, t_.dbPath_);
    if (t_.px_.isOpen()) openNew(px_, t_.pxPath_);
    if (t_.mb_.isOpen()) {
      openNew(mb_, t_.mbPath_);
      mbHeader_ = t_.mb_.read(0, kMbBlock);
      mod_ = Get16(mbHeader_.constData() + 3);
    }
  } catch (...) {
    drop();
    throw;
  }
  t_.loading_ = true;
}

ParadoxLoader::~ParadoxLoader() {
  if (!done_) drop();
  t_.loading_ = false;
}

void ParadoxLoader::drop() {
  for (File* f : {&db_, &px_, &mb_}) {
    if (f->fd >= 0) ::close(f->fd);
    if (!f->path.isEmpty()) ::unlink(QFile::encodeName(f->path).constData());
    f->fd = -1;
    f->path.clear();
  }
}

void ParadoxLoader::openNew(File& f, const QString& target) {
  f.path = target + QStringLiteral("-new");
  f.fd = ::open(QFile::encodeName(f.path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (f.fd < 0) {
    const File failed = f;
    f.path.clear();
    failIo(failed, "create");
  }
}

void ParadoxLoader::put(File& f, const char* data, qint64 size, qint64 at) const {
  WorkStep();
  f.unsynced += size;
  while (size > 0) {
    const ssize_t n = ::pwrite(f.fd, data, size_t(size), at);
    if (n < 0) {
      if (errno == EINTR) continue;
      failIo(f, "write");
    }
    data += n;
    size -= n;
    at += n;
  }
  // The disk takes the written pages while the rows are still coming: the flush at the commit then
  // waits only for the last of them (and reports a failure of any).
  if (f.unsynced >= kWritebackBytes) {
    ::sync_file_range(f.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    f.unsynced = 0;
  }
}

void ParadoxLoader::append(const Row& row) {
  if (done_) t_.fail(t_.dbPath_, QStringLiteral("the rows are already written"));
  if (rows_ == 0x7FFFFFFF) t_.fail(t_.dbPath_, QStringLiteral("the table is full"));
  // Encoded in its place in the block; the slot counts once the row is accepted.
  char* rec = block_.data() + 6 + qint64(inBlock_) * t_.recordSize_;
  std::memset(rec, 0, size_t(t_.recordSize_));
  t_.encodeInto(row, rec, memos_);
  const int ks = t_.keySize_;
  if (ks > 0) {
    const char* key = rec;
    if (sorted_ && rows_ > 0) {
      const int c = std::memcmp(keys_.data() + keys_.size() - ks, key, size_t(ks));
      if (c > 0) {
        sorted_ = false;
        seen_.reserve(size_t(rows_) * 2);
        for (size_t at = 0; at < keys_.size(); at += size_t(ks)) seen_.emplace(keys_.data() + at, size_t(ks));
      } else if (c == 0) {
        t_.fail(t_.dbPath_, QStringLiteral("key violation: a row with this key exists"));
      }
    }
    if (!sorted_ && !seen_.emplace(key, size_t(ks)).second)
      t_.fail(t_.dbPath_, QStringLiteral("key violation: a row with this key exists"));
    keys_.insert(keys_.end(), key, key + ks);
  }
  if (blocks_ == 0xFFFF && inBlock_ == 0) t_.fail(t_.dbPath_, QStringLiteral("the table is full"));
  if (t_.hasMemo_)
    for (int i = 0; i < t_.fields_.size(); ++i) {
      const Field& f = t_.fields_[i];
      if (f.type == FieldType::Memo && !memos_[i].isEmpty()) storeMemo(rec + f.offset, f.size, memos_[i]);
    }
  ++rows_;
  if (++inBlock_ == cap_) endBlock();
}

// A filled block joins the ones waiting to be written; blocks are numbered 1, 2... in chain order.
void ParadoxLoader::endBlock() {
  if (inBlock_ == 0) return;
  ++blocks_;
  char* b = block_.data();
  Set16(b, quint16(blocks_ + 1));  // the last block's link is cut at the end
  Set16(b + 2, quint16(blocks_ - 1));
  Set16(b + 4, quint16(qint16((inBlock_ - 1) * t_.recordSize_)));
  out_.append(block_.constData(), block_.size());
  ++outBlocks_;
  std::memset(b, 0, size_t(block_.size()));
  inBlock_ = 0;
  if (out_.size() >= (1 << 20)) flushBlocks();
}

void ParadoxLoader::flushBlocks() {
  if (out_.isEmpty()) return;
  put(db_, out_.constData(), out_.size(), t_.headerSize_ + qint64(blocks_ - outBlocks_) * t_.blockSize_);
  out_.resize(0);  // the buffer is kept for the next blocks
  outBlocks_ = 0;
}

// The same memo layout as a change row by row: up to the record's leader in the record only, up to
// kSmallBlobMax bytes in a shared block, longer ones in blocks of their own.
void ParadoxLoader::storeMemo(char* desc, int size, const QByteArray& bytes) {
  const int leader = size - kMemoTail;
  std::memset(desc, 0, size_t(size));
  std::memcpy(desc, bytes.constData(), size_t(std::min<qint64>(leader, bytes.size())));
  Set32(desc + leader + 4, quint32(bytes.size()));
  if (bytes.size() <= leader) return;
  mod_ = quint16(mod_ + 1);
  if (mod_ == 0) mod_ = 1;
  quint32 word;
  if (bytes.size() > kSmallBlobMax) {
    const qint64 units = (bytes.size() + 9 + kMbBlock - 1) / kMbBlock;
    if (mbEnd_ + units * kMbBlock > 0xFFFFFF00LL) t_.fail(t_.mbPath_, QStringLiteral("the memo file is full"));
    QByteArray blk(units * kMbBlock, '\0');
    blk[0] = 2;
    Set16(blk.data() + 1, quint16(units));
    Set32(blk.data() + 3, quint32(bytes.size()));
    Set16(blk.data() + 7, mod_);
    std::memcpy(blk.data() + 9, bytes.constData(), size_t(bytes.size()));
    putMemoBytes(blk.constData(), blk.size(), mbEnd_);
    word = quint32(mbEnd_) | 0xFF;
    mbEnd_ += blk.size();
  } else {
    const int chunks = int((bytes.size() + 15) / 16);
    if (subAt_ != 0 && (subEntry_ < 0 || subChunk_ + chunks > kBlockChunks)) flushSub();
    if (subAt_ == 0) {
      if (mbEnd_ + kMbBlock > 0xFFFFFF00LL) t_.fail(t_.mbPath_, QStringLiteral("the memo file is full"));
      subAt_ = mbEnd_;
      mbEnd_ += kMbBlock;
      sub_ = QByteArray(kMbBlock, '\0');
      sub_[0] = 3;
      Set16(sub_.data() + 1, 1);
      subEntry_ = kSubEntries - 1;
      subChunk_ = kFirstChunk;
    }
    char* en = sub_.data() + 12 + 5 * subEntry_;
    en[0] = char(subChunk_);
    en[1] = char(chunks);
    Set16(en + 2, mod_);
    en[4] = char(bytes.size() - (chunks - 1) * 16);
    std::memcpy(sub_.data() + subChunk_ * 16, bytes.constData(), size_t(bytes.size()));
    word = quint32(subAt_) | quint32(subEntry_);
    --subEntry_;
    subChunk_ += chunks;
  }
  Set32(desc + leader, word);
  Set16(desc + leader + 8, mod_);
}

void ParadoxLoader::flushSub() {
  if (subAt_ == 0) return;
  putMemoBytes(sub_.constData(), sub_.size(), subAt_);
  subAt_ = 0;
}

// Memo blocks go to the file in runs of a megabyte: a run grows while each block follows the one
// before it, as the blocks of a load mostly do.
void ParadoxLoader::putMemoBytes(const char* data, qint64 size, qint64 at) {
  if (!mbOut_.isEmpty() && at != mbOutAt_ + mbOut_.size()) flushMemoBytes();
  if (mbOut_.isEmpty()) mbOutAt_ = at;
  mbOut_.append(data, size);
  if (mbOut_.size() >= (1 << 20)) flushMemoBytes();
}

void ParadoxLoader::flushMemoBytes() {
  if (mbOut_.isEmpty()) return;
  put(mb_, mbOut_.constData(), mbOut_.size(), mbOutAt_);
  mbOut_.resize(0);  // the buffer is kept for the next blocks
}

// Rows that came out of key order: the written blocks are read back in key order into a new file.
void ParadoxLoader::sortBlocks() {
  const int ks = t_.keySize_, rs = t_.recordSize_, bs = t_.blockSize_;
  std::vector<int> order(static_cast<size_t>(rows_));
  for (int i = 0; i < rows_; ++i) order[size_t(i)] = i;
  const char* keys = keys_.data();
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return std::memcmp(keys + qint64(a) * ks, keys + qint64(b) * ks, size_t(ks)) < 0;
  });
  const qint64 size = t_.headerSize_ + qint64(blocks_) * bs;
  void* map = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, db_.fd, 0);
  if (map == MAP_FAILED) failIo(db_, "read");
  const char* old = static_cast<const char*>(map);
  // The new file takes the name; the old one lives on in the mapping until it is read.
  ::close(db_.fd);
  db_.fd = -1;
  ::unlink(QFile::encodeName(db_.path).constData());
  const QString target = db_.path.chopped(4);
  try {
    openNew(db_, target);
    std::vector<char> sortedKeys(keys_.size());
    const quint16 total = blocks_;
    blocks_ = 0;
    for (int i = 0; i < rows_; ++i) {
      const int from = order[size_t(i)];
      const char* rec = old + t_.headerSize_ + qint64(from / cap_) * bs + 6 + qint64(from % cap_) * rs;
      std::memcpy(block_.data() + 6 + inBlock_ * rs, rec, size_t(rs));
      std::memcpy(sortedKeys.data() + qint64(i) * ks, keys + qint64(from) * ks, size_t(ks));
      if (++inBlock_ == cap_) endBlock();
    }
    endBlock();
    flushBlocks();
    keys_.swap(sortedKeys);
    if (blocks_ != total) t_.fail(t_.dbPath_, QStringLiteral("the rows could not be put in order"));
  } catch (...) {
    ::munmap(map, size_t(size));
    throw;
  }
  ::munmap(map, size_t(size));
}

void ParadoxLoader::finish() {
  endBlock();
  flushBlocks();
  if (!sorted_) sortBlocks();
  const qint64 last = t_.headerSize_ + qint64(blocks_ - 1) * t_.blockSize_;
  if (blocks_ > 0) put(db_, "\0\0", 2, last);
  // The .db header: the one of the table with the new counts and chain.
  QByteArray h = t_.db_.read(0, t_.headerSize_);
  Set32(h.data() + hdr::kNumRecords, quint32(rows_));
  Set16(h.data() + hdr::kUsedBlocks, blocks_);
  Set16(h.data() + hdr::kFileBlocks, blocks_);
  Set16(h.data() + hdr::kFirstBlock, blocks_ ? 1 : 0);
  Set16(h.data() + hdr::kLastBlock, blocks_);
  Set16(h.data() + hdr::kMaxBlocks, blocks_);
  Set16(h.data() + hdr::kFirstFreeBlock, 0);
  put(db_, h.constData(), h.size(), 0);
  if (::ftruncate(db_.fd, t_.headerSize_ + qint64(blocks_) * t_.blockSize_) != 0) failIo(db_, "extend");
  if (px_.fd >= 0) {
    const int ks = t_.keySize_;
    std::vector<IndexEntry> level0;
    level0.reserve(blocks_);
    for (int b = 0; b < blocks_; ++b)
      level0.push_back({keys_.data() + qint64(b) * cap_ * ks, b + 1, b + 1 < blocks_ ? cap_ : rows_ - b * cap_});
    QByteArray ph = t_.px_.read(0, t_.pxHeaderSize_);
    QByteArray fixed = ph.left(hdr::kFixedEnd);
    const QByteArray image = t_.indexBlocks(level0, fixed);
    ph.replace(0, hdr::kFixedEnd, fixed);
    put(px_, ph.constData(), ph.size(), 0);
    put(px_, image.constData(), image.size(), ph.size());
  }
  if (mb_.fd >= 0) {
    flushSub();
    flushMemoBytes();
    Set16(mbHeader_.data() + 3, mod_);
    put(mb_, mbHeader_.constData(), mbHeader_.size(), 0);
    if (::ftruncate(mb_.fd, mbEnd_) != 0) failIo(mb_, "extend");
  }
  for (File* f : {&db_, &px_, &mb_})
    if (f->fd >= 0 && ::fsync(f->fd) != 0) failIo(*f, "flush");
}

void ParadoxLoader::commit() {
  if (done_) t_.fail(t_.dbPath_, QStringLiteral("the rows are already written"));
  t_.usable();
  try {
    t_.soleWriter();
    finish();
  } catch (...) {
    drop();
    done_ = true;
    throw;
  }
  std::vector<std::pair<QString, QString>> moves;
  const QString targets[] = {t_.dbPath_, t_.pxPath_, t_.mbPath_};
  File* files[] = {&db_, &px_, &mb_};
  for (int i = 0; i < 3; ++i) {
    if (files[i]->fd < 0) continue;
    ::close(files[i]->fd);
    files[i]->fd = -1;
    moves.push_back({files[i]->path, targets[i]});
  }
  done_ = true;
  t_.loading_ = false;
  // Whatever happens, the table's files are the ones on disk now: old or new, never a mix.
  try {
    ReplaceFiles(t_.journalPath_, moves);
    t_.written();
  } catch (const SimulatedCrash&) {
    t_.broken_ = true;
    throw;
  } catch (...) {
    try {
      t_.db_.open(t_.dbPath_);
      t_.load();
    } catch (const DbError&) {
      t_.broken_ = true;
    }
    throw;
  }
  // The table now is what was written: its chain and keys are known without reading it again.
  t_.db_.open(t_.dbPath_);
  t_.db_.setLayout(t_.headerSize_, t_.blockSize_);
  t_.fileBlocks_ = blocks_;
  t_.rowCount_ = rows_;
  t_.chain_.resize(blocks_);
  t_.counts_.resize(blocks_);
  for (int b = 0; b < blocks_; ++b) {
    t_.chain_[size_t(b)] = quint16(b + 1);
    t_.counts_[size_t(b)] = b + 1 < blocks_ ? cap_ : rows_ - b * cap_;
  }
  t_.free_.clear();
  t_.keys_ = QByteArray(keys_.data(), qsizetype(keys_.size()));
  std::vector<char>().swap(keys_);
  t_.checkCompanions();
  t_.memoSpaceKnown_ = false;
}

std::unique_ptr<RowLoader> ParadoxTable::replaceRows() {
  if (inMemory_) fail(dbPath_, QStringLiteral("the file is read-only"));
  return std::make_unique<ParadoxLoader>(*this);
}
}  // namespace

std::unique_ptr<TableFile> OpenParadoxTable(const QString& path) { return std::make_unique<ParadoxTable>(path); }

QString CheckParadoxFileStart(const QString& name, const QByteArray& head, qint64 size) {
  using namespace paradox;
  const auto bad = [&](const QString& why) { return QStringLiteral("%1: %2").arg(name, why); };
  const char* h = head.constData();
  if (name.endsWith(QLatin1String(".mb"), Qt::CaseInsensitive)) {
    if (size < kMbBlock || head.size() < 1 || h[0] != 0) return bad(QStringLiteral("damaged memo file (header)"));
    // Every block after the header holds memos (type 2 or 3) or is free (4).
    if (size > kMbBlock && head.size() > kMbBlock) {
      const int type = quint8(h[kMbBlock]);
      if (type != 2 && type != 3 && type != 4) return bad(QStringLiteral("damaged memo file (block 1)"));
    }
    return {};
  }
  const bool index = name.endsWith(QLatin1String(".px"), Qt::CaseInsensitive);
  if (head.size() < hdr::kFixedEnd) return bad(QStringLiteral("damaged table header (the file is too short)"));
  const int fileType = quint8(h[hdr::kFileType]);
  const int blockKb = quint8(h[hdr::kBlockKb]);
  const qint64 headerSize = Get16(h + hdr::kHeaderSize);
  if (index ? fileType != 1 : fileType != 0 && fileType != 2) return bad(QStringLiteral("damaged table header (file type)"));
  if (blockKb < 1 || blockKb > 32) return bad(QStringLiteral("damaged table header (block size)"));
  if (headerSize < hdr::kFixedEnd || headerSize > size) return bad(QStringLiteral("damaged table header (header size)"));
  // The file holds its header and its blocks: not less, and not more than a block beyond.
  const qint64 blockSize = qint64(blockKb) * 1024;
  const qint64 blocksEnd = headerSize + qint64(Get16(h + hdr::kFileBlocks)) * blockSize;
  if (size < blocksEnd) return bad(QStringLiteral("damaged table (the file is shorter than its blocks)"));
  if (size >= blocksEnd + blockSize) return bad(QStringLiteral("damaged table (the file is longer than its blocks)"));
  return {};
}

void CheckParadoxTableFiles(const QString& db, const QString& px, const QString& mb) {
  ParadoxTable t(db, px, mb, ParadoxTable::ReadOnlyCheck{});
  // Every record read as the program reads it: numbers, texts, and every memo through its pointer.
  t.scanAll([](const FieldValue*) {});
}

std::unique_ptr<TableFile> ReadParadoxTableBytes(const QString& path, const QByteArray& db, const QByteArray& mb,
                                                 const QByteArray& px) {
  return std::make_unique<ParadoxTable>(path, db, mb, px);
}

void CreateParadoxTable(const QString& path, const TableSchema& schema) {
  const QString base = BasePath(path);
  const QString db = base + QStringLiteral(".db");
  paradox::CheckSchema(schema, db);
  bool memo = false;
  int recordSize = 0;
  for (const FieldDef& f : schema.fields) {
    memo = memo || f.type == FieldType::Memo;
    recordSize += f.type == FieldType::Number ? 8 : f.size;
  }
  const QString tableName = QFileInfo(db).fileName();
  struct File {
    QString path;
    QByteArray bytes;
  };
  QVector<File> files{{db, paradox::NewDbHeader(schema, tableName, paradox::BlockSizeKbFor(recordSize))}};
  if (schema.keyFieldCount > 0) files.append({base + QStringLiteral(".px"), paradox::NewPxHeader(schema, tableName)});
  if (memo) files.append({base + QStringLiteral(".mb"), paradox::NewMbHeader()});
  for (const File& f : files)
    if (PathExists(f.path)) throw DbError(QStringLiteral("%1: the file already exists").arg(f.path));
  QVector<QString> made;
  auto undo = [&](const QString& file, const QString& why) {
    for (const QString& m : made) RemoveFile(m);
    throw DbError(QStringLiteral("%1: cannot create the file (%2)").arg(file, why));
  };
  for (const File& f : files) {
    QFile out(f.path);
    if (!out.open(QIODevice::NewOnly | QIODevice::WriteOnly)) undo(f.path, out.errorString());
    made.append(f.path);
    const bool ok = out.write(f.bytes) == f.bytes.size() && out.flush() && ::fsync(out.handle()) == 0;
    const QString why = out.errorString();
    out.close();
    if (!ok) undo(f.path, why);
  }
}

}  // namespace kf::db
