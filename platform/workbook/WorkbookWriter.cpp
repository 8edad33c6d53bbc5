#include "platform/workbook/WorkbookWriter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <zlib.h>

#include "platform/system/Threads.h"
#include "platform/workbook/WorkbookTheme.h"

namespace kf::workbook {

// ---------------------------------------------------------------------------------------------
// Deflating on worker threads. A part is deflated in independent blocks: every block but the last
// ends on a byte boundary (a sync flush) without closing the stream, so that the blocks laid end to
// end make one valid deflate stream; zlib's fastest level keeps the file a standard zip.

struct Block {
  std::string data;  // raw deflate
  uLong crc = 0;     // CRC-32 of the text
  qint64 raw = 0;    // bytes of text
};

namespace {

constexpr int kLevel = 1;
constexpr size_t kBlockBytes = size_t(1) << 20;  // text of one block

Block DeflateBlock(const std::string& text, bool last) {
  Block b;
  b.raw = qint64(text.size());
  b.crc = crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data()), text.size());
  z_stream z{};
  if (deflateInit2(&z, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
  // Deflated into a buffer that the thread keeps, then copied out at its size: a fresh buffer of
  // the worst-case size for every block would cost more in page faults than the copy.
  thread_local std::string out;
  out.resize(std::max<size_t>(out.size(), deflateBound(&z, uLong(text.size())) + 64));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = uInt(text.size());
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(out.data()) + z.total_out;
    z.avail_out = uInt(out.size() - z.total_out);
    const int r = deflate(&z, flush);
    if (r == Z_STREAM_ERROR) {
      deflateEnd(&z);
      throw std::bad_alloc();
    }
    if (last ? r == Z_STREAM_END : (z.avail_in == 0 && z.avail_out > 0)) break;
    out.resize(out.size() * 2);
  }
  b.data.assign(out.data(), z.total_out);
  deflateEnd(&z);
  return b;
}

}  // namespace

class DeflatePool {
 public:
  // The threads the system lets start; with none, blocks are deflated as they are handed over.
  explicit DeflatePool(int threads) {
    for (int i = 0; i < threads; ++i) {
      BackgroundTask worker([this] { Run(); });
      if (!worker.started()) break;
      workers_.push_back(std::move(worker));
    }
  }
  ~DeflatePool() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      queue_.clear();  // the futures of dropped blocks are abandoned with their sheets
    }
    wake_.notify_all();
    for (BackgroundTask& t : workers_) t.wait();
  }
  int threads() const { return int(workers_.size()); }

  // An empty text buffer with room for a block.
  std::string TakeBuffer() {
    {
      std::lock_guard lock(mutex_);
      if (!spare_.empty()) {
        std::string b = std::move(spare_.back());
        spare_.pop_back();
        return b;
      }
    }
    std::string b;
    b.reserve(kBlockBytes + 64 * 1024);
    return b;
  }

  // Hands a block of text to the threads; its buffer comes back to TakeBuffer once deflated.
  std::future<Block> Submit(std::string text) {
    auto task = std::make_shared<std::packaged_task<Block()>>([this, t = std::move(text)]() mutable {
      Block b = DeflateBlock(t, false);
      t.clear();
      std::lock_guard lock(mutex_);
      spare_.push_back(std::move(t));
      return b;
    });
    std::future<Block> done = task->get_future();
    if (workers_.empty()) {
      (*task)();
      return done;
    }
    {
      std::lock_guard lock(mutex_);
      queue_.push_back([task] { (*task)(); });
    }
    wake_.notify_one();
    return done;
  }

 private:
  void Run() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::vector<BackgroundTask> workers_;
  std::vector<std::string> spare_;
  bool stop_ = false;
};

// ---------------------------------------------------------------------------------------------
// One sheet: the cells of the row being written, the text of the rows written out since the last
// block, the blocks being deflated and, in an anonymous temporary file, the blocks deflated.

struct SheetStream {
  struct Cell {
    int column;
    bool number;
    bool preserve;  // the text begins or ends with white space
    double value;
    size_t at, size;  // the stored text in rowText
  };

  QString name;
  int row = -1;  // the row being written
  std::vector<Cell> cells;
  std::string rowText;
  bool inOrder = true;  // the row's cells came in ascending columns
  int minRow = INT_MAX, maxRow = -1, minColumn = INT_MAX, maxColumn = -1;

  std::string text;  // rows written out, not yet handed to the pool
  std::deque<std::future<Block>> pending;
  FILE* spill = nullptr;
  uLong crc = crc32(0, nullptr, 0);
  qint64 raw = 0, packed = 0;

  ~SheetStream() {
    if (spill) std::fclose(spill);
  }
};

namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Bytes of the first `max` characters (code points) of UTF-8 text.
size_t CutLength(const char* utf8, size_t size, int max) {
  int chars = 0;
  for (size_t i = 0; i < size; ++i) {
    if ((uchar(utf8[i]) & 0xC0) == 0x80) continue;  // continuation byte
    if (chars == max) return i;
    ++chars;
  }
  return size;
}

bool IsUnderscoreEscape(const char* s, size_t i, size_t size) {
  return i + 6 < size && s[i + 1] == 'x' && IsHex(s[i + 2]) && IsHex(s[i + 3]) && IsHex(s[i + 4]) &&
         IsHex(s[i + 5]) && s[i + 6] == '_';
}

// Appends the cell text as the XML of a sheet carries it. A carriage return and any other control
// character, which an XML file cannot carry as they are, become "_xHHHH_", and a literal "_xHHHH_" in
// the text has its underscore escaped as "_x005F_", so that a reader gets the text back unchanged;
// then the three characters that XML text cannot hold as they are.
void AppendCellXml(std::string& out, const char* s, size_t size) {
  size_t plain = 0;  // start of the run not yet appended
  for (size_t i = 0; i < size; ++i) {
    const uchar c = uchar(s[i]);
    const char* replace = nullptr;
    char hex[8];
    if (c == '&') replace = "&amp;";
    else if (c == '<') replace = "&lt;";
    else if (c == '>') replace = "&gt;";
    else if (c < 0x20 && c != '\n' && c != '\t') {
      std::snprintf(hex, sizeof hex, "_x%04X_", unsigned(c));
      replace = hex;
    } else if (c == '_' && IsUnderscoreEscape(s, i, size)) {
      replace = "_x005F_";
    }
    if (!replace) continue;
    out.append(s + plain, i - plain);
    out.append(replace);
    plain = i + 1;
  }
  out.append(s + plain, size - plain);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

void AppendColumn(std::string& out, int column) {
  char letters[4];
  int n = 0;
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters[n++] = char('A' + (c - 1) % 26);
  while (n) out.push_back(letters[--n]);
}

void AppendInt(std::string& out, long long v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendNumber(std::string& out, double v) {
  // Whole numbers as their digits; others as 16 significant digits, the way spreadsheets store them.
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    AppendInt(out, static_cast<long long>(v));
    return;
  }
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%.16G", v);
  out.append(buf, size_t(n));
}

void AppendReference(std::string& out, int row, int column) {
  AppendColumn(out, column);
  AppendInt(out, row + 1);
}

std::string XmlEscaped(const QString& text, bool attribute) {
  std::string out;
  for (char c : text.toUtf8().toStdString()) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"' && attribute) out += "&quot;";
    else out += c;
  }
  return out;
}

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kPackageRels = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kDocumentRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The zip file being put together, written in one pass: every entry's size and checksum are known
// before its header is written.
class ZipOut {
 public:
  explicit ZipOut(FILE* file) : file_(file) {}

  // An entry of raw deflate data, given in pieces.
  void Begin(const std::string& name, uLong crc, qint64 packed, qint64 raw) {
    if (packed >= 0xFFFFFFFFLL || raw >= 0xFFFFFFFFLL || offset_ >= 0xFFFFFFFFLL) tooLarge_ = true;
    entries_.push_back({name, crc, quint32(packed), quint32(raw), quint32(offset_)});
    std::string h;
    Put32(h, 0x04034b50);
    Put16(h, 20);       // version needed: deflate
    Put16(h, kFlags);
    Put16(h, 8);        // deflated
    Put16(h, 0);        // time 00:00
    Put16(h, kDate);
    Put32(h, quint32(crc));
    Put32(h, quint32(packed));
    Put32(h, quint32(raw));
    Put16(h, quint16(name.size()));
    Put16(h, 0);
    h += name;
    Write(h.data(), h.size());
  }
  void Write(const void* data, size_t size) {
    if (size && std::fwrite(data, 1, size, file_) != size && !failed_) {
      failed_ = true;
      error_ = errno ? errno : EIO;  // kept: later calls may change errno
    }
    offset_ += qint64(size);
  }
  // A whole entry from its text.
  void Add(const std::string& name, const std::string& text) {
    const Block b = DeflateBlock(text, true);
    Begin(name, b.crc, qint64(b.data.size()), b.raw);
    Write(b.data.data(), b.data.size());
  }
  // The central directory and its end record.
  void Finish() {
    const qint64 start = offset_;
    std::string d;
    for (const Entry& e : entries_) {
      Put32(d, 0x02014b50);
      Put16(d, 20);
      Put16(d, 20);
      Put16(d, kFlags);
      Put16(d, 8);
      Put16(d, 0);
      Put16(d, kDate);
      Put32(d, quint32(e.crc));
      Put32(d, e.packed);
      Put32(d, e.raw);
      Put16(d, quint16(e.name.size()));
      Put16(d, 0);  // extra
      Put16(d, 0);  // comment
      Put16(d, 0);  // disk
      Put16(d, 0);  // internal attributes
      Put32(d, 0);  // external attributes
      Put32(d, e.offset);
      d += e.name;
    }
    Write(d.data(), d.size());
    if (start >= 0xFFFFFFFFLL || offset_ >= 0xFFFFFFFFLL) tooLarge_ = true;
    std::string end;
    Put32(end, 0x06054b50);
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, quint16(entries_.size()));
    Put16(end, quint16(entries_.size()));
    Put32(end, quint32(d.size()));
    Put32(end, quint32(start));
    Put16(end, 0);
    Write(end.data(), end.size());
  }
  bool failed() const { return failed_; }
  int error() const { return error_; }  // the errno of the first failed write
  bool tooLarge() const { return tooLarge_; }

 private:
  struct Entry {
    std::string name;
    uLong crc;
    quint32 packed, raw, offset;
  };
  static constexpr quint16 kFlags = 0x0006;  // deflated at the fastest level
  static constexpr quint16 kDate = (0 << 9) | (1 << 5) | 1;  // 1 January 1980
  static void Put16(std::string& s, quint16 v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
  }
  static void Put32(std::string& s, quint32 v) {
    Put16(s, quint16(v & 0xFFFF));
    Put16(s, quint16(v >> 16));
  }

  FILE* file_;
  qint64 offset_ = 0;
  std::vector<Entry> entries_;
  bool failed_ = false, tooLarge_ = false;
  int error_ = 0;
};

}  // namespace

WorkbookWriter::WorkbookWriter(const QString& path) : path_(path) {
  const QFileInfo target(path);
  // The temporary file is reserved under a unique name in the target's folder, so that the final
  // rename stays within one file system.
  QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
  reserve.setAutoRemove(false);
  if (!reserve.open()) {
    error_ = QStringLiteral("The folder %1 cannot take a new file: %2").arg(target.absolutePath(), reserve.errorString());
    return;
  }
  temp_ = reserve.fileName();
  reserve.close();
  // The caller's thread formats the rows; the others deflate them.
  pool_ = std::make_unique<DeflatePool>(WorkerThreads(4, 1));
}

WorkbookWriter::~WorkbookWriter() { Discard(); }

bool WorkbookWriter::Fail(const QString& message) {
  error_ = message;
  Discard();
  return false;
}

int WorkbookWriter::AddSheet(const QString& name) {
  if (!pool_) return -1;
  static const QString kForbidden = QStringLiteral("[]:*?/\\");
  bool usable = !name.isEmpty() && name.size() <= 31 && !name.startsWith(u'\'') && !name.endsWith(u'\'');
  for (QChar c : name)
    if (kForbidden.contains(c)) usable = false;
  for (const auto& s : sheets_)
    if (s->name.compare(name, Qt::CaseInsensitive) == 0) usable = false;
  if (!usable) {
    error_ = QStringLiteral("The sheet \"%1\" cannot be added.").arg(name);
    return -1;
  }
  auto sheet = std::make_unique<SheetStream>();
  sheet->name = name;
  sheets_.push_back(std::move(sheet));
  return int(sheets_.size()) - 1;
}

SheetStream* WorkbookWriter::SheetAt(int sheet, int row, int column) {
  if (!pool_ || sheet < 0 || sheet >= int(sheets_.size()) || row < 0 || row >= kMaxRows || column < 0 ||
      column >= kMaxColumns)
    return nullptr;
  SheetStream* s = sheets_[size_t(sheet)].get();
  if (row < s->row) return nullptr;  // that row is written out
  return s;
}

namespace {

// Takes the blocks that are deflated, in their order, into the sheet's temporary file; with `all`
// waits for every block, otherwise only while too many are pending. False on a failed write.
bool Drain(SheetStream& s, size_t maxPending, bool all) {
  while (!s.pending.empty()) {
    std::future<Block>& front = s.pending.front();
    if (!all && s.pending.size() <= maxPending &&
        front.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      break;
    const Block b = front.get();  // rethrows a failure of the deflate
    s.pending.pop_front();
    if (!s.spill && !(s.spill = std::tmpfile())) return false;
    if (std::fwrite(b.data.data(), 1, b.data.size(), s.spill) != b.data.size()) return false;
    s.crc = crc32_combine(s.crc, b.crc, b.raw);
    s.raw += b.raw;
    s.packed += qint64(b.data.size());
  }
  return true;
}

// Formats the row being written at the end of the sheet's text.
void WriteOutRow(SheetStream& s) {
  if (s.cells.empty()) return;
  if (!s.inOrder) {
    // Ascending columns; of a cell written twice, the last value.
    std::stable_sort(s.cells.begin(), s.cells.end(),
                     [](const SheetStream::Cell& a, const SheetStream::Cell& b) { return a.column < b.column; });
    std::vector<SheetStream::Cell> kept;
    for (size_t i = 0; i < s.cells.size(); ++i)
      if (i + 1 == s.cells.size() || s.cells[i + 1].column != s.cells[i].column) kept.push_back(s.cells[i]);
    s.cells.swap(kept);
  }
  std::string& out = s.text;
  out += "<row r=\"";
  AppendInt(out, s.row + 1);
  out += "\">";
  for (const SheetStream::Cell& c : s.cells) {
    out += "<c r=\"";
    AppendReference(out, s.row, c.column);
    if (c.number) {
      out += "\"><v>";
      AppendNumber(out, c.value);
      out += "</v></c>";
    } else {
      out += c.preserve ? "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" : "\" t=\"inlineStr\"><is><t>";
      out.append(s.rowText, c.at, c.size);
      out += "</t></is></c>";
    }
  }
  out += "</row>";
  s.cells.clear();
  s.rowText.clear();
  s.inOrder = true;
}

void AddCell(SheetStream& s, int row, const SheetStream::Cell& cell) {
  if (row > s.row) s.row = row;
  if (!s.cells.empty() && cell.column <= s.cells.back().column) s.inOrder = false;
  s.cells.push_back(cell);
  s.minRow = std::min(s.minRow, row);
  s.maxRow = std::max(s.maxRow, row);
  s.minColumn = std::min(s.minColumn, cell.column);
  s.maxColumn = std::max(s.maxColumn, cell.column);
}

}  // namespace

void WorkbookWriter::BeginRow(SheetStream& s) {
  WriteOutRow(s);
  if (s.text.size() < kBlockBytes) return;
  s.pending.push_back(pool_->Submit(std::move(s.text)));
  s.text = pool_->TakeBuffer();
  // At most two blocks a thread wait, so that memory stays bounded however large the sheet.
  try {
    if (!Drain(s, size_t(2 * pool_->threads()), false) && streamError_.isEmpty())
      streamError_ = QStringLiteral("no temporary file takes the rows.");
  } catch (const std::exception&) {
    if (streamError_.isEmpty()) streamError_ = QStringLiteral("the rows cannot be compressed.");
  }
}

CellWrite WorkbookWriter::WriteText(int sheet, int row, int column, const QByteArray& utf8) {
  SheetStream* s = SheetAt(sheet, row, column);
  if (!s) return CellWrite::Refused;
  if (utf8.isEmpty()) return CellWrite::Written;  // an empty text is an empty cell
  if (row > s->row) BeginRow(*s);
  const size_t size = CutLength(utf8.constData(), size_t(utf8.size()), kMaxTextLength);
  SheetStream::Cell cell{column, false, IsSpace(utf8[0]) || IsSpace(utf8[qsizetype(size) - 1]), 0.0,
                         s->rowText.size(), 0};
  AppendCellXml(s->rowText, utf8.constData(), size);
  cell.size = s->rowText.size() - cell.at;
  AddCell(*s, row, cell);
  return size < size_t(utf8.size()) ? CellWrite::Cut : CellWrite::Written;
}

CellWrite WorkbookWriter::WriteNumber(int sheet, int row, int column, double value) {
  SheetStream* s = SheetAt(sheet, row, column);
  if (!s || !std::isfinite(value)) return CellWrite::Refused;
  if (row > s->row) BeginRow(*s);
  AddCell(*s, row, {column, true, false, value, 0, 0});
  return CellWrite::Written;
}

bool WorkbookWriter::Commit() {
  if (!pool_) {
    if (error_.isEmpty()) error_ = QStringLiteral("The workbook %1 was not started.").arg(path_);
    return false;
  }
  const QString cannot = QStringLiteral("The workbook %1 cannot be written: %2").arg(path_);
  // A failure while the rows were written shows here: the cells were taken, the file cannot be made.
  if (!streamError_.isEmpty()) return Fail(cannot.arg(streamError_));
  try {
    for (auto& s : sheets_) {
      WriteOutRow(*s);
      if (!s->text.empty()) s->pending.push_back(pool_->Submit(std::move(s->text)));
      s->text = std::string();
      if (!Drain(*s, 0, true)) return Fail(cannot.arg(QStringLiteral("no temporary file takes the rows.")));
    }
  } catch (const std::exception&) {
    return Fail(cannot.arg(QStringLiteral("the rows cannot be compressed.")));
  }

  FILE* file = std::fopen(QFile::encodeName(temp_).constData(), "wb");
  if (!file) return Fail(cannot.arg(QString::fromLocal8Bit(std::strerror(errno))));
  QString failure;
  try {
    failure = WriteZip(file);
  } catch (const std::exception&) {
    failure = QStringLiteral("its contents cannot be compressed.");
  }
  const bool written = failure.isEmpty() && std::fflush(file) == 0 && !std::ferror(file);
  const int code = errno;
  const bool closed = std::fclose(file) == 0;
  if (!failure.isEmpty()) return Fail(cannot.arg(failure));
  if (!written || !closed) return Fail(cannot.arg(QString::fromLocal8Bit(std::strerror(code ? code : EIO))));

  // The temporary file was made private; the workbook gets the permissions of any new file.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(QFile::encodeName(temp_).constData(), 0666 & ~mask);
  if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(path_).constData()) != 0)
    return Fail(QStringLiteral("The workbook cannot be saved as %1: %2").arg(path_, QString::fromLocal8Bit(std::strerror(errno))));
  temp_.clear();
  Discard();
  return true;
}

// The entries of the workbook into the zip file; the reason of a failure, or an empty text.
QString WorkbookWriter::WriteZip(FILE* file) {
  std::setvbuf(file, nullptr, _IOFBF, size_t(1) << 20);
  ZipOut zip(file);
  const int count = int(sheets_.size());
  std::string types = std::string(kDeclaration) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
      "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
      "<Override PartName=\"/xl/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
  std::string bookRels = std::string(kDeclaration) + "<Relationships xmlns=\"" + kPackageRels + "\">";
  std::string sheetList, titles;
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    types += "<Override PartName=\"/xl/worksheets/sheet" + n +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    bookRels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kDocumentRels + "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    sheetList += "<sheet name=\"" + XmlEscaped(sheets_[size_t(i - 1)]->name, true) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    titles += "<vt:lpstr>" + XmlEscaped(sheets_[size_t(i - 1)]->name, false) + "</vt:lpstr>";
  }
  types += "</Types>";
  bookRels += "<Relationship Id=\"rId" + std::to_string(count + 1) + "\" Type=\"" + kDocumentRels +
              "/theme\" Target=\"theme/theme1.xml\"/><Relationship Id=\"rId" + std::to_string(count + 2) + "\" Type=\"" +
              kDocumentRels + "/styles\" Target=\"styles.xml\"/></Relationships>";
  zip.Add("[Content_Types].xml", types);
  zip.Add("_rels/.rels", std::string(kDeclaration) + "<Relationships xmlns=\"" + kPackageRels + "\">" +
                             "<Relationship Id=\"rId1\" Type=\"" + kDocumentRels + "/officeDocument\" Target=\"xl/workbook.xml\"/>" +
                             "<Relationship Id=\"rId2\" Type=\"" + kPackageRels + "/metadata/core-properties\" Target=\"docProps/core.xml\"/>" +
                             "<Relationship Id=\"rId3\" Type=\"" + kDocumentRels + "/extended-properties\" Target=\"docProps/app.xml\"/>" +
                             "</Relationships>");
  zip.Add("xl/_rels/workbook.xml.rels", bookRels);

  std::vector<char> copy(size_t(1) << 20);
  for (int i = 0; i < count; ++i) {
    SheetStream& s = *sheets_[size_t(i)];
    const bool empty = s.maxRow < 0;
    std::string dimension;
    if (empty) {
      dimension = "A1";
    } else {
      AppendReference(dimension, s.minRow, s.minColumn);
      if (s.minRow != s.maxRow || s.minColumn != s.maxColumn) {
        dimension += ':';
        AppendReference(dimension, s.maxRow, s.maxColumn);
      }
    }
    const Block head = DeflateBlock(std::string(kDeclaration) +
                                        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
                                        kDocumentRels + "\"><dimension ref=\"" + dimension + "\"/><sheetViews><sheetView " +
                                        (i == 0 ? "tabSelected=\"1\" " : "") +
                                        "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>" +
                                        (empty ? "<sheetData/>" : "<sheetData>"),
                                    false);
    const Block tail = DeflateBlock(std::string(empty ? "" : "</sheetData>") +
                                        "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></worksheet>",
                                    true);
    uLong crc = crc32_combine(head.crc, s.crc, s.raw);
    crc = crc32_combine(crc, tail.crc, tail.raw);
    zip.Begin("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", crc,
              qint64(head.data.size()) + s.packed + qint64(tail.data.size()), head.raw + s.raw + tail.raw);
    zip.Write(head.data.data(), head.data.size());
    if (s.spill) {
      std::rewind(s.spill);
      qint64 left = s.packed;
      while (left > 0) {
        const size_t got = std::fread(copy.data(), 1, size_t(std::min<qint64>(left, qint64(copy.size()))), s.spill);
        if (got == 0) break;
        zip.Write(copy.data(), got);
        left -= qint64(got);
      }
      if (left != 0) return QStringLiteral("the temporary file of the rows cannot be read.");
      std::fclose(s.spill);
      s.spill = nullptr;
    }
    zip.Write(tail.data.data(), tail.data.size());
  }

  zip.Add("xl/workbook.xml",
          std::string(kDeclaration) + "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
              kDocumentRels +
              "\"><fileVersion appName=\"xl\" lastEdited=\"4\" lowestEdited=\"4\" rupBuild=\"4505\"/>"
              "<workbookPr defaultThemeVersion=\"124226\"/><bookViews><workbookView xWindow=\"240\" yWindow=\"15\" "
              "windowWidth=\"16095\" windowHeight=\"9660\"/></bookViews><sheets>" +
              sheetList + "</sheets><calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>");
  zip.Add("xl/theme/theme1.xml", ThemeXml());
  zip.Add("xl/styles.xml",
          std::string(kDeclaration) +
              "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><fonts count=\"1\"><font>"
              "<sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/><scheme val=\"minor\"/></font>"
              "</fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
              "patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/>"
              "</border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
              "</cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
              "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
              "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
              "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>");
  const std::string now =
      QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).toStdString();
  zip.Add("docProps/core.xml",
          std::string(kDeclaration) +
              "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
              "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
              "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
              "<dc:creator></dc:creator><cp:lastModifiedBy></cp:lastModifiedBy><dcterms:created xsi:type=\"dcterms:W3CDTF\">" +
              now + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + now +
              "</dcterms:modified></cp:coreProperties>");
  zip.Add("docProps/app.xml",
          std::string(kDeclaration) +
              "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
              "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\"><Application>Microsoft Excel"
              "</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop><HeadingPairs><vt:vector size=\"2\" "
              "baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4>" +
              std::to_string(count) + "</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"" +
              std::to_string(count) + "\" baseType=\"lpstr\">" + titles +
              "</vt:vector></TitlesOfParts><Company></Company><LinksUpToDate>false</LinksUpToDate><SharedDoc>false"
              "</SharedDoc><HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion></Properties>");
  zip.Finish();
  if (zip.tooLarge()) return QStringLiteral("it would be larger than 4 GB.");
  if (zip.failed()) return QString::fromLocal8Bit(std::strerror(zip.error()));
  return {};
}

void WorkbookWriter::Discard() {
  sheets_.clear();
  pool_.reset();
  if (!temp_.isEmpty()) {
    QFile::remove(temp_);
    temp_.clear();
  }
}

}  // namespace kf::workbook
