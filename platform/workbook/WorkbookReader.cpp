#include "platform/workbook/WorkbookReader.h"
#include "platform/workbook/CellText.h"
#include "platform/workbook/LegacyWorkbook.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <string_view>
#include <vector>

#include <isa-l/igzip_lib.h>
#include <zip.h>

#include <sys/resource.h>

#include "platform/system/Threads.h"

namespace kf::workbook {

namespace {
std::atomic<int> g_plainInflate{0};  // ScopedPlainInflate's alive
}  // namespace

ScopedPlainInflate::ScopedPlainInflate() { ++g_plainInflate; }
ScopedPlainInflate::~ScopedPlainInflate() { --g_plainInflate; }

QString ColumnLetters(int column) {
  QString out;
  for (int n = column + 1; n > 0; n = (n - 1) / 26) out.prepend(QChar(u'A' + (n - 1) % 26));
  return out;
}

QString DateCellText(int year, int month, int day) {
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  if (month < 1 || month > 12) return {};
  return QStringLiteral("%1 %2 %3").arg(day).arg(QLatin1String(kMonths[month - 1])).arg(year, 4, 10, QLatin1Char('0'));
}

// A number as the reader shows it: whole numbers as their digits, others in their shortest form.
QString NumberText(double v) {
  if (!std::isfinite(v)) return QString::number(v);
  if (v == std::floor(v) && std::fabs(v) < 9007199254740992.0) return QString::number(qint64(v));
  return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

namespace {

// "0", or up to 15 digits without a leading zero after an optional minus: a number whose text
// NumberText gives back unchanged.
bool IsPlainWholeNumber(QStringView s) {
  qsizetype i = !s.isEmpty() && s[0] == u'-' ? 1 : 0;
  const qsizetype digits = s.size() - i;
  if (digits < 1 || digits > 15) return false;
  if (s[i] == u'0') return digits == 1 && i == 0;
  for (; i < s.size(); ++i)
    if (s[i] < u'0' || s[i] > u'9') return false;
  return true;
}

}  // namespace

// A serial day number of the workbook's calendar as a date text.
QString SerialDateText(double serial, bool base1904) {
  if (!std::isfinite(serial) || serial < 0 || serial > 2958465) return NumberText(serial);
  const qint64 days = qint64(std::floor(serial));
  QDate d;
  if (base1904) d = QDate(1904, 1, 1).addDays(days);
  // The 1900 calendar counts a 29 February 1900 that never was: serials before it start a day later.
  else d = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
  return DateCellText(d.year(), d.month(), d.day());
}

namespace {

bool IsHexDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// "_xHHHH_" is how a cell text carries a character that XML cannot (a carriage return, a control
// character); "_x005F_" escapes a literal underscore before such a sequence.
QString DecodeEscapes(const QString& s) {
  const qsizetype first = s.indexOf(u'_');
  if (first < 0 || s.indexOf(QLatin1String("_x"), first) < 0) return s;
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && IsHexDigit(s[i + 2]) && IsHexDigit(s[i + 3]) &&
        IsHexDigit(s[i + 4]) && IsHexDigit(s[i + 5]) && s[i + 6] == u'_') {
      out.append(QChar(char16_t(s.mid(i + 2, 4).toUShort(nullptr, 16))));
      i += 6;
    } else {
      out.append(s[i]);
    }
  }
  return out;
}

// A cell reference "AC17" split into its column (from 0) and row (from 1); false when malformed.
bool ParseReference(QStringView ref, int& column, int& row) {
  qsizetype i = 0;
  qint64 c = 0;
  while (i < ref.size() && ref[i].isLetter()) {
    const char16_t u = ref[i].toUpper().unicode();
    if (u < u'A' || u > u'Z') return false;
    c = c * 26 + (u - u'A' + 1);
    if (c > 16384) return false;
    ++i;
  }
  if (i == 0 || i == ref.size()) return false;
  qint64 r = 0;
  for (; i < ref.size(); ++i) {
    const char16_t u = ref[i].unicode();
    if (u < u'0' || u > u'9') return false;
    r = r * 10 + (u - u'0');
    if (r > 1048576) return false;
  }
  if (r < 1) return false;
  column = int(c - 1);
  row = int(r);
  return true;
}

// Up to seven ASCII digits as their number; -1 for anything else.
int PlainNumber(std::string_view s) {
  if (s.empty() || s.size() > 7) return -1;
  int n = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// ParseReference on ASCII bytes: letters, then digits; false for anything else.
bool PlainReference(std::string_view ref, int& column, int& row) {
  size_t i = 0;
  int c = 0;
  for (; i < ref.size() && i < 3; ++i) {
    const char u = ref[i];
    if (u >= 'A' && u <= 'Z') c = c * 26 + (u - 'A' + 1);
    else if (u >= 'a' && u <= 'z') c = c * 26 + (u - 'a' + 1);
    else break;
  }
  if (i == 0 || c > 16384) return false;
  const int r = PlainNumber(ref.substr(i));
  if (r < 1 || r > 1048576) return false;
  column = c - 1;
  row = r;
  return true;
}

// One part of the zip archive, read in pieces, never more than the cap.
class EntryStream {
 public:
  EntryStream(zip_t* zip, const QString& name, qint64 cap) : name_(name), cap_(cap) {
    const QByteArray n = name.toUtf8();
    zip_int64_t index = zip_name_locate(zip, n.constData(), 0);
    if (index < 0) index = zip_name_locate(zip, n.constData(), ZIP_FL_NOCASE);
    if (index < 0) {
      error_ = QStringLiteral("the part %1 is missing").arg(name);
      return;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) total_ = qint64(st.size);
    // A part that says it is larger than the cap is refused before any of it is inflated.
    if (total_ > cap_) {
      error_ = QStringLiteral("the part %1 is larger than %2 bytes: it inflates to %3").arg(name).arg(cap_).arg(total_);
      return;
    }
    // A deflated part that is not encrypted is inflated here from its compressed bytes, faster than
    // libzip's own reading does, with the same checks of its size and checksum; any other part is
    // read through libzip.
    constexpr zip_uint64_t kRawNeeds = ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    const bool raw = g_plainInflate.load() == 0 && (st.valid & kRawNeeds) == kRawNeeds &&
                     st.comp_method == ZIP_CM_DEFLATE && st.encryption_method == ZIP_EM_NONE;
    file_ = zip_fopen_index(zip, zip_uint64_t(index), raw ? ZIP_FL_COMPRESSED : 0);
    if (!file_) {
      error_ = QStringLiteral("the part %1 cannot be opened: %2").arg(name, QString::fromUtf8(zip_strerror(zip)));
      return;
    }
    if (raw) {
      inflater_ = std::make_unique<Inflater>();
      isal_inflate_init(&inflater_->state);
      inflater_->state.crc_flag = ISAL_GZIP_NO_HDR;  // raw deflate, with the CRC-32 of what comes out
      inflater_->crc = quint32(st.crc);
      inflater_->size = qint64(st.size);
    }
  }
  ~EntryStream() {
    if (worker_.started()) {
      {
        std::lock_guard lock(mutex_);
        stop_ = true;
      }
      wake_.notify_all();
      worker_.wait();
    }
    if (file_) zip_fclose(file_);
  }
  bool ok() const { return file_ != nullptr; }
  const QString& error() const { return error_; }

  // Inflates on a thread of its own, a few chunks ahead of read(), so that a large part is parsed
  // while its next bytes are inflated. Nothing else may use the archive until this stream is gone.
  // Without a thread, read() inflates as it goes.
  void readAhead() {
    if (!file_ || worker_.started()) return;
    worker_ = BackgroundTask([this] {
      for (;;) {
        qint64 n = -1;
        std::string chunk;
        try {
          chunk.resize(size_t(kChunk));
          n = readDirect(chunk.data(), kChunk);
          if (n > 0) chunk.resize(size_t(n));
        } catch (const std::exception&) {  // no memory: the part reads as damaged
          error_ = QStringLiteral("the part %1 cannot be read: out of memory").arg(name_);
          n = -1;
        }
        std::unique_lock lock(mutex_);
        if (n <= 0) {
          ended_ = true;
          failed_ = n < 0;
          wake_.notify_all();
          return;
        }
        ready_.push_back(std::move(chunk));
        wake_.notify_all();
        wake_.wait(lock, [this] { return stop_ || ready_.size() < kChunksAhead; });
        if (stop_) return;
      }
    });
  }

  // Bytes read into buf; 0 at the end; -1 on an error (see error()).
  qint64 read(char* buf, qint64 size) {
    if (!worker_.started()) {
      const qint64 n = readDirect(buf, size);
      if (n > 0) consumed_ += n;
      return n;
    }
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !ready_.empty() || ended_; });
    if (ready_.empty()) return failed_ ? -1 : 0;
    std::string& front = ready_.front();
    const qint64 n = qMin<qint64>(size, qint64(front.size() - offset_));
    std::memcpy(buf, front.data() + offset_, size_t(n));
    offset_ += size_t(n);
    if (offset_ == front.size()) {
      ready_.pop_front();
      offset_ = 0;
      wake_.notify_all();
    }
    consumed_ += n;
    return n;
  }
  bool readAll(QByteArray& out) {
    char buf[1 << 16];
    for (;;) {
      const qint64 n = read(buf, sizeof buf);
      if (n < 0) return false;
      if (n == 0) return true;
      out.append(buf, n);
    }
  }
  int percent() const { return total_ > 0 ? int(qMin<qint64>(100, consumed_ * 100 / total_)) : 0; }

 private:
  static constexpr qint64 kChunk = 1 << 18;
  static constexpr size_t kChunksAhead = 4;

  // The part's bytes inflated from its compressed bytes; at the end, its size and checksum as the
  // archive says them, or an error in libzip's words.
  qint64 inflateDirect(char* buf, qint64 size) {
    Inflater& z = *inflater_;
    inflate_state& st = z.state;
    const auto damaged = [&](const char* why) {
      error_ = QStringLiteral("the part %1 is damaged: %2").arg(name_, QLatin1String(why));
      return qint64(-1);
    };
    // As libzip does, the last bytes are given before a wrong size or checksum is said.
    if (z.finished) return done_ != z.size || st.crc != z.crc ? damaged("CRC error") : 0;
    st.next_out = reinterpret_cast<uint8_t*>(buf);
    st.avail_out = uint32_t(qMin<qint64>(size, 1 << 30));
    const uint32_t room = st.avail_out;
    while (st.avail_out > 0) {
      if (st.avail_in == 0 && !z.inputEnded) {
        const zip_int64_t n = zip_fread(file_, z.in, sizeof z.in);
        if (n < 0) return damaged(zip_file_strerror(file_));
        z.inputEnded = n == 0;
        st.next_in = reinterpret_cast<uint8_t*>(z.in);
        st.avail_in = uint32_t(n);
      }
      const uint32_t before = st.avail_out, had = st.avail_in;
      if (isal_inflate(&st) < 0) return damaged("Compressed data invalid");
      if (st.block_state == ISAL_BLOCK_FINISH) {
        z.finished = true;
        break;
      }
      if (z.inputEnded && st.avail_in == had && st.avail_out == before) return damaged("Premature end of file");
    }
    const qint64 n = qint64(room - st.avail_out);
    done_ += n;
    if (done_ > cap_) {
      error_ = QStringLiteral("the part %1 is larger than %2 bytes").arg(name_).arg(cap_);
      return -1;
    }
    if (n == 0 && z.finished) return inflateDirect(buf, size);
    return n;
  }

  qint64 readDirect(char* buf, qint64 size) {
    if (!file_) return -1;
    if (inflater_) return inflateDirect(buf, size);
    const zip_int64_t n = zip_fread(file_, buf, zip_uint64_t(size));
    if (n < 0) {
      error_ = QStringLiteral("the part %1 is damaged: %2").arg(name_, QString::fromUtf8(zip_file_strerror(file_)));
      return -1;
    }
    done_ += n;
    if (done_ > cap_) {
      error_ = QStringLiteral("the part %1 is larger than %2 bytes").arg(name_).arg(cap_);
      return -1;
    }
    return n;
  }

  struct Inflater {
    inflate_state state;
    char in[1 << 16];  // compressed bytes read, not yet inflated
    quint32 crc = 0;
    qint64 size = 0;
    bool inputEnded = false, finished = false;
  };

  QString name_, error_;
  qint64 cap_;
  zip_file_t* file_ = nullptr;
  std::unique_ptr<Inflater> inflater_;
  qint64 total_ = 0, done_ = 0, consumed_ = 0;
  // The read-ahead: chunks inflated and not yet read, the read position in the first one.
  BackgroundTask worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> ready_;
  size_t offset_ = 0;
  bool ended_ = false, failed_ = false, stop_ = false;
};

// QXmlStreamReader fed from an EntryStream piece by piece. A document type declaration is refused:
// no workbook part has one, and entities are how a hostile file reaches other files or memory.
class XmlPump {
 public:
  explicit XmlPump(EntryStream& in) : in_(&in) {}
  explicit XmlPump(const QByteArray& whole) : xml_(whole) {}

  QXmlStreamReader::TokenType next() {
    for (;;) {
      const QXmlStreamReader::TokenType t = xml_.readNext();
      if (t == QXmlStreamReader::Invalid) {
        if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError && in_ && !eof_) {
          feed();
          if (!error_.isEmpty()) return t;
          if (onFeed_ && !onFeed_()) {
            stopped_ = true;
            return QXmlStreamReader::EndDocument;
          }
          continue;
        }
        if (error_.isEmpty())
          error_ = xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError
                       ? QStringLiteral("the part ends too early")
                       : QStringLiteral("line %1: %2").arg(xml_.lineNumber()).arg(xml_.errorString());
        return t;
      }
      if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference) {
        error_ = QStringLiteral("a document type or entity declaration, which no workbook holds");
        return QXmlStreamReader::Invalid;
      }
      return t;
    }
  }
  QXmlStreamReader& xml() { return xml_; }
  const QString& error() const { return error_; }
  // Called after each piece fed; false stops the reading, which then ends as if the document did.
  void SetOnFeed(std::function<bool()> f) { onFeed_ = std::move(f); }
  bool stopped() const { return stopped_; }

 private:
  void feed() {
    char buf[1 << 17];
    const qint64 n = in_->read(buf, sizeof buf);
    if (n < 0) {
      error_ = in_->error();
    } else if (n == 0) {
      eof_ = true;
    } else {
      xml_.addData(QByteArray(buf, n));
    }
  }
  QXmlStreamReader xml_;
  EntryStream* in_ = nullptr;
  bool eof_ = false, stopped_ = false;
  QString error_;
  std::function<bool()> onFeed_;
};

// Whether two short names are the same bytes: a loop the compiler keeps inline, where a call of
// memcmp for names of a few letters costs more than the comparison.
inline bool Same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The bytes that may stand in a tag's or an attribute's name: all but blanks and markup.
constexpr std::array<bool, 256> kNameChars = [] {
  std::array<bool, 256> out{};
  for (int c = 0; c < 256; ++c) {
    const char b = char(c);
    out[size_t(c)] = b != ' ' && b != '\t' && b != '\r' && b != '\n' && b != '>' && b != '/' && b != '=' && b != '<' &&
                     b != '"' && b != '\'' && b != '&';
  }
  return out;
}();

// A byte scanner for the sheet parts of an .xlsx, which can hold hundreds of megabytes of XML: it
// gives the start tags, end tags and texts of a UTF-8 document as views into its buffer, decodes the
// five predefined entities and character references, and refuses what a workbook never holds (a
// document type, another entity) and what is not well-formed (unclosed, mismatched or truncated).
class SheetScanner {
 public:
  enum class Token { Start, End, Text, Done, Error, Stopped };
  struct Attribute {
    std::string_view name, value;
  };

  explicit SheetScanner(EntryStream& in) : in_(&in) {}
  // For a whole document in memory.
  explicit SheetScanner(std::string_view whole) : buf_(whole), eof_(true) {}

  // False when the document declares an encoding other than UTF-8 (or starts with a UTF-16 mark).
  bool IsUtf8() {
    while (!eof_ && buf_.size() < 256 && error_.isEmpty()) Fill();
    const std::string_view head = std::string_view(buf_).substr(0, 256);
    if (head.size() >= 2 && (uchar(head[0]) == 0xFE || uchar(head[0]) == 0xFF || head[0] == 0 || head[1] == 0)) return false;
    if (head.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    if (head.substr(pos_, 5) != "<?xml") return true;
    const size_t end = head.find("?>");
    const size_t enc = head.find("encoding", pos_);
    if (enc == std::string_view::npos || enc > end) return true;
    size_t q = head.find_first_of("\"'", enc);
    if (q == std::string_view::npos || q > end) return true;
    const size_t close = head.find(head[q], q + 1);
    if (close == std::string_view::npos) return true;
    const QByteArray name = QByteArray(head.data() + q + 1, qsizetype(close - q - 1)).toLower();
    return name == "utf-8" || name == "utf8";
  }

  Token Next() {
    if (pendingEnd_) {
      pendingEnd_ = false;
      stack_.pop_back();
      return Token::End;
    }
    for (;;) {
      if (!error_.isEmpty()) return Token::Error;
      if (stopped_) return Token::Stopped;
      if (pos_ >= buf_.size()) {
        if (eof_) {
          if (stack_.empty() && rootSeen_) return Token::Done;
          return Fail(QStringLiteral("the part ends too early"));
        }
        Fill();
        continue;
      }
      if (buf_[pos_] != '<') {
        // A text is searched for its end once: what was searched before the last Fill is not again.
        const size_t lt = FindShort(buf_, '<', pos_ + textSearched_);
        if (lt == std::string::npos && !eof_) {
          const std::string_view fresh = std::string_view(buf_).substr(pos_ + textSearched_);
          textBlank_ = textBlank_ && fresh.find_first_not_of(" \t\r\n") == std::string_view::npos;
          textSearched_ = buf_.size() - pos_;
          if (textSearched_ > kLongestText) {
            // Blanks longer than any cell's text stand between elements: they are dropped as they
            // come rather than held. Anything else that long is no sheet.
            if (!textBlank_) return Fail(LineError(QStringLiteral("a text longer than any cell holds")));
            pos_ = buf_.size();
            textSearched_ = 0;
          }
          Fill();
          continue;
        }
        textSearched_ = 0;
        textBlank_ = true;
        const size_t end = lt == std::string::npos ? buf_.size() : lt;
        text_ = std::string_view(buf_).substr(pos_, end - pos_);
        textIsRaw_ = false;
        if (stack_.empty() && text_.find_first_not_of(" \t\r\n") != std::string_view::npos)
          return Fail(LineError(QStringLiteral("text outside the document's element")));
        pos_ = end;
        return Token::Text;
      }
      const Token t = Markup();
      if (t == kNeedMore) {
        if (eof_) return Fail(QStringLiteral("the part ends too early"));
        if (buf_.size() - pos_ > kLongestText) return Fail(LineError(QStringLiteral("a tag longer than any cell holds")));
        Fill();
        continue;
      }
      if (t == Token::Done) continue;  // a comment or processing instruction
      return t;
    }
  }

  // Right after the start tag of a cell that is not empty-element: the rest of a cell written as
  // nearly every cell is, "<v>TEXT</v></c>" or "<is><t>TEXT</t></is></c>" (its <t> with
  // xml:space="preserve" or nothing), when all of it is in the buffer, taken at once as its tokens
  // would come one by one: TEXT is then the last text and the cell's end tag the last tag. 1 for a
  // value, 2 for an inline text, 0 (and nothing taken) for any other bytes.
  int TakeSimpleCell() {
    if (pendingEnd_ || stack_.empty() || stack_.back() != "c") return 0;
    const std::string_view s = std::string_view(buf_).substr(pos_);
    constexpr std::string_view kValue = "<v>", kText = "<is><t>", kKept = "<is><t xml:space=\"preserve\">";
    size_t at = 0;
    int kind = 0;
    if (s.starts_with(kValue)) at = kValue.size(), kind = 1;
    else if (s.starts_with(kText)) at = kText.size(), kind = 2;
    else if (s.starts_with(kKept)) at = kKept.size(), kind = 2;
    else return 0;
    const size_t lt = FindShort(s, '<', at);
    if (lt == std::string_view::npos) return 0;
    const std::string_view tail = kind == 1 ? std::string_view("</v></c>") : std::string_view("</t></is></c>");
    if (s.substr(lt, tail.size()) != tail) return 0;
    text_ = s.substr(at, lt - at);
    textIsRaw_ = false;
    stack_.pop_back();
    name_ = "c";
    pos_ += lt + tail.size();
    return kind;
  }

  // The local name (without a prefix) of the last start or end tag.
  std::string_view name() const { return name_; }
  // A start tag's attribute by its exact name; empty when absent.
  std::string_view attribute(std::string_view name) const {
    for (int i = 0; i < attrCount_; ++i)
      if (Same(attrs_[i].name, name)) return attrs_[i].value;
    return {};
  }
  // Appends the last text, its entities and line ends decoded; false with error() set when malformed.
  bool AppendText(QString& out) { return Decode(text_, textIsRaw_, out); }
  bool TextHasAnyOf(std::string_view chars) const { return text_.find_first_of(chars) != std::string_view::npos; }
  bool AttributeText(std::string_view name, QString& out) {
    out.clear();
    return Decode(attribute(name), false, out, true);
  }
  // The same, decoded only when the attribute's bytes differ from those last read into out (most
  // cells of a sheet share their type and style). last starts empty, out empty.
  bool AttributeText(std::string_view name, QString& out, std::string& last) {
    const std::string_view raw = attribute(name);
    if (raw == last) return true;
    last.assign(raw);
    if (AttributeText(name, out)) return true;
    last.clear();
    out.clear();
    return false;
  }
  // An attribute of up to 16 ASCII letters and digits (a cell reference, a row number), which needs
  // no decoding, as UTF-16 in buf; false for anything else.
  bool PlainAttribute(std::string_view name, char16_t (&buf)[16], qsizetype& size) const {
    const std::string_view raw = attribute(name);
    if (raw.empty() || raw.size() > 16) return false;
    for (size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
      buf[i] = char16_t(c);
    }
    size = qsizetype(raw.size());
    return true;
  }
  const QString& error() const { return error_; }
  // Called after each piece of the part read in, blanks dropped or not; false stops the scan, whose
  // next token is then Stopped.
  void SetOnFill(std::function<bool()> f) { onFill_ = std::move(f); }

 private:
  static constexpr Token kNeedMore = Token(100);

  // The longest text run held whole: far more than the 32,767 characters of a cell, entities and all.
  static constexpr size_t kLongestText = size_t(4) << 20;
  size_t textSearched_ = 0;  // bytes of the text at pos_ already searched for its end
  bool textBlank_ = true;    // and they are all blanks

  static qint64 CountLines(const char* p, const char* end) {
    qint64 n = 0;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p))))) {
      ++n;
      if (++p == end) break;
    }
    return n;
  }

  void Fill() {
    if (pos_ > 0) {
      lines_ += CountLines(buf_.data(), buf_.data() + pos_);
      buf_.erase(0, pos_);
      pos_ = 0;
    }
    if (!in_) {
      eof_ = true;
      return;
    }
    // Read straight onto the end of the buffer.
    constexpr size_t kPiece = 1 << 17;
    const size_t held = buf_.size();
    buf_.resize(held + kPiece);
    const qint64 n = in_->read(buf_.data() + held, qint64(kPiece));
    buf_.resize(held + size_t(qMax<qint64>(n, 0)));
    if (n < 0) error_ = in_->error();
    else if (n == 0) eof_ = true;
    if (n > 0 && onFill_ && !onFill_()) stopped_ = true;
  }

  Token Fail(const QString& why) {
    if (error_.isEmpty()) error_ = why;
    return Token::Error;
  }
  QString LineError(const QString& what) const {
    const qint64 line = lines_ + CountLines(buf_.data(), buf_.data() + qMin(pos_, buf_.size())) + 1;
    return QStringLiteral("line %1: %2").arg(line).arg(what);
  }

  static constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  // The first c from `from` in a view that is mostly a short tag: a plain loop, then memchr.
  static size_t FindShort(std::string_view s, char c, size_t from) {
    const size_t stop = std::min(s.size(), from + 32);
    for (size_t i = from; i < stop; ++i)
      if (s[i] == c) return i;
    return stop == s.size() ? std::string_view::npos : s.find(c, stop);
  }
  static bool IsNameChar(char c) { return kNameChars[uchar(c)]; }

  Token Markup() {
    const std::string_view s = std::string_view(buf_).substr(pos_);
    if (s.size() < 2) return kNeedMore;
    if (s[1] == '?') {
      const size_t end = s.find("?>", 2);
      if (end == std::string_view::npos) return kNeedMore;
      pos_ += end + 2;
      return Token::Done;
    }
    if (s[1] == '!') {
      if (s.size() < 9) return kNeedMore;
      if (s.substr(0, 4) == "<!--") {
        const size_t end = s.find("-->", 4);
        if (end == std::string_view::npos) return kNeedMore;
        pos_ += end + 3;
        return Token::Done;
      }
      if (s.substr(0, 9) == "<![CDATA[") {
        const size_t end = s.find("]]>", 9);
        if (end == std::string_view::npos) return kNeedMore;
        if (stack_.empty()) return Fail(LineError(QStringLiteral("text outside the document's element")));
        text_ = s.substr(9, end - 9);
        textIsRaw_ = true;
        pos_ += end + 3;
        return Token::Text;
      }
      return Fail(QStringLiteral("a document type or entity declaration, which no workbook holds"));
    }
    if (s[1] == '/') {
      const size_t end = FindShort(s, '>', 2);
      if (end == std::string_view::npos) return kNeedMore;
      std::string_view qname = s.substr(2, end - 2);
      while (!qname.empty() && IsSpace(qname.back())) qname.remove_suffix(1);
      if (stack_.empty() || !Same(stack_.back(), qname))
        return Fail(LineError(QStringLiteral("Opening and ending tag mismatch.")));
      SetName(qname);
      stack_.pop_back();
      pos_ += end + 1;
      return Token::End;
    }
    size_t i = 1;
    while (i < s.size() && IsNameChar(s[i])) ++i;
    if (i == s.size()) return kNeedMore;
    if (i == 1) return Fail(LineError(QStringLiteral("Invalid XML name.")));
    const std::string_view qname = s.substr(1, i - 1);
    attrCount_ = 0;
    for (;;) {
      while (i < s.size() && IsSpace(s[i])) ++i;
      if (i >= s.size()) return kNeedMore;
      if (s[i] == '>' || s[i] == '/') {
        if (s[i] == '/') {
          if (i + 1 >= s.size()) return kNeedMore;
          if (s[i + 1] != '>') return Fail(LineError(QStringLiteral("Expected '>'.")));
          pendingEnd_ = true;
          ++i;
        }
        if (stack_.empty() && rootSeen_) return Fail(LineError(QStringLiteral("Extra content at end of document.")));
        rootSeen_ = true;
        stack_.emplace_back(qname);
        SetName(qname);
        pos_ += i + 1;
        return Token::Start;
      }
      if (i > 1 && !IsSpace(s[i - 1])) return Fail(LineError(QStringLiteral("Expected whitespace between attributes.")));
      const size_t nameStart = i;
      while (i < s.size() && IsNameChar(s[i])) ++i;
      if (i >= s.size()) return kNeedMore;
      if (i == nameStart) return Fail(LineError(QStringLiteral("Invalid attribute.")));
      const std::string_view attrName = s.substr(nameStart, i - nameStart);
      while (i < s.size() && IsSpace(s[i])) ++i;
      if (i >= s.size()) return kNeedMore;
      if (s[i] != '=') return Fail(LineError(QStringLiteral("Expected '='.")));
      ++i;
      while (i < s.size() && IsSpace(s[i])) ++i;
      if (i >= s.size()) return kNeedMore;
      const char quote = s[i];
      if (quote != '"' && quote != '\'') return Fail(LineError(QStringLiteral("Expected a quoted attribute value.")));
      size_t close = i + 1;
      bool lt = false;
      for (; close < s.size() && s[close] != quote; ++close) lt = lt || s[close] == '<';
      if (close == s.size()) return kNeedMore;
      const std::string_view value = s.substr(i + 1, close - i - 1);
      if (lt) return Fail(LineError(QStringLiteral("'<' in an attribute value.")));
      for (int k = 0; k < attrCount_; ++k)
        if (Same(attrs_[k].name, attrName)) return Fail(LineError(QStringLiteral("Attribute redefined.")));
      if (attrCount_ < kMaxAttributes) attrs_[attrCount_++] = {attrName, value};
      i = close + 1;
    }
  }

  void SetName(std::string_view qname) {
    const size_t colon = qname.find(':');
    name_ = colon == std::string_view::npos ? qname : qname.substr(colon + 1);
  }

  // Appends UTF-8 bytes: ASCII, as nearly all cell texts are, straight into out's buffer.
  static void AppendUtf8(QString& out, std::string_view raw) {
    if (raw.empty()) return;
    for (const char c : raw)
      if (uchar(c) >= 0x80) {
        out += QString::fromUtf8(raw.data(), qsizetype(raw.size()));
        return;
      }
    out.append(QLatin1StringView(raw.data(), qsizetype(raw.size())));
  }

  bool Decode(std::string_view raw, bool cdata, QString& out, bool attribute = false) {
    if (cdata) {
      AppendUtf8(out, raw);
      return true;
    }
    size_t start = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      if (c != '&' && c != '\r' && !(attribute && (c == '\n' || c == '\t')) && !(uchar(c) < 0x20 && c != '\n' && c != '\t'))
        continue;
      AppendUtf8(out, raw.substr(start, i - start));
      if (c == '\r') {
        // A line end is one line feed, in a text (and one blank in an attribute).
        if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        out += attribute ? u' ' : u'\n';
      } else if (c == '\n' || c == '\t') {
        out += u' ';
      } else if (c != '&') {
        error_ = LineError(QStringLiteral("Invalid XML character."));
        return false;
      } else {
        const size_t semi = raw.find(';', i + 1);
        if (semi == std::string_view::npos) {
          error_ = LineError(QStringLiteral("Unterminated entity reference."));
          return false;
        }
        const std::string_view ent = raw.substr(i + 1, semi - i - 1);
        if (ent == "amp") out += u'&';
        else if (ent == "lt") out += u'<';
        else if (ent == "gt") out += u'>';
        else if (ent == "quot") out += u'"';
        else if (ent == "apos") out += u'\'';
        else if (ent.size() >= 2 && ent[0] == '#') {
          bool ok = false;
          const QByteArray digits(ent.data() + 1, qsizetype(ent.size() - 1));
          const uint code = digits[0] == 'x' ? digits.mid(1).toUInt(&ok, 16) : digits.toUInt(&ok, 10);
          const bool valid = ok && (digits[0] != 'x' || digits.size() > 1) && digits[0] != '+' && digits[0] != '-' &&
                             (code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                              (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF));
          if (!valid) {
            error_ = LineError(QStringLiteral("Invalid character reference."));
            return false;
          }
          const char32_t u = code;
          out += QString::fromUcs4(&u, 1);
        } else {
          error_ = LineError(QStringLiteral("Entity '%1' not declared.").arg(QString::fromUtf8(ent.data(), qsizetype(ent.size()))));
          return false;
        }
        i = semi;
      }
      start = i + 1;
    }
    AppendUtf8(out, raw.substr(start));
    return true;
  }

  static constexpr int kMaxAttributes = 32;
  EntryStream* in_ = nullptr;
  std::string buf_;
  size_t pos_ = 0;
  bool eof_ = false, pendingEnd_ = false, rootSeen_ = false, textIsRaw_ = false;
  qint64 lines_ = 0;
  std::vector<std::string> stack_;
  std::string_view name_, text_;
  Attribute attrs_[kMaxAttributes];
  int attrCount_ = 0;
  QString error_;
  std::function<bool()> onFill_;
  bool stopped_ = false;
};

QString Attr(const QXmlStreamReader& x, QLatin1StringView name) {
  for (const QXmlStreamAttribute& a : x.attributes())
    if (a.name() == name) return a.value().toString();
  return {};
}

// The folder part of a part's name ("xl/" for "xl/workbook.xml").
QString PartFolder(const QString& part) {
  const qsizetype slash = part.lastIndexOf(u'/');
  return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship target resolved against the folder of the part that names it.
QString ResolveTarget(const QString& folder, const QString& target) {
  QStringList parts = (target.startsWith(u'/') ? target.mid(1) : folder + target).split(u'/', Qt::SkipEmptyParts);
  QStringList out;
  for (const QString& p : parts) {
    if (p == QLatin1String(".")) continue;
    if (p == QLatin1String("..")) {
      if (!out.isEmpty()) out.removeLast();
      continue;
    }
    out << p;
  }
  return out.join(u'/');
}

}  // namespace

bool IsDateFormatCode(QString code) {
  // Quoted texts, bracketed parts (colours, conditions, elapsed times) and escaped characters say
  // nothing of the kind of number.
  QString plain;
  bool quoted = false;
  int bracket = 0;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (quoted) {
      if (c == u'"') quoted = false;
      continue;
    }
    if (c == u'"') quoted = true;
    else if (c == u'[') ++bracket;
    else if (c == u']') bracket = qMax(0, bracket - 1);
    else if (c == u'\\' || c == u'_' || c == u'*') ++i;
    else if (bracket == 0) plain.append(c.toLower());
  }
  return plain.contains(u'd') || plain.contains(u'y');
}

bool IsBuiltinDateFormat(int id) {
  return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

namespace {

class XlsxReader final : public WorkbookReader {
 public:
  XlsxReader(zip_t* zip, const ReadLimits& limits, const QString& path = QString())
      : zip_(zip), limits_(limits), path_(path) {}
  ~XlsxReader() override {
    if (zip_) zip_discard(zip_);
  }
  Format format() const override { return Format::Xlsx; }
  void SetZip(zip_t* zip) { zip_ = zip; }
  QByteArray owned;  // the bytes of a workbook read from memory

  bool Load(QString* error) {
    QString why;
    if (!LoadParts(why)) {
      *error = QStringLiteral("not a workbook: %1").arg(why);
      return false;
    }
    return true;
  }

  std::unique_ptr<WorkbookReader> ReaderForSheet(int index) override {
    if (index < 0 || index >= sheetParts_.size()) return nullptr;
    if (!stringsLoaded_ || !stylesLoaded_) {
      QString why;
      if (!LoadSharedStrings(why) || !LoadStyles(why)) {
        // Left to be loaded again by ReadRows, which refuses the workbook with the reason.
        stringsLoaded_ = stylesLoaded_ = stylesUnreadable_ = false;
        strings_.clear();
        dateStyles_.clear();
        return nullptr;
      }
    }
    zip_t* zip = OpenAgain();
    if (!zip) return nullptr;
    auto other = std::make_unique<XlsxReader>(zip, limits_, path_);
    other->owned = owned;
    if (!SamePart(zip_, zip, sheetParts_.at(index))) return nullptr;
    other->sheets_ = sheets_;
    other->workbookFolder_ = workbookFolder_;
    other->sharedStringsPart_ = sharedStringsPart_;
    other->stylesPart_ = stylesPart_;
    other->sheetParts_ = sheetParts_;  // shared, only read (at(): no detach on either thread)
    other->base1904_ = base1904_;
    other->strings_ = strings_;  // shared, only read
    other->dateStyles_ = dateStyles_;
    other->stringsLoaded_ = other->stylesLoaded_ = true;
    other->stylesUnreadable_ = stylesUnreadable_;
    return other;
  }

  int DeclaredRowCount(int index) override {
    if (index < 0 || index >= sheetParts_.size()) return -1;
    EntryStream in(zip_, sheetParts_.at(index), limits_.maxEntryBytes);
    if (!in.ok()) return -1;
    // The dimension comes before the rows; the head of the part is enough.
    QByteArray head;
    char buf[1 << 14];
    while (head.size() < (1 << 18) && !head.contains("<sheetData") && !head.contains(":sheetData")) {
      const qint64 n = in.read(buf, sizeof buf);
      if (n <= 0) break;
      head.append(buf, n);
    }
    qsizetype at = head.indexOf("dimension");
    if (at < 0) return -1;
    at = head.indexOf("ref=", at);
    if (at < 0 || at + 5 > head.size()) return -1;
    const char quote = head[at + 4];
    const qsizetype end = head.indexOf(quote, at + 5);
    if (end < 0) return -1;
    QByteArray ref = head.mid(at + 5, end - at - 5);
    ref = ref.mid(ref.lastIndexOf(':') + 1);
    qsizetype digits = ref.size();
    while (digits > 0 && ref[digits - 1] >= '0' && ref[digits - 1] <= '9') --digits;
    bool ok = false;
    const int row = ref.mid(digits).toInt(&ok);
    return ok ? row : -1;
  }

  bool ReadRows(int index, int columns, const RowVisitor& visit, QString* error) override {
    progress_ = 0;
    if (index < 0 || index >= sheetParts_.size()) {
      *error = QStringLiteral("the workbook has no sheet %1").arg(index + 1);
      return false;
    }
    QString why;
    if (!LoadSharedStrings(why) || !LoadStyles(why)) {
      *error = why;
      return false;
    }
    {
      EntryStream in(zip_, sheetParts_.at(index), limits_.maxEntryBytes);
      if (!in.ok()) {
        *error = in.error();
        return false;
      }
      SheetScanner scanner(in);
      if (scanner.IsUtf8()) {
        scanner.SetOnFill(Ticker(in));
        in.readAhead();
        return ScanRows(index, columns, visit, error, in, scanner);
      }
    }
    // Another encoding: the general XML reader, from the part's start.
    EntryStream in(zip_, sheetParts_.at(index), limits_.maxEntryBytes);
    if (!in.ok()) {
      *error = in.error();
      return false;
    }
    XmlPump pump(in);
    pump.SetOnFeed(Ticker(in));
    QXmlStreamReader& x = pump.xml();
    QStringList cells(columns);
    int row = 0, lastRow = 0, column = -1;
    bool inRow = false, inData = false;
    // The cell being read.
    int cellColumn = -1, depthInCell = 0;
    QString cellType, cellStyle, value, inlineText;
    bool inValue = false, inInlineText = false, inPhonetic = false, inCell = false;
    qint64 cellCount = 0;
    const auto fail = [&](const QString& what) {
      *error = QStringLiteral("sheet \"%1\", %2").arg(sheets_.at(index).name, what);
      return false;
    };
    for (;;) {
      const QXmlStreamReader::TokenType t = pump.next();
      if (t == QXmlStreamReader::Invalid) return fail(pump.error());
      if (pump.stopped()) return true;
      if (t == QXmlStreamReader::EndDocument) break;
      if (t == QXmlStreamReader::StartElement) {
        const QStringView name = x.name();
        if (inCell) {
          ++depthInCell;
          if (name == u"v") inValue = true, value.clear();
          else if (name == u"rPh") inPhonetic = true;
          else if (name == u"t" && !inPhonetic) inInlineText = true;
          continue;
        }
        if (!inData) {
          if (name == u"sheetData") inData = true;
          continue;
        }
        if (name == u"row") {
          const QXmlStreamAttributes attrs = x.attributes();
          const QStringView r = attrs.value(QLatin1StringView("r"));
          if (r.isEmpty()) {
            row = lastRow + 1;
          } else {
            bool ok = false;
            row = r.toInt(&ok);
            if (!ok || row < 1 || row > kRowLimit)
              return fail(QStringLiteral("row number \"%1\" out of range").arg(r.toString()));
          }
          if (row <= lastRow) return fail(QStringLiteral("row %1 comes after row %2").arg(row).arg(lastRow));
          if (row > kRowLimit) return fail(QStringLiteral("more than %1 rows").arg(kRowLimit));
          inRow = true;
          column = -1;
          for (QString& c : cells) c.clear();
        } else if (name == u"c" && inRow) {
          if (++cellCount > limits_.maxCells) return fail(QStringLiteral("more than %1 cells").arg(limits_.maxCells));
          const QXmlStreamAttributes attrs = x.attributes();
          const QStringView r = attrs.value(QLatin1StringView("r"));
          if (r.isEmpty()) {
            cellColumn = column + 1;
            if (cellColumn >= 16384) return fail(QStringLiteral("row %1 has more than 16384 columns").arg(row));
          } else {
            int refRow = 0;
            if (!ParseReference(r, cellColumn, refRow))
              return fail(QStringLiteral("cell reference \"%1\" outside the sheet").arg(r.toString()));
            if (refRow != row) return fail(QStringLiteral("cell %1 in row %2").arg(r.toString()).arg(row));
          }
          column = cellColumn;
          cellType = attrs.value(QLatin1StringView("t")).toString();
          cellStyle = attrs.value(QLatin1StringView("s")).toString();
          value.clear();
          inlineText.clear();
          inCell = true;
          depthInCell = 0;
        }
        continue;
      }
      if (t == QXmlStreamReader::Characters) {
        if (inCell) {
          if (inValue) value += x.text();
          else if (inInlineText) inlineText += x.text();
        }
        continue;
      }
      if (t == QXmlStreamReader::EndElement) {
        const QStringView name = x.name();
        if (inCell) {
          if (depthInCell > 0) {
            --depthInCell;
            if (name == u"v") inValue = false;
            else if (name == u"rPh") inPhonetic = false;
            else if (name == u"t") inInlineText = false;
            continue;
          }
          inCell = false;
          if (cellColumn < columns) {
            QString text;
            if (!CellText(cellType, cellStyle, value, inlineText, text, why)) return fail(why);
            cells[cellColumn] = text;
          }
          continue;
        }
        if (name == u"row" && inRow) {
          inRow = false;
          lastRow = row;
          progress_ = in.percent();
          if (!visit(row, cells)) return true;
        } else if (name == u"sheetData") {
          inData = false;
        }
      }
    }
    progress_ = 100;
    return true;
  }


  // Keeps progress() at the share of the part's bytes consumed and tells the watcher when it has
  // grown or a tenth of a second has gone by; false once the watcher asks to stop.
  std::function<bool()> Ticker(EntryStream& in) {
    return [this, &in, told = -1, clock = QElapsedTimer()]() mutable {
      progress_ = in.percent();
      if (!watcher_ || (progress_ <= told && clock.isValid() && clock.elapsed() < 100)) return true;
      told = progress_;
      clock.start();
      return watcher_(progress_);
    };
  }

  // The rows of a UTF-8 sheet part through the byte scanner; the same cells and refusals as the
  // general XML reader gives.
  bool ScanRows(int index, int columns, const RowVisitor& visit, QString* error, EntryStream& in, SheetScanner& x) {
    SheetScan s(index, columns, error);
    for (;;) {
      const SheetScanner::Token t = x.Next();
      if (t == SheetScanner::Token::Error) return ScanFailed(s, x.error());
      if (t == SheetScanner::Token::Stopped) return true;
      if (t == SheetScanner::Token::Done) break;
      if (t == SheetScanner::Token::Start) {
        if (!ScanStartTag(s, x)) return false;
        continue;
      }
      if (t == SheetScanner::Token::Text) {
        if (!ScanText(s, x)) return false;
        continue;
      }
      // An end tag.
      const std::string_view name = x.name();
      if (s.inCell) {
        if (s.depthInCell > 0) {
          --s.depthInCell;
          if (Same(name, "v")) s.inValue = false;
          else if (Same(name, "rPh")) s.inPhonetic = false;
          else if (Same(name, "t")) s.inInlineText = false;
          continue;
        }
        s.inCell = false;
        if (!ScanCellEnd(s)) return false;
        continue;
      }
      if (Same(name, "row") && s.inRow) {
        s.inRow = false;
        s.lastRow = s.row;
        progress_ = in.percent();
        if (!visit(s.row, s.cells)) return true;
      } else if (Same(name, "sheetData")) {
        s.inData = false;
      }
    }
    progress_ = 100;
    return true;
  }
 private:
  static constexpr int kRowLimit = 1048576;

  // A second handle on the workbook's archive: the file opened again, or the same bytes in memory.
  zip_t* OpenAgain() const {
    if (!path_.isEmpty()) {
      int code = 0;
      return zip_open(QFile::encodeName(path_).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    }
    if (owned.isEmpty()) return nullptr;
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* src = zip_source_buffer_create(owned.constData(), zip_uint64_t(owned.size()), 0, &e);
    zip_t* zip = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &e) : nullptr;
    if (!zip && src) zip_source_free(src);
    zip_error_fini(&e);
    return zip;
  }

  // Whether two archives hold the same part under `name`: the same entry, sizes, method and checksum.
  static bool SamePart(zip_t* a, zip_t* b, const QString& name) {
    const QByteArray n = name.toUtf8();
    zip_stat_t sa, sb;
    for (auto [zip, st] : {std::pair{a, &sa}, std::pair{b, &sb}}) {
      zip_int64_t index = zip_name_locate(zip, n.constData(), 0);
      if (index < 0) index = zip_name_locate(zip, n.constData(), ZIP_FL_NOCASE);
      zip_stat_init(st);
      if (index < 0 || zip_stat_index(zip, zip_uint64_t(index), 0, st) != 0) return false;
    }
    constexpr zip_uint64_t kNeeded = ZIP_STAT_INDEX | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
    return (sa.valid & kNeeded) == kNeeded && (sb.valid & kNeeded) == kNeeded && sa.index == sb.index &&
           sa.size == sb.size && sa.comp_size == sb.comp_size && sa.crc == sb.crc && sa.comp_method == sb.comp_method;
  }

  bool ReadPart(const QString& name, QByteArray& out, QString& why) {
    EntryStream in(zip_, name, qMin<qint64>(limits_.maxEntryBytes, 256 << 20));
    if (!in.ok() || !in.readAll(out)) {
      why = in.error();
      return false;
    }
    return true;
  }

  bool LoadParts(QString& why) {
    // The package's own relationships name the workbook part.
    QHash<QString, QString> rootRels;
    QString workbookPart;
    QByteArray rootBytes;
    if (ReadPart(QStringLiteral("_rels/.rels"), rootBytes, why)) {
      XmlPump pump(rootBytes);
      for (;;) {
        const auto t = pump.next();
        if (t == QXmlStreamReader::Invalid) {
          why = QStringLiteral("_rels/.rels: ") + pump.error();
          return false;
        }
        if (t == QXmlStreamReader::EndDocument) break;
        if (t == QXmlStreamReader::StartElement && pump.xml().name() == u"Relationship" &&
            Attr(pump.xml(), QLatin1StringView("Type")).endsWith(QLatin1String("/officeDocument")))
          workbookPart = ResolveTarget(QString(), Attr(pump.xml(), QLatin1StringView("Target")));
      }
    }
    if (workbookPart.isEmpty()) workbookPart = QStringLiteral("xl/workbook.xml");
    workbookFolder_ = PartFolder(workbookPart);

    QByteArray bytes;
    if (!ReadPart(workbookPart, bytes, why)) return false;
    struct Pending {
      QString name, rid;
      bool hidden;
    };
    QVector<Pending> pending;
    {
      XmlPump pump(bytes);
      bool inSheets = false;
      for (;;) {
        const auto t = pump.next();
        if (t == QXmlStreamReader::Invalid) {
          why = workbookPart + QStringLiteral(": ") + pump.error();
          return false;
        }
        if (t == QXmlStreamReader::EndDocument) break;
        QXmlStreamReader& x = pump.xml();
        if (t == QXmlStreamReader::StartElement) {
          if (x.name() == u"workbookPr") {
            const QString d = Attr(x, QLatin1StringView("date1904"));
            base1904_ = d == QLatin1String("1") || d == QLatin1String("true");
          } else if (x.name() == u"sheets") {
            inSheets = true;
          } else if (x.name() == u"sheet" && inSheets) {
            QString rid;
            for (const QXmlStreamAttribute& a : x.attributes())
              if (a.name() == u"id") rid = a.value().toString();
            const QString state = Attr(x, QLatin1StringView("state"));
            pending.push_back({Attr(x, QLatin1StringView("name")), rid, !state.isEmpty() && state != QLatin1String("visible")});
          }
        } else if (t == QXmlStreamReader::EndElement && x.name() == u"sheets") {
          inSheets = false;
        }
      }
    }
    if (pending.isEmpty()) {
      why = QStringLiteral("it lists no sheet");
      return false;
    }
    // The workbook's relationships name the sheets' parts, the shared strings and the styles.
    const QString relsName = workbookFolder_ + QStringLiteral("_rels/") + workbookPart.mid(workbookFolder_.size()) +
                             QStringLiteral(".rels");
    QByteArray relBytes;
    if (!ReadPart(relsName, relBytes, why)) return false;
    QHash<QString, QString> rels;
    {
      XmlPump pump(relBytes);
      for (;;) {
        const auto t = pump.next();
        if (t == QXmlStreamReader::Invalid) {
          why = relsName + QStringLiteral(": ") + pump.error();
          return false;
        }
        if (t == QXmlStreamReader::EndDocument) break;
        QXmlStreamReader& x = pump.xml();
        if (t == QXmlStreamReader::StartElement && x.name() == u"Relationship") {
          const QString target = ResolveTarget(workbookFolder_, Attr(x, QLatin1StringView("Target")));
          const QString type = Attr(x, QLatin1StringView("Type"));
          rels.insert(Attr(x, QLatin1StringView("Id")), target);
          if (type.endsWith(QLatin1String("/sharedStrings"))) sharedStringsPart_ = target;
          else if (type.endsWith(QLatin1String("/styles"))) stylesPart_ = target;
        }
      }
    }
    for (const Pending& p : pending) {
      const QString part = rels.value(p.rid);
      if (part.isEmpty()) {
        why = QStringLiteral("the sheet \"%1\" has no part").arg(p.name);
        return false;
      }
      sheets_.push_back({p.name, p.hidden});
      sheetParts_.push_back(part);
    }
    return true;
  }

  bool LoadSharedStrings(QString& why) {
    if (stringsLoaded_) return true;
    stringsLoaded_ = true;
    if (sharedStringsPart_.isEmpty()) return true;
    EntryStream in(zip_, sharedStringsPart_, limits_.maxEntryBytes);
    if (!in.ok()) {
      // A workbook whose relationships name a missing string table is damaged only if a cell uses it.
      return true;
    }
    XmlPump pump(in);
    QString text;
    bool inItem = false, inText = false, inPhonetic = false;
    qint64 chars = 0;
    for (;;) {
      const auto t = pump.next();
      if (t == QXmlStreamReader::Invalid) {
        why = QStringLiteral("the shared strings: ") + pump.error();
        return false;
      }
      if (t == QXmlStreamReader::EndDocument) break;
      QXmlStreamReader& x = pump.xml();
      if (t == QXmlStreamReader::StartElement) {
        const QStringView n = x.name();
        if (n == u"si") {
          inItem = true;
          text.clear();
        } else if (inItem && n == u"rPh") {
          inPhonetic = true;
        } else if (inItem && n == u"t" && !inPhonetic) {
          inText = true;
        }
      } else if (t == QXmlStreamReader::Characters) {
        if (inText) text += x.text();
      } else if (t == QXmlStreamReader::EndElement) {
        const QStringView n = x.name();
        if (n == u"t") inText = false;
        else if (n == u"rPh") inPhonetic = false;
        else if (n == u"si") {
          inItem = false;
          chars += text.size();
          if (strings_.size() >= limits_.maxSharedStrings || chars > limits_.maxSharedText) {
            why = QStringLiteral("the shared strings exceed %1 entries or %2 characters")
                      .arg(limits_.maxSharedStrings)
                      .arg(limits_.maxSharedText);
            return false;
          }
          strings_.push_back(DecodeEscapes(text));
        }
      }
    }
    return true;
  }

  bool LoadStyles(QString& why) {
    if (stylesLoaded_) return true;
    stylesLoaded_ = true;
    if (stylesPart_.isEmpty()) return true;
    QByteArray bytes;
    if (!ReadPart(stylesPart_, bytes, why)) {
      // The rows can still be read, but no cell is known as a date: the caller says so.
      stylesUnreadable_ = true;
      why.clear();
      return true;
    }
    XmlPump pump(bytes);
    QHash<int, bool> customDate;
    bool inCellXfs = false, inNumFmts = false;
    for (;;) {
      const auto t = pump.next();
      if (t == QXmlStreamReader::Invalid) {
        why = QStringLiteral("the styles: ") + pump.error();
        return false;
      }
      if (t == QXmlStreamReader::EndDocument) break;
      QXmlStreamReader& x = pump.xml();
      if (t == QXmlStreamReader::StartElement) {
        const QStringView n = x.name();
        if (n == u"numFmts") inNumFmts = true;
        else if (n == u"cellXfs") inCellXfs = true;
        else if (n == u"numFmt" && inNumFmts)
          customDate.insert(Attr(x, QLatin1StringView("numFmtId")).toInt(),
                            IsDateFormatCode(Attr(x, QLatin1StringView("formatCode"))));
        else if (n == u"xf" && inCellXfs) {
          const int id = Attr(x, QLatin1StringView("numFmtId")).toInt();
          dateStyles_.push_back(customDate.contains(id) ? customDate.value(id) : IsBuiltinDateFormat(id));
        }
      } else if (t == QXmlStreamReader::EndElement) {
        if (x.name() == u"numFmts") inNumFmts = false;
        else if (x.name() == u"cellXfs") inCellXfs = false;
      }
    }
    return true;
  }

  // A cell's type attribute as the kind of its value, its style attribute as its index.
  enum class CellKind { Shared, Inline, Formula, Truth, IsoDate, Number };
  static CellKind KindOf(const QString& type) {
    if (type == QLatin1String("s")) return CellKind::Shared;
    if (type == QLatin1String("inlineStr")) return CellKind::Inline;
    if (type == QLatin1String("str") || type == QLatin1String("e")) return CellKind::Formula;
    if (type == QLatin1String("b")) return CellKind::Truth;
    if (type == QLatin1String("d")) return CellKind::IsoDate;
    return CellKind::Number;
  }
  static int StyleOf(const QString& style) { return style.isEmpty() ? 0 : style.toInt(); }

  bool CellText(const QString& type, const QString& style, const QString& value, const QString& inlineText,
                QString& out, QString& why) {
    return CellText(KindOf(type), StyleOf(style), value, inlineText, out, why);
  }

  bool CellText(CellKind kind, int s, const QString& value, const QString& inlineText, QString& out, QString& why) {
    if (kind == CellKind::Shared) {
      if (value.isEmpty()) return true;
      bool ok = false;
      const qint64 i = value.trimmed().toLongLong(&ok);
      if (!ok || i < 0 || i >= strings_.size()) {
        why = QStringLiteral("shared string %1 missing").arg(value);
        return false;
      }
      out = strings_.at(i);
    } else if (kind == CellKind::Inline) {
      out = DecodeEscapes(inlineText);
    } else if (kind == CellKind::Formula) {
      out = value;
    } else if (kind == CellKind::Truth) {
      if (!value.isEmpty()) out = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    } else if (kind == CellKind::IsoDate) {
      const QDate d = QDate::fromString(value.left(10), Qt::ISODate);
      out = d.isValid() ? DateCellText(d.year(), d.month(), d.day()) : value;
    } else {
      if (value.isEmpty()) return true;
      const bool dateStyle = s >= 0 && s < dateStyles_.size() && dateStyles_.at(s);
      // Whole numbers as most cells hold them already read as their own digits.
      if (!dateStyle && IsPlainWholeNumber(value)) {
        out = value;
        return true;
      }
      bool ok = false;
      const double v = value.trimmed().toDouble(&ok);
      if (!ok) {
        out = value;
        return true;
      }
      out = dateStyle ? SerialDateText(v, base1904_) : NumberText(v);
    }
    return true;
  }

  // Where the byte scanner of a sheet part stands: the row and the cell being read, and what the
  // cells before left for the next to take as it is.
  struct SheetScan {
    SheetScan(int index, int columns, QString* error) : index(index), columns(columns), error(error), cells(columns) {}
    const int index, columns;
    QString* const error;
    QString why;
    QStringList cells;
    int row = 0, lastRow = 0, column = -1;
    bool inRow = false, inData = false;
    int cellColumn = -1, depthInCell = 0;
    QString cellType, cellStyle, value, inlineText, attr;
    std::string lastType, lastStyle;
    CellKind cellKind = CellKind::Number;
    std::string otherType;  // the type before lastType, and its kind
    CellKind otherKind = CellKind::Number;
    bool haveOtherType = false;
    int cellStyleIndex = 0;
    bool inlineEscapes = false;  // the inline text holds a "_" or a reference: it may carry "_xHHHH_" escapes
    char16_t plain[16];
    qsizetype plainSize = 0;
    bool inValue = false, inInlineText = false, inPhonetic = false, inCell = false;
    qint64 cellCount = 0;
  };

  // The scan's refusal, said of its sheet; false.
  bool ScanFailed(SheetScan& s, const QString& what) const {
    *s.error = QStringLiteral("sheet \"%1\", %2").arg(sheets_.at(s.index).name, what);
    return false;
  }

  // The text of a cell read to its end, into its column.
  bool ScanCellEnd(SheetScan& s) {
    if (s.cellColumn >= s.columns) return true;
    QString text;
    if (s.cellKind == CellKind::Inline && !s.inlineEscapes) text = s.inlineText;
    else if (!CellText(s.cellKind, s.cellStyleIndex, s.value, s.inlineText, text, s.why)) return ScanFailed(s, s.why);
    s.cells[s.cellColumn] = text;
    return true;
  }

  // The attribute `name` of the tag as a text, into s.attr.
  bool ScanAttribute(SheetScan& s, SheetScanner& x, const char* name) {
    if (x.PlainAttribute(name, s.plain, s.plainSize))
      s.attr.setUnicode(reinterpret_cast<const QChar*>(s.plain), s.plainSize);
    else if (!x.AttributeText(name, s.attr))
      return ScanFailed(s, x.error());
    return true;
  }

  // A row's start tag: its number, checked, and its cells emptied.
  bool ScanRowStart(SheetScan& s, SheetScanner& x) {
    // A row number of plain digits, as nearly every row has, is read from its bytes; anything
    // else goes the way of the general reader.
    const int plainRow = PlainNumber(x.attribute("r"));
    if (plainRow >= 1 && plainRow <= kRowLimit) {
      s.row = plainRow;
    } else {
      if (!ScanAttribute(s, x, "r")) return false;
      if (s.attr.isEmpty()) {
        s.row = s.lastRow + 1;
      } else {
        bool ok = false;
        s.row = QStringView(s.attr).toInt(&ok);
        if (!ok || s.row < 1 || s.row > kRowLimit)
          return ScanFailed(s, QStringLiteral("row number \"%1\" out of range").arg(s.attr));
      }
    }
    if (s.row <= s.lastRow) return ScanFailed(s, QStringLiteral("row %1 comes after row %2").arg(s.row).arg(s.lastRow));
    if (s.row > kRowLimit) return ScanFailed(s, QStringLiteral("more than %1 rows").arg(kRowLimit));
    s.inRow = true;
    s.column = -1;
    // A visitor that kept the last row's cells keeps them: the row starts on a list of its own.
    if (s.cells.isDetached()) {
      for (QString& c : s.cells) c.clear();
    } else {
      s.cells = QStringList(s.columns);
    }
    return true;
  }

  // The column of a cell's start tag, from its reference or after the cell before.
  bool ScanCellColumn(SheetScan& s, SheetScanner& x) {
    int refRow = 0;
    if (PlainReference(x.attribute("r"), s.cellColumn, refRow) && refRow == s.row) {
      // A reference of plain letters and digits in its own row, read from its bytes.
    } else {
      if (!ScanAttribute(s, x, "r")) return false;
      if (s.attr.isEmpty()) {
        s.cellColumn = s.column + 1;
        if (s.cellColumn >= 16384) return ScanFailed(s, QStringLiteral("row %1 has more than 16384 columns").arg(s.row));
      } else {
        if (!ParseReference(s.attr, s.cellColumn, refRow))
          return ScanFailed(s, QStringLiteral("cell reference \"%1\" outside the sheet").arg(s.attr));
        if (refRow != s.row) return ScanFailed(s, QStringLiteral("cell %1 in row %2").arg(s.attr).arg(s.row));
      }
    }
    s.column = s.cellColumn;
    return true;
  }

  // The type and style of a cell's start tag. Most cells share their type and style with the cell
  // before, or their type with the cell before that (texts and numbers in turn): those are taken as
  // they were.
  bool ScanCellTypeAndStyle(SheetScan& s, SheetScanner& x) {
    if (const std::string_view rawType = x.attribute("t"); rawType != s.lastType) {
      if (s.haveOtherType && rawType == s.otherType) {
        std::swap(s.lastType, s.otherType);
        std::swap(s.cellKind, s.otherKind);
      } else {
        std::string was = s.lastType;
        const CellKind wasKind = s.cellKind;
        if (!x.AttributeText("t", s.cellType, s.lastType)) return ScanFailed(s, x.error());
        s.cellKind = KindOf(s.cellType);
        s.otherType = std::move(was);
        s.otherKind = wasKind;
        s.haveOtherType = true;
      }
    }
    if (x.attribute("s") != s.lastStyle) {
      if (!x.AttributeText("s", s.cellStyle, s.lastStyle)) return ScanFailed(s, x.error());
      s.cellStyleIndex = StyleOf(s.cellStyle);
    }
    return true;
  }

  // A cell's start tag: its column, type and style; a cell of one value or one plain inline text, as
  // nearly all are, is read whole in one step.
  bool ScanCellStart(SheetScan& s, SheetScanner& x) {
    if (++s.cellCount > limits_.maxCells) return ScanFailed(s, QStringLiteral("more than %1 cells").arg(limits_.maxCells));
    if (!ScanCellColumn(s, x) || !ScanCellTypeAndStyle(s, x)) return false;
    s.inlineEscapes = false;
    s.value.clear();
    s.inlineText.clear();
    s.inCell = true;
    s.depthInCell = 0;
    if (const int simple = x.TakeSimpleCell()) {
      if (!x.AppendText(simple == 1 ? s.value : s.inlineText)) return ScanFailed(s, x.error());
      s.inlineEscapes = simple == 2 && x.TextHasAnyOf("_&");
      s.inCell = false;
      if (!ScanCellEnd(s)) return false;
    }
    return true;
  }

  // A start tag.
  bool ScanStartTag(SheetScan& s, SheetScanner& x) {
    const std::string_view name = x.name();
    if (s.inCell) {
      ++s.depthInCell;
      if (Same(name, "v")) s.inValue = true, s.value.clear();
      else if (Same(name, "rPh")) s.inPhonetic = true;
      else if (Same(name, "t") && !s.inPhonetic) s.inInlineText = true;
      return true;
    }
    if (!s.inData) {
      if (Same(name, "sheetData")) s.inData = true;
      return true;
    }
    if (Same(name, "row")) return ScanRowStart(s, x);
    if (Same(name, "c") && s.inRow) return ScanCellStart(s, x);
    return true;
  }

  // A text, kept when it is a cell's value or inline text.
  bool ScanText(SheetScan& s, SheetScanner& x) {
    bool ok = true;
    if (s.inCell && s.inValue) {
      ok = x.AppendText(s.value);
    } else if (s.inCell && s.inInlineText) {
      ok = x.AppendText(s.inlineText);
      s.inlineEscapes = s.inlineEscapes || x.TextHasAnyOf("_&");
    } else {
      QString ignored;
      ok = x.AppendText(ignored);
    }
    return ok || ScanFailed(s, x.error());
  }

  zip_t* zip_;
  ReadLimits limits_;
  QString path_;  // the workbook file; empty for one read from memory
  QString workbookFolder_, sharedStringsPart_, stylesPart_;
  QStringList sheetParts_;
  bool base1904_ = false;
  bool stringsLoaded_ = false, stylesLoaded_ = false;
  QStringList strings_;
  QVector<bool> dateStyles_;
};

// Under AddressSanitizer or ThreadSanitizer the helper reserves terabytes of address space for its
// shadow memory at its start: a limit of the address space would stop it there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLimitAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif
#else
constexpr bool kLimitAddressSpace = true;
#endif

constexpr quint32 kLegacyMagic = 0x4B46584C;  // "KFXL"
constexpr int kLegacyColumns = 256;            // the widest sheet of the format

QString& LegacyReaderProgramPath() {
  static QString path;
  return path;
}

// Legacy .xls (BIFF) workbooks are read in a child process of their own (WriteLegacyWorkbookCells
// in kf_xlsreader) under limits of memory and time, and their cells come back as data: a file that
// would take more than its share, or any fault of the reading, is this file's error, never the
// program's end.
class XlsReader final : public WorkbookReader {
 public:
  Format format() const override { return Format::Xls; }

  bool Load(const QString& path, const ReadLimits& limits, QString* error) {
    const QString program = LegacyReaderProgram();
    if (!QFileInfo(program).isExecutable()) {
      *error = QStringLiteral("the reader of legacy workbooks %1 is missing").arg(program);
      return false;
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    const qint64 memory = limits.maxLegacyReaderMemory;
    const int seconds = int(qMax<qint64>(1, limits.maxLegacyReaderMs / 1000));
    child.setChildProcessModifier([memory, seconds] {
      if (kLimitAddressSpace) {
        const rlimit as{rlim_t(memory), rlim_t(memory)};
        setrlimit(RLIMIT_AS, &as);
      }
      const rlimit cpu{rlim_t(seconds), rlim_t(seconds)};
      setrlimit(RLIMIT_CPU, &cpu);
      const rlimit none{0, 0};
      setrlimit(RLIMIT_CORE, &none);
      setrlimit(RLIMIT_FSIZE, &none);
    });
    child.start(program, {path});
    if (!child.waitForStarted(10000)) {
      *error = QStringLiteral("the reader of legacy workbooks cannot start: %1").arg(child.errorString());
      return false;
    }
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    bool overLimit = false;
    for (;;) {
      const bool running = child.state() == QProcess::Running;
      out += child.readAllStandardOutput();
      if (out.size() > limits.maxLegacyOutputBytes) {
        overLimit = true;
        break;
      }
      if (!running) break;
      if (clock.elapsed() > limits.maxLegacyReaderMs) {
        overLimit = true;
        break;
      }
      child.waitForReadyRead(100);
    }
    if (overLimit) {
      child.kill();
      child.waitForFinished(10000);
      *error = QStringLiteral("the legacy workbook is damaged: reading it went past the limits of time and size");
      return false;
    }
    child.waitForFinished(10000);
    out += child.readAllStandardOutput();
    if (child.exitStatus() != QProcess::NormalExit) {
      *error = QStringLiteral("the legacy workbook is damaged: its reader stopped on it");
      return false;
    }
    return Parse(out, error);
  }

  int DeclaredRowCount(int index) override {
    return index < 0 || index >= int(declaredRows_.size()) ? -1 : declaredRows_[size_t(index)];
  }

  bool ReadRows(int index, int columns, const RowVisitor& visit, QString* error) override {
    progress_ = 0;
    if (index < 0 || index >= sheets_.size()) {
      *error = QStringLiteral("the workbook has no sheet %1").arg(index + 1);
      return false;
    }
    const std::vector<std::pair<int, QStringList>>& rows = rows_[size_t(index)];
    QStringList cells(columns);
    for (size_t i = 0; i < rows.size(); ++i) {
      for (int c = 0; c < columns; ++c) cells[c] = rows[i].second.value(c);
      const int percent = int(qint64(i) * 100 / qint64(rows.size()));
      if (percent > progress_ && watcher_ && !watcher_(percent)) return true;
      progress_ = percent;
      if (!visit(rows[i].first, cells)) return true;
    }
    progress_ = 100;
    return true;
  }

 private:
  bool Parse(const QByteArray& bytes, QString* error) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    qint32 status = 0;
    in >> magic >> status;
    if (magic != kLegacyMagic) {
      *error = QStringLiteral("the legacy workbook is damaged: its reader gave no cells");
      return false;
    }
    if (status != 0) {
      QString why;
      in >> why;
      *error = why;
      return false;
    }
    qint32 sheets = 0;
    in >> sheets;
    for (qint32 s = 0; s < sheets && in.status() == QDataStream::Ok; ++s) {
      QString name;
      qint32 declared = 0, rows = 0;
      in >> name >> declared >> rows;
      sheets_.push_back({name, false});
      declaredRows_.push_back(declared);
      std::vector<std::pair<int, QStringList>> sheet;
      for (qint32 r = 0; r < rows && in.status() == QDataStream::Ok; ++r) {
        qint32 number = 0;
        QStringList cells;
        in >> number >> cells;
        sheet.emplace_back(number, cells);
      }
      rows_.push_back(std::move(sheet));
    }
    if (in.status() != QDataStream::Ok) {
      *error = QStringLiteral("the legacy workbook is damaged: its reader gave incomplete cells");
      return false;
    }
    return true;
  }

  std::vector<std::vector<std::pair<int, QStringList>>> rows_;  // by sheet: row number, texts
  std::vector<int> declaredRows_;                               // by sheet: the rows its dimensions say
};

// The limits of a workbook file of `fileSize` bytes: its parts may not inflate past what its size allows.
ReadLimits ForFileOf(qint64 fileSize, ReadLimits limits) {
  limits.maxEntryBytes = qMin(limits.maxEntryBytes, limits.inflationFloorBytes + limits.maxInflation * qMax<qint64>(fileSize, 0));
  return limits;
}

std::unique_ptr<WorkbookReader> OpenZip(zip_t* zip, QString* error, const ReadLimits& limits, const QString& path) {
  auto reader = std::make_unique<XlsxReader>(zip, limits, path);
  if (!reader->Load(error)) return nullptr;
  return reader;
}

}  // namespace

std::unique_ptr<WorkbookReader> WorkbookReader::Open(const QString& path, QString* error, const ReadLimits& limits) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("the file cannot be read: %1").arg(f.errorString());
    return nullptr;
  }
  const QByteArray head = f.read(8);
  const qint64 size = f.size();
  f.close();
  if (head.startsWith("PK\x03\x04")) {
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) {
      zip_error_t e;
      zip_error_init_with_code(&e, code);
      *error = QStringLiteral("not a workbook: the archive cannot be read (%1)").arg(QString::fromUtf8(zip_error_strerror(&e)));
      zip_error_fini(&e);
      return nullptr;
    }
    return OpenZip(zip, error, ForFileOf(size, limits), QFileInfo(path).absoluteFilePath());
  }
  if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
    if (size > limits.maxLegacyFileBytes) {
      *error = QStringLiteral("the file is larger than %1 bytes").arg(limits.maxLegacyFileBytes);
      return nullptr;
    }
    auto reader = std::make_unique<XlsReader>();
    if (!reader->Load(path, limits, error)) return nullptr;
    return reader;
  }
  *error = QStringLiteral("not a workbook: the file is neither an .xlsx nor an .xls workbook");
  return nullptr;
}

std::unique_ptr<WorkbookReader> WorkbookReader::OpenXlsx(const QByteArray& bytes, QString* error,
                                                         const ReadLimits& limits) {
  auto reader = std::make_unique<XlsxReader>(nullptr, ForFileOf(bytes.size(), limits));
  // The zip source reads the reader's own copy of the bytes, which lives as long as the reader.
  reader->owned = bytes;
  zip_error_t e;
  zip_error_init(&e);
  zip_source_t* src = zip_source_buffer_create(reader->owned.constData(), zip_uint64_t(reader->owned.size()), 0, &e);
  zip_t* zip = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &e) : nullptr;
  if (!zip) {
    if (src) zip_source_free(src);
    *error = QStringLiteral("not a workbook: the archive cannot be read (%1)").arg(QString::fromUtf8(zip_error_strerror(&e)));
    zip_error_fini(&e);
    return nullptr;
  }
  zip_error_fini(&e);
  reader->SetZip(zip);
  if (!reader->Load(error)) return nullptr;
  return reader;
}

void SetLegacyReaderProgram(const QString& path) { LegacyReaderProgramPath() = path; }

QString LegacyReaderProgram() {
  if (!LegacyReaderProgramPath().isEmpty()) return LegacyReaderProgramPath();
  return QCoreApplication::applicationDirPath() + QStringLiteral("/kf_xlsreader");
}

int WriteLegacyWorkbookCells(const QString& path, QIODevice& out) {
  QDataStream stream(&out);
  stream.setVersion(QDataStream::Qt_6_0);
  stream << kLegacyMagic;
  const auto fail = [&](const QString& why) {
    stream << qint32(1) << why;
    return 1;
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("the file cannot be read: %1").arg(file.errorString()));
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return fail(QStringLiteral("the file cannot be read: %1").arg(file.errorString()));
  file.close();
  // Every sheet's cells are gathered before the first byte goes out, so that a failure midway gives
  // its message rather than half a workbook.
  std::vector<LegacySheet> sheets;
  QString why;
  if (!ReadLegacyWorkbook(bytes, sheets, &why, kLegacyColumns)) return fail(QStringLiteral("not a workbook: ") + why);
  const qint32 count = qint32(sheets.size());
  stream << qint32(0) << count;
  for (const LegacySheet& sheet : sheets) {
    stream << sheet.name << qint32(sheet.declaredRows) << qint32(sheet.rows.size());
    for (const auto& [row, cells] : sheet.rows) stream << qint32(row) << cells;
  }
  return stream.status() == QDataStream::Ok ? 0 : 1;
}

}  // namespace kf::workbook
