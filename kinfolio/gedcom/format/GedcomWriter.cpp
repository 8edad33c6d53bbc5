#include "kinfolio/gedcom/format/GedcomWriter.h"

#include "kinfolio/app/common/EventTypes.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <thread>

#include "kinfolio/app/common/ProjectInfo.h"
#include "kinfolio/gedcom/format/GedcomDocument.h"
#include "platform/system/AsciiCase.h"
#include "platform/system/Cp1252.h"
#include "platform/system/Threads.h"

namespace kf::gedcom {

// ----- rows -----

namespace {

// Records written a part at a time on several threads: the persons or the families of a part, into
// the part's own bytes and counts, which are then taken in order. A table file is read in ranges of
// four parts' rows at least.
constexpr int kPartRecords = 4096;
constexpr int kPartsAhead = 6;
int& PartRecordsOverride() {
  static int records = 0;
  return records;
}
int PartRecords() { return PartRecordsOverride() > 0 ? PartRecordsOverride() : kPartRecords; }

}  // namespace

ExportTable::ExportTable(const db::TableSchema& layout) : fields_(int(layout.fields.size())) {
  for (const db::FieldDef& f : layout.fields)
    numberColumn_.push_back(f.type == db::FieldType::Number ? numberFields_++ : -1);
}

ExportTable& ExportTable::operator=(ExportTable&& other) noexcept {
  if (this != &other) {
    fields_ = other.fields_;
    numberFields_ = other.numberFields_;
    rows_ = std::exchange(other.rows_, 0);
    numberColumn_ = std::move(other.numberColumn_);
    cells_ = std::move(other.cells_);
    numbers_ = std::move(other.numbers_);
    rowStore_ = std::move(other.rowStore_);
    stores_ = std::move(other.stores_);
  }
  return *this;
}

ExportTable::Store::~Store() { std::free(bytes); }

char* ExportTable::Store::grow(size_t n) {
  // The cells address a store with 32-bit offsets.
  if (used + n > 0xFFFFFFFFu) throw db::DbError(QStringLiteral("The table holds too much text to be exported."));
  if (used + n > capacity) {
    const size_t c = std::max(capacity * 2, used + n + 65536);
    char* b = static_cast<char*>(std::realloc(bytes, c));
    if (!b) throw std::bad_alloc();
    bytes = b;
    capacity = c;
  }
  char* at = bytes + used;
  used += n;
  return at;
}

qint64 ExportTable::textBytes() const {
  qint64 n = 0;
  for (const Store& s : stores_) n += qint64(s.used);
  return n;
}

void ExportTable::reserve(int rows, qint64 textBytes) {
  cells_.reserve(size_t(rows) * size_t(fields_));
  numbers_.reserve(size_t(rows) * size_t(numberFields_));
  rowStore_.reserve(size_t(rows));
  Store& s = stores_.front();
  if (textBytes > 0 && size_t(textBytes) > s.capacity) {
    const size_t more = size_t(textBytes) - s.used;
    s.grow(more);
    s.used -= more;
  }
}

void ExportTable::appendRow() {
  cells_.resize(cells_.size() + size_t(fields_));
  numbers_.resize(numbers_.size() + size_t(numberFields_));
  rowStore_.push_back(0);
  ++rows_;
}

void ExportTable::makeRows(int rows, int parts) {
  rows_ = rows;
  cells_.assign(size_t(rows) * size_t(fields_), Cell{});
  numbers_.assign(size_t(rows) * size_t(numberFields_), 0);
  rowStore_.assign(size_t(rows), 0);
  stores_.resize(size_t(parts) + 1);
}

ExportTable::Part ExportTable::part(int k, qint64 textBytes) {
  Store& s = stores_[size_t(k)];
  if (textBytes > 0) {
    s.grow(size_t(textBytes));
    s.used -= size_t(textBytes);
  }
  return Part(this, k);
}

void ExportTable::putNumber(int row, int store, int field, qint64 n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  put(row, store, field, std::string_view(digits, size_t(end - digits)), n);
}

void ExportTable::put(int row, int store, int field, std::string_view cp1252, qint64 number) {
  Store& s = stores_[size_t(store)];
  const size_t at = s.used;
  if (!cp1252.empty()) std::memcpy(s.grow(cp1252.size()), cp1252.data(), cp1252.size());
  cells_[size_t(row) * size_t(fields_) + size_t(field)] = {quint32(at), quint32(cp1252.size())};
  if (const int k = numberColumn_[size_t(field)]; k >= 0) numbers_[size_t(row) * size_t(numberFields_) + size_t(k)] = number;
}

int ExportTable::setUtf8Text(int field, const char* utf8, int size) {
  Store& s = stores_.front();
  const size_t at = s.used;
  char* o = s.grow(size_t(size));  // never more bytes than the UTF-8 form
  int n = 0, replaced = 0;
  for (int i = 0; i < size;) {
    const uchar c = uchar(utf8[i]);
    if (c < 0x80) {
      o[n++] = char(c);
      ++i;
      continue;
    }
    // One multi-byte sequence: its code point, or "?" for a damaged sequence.
    const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    char32_t cp = len == 4 ? c & 0x07 : len == 3 ? c & 0x0F : c & 0x1F;
    bool valid = len > 1 && i + len <= size;
    for (int k = 1; valid && k < len; ++k) {
      const uchar t = uchar(utf8[i + k]);
      valid = (t & 0xC0) == 0x80;
      cp = (cp << 6) | (t & 0x3F);
    }
    const int b = valid && cp <= 0xFFFF ? Cp1252ByteOf(char16_t(cp)) : -1;
    if (b < 0) ++replaced;
    o[n++] = b < 0 ? '?' : char(b);
    i += valid ? len : 1;
  }
  s.used = at + size_t(n);
  cells_[size_t(rows_ - 1) * size_t(fields_) + size_t(field)] = {quint32(at), quint32(n)};
  return replaced;
}

namespace {

using Bytes = std::string_view;

// Windows-1252 bytes of a text; a character outside the code page becomes "?" and is counted (a
// surrogate pair once).
std::string Cp1252Of(QStringView s, int& replaced) {
  std::string out(size_t(s.size()), '\0');
  size_t n = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    int b = c < 0x80 ? int(c) : Cp1252ByteOf(c);
    if (b < 0) {
      ++replaced;
      if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ++i;
      b = '?';
    }
    out[n++] = char(b);
  }
  out.resize(n);
  return out;
}

void AddRows(ExportTable& out, LogicalTable t, const QVector<db::Row>& rows, int& replaced) {
  const int fields = int(TableLayout(t).fields.size());
  out = ExportTable(TableLayout(t));
  out.reserve(int(rows.size()), 0);
  for (const db::Row& r : rows) {
    out.appendRow();
    for (int f = 0; f < fields && f < r.size(); ++f) {
      const QVariant& v = r[f];
      if (v.isNull()) continue;
      if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        out.setNumber(f, v.toLongLong());
        continue;
      }
      bool ok = false;
      const qint64 n = v.toLongLong(&ok);
      out.setText(f, Cp1252Of(v.toString(), replaced), ok ? n : 0);
    }
  }
}

}  // namespace

ExportRows ExportRowsOf(const GedcomTables& tables) {
  ExportRows rows;
  AddRows(rows.persons, LogicalTable::Persons, tables.persons, rows.charsReplaced);
  AddRows(rows.families, LogicalTable::Families, tables.families, rows.charsReplaced);
  AddRows(rows.events, LogicalTable::Events, tables.events, rows.charsReplaced);
  AddRows(rows.multimedia, LogicalTable::Multimedia, tables.multimedia, rows.charsReplaced);
  AddRows(rows.sources, LogicalTable::Sources, tables.sources, rows.charsReplaced);
  AddRows(rows.repositories, LogicalTable::Repositories, tables.repositories, rows.charsReplaced);
  return rows;
}

ExportRows ReadExportRows(const std::array<QString, 6>& tableFiles) {
  ExportRows rows;
  ExportTable* target[6] = {&rows.persons, &rows.families, &rows.events, &rows.multimedia, &rows.sources,
                            &rows.repositories};
  std::array<std::unique_ptr<db::TableFile>, 6> files;
  std::exception_ptr failure[6];
  // The files are opened side by side, each by one thread.
  ForkJoin(int(std::size(kAllTables)), [&](int k) {
    const int i = int(kAllTables[k]);
    try {
      files[size_t(i)] = db::OpenParadoxTable(tableFiles[size_t(i)]);
    } catch (...) {
      failure[i] = std::current_exception();
    }
  });
  for (const std::exception_ptr& e : failure)
    if (e) std::rethrow_exception(e);
  // The rows of a large table are read in ranges side by side, each into the table's rows in place
  // with a text store of its own: a table's share of the threads follows its file's size. The texts
  // come as the files store them, in Windows-1252, the writer's own form.
  struct Range {
    int table, part, from, to;
    qint64 bytes;  // of the file, about
    std::exception_ptr failure;
  };
  std::array<qint64, 6> sizes{};
  qint64 total = 0;
  for (int i = 0; i < 6; ++i) total += sizes[size_t(i)] = QFileInfo(files[size_t(i)]->path()).size();
  const int threads = WorkerThreads(8);
  const qint64 rangeRows = 4 * qint64(PartRecords());  // fewer rows than this are read on one thread
  std::vector<Range> ranges;
  for (LogicalTable t : kAllTables) {
    const int i = int(t);
    const int count = files[size_t(i)]->rowCount();
    const int byShare = total > 0 ? int(qint64(threads) * sizes[size_t(i)] / total) : 1;
    const int parts = int(std::clamp<qint64>(std::min<qint64>(byShare, count / rangeRows), 1, threads));
    *target[i] = ExportTable(TableLayout(t));
    target[i]->makeRows(count, parts);
    for (int k = 0; k < parts; ++k) {
      const int from = int(qint64(count) * k / parts), to = int(qint64(count) * (k + 1) / parts);
      ranges.push_back({i, k + 1, from, to, count > 0 ? sizes[size_t(i)] / count * (to - from) : 0, {}});
    }
  }
  // The largest ranges first, the first of them on this thread.
  std::stable_sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.bytes > b.bytes; });
  ForkJoin(int(ranges.size()), [&](int k) {
    Range& range = ranges[size_t(k)];
    try {
      const LogicalTable t = LogicalTable(range.table);
      db::TableFile& file = *files[size_t(range.table)];
      const int fields = qMin(int(TableLayout(t).fields.size()), int(file.schema().fields.size()));
      ExportTable::Part out = target[range.table]->part(range.part, range.bytes / 2);
      int row = range.from;
      file.scanStored(range.from, range.to, [&](const db::FieldValue* values) {
        out.row(row++);
        for (int f = 0; f < fields; ++f) {
          const db::FieldValue& v = values[f];
          if (v.kind == db::FieldValue::Integer)
            out.setNumber(f, v.integer);
          else if (v.kind == db::FieldValue::Text)
            out.setText(f, std::string_view(v.text, size_t(v.size)));
        }
      });
    } catch (...) {
      range.failure = std::current_exception();
    }
  });
  // The first failure in table order is the one told.
  for (LogicalTable t : kAllTables)
    for (const Range& range : ranges)
      if (range.table == int(t) && range.failure) std::rethrow_exception(range.failure);
  return rows;
}

namespace {

constexpr int kMaxLine = 255;    // characters of a line, without its line end
constexpr int kNotePiece = 70;   // characters of a note on each NOTE or CONC line
constexpr qint64 kNoEmptyFamily = 999999999;

// Tags that carry their label as the line's value; the other events carry it on a TYPE line.
bool LabelOnLine(Bytes t) { return t == "OCCU" || t == "RELI" || t == "TITL" || t == "PROP"; }

// Equal once ASCII letters are capitals (the import's spelling of an event date).
bool EqualUpperAscii(Bytes a, Bytes b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// Where the next CR or LF stands from `from`, or npos.
size_t FindBreak(Bytes s, size_t from = 0) {
  for (size_t i = from; i < s.size(); ++i)
    if (s[i] == '\n' || s[i] == '\r') return i;
  return Bytes::npos;
}

bool StartsWith(Bytes s, Bytes prefix) { return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix; }

// The person's own fields that the import fills from their events: date, place and (residence) label.
struct PersonEventFields {
  Bytes tag;
  int date, place, label;
};
constexpr PersonEventFields kPersonEventFields[] = {
    {"BIRT", pf::Birth_date, pf::Birth_place, -1},
    {"DEAT", pf::Death_date, pf::Death_place, -1},
    {"BURI", pf::Burial_date, pf::Burial_place, -1},
    {"RESI", pf::Resid_date, pf::Resid_place, pf::Residence},
};

void AppendDoubledAt(std::string& out, Bytes v) {
  for (char c : v) {
    out += c;
    if (c == '@') out += '@';
  }
}

// The value with every "@" doubled; `scratch` holds it when it differs.
Bytes EscapeAt(Bytes v, std::string& scratch) {
  if (v.find('@') == Bytes::npos) return v;
  scratch.clear();
  AppendDoubledAt(scratch, v);
  return scratch;
}

// A date keeps its calendar escape ("@#DJULIAN@ 1 JAN 1700"); any other "@" is doubled.
Bytes EscapeDate(Bytes v, std::string& scratch) {
  if (StartsWith(v, "@#")) {
    const size_t close = v.find('@', 2);
    if (close != Bytes::npos) {
      scratch.assign(v.substr(0, close + 1));
      AppendDoubledAt(scratch, v.substr(close + 1));
      return scratch;
    }
  }
  return EscapeAt(v, scratch);
}

// Where to end a piece of text that starts at `start` and may take up to `preferred` characters:
// never next to a blank (readers trim values) and never inside "@@". Looks back first, then on up
// to `hardMax` characters; cuts at `preferred` when no place fits.
int PieceEnd(Bytes s, int start, int preferred, int hardMax) {
  const int n = int(s.size());
  if (n - start <= preferred) return n;
  auto fits = [&](int k) { return s[k - 1] != ' ' && s[k] != ' ' && !(s[k - 1] == '@' && s[k] == '@'); };
  for (int k = start + preferred; k > start; --k)
    if (fits(k)) return k;
  for (int k = start + preferred + 1; k < n && k <= start + hardMax; ++k)
    if (fits(k)) return k;
  return start + preferred;
}

// Ids of a table's rows: each id has a slot (the same for every row holding it), or -1 when absent.
class IdIndex {
 public:
  void build(std::vector<qint64> ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    ids_ = std::move(ids);
    dense_.clear();
    if (ids_.empty()) return;
    low_ = ids_.front();
    const quint64 span = quint64(ids_.back()) - quint64(low_);
    // Ids that lie close together are found through a table; scattered ones by binary search.
    if (span < quint64(ids_.size()) * 8 + 4096) {
      dense_.assign(size_t(span) + 1, -1);
      for (size_t i = 0; i < ids_.size(); ++i) dense_[size_t(ids_[i] - low_)] = int(i);
    }
  }
  int slot(qint64 id) const {
    if (!dense_.empty()) {
      const quint64 at = quint64(id) - quint64(low_);
      return id >= low_ && at < dense_.size() ? dense_[size_t(at)] : -1;
    }
    const auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    return it != ids_.end() && *it == id ? int(it - ids_.begin()) : -1;
  }
  bool contains(qint64 id) const { return slot(id) >= 0; }
  int size() const { return int(ids_.size()); }

 private:
  std::vector<qint64> ids_;
  std::vector<int> dense_;
  qint64 low_ = 0;
};

// Values grouped by slot, each group in the order of adding.
template <typename T>
class Groups {
 public:
  void reserve(size_t values) { pending_.reserve(values); }
  void add(int slot, T value) {
    if (slot >= 0) pending_.push_back({slot, value});
  }
  void finish(int slotCount) {
    start_.assign(size_t(slotCount) + 1, 0);
    for (const auto& p : pending_) ++start_[size_t(p.first) + 1];
    for (size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
    values_.resize(pending_.size());
    std::vector<int> next(start_.begin(), start_.end() - 1);
    for (const auto& p : pending_) values_[size_t(next[size_t(p.first)]++)] = p.second;
    pending_ = {};
  }
  struct Span {
    const T* b;
    const T* e;
    const T* begin() const { return b; }
    const T* end() const { return e; }
  };
  Span of(int slot) const {
    if (slot < 0 || slot + 1 >= int(start_.size())) return {nullptr, nullptr};
    return {values_.data() + start_[size_t(slot)], values_.data() + start_[size_t(slot) + 1]};
  }

 private:
  std::vector<std::pair<int, T>> pending_;
  std::vector<int> start_;
  std::vector<T> values_;
};

// What the event tables tell of a tag.
struct TagKind {
  bool family = false;      // a couple's event
  bool individual = false;  // written in the individual record: a known person's event or a user tag
  bool ordinance = false;
};

// What the export shows its user: the counter of the loop that runs (the panel's last, captioned by
// the loop) every 256 records and at each loop's last, and the progress of the persons and the
// families. Repainting after every record would cost more than the export itself.
class ExportReporter {
 public:
  ExportReporter(CommandUser* user, bool french) : user_(user), french_(french) {}
  void progress(ExportPhase phase, int count, int total) {
    if (!user_) return;
    if (phase != shown_) {
      shown_ = phase;
      user_->SetCountCaption(kExportCounter, ExportCounterCaption(phase, french_));
      if (phase == ExportPhase::Families) user_->SetProgress(0);
    }
    if (count % 256 != 0 && count != total - 1) return;
    user_->SetCount(kExportCounter, count);
    if ((phase == ExportPhase::Persons || phase == ExportPhase::Families) && total > 0)
      user_->SetProgress(int(qint64(count) * 100 / total));
    user_->Poll();
  }
  bool abortPending() const { return user_ && user_->AbortPending(); }

 private:
  CommandUser* user_;
  bool french_;
  ExportPhase shown_ = ExportPhase::Persons;
};

// What the writer looks up while it writes the records: built once before the first record, then
// only read, by every thread that writes records.
struct WriterIndexes {
  std::vector<int> personOrder, familyOrder, sourceOrder, repoOrder;
  IdIndex personIds, familyIds, sourceIds, repoIds;
  qint64 emptyFamilyId = kNoEmptyFamily;
  Groups<qint64> spouseFamilies;  // by person: the families where the person is a spouse
  Groups<qint64> children;        // by family: the persons whose Famc it is
  Groups<int> objects, personEvents;  // by person: multimedia and event rows
  Groups<int> familyEvents;  // by family (the made ones after the table's): its couple's events
  std::vector<TagKind> eventKinds;  // by event row
  struct MadeFamily {
    qint64 id, husband, wife;
  };
  std::vector<MadeFamily> madeFamilies;  // families made for couples' events without a family row
};


void AddCounts(ExportReport& to, const ExportReport& from) {
  to.persons += from.persons;
  to.families += from.families;
  to.sources += from.sources;
  to.repositories += from.repositories;
  to.charsReplaced += from.charsReplaced;
  to.pointersLeftOut += from.pointersLeftOut;
  to.eventsAsEven += from.eventsAsEven;
  to.eventsLeftOut += from.eventsLeftOut;
  to.objectsLeftOut += from.objectsLeftOut;
  to.familiesMade += from.familiesMade;
  to.spousesLeftOut += from.spousesLeftOut;
  to.picturesLeftOut += from.picturesLeftOut;
  to.notesLeftOut += from.notesLeftOut;
}

class Writer {
 public:
  Writer(const ExportRows& t, const ExportOptions& o, ExportReporter& cb, ExportReport& rep)
      : p_(t.persons), f_(t.families), e_(t.events), m_(t.multimedia), s_(t.sources), r_(t.repositories), opt_(o),
        cb_(cb), rep_(rep) {
    rep_.charsReplaced += t.charsReplaced;
    const auto& person = TableLayout(LogicalTable::Persons).fields;
    const auto& object = TableLayout(LogicalTable::Multimedia).fields;
    pictureSize_[0] = person[pf::Form_objet].size;
    pictureSize_[1] = person[pf::File_objet].size;
    pictureSize_[2] = person[pf::Title_objet].size;
    objectSize_[0] = object[mf::Form].size;
    objectSize_[1] = object[mf::File_name].size;
    objectSize_[2] = object[mf::Title].size;
    eventPlaceSize_ = TableLayout(LogicalTable::Events).fields[ef::Place].size;
  }

  // A writer of a part of the records of `whole` (whose indexes are built), into bytes and counts of
  // its own.
  Writer(const Writer& whole, ExportReport& rep, qsizetype capacity)
      : p_(whole.p_), f_(whole.f_), e_(whole.e_), m_(whole.m_), s_(whole.s_), r_(whole.r_), opt_(whole.opt_),
        cb_(whole.cb_), rep_(rep), eventPlaceSize_(whole.eventPlaceSize_), ix_(whole.ix_) {
    std::copy(std::begin(whole.pictureSize_), std::end(whole.pictureSize_), pictureSize_);
    std::copy(std::begin(whole.objectSize_), std::end(whole.objectSize_), objectSize_);
    capacity_ = capacity;
    out_ = QByteArray(capacity_, Qt::Uninitialized);
  }

  bool run() {
    // The texts, the tags and levels of their lines, the records' lines.
    capacity_ = 4096;
    for (const ExportTable* t : {&p_, &f_, &e_, &m_, &s_, &r_}) capacity_ += qsizetype(t->textBytes() * 5 / 4);
    capacity_ += qsizetype(p_.rowCount()) * 120 + qsizetype(e_.rowCount()) * 30 + qsizetype(f_.rowCount()) * 40;
    out_ = QByteArray(capacity_, Qt::Uninitialized);
    index();
    head();
    if (!persons()) return false;
    families();
    sources();
    repositories();
    line(0, "TRLR");
    out_.resize(used_);
    return true;
  }

  QByteArray bytes() const { return out_; }

 private:
  // ----- lines -----

  char* room(qsizetype n) {
    if (capacity_ - used_ < n) {
      capacity_ = qMax(capacity_ * 2, used_ + n + 4096);
      out_.resize(capacity_);
    }
    char* at = out_.data() + used_;
    used_ += n;
    return at;
  }
  void put(Bytes s) {
    if (!s.empty()) std::memcpy(room(qsizetype(s.size())), s.data(), s.size());
  }
  void put(char c) { *room(1) = c; }
  void putNumber(qint64 n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    put(Bytes(digits, size_t(end - digits)));
  }
  void endLine() { put("\r\n"); }
  // Text of the program or the user (not of the tables) as Windows-1252.
  void putText(const QString& s) { put(Cp1252Of(s, rep_.charsReplaced)); }
  void raw(const QString& s) {
    putText(s);
    endLine();
  }

  void levelAndTag(int level, Bytes tag) {
    if (level < 10) put(char('0' + level)); else putNumber(level);
    put(' ');
    put(tag);
  }

  // "level TAG" alone.
  void line(int level, Bytes tag) {
    levelAndTag(level, tag);
    endLine();
  }

  // "level TAG @xref@".
  void pointer(int level, Bytes tag, char kind, qint64 id) {
    levelAndTag(level, tag);
    put(" @");
    put(kind);
    putNumber(id);
    put("@\r\n");
  }

  static int Digits(int n) { return n < 10 ? 1 : int(std::to_string(n).size()); }

  // A value already escaped: the first piece on "level TAG", line breaks as CONT lines, the rest of
  // a long line as CONC lines (at the same level as a CONT line, one level deeper otherwise).
  void text(int level, Bytes tag, Bytes escaped, int piece) {
    const bool breaks = FindBreak(escaped) != Bytes::npos;
    // The usual case: one short line.
    if (int(escaped.size()) <= qMin(piece, kMaxLine - 8) && !breaks) {
      levelAndTag(level, tag);
      if (!escaped.empty()) {
        put(' ');
        put(escaped);
      }
      endLine();
      return;
    }
    const bool isCont = tag == "CONT" || tag == "CONC";
    const int sub = isCont ? level : level + 1;
    size_t at = 0;
    for (int p = 0;; ++p) {
      // The part up to the next line break (CR LF, CR or LF).
      size_t stop = FindBreak(escaped, at);
      const Bytes s = escaped.substr(at, stop == Bytes::npos ? Bytes::npos : stop - at);
      const int headSize = p == 0 ? Digits(level) + 1 + int(tag.size()) : Digits(sub) + 5;
      auto head = [&] {
        if (p == 0) levelAndTag(level, tag); else levelAndTag(sub, "CONT");
      };
      if (s.empty()) {
        head();
        endLine();
      } else {
        const int concSize = Digits(sub) + 6;
        int start = 0;
        bool first = true;
        while (start < int(s.size())) {
          const int room = kMaxLine - (first ? headSize + 1 : concSize);
          const int end = PieceEnd(s, start, qMin(piece, room), room);
          if (first) {
            head();
            put(' ');
          } else {
            levelAndTag(sub, "CONC");
            put(' ');
          }
          put(s.substr(size_t(start), size_t(end - start)));
          endLine();
          start = end;
          first = false;
        }
      }
      if (stop == Bytes::npos) break;
      at = stop + (escaped[stop] == '\r' && stop + 1 < escaped.size() && escaped[stop + 1] == '\n' ? 2 : 1);
    }
  }

  void value(int level, Bytes tag, Bytes v) { text(level, tag, EscapeAt(v, escape_), kMaxLine); }
  void valueIf(int level, Bytes tag, Bytes v) {
    if (!v.empty()) value(level, tag, v);
  }
  void note(int level, Bytes v) { text(level, "NOTE", EscapeAt(v, escape_), kNotePiece); }
  void date(int level, Bytes v) { text(level, "DATE", EscapeDate(v, escape_), kMaxLine); }

  // An address: GEDCOM 5.5 gives ADDR continuation lines but no CONC, so a long address is split at
  // a blank, which the CONT line stands for (the import joins CONT lines of a one-line field with a
  // blank). An address without a blank to split at goes with CONC as any value.
  void address(int level, Bytes v) {
    if (v.empty()) return;
    const Bytes s = EscapeAt(v, escape_);
    if (FindBreak(s) != Bytes::npos) return text(level, "ADDR", s, kMaxLine);
    std::vector<Bytes> pieces;
    int start = 0;
    while (int(s.size()) - start > kMaxLine - 8) {
      int k = start + kMaxLine - 8;
      while (k > start && s[size_t(k)] != ' ') --k;
      if (k == start) return text(level, "ADDR", s, kMaxLine);
      pieces.push_back(s.substr(size_t(start), size_t(k - start)));
      start = k + 1;
    }
    pieces.push_back(s.substr(size_t(start)));
    for (size_t i = 0; i < pieces.size(); ++i) {
      levelAndTag(i == 0 ? level : level + 1, i == 0 ? "ADDR" : "CONT");
      if (!pieces[i].empty()) {
        put(' ');
        put(pieces[i]);
      }
      endLine();
    }
  }

  // ----- indexes over the rows -----

  // An event tag's kind. A file holds a few dozen tags for hundreds of thousands of events: the tags
  // seen so far are kept in a short list of their tag codes (the others, longer or of other letters,
  // in a table of their texts).
  TagKind kindOf(Bytes tag) {
    const quint32 code = TagCode(tag.data(), qsizetype(tag.size()));
    if (code != kOtherTag)
      for (const auto& [c, kind] : shortKinds_)
        if (c == code) return kind;
    const QByteArray key = QByteArray::fromRawData(tag.data(), qsizetype(tag.size()));
    if (code == kOtherTag)
      if (auto it = tagKinds_.constFind(key); it != tagKinds_.constEnd()) return it.value();
    const QString t = DecodeCp1252(tag.data(), int(tag.size()));
    TagKind k;
    k.family = IsFamilyEventTag(t);
    k.individual = (IsEventTag(t) && !k.family) || t.startsWith(u'_');
    k.ordinance = IsOrdinanceTag(t);
    if (code != kOtherTag)
      shortKinds_.push_back({code, k});
    else
      tagKinds_.insert(QByteArray(tag.data(), qsizetype(tag.size())), k);
    return k;
  }

  static std::vector<int> SortedBy(const ExportTable& rows, int field) {
    std::vector<int> order(size_t(rows.rowCount()));
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    const auto less = [&](int a, int b) { return rows.number(a, field) < rows.number(b, field); };
    // The keyed tables come in key order already.
    if (!std::is_sorted(order.begin(), order.end(), less)) std::stable_sort(order.begin(), order.end(), less);
    return order;
  }

  static void IndexIds(IdIndex& index, const ExportTable& rows, int field) {
    std::vector<qint64> ids(size_t(rows.rowCount()));
    for (int i = 0; i < rows.rowCount(); ++i) ids[size_t(i)] = rows.number(i, field);
    index.build(std::move(ids));
  }

  void index() {
    personOrder_ = SortedBy(p_, pf::Person_id);
    familyOrder_ = SortedBy(f_, ff::Family_id);
    sourceOrder_ = SortedBy(s_, sf::Source_id);
    repoOrder_ = SortedBy(r_, rf::Repository_id);
    IndexIds(personIds_, p_, pf::Person_id);
    IndexIds(familyIds_, f_, ff::Family_id);
    IndexIds(sourceIds_, s_, sf::Source_id);
    IndexIds(repoIds_, r_, rf::Repository_id);

    // The empty family: the first without husband and wife; it and every link to it are left out.
    emptyFamilyId_ = kNoEmptyFamily;
    for (int i : familyOrder_) {
      if (f_.number(i, ff::Husband_id) == 0 && f_.number(i, ff::Wife_id) == 0) {
        emptyFamilyId_ = f_.number(i, ff::Family_id);
        break;
      }
    }
    QHash<std::pair<qint64, qint64>, int> couples;  // husband, wife -> slot of the family's events
    qint64 highestFamily = 0;
    spouseFamilies_.reserve(size_t(f_.rowCount()) * 2);
    for (int i : familyOrder_) {
      const qint64 id = f_.number(i, ff::Family_id);
      highestFamily = qMax(highestFamily, id);
      if (id == emptyFamilyId_) {
        if (!f_.text(i, ff::Note).empty()) ++rep_.notesLeftOut;
        continue;
      }
      const qint64 h = f_.number(i, ff::Husband_id), w = f_.number(i, ff::Wife_id);
      if (id > 0) {
        if (h > 0) spouseFamilies_.add(personIds_.slot(h), id);
        if (w > 0 && w != h) spouseFamilies_.add(personIds_.slot(w), id);
      }
      if ((h > 0 || w > 0) && !couples.contains({h, w})) couples.insert({h, w}, familyIds_.slot(id));
    }
    // The children and objects of each person, and the events of each person and couple: side by
    // side for many events (each task has counts of its own in the report).
    const bool sideBySide = e_.rowCount() >= 100000;
    ForkJoin(sideBySide ? 2 : 1, [&](int task) {
      if (task == 1 || !sideBySide) {
        children_.reserve(size_t(p_.rowCount()));
        objects_.reserve(size_t(m_.rowCount()));
        for (int i : personOrder_) children_.add(familyIds_.slot(p_.number(i, pf::Famc)), p_.number(i, pf::Person_id));
        children_.finish(familyIds_.size());
        for (int i = 0; i < m_.rowCount(); ++i) {
          const qint64 p = m_.number(i, mf::Person_id);
          if (p != 0 && personIds_.contains(p))
            objects_.add(personIds_.slot(p), i);
          else
            ++rep_.objectsLeftOut;
        }
        objects_.finish(personIds_.size());
        if (sideBySide) return;
      }
      personEvents_.reserve(size_t(e_.rowCount()));
      eventKinds_.resize(size_t(e_.rowCount()));
      for (int i = 0; i < e_.rowCount(); ++i) {
        const Bytes tag = e_.text(i, ef::Event);
        eventKinds_[size_t(i)] = kindOf(tag);
        const qint64 p = e_.number(i, ef::Person_id), s = e_.number(i, ef::Spouse);
        if (tag.empty()) {
          ++rep_.eventsLeftOut;
          continue;
        }
        if (eventKinds_[size_t(i)].family) {
          auto it = couples.constFind({p, s});
          if (it == couples.constEnd()) it = couples.constFind({s, p});
          if (it == couples.constEnd() && p > 0 && s > 0 && p != s && personIds_.contains(p) && personIds_.contains(s)) {
            // A couple's event without a family row: a family is made for the couple, the event's
            // person as husband, so that the import reads the event back as it stands.
            if (++highestFamily == emptyFamilyId_) ++highestFamily;
            madeFamilies_.push_back({highestFamily, p, s});
            spouseFamilies_.add(personIds_.slot(p), highestFamily);
            spouseFamilies_.add(personIds_.slot(s), highestFamily);
            it = couples.insert({p, s}, familyIds_.size() + int(madeFamilies_.size()) - 1);
            ++rep_.familiesMade;
          }
          if (it != couples.constEnd()) {
            familyEvents_.add(it.value(), i);
            continue;
          }
        }
        if (personIds_.contains(p) && p != 0)
          personEvents_.add(personIds_.slot(p), i);
        else
          ++rep_.eventsLeftOut;
      }
      spouseFamilies_.finish(personIds_.size());
      personEvents_.finish(personIds_.size());
      familyEvents_.finish(familyIds_.size() + int(madeFamilies_.size()));
    });
  }

  // ----- records -----

  void head() {
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const QDate d = opt_.today.isValid() ? opt_.today : QDate::currentDate();
    // "@S0@" unless a source holds that cross-reference already.
    const QString subm = sourceIds_.contains(0) ? QStringLiteral("@U1@") : QStringLiteral("@S0@");
    raw(QStringLiteral("0 HEAD"));
    raw(QStringLiteral("1 SOUR Kinfolio"));
    raw(QStringLiteral("2 VERS 2.7b"));
    raw(QStringLiteral("2 CORP Morvane"));
    raw(QStringLiteral("3 ADDR ") + QString::fromLatin1(kProjectWebAddress));
    // The date follows the GEDC block: gramps loses the block's FORM line when DATE stands before it.
    raw(QStringLiteral("1 GEDC"));
    raw(QStringLiteral("2 VERS 5.5"));
    raw(QStringLiteral("2 FORM LINEAGE-LINKED"));
    raw(QStringLiteral("1 DATE %1 %2 %3").arg(d.day()).arg(QLatin1String(months[d.month() - 1])).arg(d.year()));
    optionValue(1, "FILE", opt_.databaseBaseName + QStringLiteral(".ged"));
    raw(QStringLiteral("1 CHAR ANSI"));
    raw(QStringLiteral("1 SUBM ") + subm);

    const Submitter& s = opt_.submitter;
    raw(QStringLiteral("0 ") + subm + QStringLiteral(" SUBM"));
    optionValue(1, "NAME", s.name.isEmpty() ? QStringLiteral("anonymous submitter") : s.name);
    optionValue(1, "ADDR", s.address.isEmpty() ? QStringLiteral("unknown adress") : s.address);
    optionValue(2, "CONT", s.town);
    optionValue(2, "CONT", s.country);
    if (!s.phone.isEmpty()) optionValue(1, "PHON", s.phone);
  }
  void optionValue(int level, Bytes tag, const QString& v) {
    const std::string bytes = Cp1252Of(v, rep_.charsReplaced);
    value(level, tag, bytes);
  }

  // The id that a text names when it is exactly the number of a record in `ids`, else -1.
  static qint64 IdNamed(Bytes text, const IdIndex& ids) {
    const QByteArray t = QByteArray::fromRawData(text.data(), qsizetype(text.size()));
    bool ok = false;
    const qint64 id = t.toLongLong(&ok);
    return ok && ids.contains(id) && QByteArray::number(id) == t ? id : -1;
  }

  // A source citation: a pointer when the text names a source, else the text itself as the citation.
  void sourcePointer(int level, Bytes sourceText) {
    if (sourceText.empty()) return;
    const qint64 id = IdNamed(sourceText, sourceIds_);
    if (id >= 0)
      pointer(level, "SOUR", 'S', id);
    else
      value(level, "SOUR", sourceText);
  }

  // date and place: as the person's own fields spell them, when those agree with the event's.
  void eventDetails(int e, bool sourceBeforeNote, Bytes d, Bytes place) {
    if (!d.empty()) date(2, d);
    valueIf(2, "PLAC", place);
    const Bytes n = e_.text(e, ef::Note);
    if (sourceBeforeNote) sourcePointer(2, e_.text(e, ef::Source));
    if (!n.empty()) note(2, n);
    if (!sourceBeforeNote) sourcePointer(2, e_.text(e, ef::Source));
  }

  void individualEvent(int e, qint64 famc, Bytes d, Bytes place) {
    Bytes tag = e_.text(e, ef::Event);
    Bytes label = e_.text(e, ef::Libelle);
    const TagKind kind = eventKinds_[size_t(e)];
    if (e_.number(e, ef::Spouse) != 0 && !kind.family) ++rep_.spousesLeftOut;
    bool ordinance = kind.ordinance;
    if (kind.family || !kind.individual) {
      // A family event without its family, or a tag GEDCOM does not know: an EVEN of that type.
      if (kind.family) ++rep_.eventsAsEven;
      evenLabel_.assign(tag);
      if (!label.empty()) {
        evenLabel_ += ' ';
        evenLabel_ += label;
      }
      label = evenLabel_;
      tag = "EVEN";
      ordinance = false;
    }
    if (LabelOnLine(tag)) {
      if (label.empty()) line(1, tag); else value(1, tag, label);
    } else {
      line(1, tag);
      // An ordinance has no TYPE in GEDCOM 5.5: its label goes in a user tag.
      if (!label.empty()) value(2, ordinance ? "_LABL" : "TYPE", label);
    }
    eventDetails(e, false, d, place);
    if (tag == "SLGC" && famc != 0) pointer(2, "FAMC", 'F', famc);
  }

  // The person's events, then what of the person's birth, death, burial and residence fields the
  // events do not carry: the import fills those fields from the last event of each kind that holds a
  // date, a place or a label, so the person's own spelling goes on that event when it differs only
  // in what the event field cannot hold (capitals of a date, the end of a longer place). A person
  // has one birth, death and burial: the person's fields go out as that event only when the person
  // has no such event. A further residence carries the residence fields that no event holds.
  void personEvents(int p, int slot, qint64 famc) {
    const auto events = personEvents_.of(slot);
    struct Spelling {
      int dateRow = -1, placeRow = -1, labelRow = -1;  // last event row holding each
      bool dateCarried = false, placeCarried = false, labelCarried = false;
      bool present = false;  // an event of the kind is written
    };
    Spelling sp[4];
    for (int e : events) {
      const Bytes tag = e_.text(e, ef::Event);
      for (int k = 0; k < 4; ++k) {
        if (tag != kPersonEventFields[k].tag) continue;
        sp[k].present = true;
        if (!e_.text(e, ef::Date_ev).empty()) sp[k].dateRow = e;
        if (!e_.text(e, ef::Place).empty()) sp[k].placeRow = e;
        if (!e_.text(e, ef::Libelle).empty()) sp[k].labelRow = e;
      }
    }
    for (int e : events) {
      Bytes d = e_.text(e, ef::Date_ev), place = e_.text(e, ef::Place);
      for (int k = 0; k < 4; ++k) {
        const PersonEventFields& f = kPersonEventFields[k];
        if (e == sp[k].dateRow) {
          const Bytes own = p_.text(p, f.date);
          if (EqualUpperAscii(own, d)) d = own;
          sp[k].dateCarried = own == d;
        }
        if (e == sp[k].placeRow) {
          const Bytes own = p_.text(p, f.place);
          if (own != place && own.size() > place.size() && StartsWith(own, place) && int(place.size()) == eventPlaceSize_)
            place = own;
          sp[k].placeCarried = own == place;
        }
        if (f.label >= 0 && e == sp[k].labelRow) sp[k].labelCarried = p_.text(p, f.label) == e_.text(e, ef::Libelle);
      }
      individualEvent(e, famc, d, place);
    }
    for (int k = 0; k < 4; ++k) {
      const PersonEventFields& f = kPersonEventFields[k];
      if (f.label < 0 && sp[k].present) continue;  // the birth, death or burial is written
      const Bytes d = p_.text(p, f.date), place = p_.text(p, f.place);
      const Bytes label = f.label >= 0 ? p_.text(p, f.label) : Bytes();
      if ((d.empty() || sp[k].dateCarried) && (place.empty() || sp[k].placeCarried) &&
          (label.empty() || sp[k].labelCarried))
        continue;
      line(1, f.tag);
      valueIf(2, "TYPE", label);
      if (!d.empty()) date(2, d);
      valueIf(2, "PLAC", place);
    }
  }

  bool familyWritten(qint64 id) const { return id != emptyFamilyId_ && familyIds_.contains(id); }

  // Writes the records [0, total) with write(writer, k), showing each to the user in order after
  // it is written; with `abortable`, a stop the user asks for after a record ends the loop (false).
  // A large loop runs in parts on helper threads, a few parts ahead of the one taken here.
  template <class Write>
  bool inParts(ExportPhase phase, int total, bool abortable, qsizetype bytesPerRecord, Write write) {
    const auto shown = [&](int k) {
      cb_.progress(phase, k, total);
      return !(abortable && cb_.abortPending());
    };
    const int partRecords = PartRecords();
    // A few parts' worth is written here: threads would cost more than they save.
    if (total < 4 * qint64(partRecords)) {
      for (int k = 0; k < total; ++k) {
        write(*this, k);
        if (!shown(k)) return false;
      }
      return true;
    }
    // Each part's writer and bytes serve again for a later part once taken: its memory is not new.
    struct Part {
      ExportReport counts;
      std::unique_ptr<Writer> writer;
      BackgroundTask task;  // after the writer: joined before the writer goes
      int from = 0, to = 0;
    };
    std::deque<std::unique_ptr<Part>> ahead, spare;
    int next = 0;
    const auto launch = [&] {
      std::unique_ptr<Part> part;
      if (spare.empty()) {
        part = std::make_unique<Part>();
        part->writer = std::make_unique<Writer>(*this, part->counts, bytesPerRecord * qsizetype(partRecords) + 65536);
      } else {
        part = std::move(spare.front());
        spare.pop_front();
        part->counts = {};
        part->writer->used_ = 0;
      }
      part->from = next;
      part->to = std::min(total, next + partRecords);
      next = part->to;
      Writer* w = part->writer.get();
      const int from = part->from, to = part->to;
      const auto run = [w, from, to, &write] {
        for (int k = from; k < to; ++k) write(*w, k);
      };
      part->task = BackgroundTask(run);
      if (!part->task.started()) run();  // a thread the system refuses: the part is written here
      ahead.push_back(std::move(part));
    };
    const int parts = WorkerThreads(kPartsAhead, 1);
    while (next < total && int(ahead.size()) < parts) launch();
    while (!ahead.empty()) {
      if (const std::exception_ptr failure = ahead.front()->task.wait()) std::rethrow_exception(failure);
      std::unique_ptr<Part> part = std::move(ahead.front());
      ahead.pop_front();
      put(Bytes(part->writer->out_.constData(), size_t(part->writer->used_)));
      const ExportReport counts = part->counts;
      const int from = part->from, to = part->to;
      spare.push_back(std::move(part));
      if (next < total) launch();
      for (int k = from; k < to; ++k) {
        if (shown(k)) continue;
        // Stopped inside the part: the counts are those of its records up to this one.
        ExportReport upTo;
        Writer again(*this, upTo, 65536);
        for (int j = from; j <= k; ++j) write(again, j);
        AddCounts(rep_, upTo);
        return false;
      }
      AddCounts(rep_, counts);
    }
    return true;
  }

  bool persons() {
    const int total = int(personOrder_.size());
    const qsizetype perPerson =
        total == 0 ? 0
                   : (p_.textBytes() + e_.textBytes() + m_.textBytes()) * 5 / 4 / total + 120 +
                         qsizetype(e_.rowCount()) * 30 / total;
    return inParts(ExportPhase::Persons, total, true, perPerson, [](Writer& w, int k) { w.person(k); });
  }

  void person(int counter) {
    {
      const int p = personOrder_[size_t(counter)];
      const qint64 id = p_.number(p, pf::Person_id);
      const int slot = personIds_.slot(id);
      const Bytes given = p_.text(p, pf::Given), surname = p_.text(p, pf::Surname);
      put("0 @I");
      putNumber(id);
      put("@ INDI\r\n");
      name_.assign(given);
      name_ += '/';
      name_ += surname;
      name_ += '/';
      value(1, "NAME", name_);
      valueIf(2, "GIVN", given);
      valueIf(2, "SURN", surname);
      valueIf(2, "NPFX", p_.text(p, pf::Prefix));
      valueIf(2, "NSFX", p_.text(p, pf::Suffix));
      valueIf(2, "NICK", p_.text(p, pf::Nickname));
      const Bytes sex = p_.text(p, pf::Sex);
      if (!sex.empty()) value(1, "SEX", sex == "M" || sex == "F" ? sex : Bytes("U"));
      qint64 famc = p_.number(p, pf::Famc);
      if (famc != 0 && !familyWritten(famc)) {
        if (famc != emptyFamilyId_) ++rep_.pointersLeftOut;
        famc = 0;
      }
      personEvents(p, slot, famc);
      valueIf(1, "AFN", p_.text(p, pf::Afn));
      valueIf(1, "SSN", p_.text(p, pf::Ssn));
      valueIf(1, "REFN", p_.text(p, pf::Reference));
      if (famc != 0) pointer(1, "FAMC", 'F', famc);
      for (qint64 f : spouseFamilies_.of(slot)) pointer(1, "FAMS", 'F', f);
      const Bytes chan = p_.text(p, pf::Change_date);
      if (!chan.empty()) {
        line(1, "CHAN");
        date(2, chan);
      }
      valueIf(1, "DSCR", p_.text(p, pf::Description));
      const Bytes n = p_.text(p, pf::Note);
      if (!n.empty()) note(1, n);
      sourcePointer(1, p_.text(p, pf::Source));
      personObjects(p, slot);
      ++rep_.persons;
    }
  }

  // The person's objects, the picture last: the import takes a person's picture from the record's
  // last object. The picture is the object whose texts it holds (cut to the picture's narrower
  // fields, or the object's); a picture that no multimedia row holds is written as one more object.
  void personObjects(int p, int slot) {
    const auto rows = objects_.of(slot);
    const Bytes own[3] = {p_.text(p, pf::Form_objet), p_.text(p, pf::File_objet), p_.text(p, pf::Title_objet)};
    constexpr int kObject[3] = {mf::Form, mf::File_name, mf::Title};
    int picture = -1;
    Bytes texts[3];
    if (own[1].empty()) {
      if (!own[0].empty() || !own[2].empty()) ++rep_.picturesLeftOut;
    } else {
      for (int m : rows) {
        bool same = true;
        Bytes longer[3];
        for (int k = 0; k < 3 && same; ++k) {
          const Bytes a = own[k], b = m_.text(m, kObject[k]);
          same = a == b || (int(a.size()) == pictureSize_[k] && StartsWith(b, a)) ||
                 (int(b.size()) == objectSize_[k] && StartsWith(a, b));
          longer[k] = a.size() > b.size() ? a : b;
        }
        if (same) {
          picture = m;
          for (int k = 0; k < 3; ++k) texts[k] = longer[k];
        }
      }
    }
    for (int m : rows)
      if (m != picture) object(m_.text(m, mf::Form), m_.text(m, mf::File_name), m_.text(m, mf::Title), m_.text(m, mf::Note));
    if (picture >= 0)
      object(texts[0], texts[1], texts[2], m_.text(picture, mf::Note));
    else if (!own[1].empty())
      object(own[0], own[1], own[2], Bytes());
  }

  void object(Bytes form, Bytes file, Bytes title, Bytes n) {
    if (file.empty()) {
      // GEDCOM 5.5 has no object without a file: a user tag holds its form, and its note names
      // the title on the first line, the object's note after it.
      if (form.empty() && title.empty() && n.empty()) {
        ++rep_.objectsLeftOut;
        return;
      }
      if (form.empty()) line(1, "_OBJE"); else value(1, "_OBJE", form);
      std::string joined(title);
      if (!n.empty()) {
        joined += '\n';
        joined += n;
      }
      std::string scratch;
      text(2, "NOTE", EscapeAt(joined, scratch), kNotePiece);
      return;
    }
    std::string made;
    if (form.empty()) {
      const size_t dot = file.rfind('.');
      if (dot != Bytes::npos && dot + 1 < file.size() && file.substr(dot + 1).find('/') == Bytes::npos) {
        const QString ext = DecodeCp1252(file.data() + dot + 1, int(file.size() - dot - 1)).toLower();
        made = Cp1252Of(ext, rep_.charsReplaced);
      } else {
        made = "unknown";
      }
      form = made;
    }
    line(1, "OBJE");
    value(2, "FORM", form);
    value(2, "FILE", file);
    valueIf(2, "TITL", title);
    if (!n.empty()) text(2, "NOTE", EscapeAt(n, escape_), kMaxLine);
  }

  void families() {
    const int total = int(familyOrder_.size());
    const qsizetype perFamily = total == 0 ? 0 : f_.textBytes() * 5 / 4 / total + 120;
    inParts(ExportPhase::Families, total, false, perFamily, [](Writer& w, int k) { w.family(k); });
    for (size_t k = 0; k < madeFamilies_.size(); ++k) {
      const WriterIndexes::MadeFamily& f = madeFamilies_[k];
      put("0 @F");
      putNumber(f.id);
      put("@ FAM\r\n");
      pointer(1, "HUSB", 'I', f.husband);
      pointer(1, "WIFE", 'I', f.wife);
      for (int e : familyEvents_.of(familyIds_.size() + int(k))) familyEvent(e);
      ++rep_.families;
    }
  }

  void family(int counter) {
    const int i = familyOrder_[size_t(counter)];
    const qint64 id = f_.number(i, ff::Family_id);
    if (id == emptyFamilyId_) return;
    const int slot = familyIds_.slot(id);
    const qint64 h = f_.number(i, ff::Husband_id), w = f_.number(i, ff::Wife_id);
    put("0 @F");
    putNumber(id);
    put("@ FAM\r\n");
    for (auto [tag, who] : {std::pair<Bytes, qint64>{"HUSB", h}, {"WIFE", w}}) {
      if (who <= 0) continue;
      if (personIds_.contains(who))
        pointer(1, tag, 'I', who);
      else
        ++rep_.pointersLeftOut;
    }
    const Bytes n = f_.text(i, ff::Note);
    if (!n.empty()) note(1, n);
    // Every child that points to the family is listed, so that FAMC and CHIL agree; a family
    // without husband and wife has no couple, hence no couple events.
    for (qint64 c : children_.of(slot)) pointer(1, "CHIL", 'I', c);
    for (int e : familyEvents_.of(slot)) familyEvent(e);
    ++rep_.families;
  }

  void familyEvent(int e) {
    Bytes tag = e_.text(e, ef::Event);
    bool ordinance = eventKinds_[size_t(e)].ordinance;
    // DIVF (divorce filed) is a GEDCOM tag of its own; any other DIV... is a divorce.
    if (StartsWith(tag, "DIV") && tag != "DIVF") {
      tag = "DIV";
      ordinance = false;
    }
    line(1, tag);
    const Bytes label = e_.text(e, ef::Libelle);
    if (!label.empty()) value(2, ordinance ? "_LABL" : "TYPE", label);
    eventDetails(e, true, e_.text(e, ef::Date_ev), e_.text(e, ef::Place));
  }

  void sources() {
    const int total = int(sourceOrder_.size());
    for (int counter = 0; counter < total; ++counter) {
      const int i = sourceOrder_[size_t(counter)];
      put("0 @S");
      putNumber(s_.number(i, sf::Source_id));
      put("@ SOUR\r\n");
      valueIf(1, "AUTH", s_.text(i, sf::Author));
      valueIf(1, "PUBL", s_.text(i, sf::Publication));
      const Bytes repo = s_.text(i, sf::Repository);
      if (!repo.empty()) {
        // A repository named by text, not by the id of a record: GEDCOM 5.5 has only the pointer,
        // so a user tag holds the text.
        const qint64 r = IdNamed(repo, repoIds_);
        if (r >= 0)
          pointer(1, "REPO", 'R', r);
        else
          value(1, "_REPO", repo);
      }
      valueIf(1, "TEXT", s_.text(i, sf::Texte));
      valueIf(1, "ABBR", s_.text(i, sf::Abbreviation));
      valueIf(1, "TITL", s_.text(i, sf::Title));
      const Bytes n = s_.text(i, sf::Note);
      if (!n.empty()) note(1, n);
      ++rep_.sources;
      cb_.progress(ExportPhase::Sources, counter, total);
    }
  }

  void repositories() {
    const int total = int(repoOrder_.size());
    for (int counter = 0; counter < total; ++counter) {
      const int i = repoOrder_[size_t(counter)];
      put("0 @R");
      putNumber(r_.number(i, rf::Repository_id));
      put("@ REPO\r\n");
      valueIf(1, "NAME", r_.text(i, rf::Name));
      address(1, r_.text(i, rf::Address));
      valueIf(1, "PHON", r_.text(i, rf::Phone));
      ++rep_.repositories;
      cb_.progress(ExportPhase::Repositories, counter, total);
    }
  }

  const ExportTable &p_, &f_, &e_, &m_, &s_, &r_;
  const ExportOptions& opt_;
  ExportReporter& cb_;
  ExportReport& rep_;
  QByteArray out_;
  qsizetype used_ = 0, capacity_ = 0;
  std::string escape_, name_, evenLabel_;  // scratch texts
  int pictureSize_[3] = {}, objectSize_[3] = {}, eventPlaceSize_ = 0;

  // The indexes, shared with the writers of parts; the names below are the writer's own for them.
  std::shared_ptr<WriterIndexes> ix_ = std::make_shared<WriterIndexes>();
  std::vector<int>&personOrder_ = ix_->personOrder, &familyOrder_ = ix_->familyOrder,
                   &sourceOrder_ = ix_->sourceOrder, &repoOrder_ = ix_->repoOrder;
  IdIndex &personIds_ = ix_->personIds, &familyIds_ = ix_->familyIds, &sourceIds_ = ix_->sourceIds,
          &repoIds_ = ix_->repoIds;
  qint64& emptyFamilyId_ = ix_->emptyFamilyId;
  Groups<qint64>&spouseFamilies_ = ix_->spouseFamilies, &children_ = ix_->children;
  Groups<int>&objects_ = ix_->objects, &personEvents_ = ix_->personEvents, &familyEvents_ = ix_->familyEvents;
  std::vector<TagKind>& eventKinds_ = ix_->eventKinds;
  std::vector<WriterIndexes::MadeFamily>& madeFamilies_ = ix_->madeFamilies;
  QHash<QByteArray, TagKind> tagKinds_;
  std::vector<std::pair<quint32, TagKind>> shortKinds_;
};

}  // namespace

ExportResult WriteGedcomRows(const ExportRows& rows, const ExportOptions& options, CommandUser* user) {
  ExportResult result;
  ExportReporter reporter(user, options.french);
  Writer w(rows, options, reporter, result.report);
  if (!w.run()) {
    result.report.aborted = true;
    return result;
  }
  result.bytes = w.bytes();
  return result;
}

ExportResult WriteGedcom(const GedcomTables& tables, const ExportOptions& options, CommandUser* user) {
  return WriteGedcomRows(ExportRowsOf(tables), options, user);
}

ScopedExportPartRecords::ScopedExportPartRecords(int records) : previous_(PartRecordsOverride()) {
  PartRecordsOverride() = records;
}
ScopedExportPartRecords::~ScopedExportPartRecords() { PartRecordsOverride() = previous_; }

// A count with its noun in the number it takes: French takes the singular for 0 and 1, English for 1.
static QString Counted(int n, bool french, const char* fr1, const char* frMany, const char* en1, const char* enMany) {
  const bool one = french ? n <= 1 : n == 1;
  return QString::number(n) + QString::fromUtf8(french ? (one ? fr1 : frMany) : (one ? en1 : enMany));
}

QString ExportReportText(const ExportReport& r, bool french) {
  struct Line {
    int count;
    const char *fr1, *frMany, *en1, *enMany;
  };
  const Line lines[] = {
      {r.charsReplaced, " caractère hors du jeu Windows-1252 a été écrit \"?\".",
       " caractères hors du jeu Windows-1252 ont été écrits \"?\".",
       " character outside Windows-1252 was written as \"?\".",
       " characters outside Windows-1252 were written as \"?\"."},
      {r.pointersLeftOut, " renvoi à une personne ou une famille absente de la base n'a pas été écrit.",
       " renvois à des personnes ou des familles absentes de la base n'ont pas été écrits.",
       " link to a person or family missing from the database was left out.",
       " links to persons or families missing from the database were left out."},
      {r.eventsAsEven, " événement de couple sans conjoint a été écrit comme événement de la personne (EVEN).",
       " événements de couple sans conjoint ont été écrits comme événements de la personne (EVEN).",
       " couple event without a spouse was written as the person's own event (EVEN).",
       " couple events without a spouse were written as the person's own events (EVEN)."},
      {r.eventsLeftOut, " événement sans type ou d'une personne absente n'a pas été écrit.",
       " événements sans type ou d'une personne absente n'ont pas été écrits.",
       " event without a type, or of a missing person, was left out.",
       " events without a type, or of a missing person, were left out."},
      {r.objectsLeftOut, " objet multimédia vide ou d'une personne absente n'a pas été écrit.",
       " objets multimédia vides ou d'une personne absente n'ont pas été écrits.",
       " multimedia object that is empty, or of a missing person, was left out.",
       " multimedia objects that are empty, or of a missing person, were left out."},
      {r.picturesLeftOut, " image de personne sans nom de fichier n'a pas été écrite.",
       " images de personnes sans nom de fichier n'ont pas été écrites.",
       " picture of a person without a file name was left out.",
       " pictures of persons without a file name were left out."},
      {r.spousesLeftOut, " conjoint nommé par un événement individuel n'a pas été écrit.",
       " conjoints nommés par un événement individuel n'ont pas été écrits.",
       " spouse named by a person's own event was left out.", " spouses named by a person's own event were left out."},
      {r.notesLeftOut, " note de la famille vide n'a pas été écrite.", " notes de la famille vide n'ont pas été écrites.",
       " note of the empty family was left out.", " notes of the empty family were left out."},
      {r.familiesMade, " famille a été créée pour des événements de couple sans famille.",
       " familles ont été créées pour des événements de couple sans famille.",
       " family was made for couple events that had no family.",
       " families were made for couple events that had no family."},
  };
  QString s;
  for (const Line& l : lines)
    if (l.count > 0) s += QStringLiteral("\n- ") + Counted(l.count, french, l.fr1, l.frMany, l.en1, l.enMany);
  return s;
}

QString ExportStatusText(bool french) {
  return french ? QStringLiteral("Exportation en cours vers fichier Gedcom...")
                : QStringLiteral("Exporting to Gedcom file...");
}

QString ExportCounterCaption(ExportPhase phase, bool french) {
  switch (phase) {
    case ExportPhase::Persons: return french ? QStringLiteral("Personnes exportées") : QStringLiteral("Persons exported");
    case ExportPhase::Families: return french ? QStringLiteral("Familles exportées") : QStringLiteral("Families exported");
    case ExportPhase::Sources: return french ? QStringLiteral("Sources exportées") : QStringLiteral("Sources exported");
    case ExportPhase::Repositories:
      return french ? QStringLiteral("Conservatoires exportés") : QStringLiteral("Repositories exported");
  }
  return {};
}

}  // namespace kf::gedcom
