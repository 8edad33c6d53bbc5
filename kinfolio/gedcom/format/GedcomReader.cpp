#include "kinfolio/gedcom/format/GedcomReader.h"

#include "kinfolio/app/common/EventTypes.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

#include "kinfolio/gedcom/format/GedcomDocument.h"
#include "platform/system/AsciiCase.h"
#include "platform/system/Threads.h"

namespace kf::gedcom {
namespace {

using db::Row;

// The longest text a memo field stores (the memo file's largest block, less its header).
constexpr qsizetype kMemoTextMax = 0xFFFF * qsizetype(4096) - 9;
// A one-line value is read up to this length: every one-line field is shorter.
constexpr qsizetype kOneLineMax = 1024;

// Thrown when the rows would hold more text than kImportTextCap.
struct TooMuchText {};
// Thrown in a pass when another pass failed: its work is of no use any more.
struct PassStopped {};

enum RecordType { Indi, Fam, Sour, Repo, RecordTypeCount, NoteRecord, ObjeRecord, Other };

RecordType TypeOf(quint32 tag) {
  if (tag == Tag(u"INDI")) return Indi;
  if (tag == Tag(u"FAM")) return Fam;
  if (tag == Tag(u"SOUR")) return Sour;
  if (tag == Tag(u"REPO")) return Repo;
  if (tag == Tag(u"NOTE")) return NoteRecord;
  if (tag == Tag(u"OBJE")) return ObjeRecord;
  return Other;
}

// All decimal digits of a cross-reference, as a whole number; 0 without digits or when too large.
int DigitsOf(QByteArrayView xref) {
  qint64 n = 0;
  bool any = false;
  for (char c : xref) {
    if (c < '0' || c > '9') continue;
    any = true;
    n = n * 10 + (c - '0');
    if (n > 0x7FFFFFFF) return 0;
  }
  return any ? int(n) : 0;
}

template <size_t N>
constexpr std::array<quint32, N> Codes(const std::array<QStringView, N>& tags) {
  std::array<quint32, N> codes{};
  for (size_t i = 0; i < N; ++i) codes[i] = TagCode(tags[i].utf16(), tags[i].size());
  return codes;
}
constexpr auto kEventCodes = Codes(kEventTags);
constexpr auto kFamilyEventCodes = Codes(kFamilyEventTags);

// Every event but the marriage and the divorce may stand in an individual record.
bool IsIndividualEvent(quint32 code) {
  if (code == kFamilyEventCodes[0] || code == kFamilyEventCodes[1]) return false;
  for (quint32 t : kEventCodes)
    if (t == code) return true;
  return false;
}

// Events and facts of GEDCOM that the tables have no type for: in a person's record (education,
// caste, nationality, number of children or of marriages, identity number, a fact, and the couple's
// events that belong to a family record), and in a family's record (annulment, the number of
// children, a fact; and every person's event, such as a family's census or residence).
bool IsEventNotHeld(quint32 code, bool family) {
  static constexpr quint32 kBoth[] = {Tag(u"ANUL"), Tag(u"NCHI"), Tag(u"FACT")};
  static constexpr quint32 kPerson[] = {Tag(u"CAST"), Tag(u"EDUC"), Tag(u"IDNO"), Tag(u"NATI"),
                                        Tag(u"NMR"),  Tag(u"MARR"), Tag(u"DIV"),  Tag(u"DIVF")};
  for (quint32 t : kBoth)
    if (t == code) return true;
  if (family) return IsIndividualEvent(code);
  for (quint32 t : kPerson)
    if (t == code) return true;
  return false;
}

int FamilyEventKind(const GedcomLine& line) {
  for (size_t i = 0; i < kFamilyEventCodes.size(); ++i)
    if (kFamilyEventCodes[i] == line.code) return int(i);
  if (line.tag.startsWith("DIV")) return 1;
  return -1;
}

// Several notes of one record or event are kept, a blank line between two.
void AppendNote(QString& notes, const QString& note) {
  if (note.isEmpty()) return;
  if (!notes.isEmpty()) notes += QLatin1String("\n\n");
  notes += note;
}

// Cross-references of the file to numbers (ids or line positions, never negative): open tables over
// byte views of the file, for the hundreds of thousands of records of a large file. A slot holds the
// first 16 bytes of its key, all of a usual cross-reference ("@I123456@"), so that a look-up reads the
// file's text only for a longer key. The keys are spread over shards by their hash, so that a large
// table is filled on several threads, each filling shards of its own.
class XrefTable {
 public:
  // A key and its number, for fill().
  struct Entry {
    QByteArrayView key;
    int value;
  };

  // The number of `key`, or -1.
  int value(QByteArrayView key) const {
    if (key.isEmpty()) return -1;
    const Head h(key);
    const size_t hash = h.hash(key);
    const Shard& sh = shards_[ShardOf(hash)];
    if (sh.table.empty()) return -1;
    for (size_t i = hash & sh.mask;; i = (i + 1) & sh.mask) {
      const Slot& s = sh.table[i];
      if (!s.data) return -1;
      if (s.holds(h, key)) return s.value;
    }
  }
  bool contains(QByteArrayView key) const { return value(key) >= 0; }
  // Adds `entries` in their order (keys not empty): with `firstWins` a key keeps the first number
  // given to it, else it takes the last. Many entries are added on several threads.
  void fill(const std::vector<Entry>& entries, bool firstWins) {
    const size_t n = entries.size();
    const int parts = n < kThreadedFill ? 1 : WorkerThreads(kShards);
    std::vector<size_t> hashes(n);
    ForkJoin(parts, [&](int k) {
      for (size_t i = n * size_t(k) / size_t(parts), e = n * size_t(k + 1) / size_t(parts); i < e; ++i)
        hashes[i] = Head(entries[i].key).hash(entries[i].key);
    });
    ForkJoin(parts, [&](int k) {
      std::array<size_t, kShards> mine{};
      for (size_t hash : hashes)
        if (ShardOf(hash) % size_t(parts) == size_t(k)) ++mine[ShardOf(hash)];
      for (size_t s = size_t(k); s < kShards; s += size_t(parts)) reserve(shards_[s], shards_[s].count + mine[s]);
      for (size_t i = 0; i < n; ++i) {
        const size_t s = ShardOf(hashes[i]);
        if (s % size_t(parts) == size_t(k))
          put(shards_[s], Head(entries[i].key), hashes[i], entries[i].key, entries[i].value, firstWins);
      }
    });
  }

 private:
  static constexpr size_t kShards = 16;
  static constexpr size_t kThreadedFill = 1 << 15;  // entries below which threads cost more than they save
  static size_t ShardOf(size_t hash) { return hash >> 60; }

  // A key's size and its first 16 bytes, zeros after its end.
  struct Head {
    static constexpr qsizetype kHeld = 16;
    quint64 bytes[2] = {0, 0};
    int size = 0;
    explicit Head(QByteArrayView key) : size(int(key.size())) {
      std::memcpy(bytes, key.data(), size_t(std::min(key.size(), kHeld)));
    }
    size_t hash(QByteArrayView key) const {
      quint64 h = (bytes[0] ^ quint64(size)) * 0x9E3779B97F4A7C15ull;
      h = (h ^ (h >> 32) ^ bytes[1]) * 0x9E3779B97F4A7C15ull;
      for (qsizetype k = kHeld; k < size; ++k) h = (h ^ quint8(key[k])) * 0x100000001b3ull;  // FNV-1a
      return size_t(h ^ (h >> 29));
    }
  };
  struct Slot {
    quint64 bytes[2] = {0, 0};
    const char* data = nullptr;
    int size = 0;
    int value = 0;
    bool holds(const Head& h, QByteArrayView key) const {
      return size == h.size && bytes[0] == h.bytes[0] && bytes[1] == h.bytes[1] &&
             (size <= Head::kHeld ||
              std::memcmp(data + Head::kHeld, key.data() + Head::kHeld, size_t(size - Head::kHeld)) == 0);
    }
  };
  struct Shard {
    std::vector<Slot> table;
    size_t mask = 0, count = 0;
  };

  // Room in `sh` for `keys` keys at most half full.
  static void reserve(Shard& sh, size_t keys) {
    size_t cap = 16;
    while (cap < keys * 2) cap *= 2;
    if (cap > sh.table.size()) rehash(sh, cap);
  }
  static void put(Shard& sh, const Head& h, size_t hash, QByteArrayView key, int v, bool keepFirst) {
    if ((sh.count + 1) * 2 > sh.table.size()) rehash(sh, std::max<size_t>(16, sh.table.size() * 2));
    for (size_t i = hash & sh.mask;; i = (i + 1) & sh.mask) {
      Slot& s = sh.table[i];
      if (!s.data) {
        s = {{h.bytes[0], h.bytes[1]}, key.data(), h.size, v};
        ++sh.count;
        return;
      }
      if (s.holds(h, key)) {
        if (!keepFirst) s.value = v;
        return;
      }
    }
  }
  static void rehash(Shard& sh, size_t cap) {
    std::vector<Slot> old;
    old.swap(sh.table);
    sh.table.assign(cap, Slot{});
    sh.mask = cap - 1;
    sh.count = 0;
    for (const Slot& s : old)
      if (s.data) {
        const QByteArrayView key(s.data, s.size);
        const Head h(key);
        put(sh, h, h.hash(key), key, s.value, false);
      }
  }
  std::array<Shard, kShards> shards_;
};

// Whole numbers taken: a bitmap for the small ones (the numbers of a file are mostly 1, 2, 3...),
// a set for the others.
class IdSet {
 public:
  bool contains(int n) const {
    if (n >= kBits) return large_.contains(n);
    const size_t w = size_t(n) >> 6;
    return w < bits_.size() && (bits_[w] >> (n & 63) & 1);
  }
  void insert(int n) {
    if (n >= kBits) {
      large_.insert(n);
      return;
    }
    const size_t w = size_t(n) >> 6;
    if (w >= bits_.size()) bits_.resize(w + 1);
    bits_[w] |= quint64(1) << (n & 63);
  }

 private:
  static constexpr int kBits = 1 << 24;  // 2 MB of bits at most
  std::vector<quint64> bits_;
  QSet<int> large_;
};

struct Record {
  int line;
  RecordType type;
  int id;  // 0 until assigned
};

// Records below which reading them on threads costs more than it saves.
constexpr size_t kThreadedRecords = 1 << 14;

// What the passes share, read-only while they run: the records with their ids, the cross-reference
// tables and the parents of each family; and the few values they update together.
struct SharedState {
  explicit SharedState(const GedcomDocument& d) : doc(d) {}
  const GedcomDocument& doc;
  QVector<Record> records;
  std::array<XrefTable, RecordTypeCount> ids;  // keys: cross-references in the file
  XrefTable noteRecords, objectRecords;          // cross-reference -> record line
  QHash<int, std::pair<qint64, qint64>> parents;  // family id -> husband, wife
  QSet<int> eventlessFamilies;  // families without spouses, or whose spouses a family of a lower id has
  std::vector<std::pair<int, int>> childFamilies;  // (child id, family id) of the CHIL lines, by child
  std::vector<std::pair<int, int>> familyObjects;  // (person id, family line): families whose objects
                                                   // the person holds, by person
  const TextSink* textSink = nullptr;              // set: the rows' texts are views of TextBlocks
  std::atomic<qint64> textTotal{0};                // text characters stored in the rows so far
  std::atomic<bool> stop{false};                   // a pass failed: the others stop
  std::array<std::atomic<int>, 5> progress{};      // rows of each pass so far
};

// Looks up records and ids (collect) and runs passes; the passes of one Importer run on one thread,
// and Importers on several threads share one SharedState. Each keeps its own counts of what could not
// be stored, added into the report at the end.
class Importer {
 public:
  Importer(SharedState& shared, ImportReport& report, const RowSink& sink)
      : sh_(shared), doc_(shared.doc), rep_(report), sink_(sink) {}
  // The blocks of the rows given here go after them, also when a pass failed part-way: the rows
  // that their writers still read view them. A helper's go with its batch.
  ~Importer() {
    if (!batch_) handTexts(texts_);
  }
  Importer(const Importer&) = delete;
  Importer& operator=(const Importer&) = delete;

  // ----- records and ids -----

  void collect() {
    collectRecords();
    collectParents();
    // Two looks over every line, in ranges of records on several threads: the links of each range
    // are its own until they are joined in file order, and the missing pointers are counted apart.
    const std::vector<int>& lines = doc_.records();
    size_t records = lines.size();  // up to the trailer
    for (size_t k = 0; k < lines.size(); ++k)
      if (doc_.code(lines[k]) == Tag(u"TRLR")) {
        records = k;
        break;
      }
    const int end = records < lines.size() ? lines[records] : doc_.lineCount();
    // Pieces of about as many lines each, taken in turn by the threads: records differ in size and
    // their pointers in cost.
    const int threads = doc_.lineCount() < (1 << 18) ? 1 : WorkerThreads(8);
    const int pieces = threads == 1 ? 1 : threads * 8;
    std::vector<Links> links(static_cast<size_t>(pieces));
    std::vector<int> missing(static_cast<size_t>(pieces), 0);
    const auto pieceStart = [&](int k) {
      if (k == 0) return size_t(0);
      if (k == pieces) return records;
      const int line = int(qint64(end) * k / pieces);
      return size_t(std::lower_bound(lines.begin(), lines.begin() + qsizetype(records), line) - lines.begin());
    };
    std::atomic<int> nextPiece{0};
    ForkJoin(threads, [&](int) {
      for (int k; (k = nextPiece.fetch_add(1, std::memory_order_relaxed)) < pieces;) {
        const size_t from = pieceStart(k), to = pieceStart(k + 1);
        collectLinks(from, to, links[size_t(k)]);
        const int first = from < records ? lines[from] : end, last = to < records ? lines[to] : end;
        missing[size_t(k)] = countMissingPointers(k == 0 ? 0 : first, last);
      }
    });
    for (int m : missing) rep_.missingPointers += m;
    for (const Links& l : links) {
      sh_.childFamilies.insert(sh_.childFamilies.end(), l.childFamilies.begin(), l.childFamilies.end());
      sh_.familyObjects.insert(sh_.familyObjects.end(), l.familyObjects.begin(), l.familyObjects.end());
      rep_.objectsNotKept += l.objectsNotKept;
    }
    const auto byPerson = [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; };
    std::stable_sort(sh_.childFamilies.begin(), sh_.childFamilies.end(), byPerson);
    std::stable_sort(sh_.familyObjects.begin(), sh_.familyObjects.end(), byPerson);
  }

  void runPass(ImportPass pass) {
    switch (pass) {
      case ImportPass::Families: familiesPass(); break;
      case ImportPass::Persons: personsPass(); break;
      case ImportPass::Events: eventsPass(); break;
      case ImportPass::Sources: sourcesPass(); break;
      case ImportPass::Repositories: repositoriesPass(); break;
    }
    shareText();
    handTexts(texts_);
  }

 private:
  void collectRecords() {
    // The record lines up to the trailer with their type, cross-reference and digits, found in ranges
    // of lines on several threads; nothing after the trailer belongs to the file.
    struct Found {
      int line;
      RecordType type;
      int digits;
      QByteArrayView xref;
    };
    const std::vector<int>& lines = doc_.records();
    const size_t n = lines.size();
    const int parts = n < kThreadedRecords ? 1 : WorkerThreads(8);
    std::vector<std::vector<Found>> found(static_cast<size_t>(parts));
    std::vector<char> trailer(static_cast<size_t>(parts), 0);
    ForkJoin(parts, [&](int k) {
      std::vector<Found>& out = found[size_t(k)];
      const size_t from = n * size_t(k) / size_t(parts), to = n * size_t(k + 1) / size_t(parts);
      out.reserve(to - from);
      for (size_t i = from; i < to; ++i) {
        const GedcomLine l = doc_.at(lines[i]);
        if (l.code == Tag(u"TRLR")) {
          trailer[size_t(k)] = 1;
          break;
        }
        if (l.xref.isEmpty()) continue;
        const RecordType t = TypeOf(l.code);
        if (t == Other) continue;
        out.push_back({lines[i], t, t < RecordTypeCount ? DigitsOf(l.xref) : 0, l.xref});
      }
    });
    // The number of the cross-reference where it is free; the rest get the next free ids afterwards.
    // A cross-reference keeps the id of its first record.
    std::array<IdSet, RecordTypeCount> taken;
    std::array<int, RecordTypeCount> highest{};
    std::array<std::vector<XrefTable::Entry>, RecordTypeCount> ids;
    std::vector<XrefTable::Entry> notes, objects;
    QVector<int> later;
    std::array<size_t, RecordTypeCount> perType{};
    for (const std::vector<Found>& part : found)
      for (const Found& f : part)
        if (f.type < RecordTypeCount) ++perType[f.type];
    sh_.records.reserve(qsizetype(perType[Indi] + perType[Fam] + perType[Sour] + perType[Repo]));
    for (int t = 0; t < RecordTypeCount; ++t) ids[size_t(t)].reserve(perType[size_t(t)]);
    for (int k = 0; k < parts; ++k) {
      for (const Found& f : found[size_t(k)]) {
        if (f.type == NoteRecord || f.type == ObjeRecord) {
          (f.type == NoteRecord ? notes : objects).push_back({f.xref, f.line});
          continue;
        }
        Record rec{f.line, f.type, 0};
        if (f.digits > 0 && !taken[f.type].contains(f.digits)) {
          rec.id = f.digits;
          taken[f.type].insert(f.digits);
          ids[f.type].push_back({f.xref, f.digits});
          highest[f.type] = qMax(highest[f.type], f.digits);
        } else {
          later.append(int(sh_.records.size()));
        }
        sh_.records.append(rec);
      }
      if (trailer[size_t(k)]) {
        rep_.trailerSeen = true;
        break;
      }
    }
    for (int r : later) {
      Record& rec = sh_.records[r];
      if (highest[rec.type] == 0x7FFFFFFF) continue;  // no id left: the record is passed over
      rec.id = ++highest[rec.type];
      ids[rec.type].push_back({doc_.at(rec.line).xref, rec.id});
      ++rep_.recordsRenumbered;
    }
    for (int t = 0; t < RecordTypeCount; ++t) sh_.ids[size_t(t)].fill(ids[size_t(t)], true);
    // A note or an object named twice is the last record of that name, as a look-up finds it.
    sh_.noteRecords.fill(notes, false);
    sh_.objectRecords.fill(objects, false);
  }

  // Husband and wife of each family: its first HUSB and its first WIFE line. The families are read in
  // ranges of records on several threads, then put in the table.
  void collectParents() {
    struct Couple {
      int family;
      qint64 husband, wife;
    };
    const size_t n = size_t(sh_.records.size());
    const int parts = n < kThreadedRecords ? 1 : WorkerThreads(8);
    std::vector<std::vector<Couple>> couples(static_cast<size_t>(parts));
    ForkJoin(parts, [&](int k) {
      for (size_t r = n * size_t(k) / size_t(parts), e = n * size_t(k + 1) / size_t(parts); r < e; ++r) {
        const Record& rec = sh_.records[qsizetype(r)];
        if (rec.type != Fam || rec.id == 0) continue;
        Couple c{rec.id, 0, 0};
        bool haveHusband = false, haveWife = false;
        doc_.forEachChild(rec.line, [&](int l) {
          const quint32 tag = doc_.code(l);
          if (tag == Tag(u"HUSB") && !haveHusband) {
            c.husband = pointee(l, Indi);
            haveHusband = true;
          } else if (tag == Tag(u"WIFE") && !haveWife) {
            c.wife = pointee(l, Indi);
            haveWife = true;
          }
        });
        couples[size_t(k)].push_back(c);
      }
    });
    size_t families = 0;
    for (const std::vector<Couple>& part : couples) families += part.size();
    sh_.parents.reserve(qsizetype(families));
    for (const std::vector<Couple>& part : couples)
      for (const Couple& c : part) sh_.parents.insert(c.family, {c.husband, c.wife});
    // The export writes a couple's events under the family of the lowest id with those spouses.
    QHash<std::pair<qint64, qint64>, int> lowest;
    lowest.reserve(qsizetype(families));
    for (auto it = sh_.parents.constBegin(); it != sh_.parents.constEnd(); ++it) {
      if (it.value() == std::pair<qint64, qint64>{0, 0}) {
        sh_.eventlessFamilies.insert(it.key());
        continue;
      }
      auto found = lowest.find(it.value());
      if (found == lowest.end()) {
        lowest.insert(it.value(), it.key());
      } else {
        sh_.eventlessFamilies.insert(qMax(found.value(), it.key()));
        found.value() = qMin(found.value(), it.key());
      }
    }
  }

  // What the passes need from other records than the one they read, for the records [from, to) of
  // the document: the children that families name (CHIL) and the families holding objects with the
  // person who keeps them (the husband, else the wife), in file order. Objects where no person can
  // hold them (a source, the submitter, a family of no one) are counted.
  struct Links {
    std::vector<std::pair<int, int>> childFamilies, familyObjects;
    int objectsNotKept = 0;
  };
  void collectLinks(size_t from, size_t to, Links& out) const {
    const std::vector<int>& lines = doc_.records();
    // sh_.records is in file order.
    const auto byLine = [](const Record& r, int line) { return r.line < line; };
    qsizetype next = from < lines.size()
                         ? std::lower_bound(sh_.records.begin(), sh_.records.end(), lines[from], byLine) - sh_.records.begin()
                         : sh_.records.size();
    for (size_t k = from; k < to; ++k) {
      const int line = lines[k];
      const quint32 code = doc_.code(line);
      const int end = k + 1 < lines.size() ? lines[k + 1] : doc_.lineCount();
      while (next < sh_.records.size() && sh_.records[next].line < line) ++next;
      const Record* rec = next < sh_.records.size() && sh_.records[next].line == line ? &sh_.records[next] : nullptr;
      // A person's objects are read with the person; an object record is no use of an object.
      if ((rec && rec->type == Indi && rec->id != 0) || (code == Tag(u"OBJE") && !doc_.at(line).xref.isEmpty()))
        continue;
      const bool family = rec && rec->type == Fam && rec->id != 0;
      int objects = 0;
      for (int l = line + 1; l < end; ++l) {
        const quint32 c = doc_.code(l);
        if (c == Tag(u"OBJE")) {
          ++objects;
        } else if (c == Tag(u"CHIL") && family && doc_.level(l) == 1) {
          const int child = sh_.ids[Indi].value(doc_.valueBytes(l));
          if (child > 0) out.childFamilies.push_back({child, rec->id});
        }
      }
      if (objects == 0) continue;
      const auto par = family ? sh_.parents.value(rec->id, {0, 0}) : std::pair<qint64, qint64>{0, 0};
      const qint64 holder = par.first ? par.first : par.second;
      if (holder)
        out.familyObjects.push_back({int(holder), line});
      else
        out.objectsNotKept += objects;
    }
  }

  // The pointer lines of [from, to) (lines before the trailer) that name a record the file does not
  // hold, each counted once, whether a pass reads it or not.
  int countMissingPointers(int from, int to) const {
    int missing = 0;
    for (int l = from; l < to; ++l) {
      const quint32 c = doc_.code(l);
      if (doc_.level(l) == 0 || !doc_.isPointer(l)) continue;
      const QByteArrayView v = doc_.valueBytes(l);
      bool found = true;
      if (c == Tag(u"CHIL") || c == Tag(u"HUSB") || c == Tag(u"WIFE")) found = sh_.ids[Indi].contains(v);
      else if (c == Tag(u"FAMC") || c == Tag(u"FAMS")) found = sh_.ids[Fam].contains(v);
      else if (c == Tag(u"SOUR")) found = sh_.ids[Sour].contains(v);
      else if (c == Tag(u"REPO")) found = sh_.ids[Repo].contains(v);
      else if (c == Tag(u"OBJE")) found = sh_.objectRecords.contains(v);
      else if (c == Tag(u"NOTE")) found = sh_.noteRecords.contains(v);
      if (!found) ++missing;
    }
    return missing;
  }

  // The id that a pointer line names in a record type; 0 when the file has no such record (counted
  // by countMissingPointers).
  int pointee(int line, RecordType type) const {
    const int id = ids_[type].value(doc_.valueBytes(line));
    return id >= 0 ? id : 0;
  }

  // ----- values -----

  // A value already fitted to Windows-1252, cut to its field (memos to the memo's size).
  QVariant store(LogicalTable table, int field, QString v) {
    if (v.isEmpty()) return {};
    const db::FieldDef& f = TableLayout(table).fields[field];
    const qsizetype max = f.type == db::FieldType::Alpha ? f.size : kMemoTextMax;
    if (v.size() > max) {
      v.truncate(max);
      ++rep_.textsCut;
    }
    unshared_ += v.size();
    if (unshared_ >= kTextShare) shareText();
    if (sh_.textSink) return QVariant(texts_[size_t(table)].place(v));
    return QVariant(v);
  }

  // Adds the characters stored here to the count of all the passes, which the threads share: once
  // every Importer has added its last ones (at the end of its records), the count is whole and
  // passes the cap if the rows do.
  void shareText() {
    const qint64 total = sh_.textTotal.fetch_add(unshared_, std::memory_order_relaxed) + unshared_;
    unshared_ = 0;
    if (total > kImportTextCap) throw TooMuchText{};
  }

  QVariant fit(LogicalTable table, int field, const QString& s) {
    if (s.isEmpty()) return {};
    return store(table, field, FitCp1252(s, &rep_.charsReplaced));
  }

  // A part of a name fitted to its field: a part cut to the field's width ends without a blank, as
  // every part of a name does.
  QVariant fitNamePart(int field, const QString& s) {
    QString v = FitCp1252(s, &rep_.charsReplaced);
    const qsizetype max = TableLayout(LogicalTable::Persons).fields[field].size;
    if (v.size() > max) {
      v.truncate(max);
      ++rep_.textsCut;
    }
    return store(LogicalTable::Persons, field, v.trimmed());
  }

  // A one-line value with its continuation lines joined by blanks.
  QString oneLine(int line) const { return doc_.joined(line, false, kOneLineMax); }

  // The text of a note line with line breaks, fitted to Windows-1252 and no longer than a memo (one
  // character more tells that it was cut). A pointed note record is joined and fitted once, however
  // many lines point to it.
  QString noteText(int line) {
    int body = line;
    if (doc_.isPointer(line)) {
      body = noteRecords_.value(doc_.valueBytes(line));
      if (body < 0) return {};
      const auto cached = noteCache_.constFind(body);
      if (cached != noteCache_.constEnd()) return cached.value();
    }
    // Composing can shorten a text: read twice the memo's size before fitting.
    QString text = FitCp1252(doc_.joined(body, true, 2 * kMemoTextMax), &rep_.charsReplaced);
    if (text.size() > kMemoTextMax + 1) text.truncate(kMemoTextMax + 1);
    if (body != line) noteCache_.insert(body, text);
    return text;
  }

  void report(ImportPass pass, int count) {
    if (!batch_) sh_.progress[size_t(pass)].store(count, std::memory_order_relaxed);
  }

  Row newRow(int fields, std::initializer_list<int> numberFields) {
    Row row(fields);
    for (int f : numberFields) row[f] = qint64(0);
    return row;
  }

  // ----- families -----

  void familiesPass() {
    report(ImportPass::Families, 0);
    for (const Record& rec : records_) {
      if (rec.type != Fam || rec.id == 0) continue;
      QString note;
      doc_.forEachChild(rec.line, [&](int c) {
        if (doc_.code(c) == Tag(u"NOTE")) AppendNote(note, noteText(c));
      });
      const auto par = parents_.value(rec.id, {0, 0});
      Row row = newRow(ff::Count, {});
      row[ff::Family_id] = qint64(rec.id);
      row[ff::Husband_id] = par.first;
      row[ff::Wife_id] = par.second;
      row[ff::Note] = store(LogicalTable::Families, ff::Note, note);
      give(LogicalTable::Families, std::move(row));
      report(ImportPass::Families, rowsOf(LogicalTable::Families));
    }
    Row empty = newRow(ff::Count, {ff::Family_id, ff::Husband_id, ff::Wife_id});
    give(LogicalTable::Families, std::move(empty));
    // The counter and the summary count the file's families: the empty one is none of them.
    rep_.families = rowsOf(LogicalTable::Families) - 1;
  }

  // ----- persons and their multimedia objects -----

  struct ObjectTexts {
    QString form, file, title, note;  // note already fitted
    bool operator==(const ObjectTexts&) const = default;
    bool empty() const { return form.isEmpty() && file.isEmpty() && title.isEmpty() && note.isEmpty(); }
  };
  // An object of the person being read, and how near the person it stands: in the person's record
  // directly (0) or deeper (1), or in a family that the person holds (2).
  struct FoundObject {
    ObjectTexts texts;
    int rank;
  };

  // Form, file name, title and note of an object structure (or of the object record it points to).
  ObjectTexts objectTexts(int line) {
    ObjectTexts o;
    int body = line;
    if (doc_.isPointer(line)) {
      body = objectRecords_.value(doc_.valueBytes(line));
      if (body < 0) return o;
    }
    doc_.forEachChild(body, [&](int c) {
      const quint32 tag = doc_.code(c);
      if (tag == Tag(u"FORM")) o.form = oneLine(c);
      else if (tag == Tag(u"TITL")) o.title = oneLine(c);
      else if (tag == Tag(u"NOTE")) AppendNote(o.note, noteText(c));
      else if (tag == Tag(u"FILE")) {
        o.file = oneLine(c);
        // Files written as "2 FILE" with "3 FORM" and "3 TITL" below it.
        doc_.forEachChild(c, [&](int d) {
          if (doc_.code(d) == Tag(u"FORM")) o.form = oneLine(d);
          else if (doc_.code(d) == Tag(u"TITL")) o.title = oneLine(d);
        });
      }
    });
    return o;
  }

  // An object without file, as the export writes it: "1 _OBJE form" with the title on the first line
  // of its note and the object's note on the lines after.
  ObjectTexts objectWithoutFile(int line) {
    ObjectTexts o;
    o.form = oneLine(line);
    QString text;
    doc_.forEachChild(line, [&](int c) {
      if (doc_.code(c) == Tag(u"NOTE")) AppendNote(text, noteText(c));
    });
    const qsizetype br = text.indexOf(QLatin1Char('\n'));
    o.title = br < 0 ? text : text.left(br);
    if (br >= 0) o.note = text.mid(br + 1);
    return o;
  }

  // Whether a file path fits its field: a path cut to the field would name a file that does not
  // exist, so a path that does not fit is not stored.
  bool pathFits(LogicalTable table, int field, const QString& path) const {
    int replaced = 0;
    return FitCp1252(path, &replaced).size() <= TableLayout(table).fields[field].size;
  }

  void addObject(const ObjectTexts& o, qint64 personId) {
    constexpr LogicalTable M = LogicalTable::Multimedia;
    const bool fileKept = pathFits(M, mf::File_name, o.file);
    if (!fileKept) {
      ++rep_.pathsNotKept;
      // An object left with nothing but its person gives no row.
      if (o.form.isEmpty() && o.title.isEmpty() && o.note.isEmpty()) return;
    }
    Row row = newRow(mf::Count, {mf::Person_id});
    row[mf::Person_id] = personId;
    row[mf::Form] = fit(M, mf::Form, o.form);
    if (fileKept) row[mf::File_name] = fit(M, mf::File_name, o.file);
    row[mf::Title] = fit(M, mf::Title, o.title);
    row[mf::Note] = store(M, mf::Note, o.note);
    give(LogicalTable::Multimedia, std::move(row));
  }

  // Given name, surname and suffix of a NAME line: the given name up to the first "/", the surname
  // up to the next, and what follows it (a suffix such as "Jr"), each without the blanks around it.
  void splitName(const QString& name, QString v[]) {
    const int s1 = int(name.indexOf(QLatin1Char('/')));
    v[pf::Given] = (s1 < 0 ? name : name.left(s1)).trimmed();
    v[pf::Surname].clear();
    if (s1 < 0) return;
    const int s2 = int(name.indexOf(QLatin1Char('/'), s1 + 1));
    v[pf::Surname] = (s2 < 0 ? name.mid(s1 + 1) : name.mid(s1 + 1, s2 - s1 - 1)).trimmed();
    if (s2 >= 0 && v[pf::Suffix].isEmpty()) v[pf::Suffix] = name.mid(s2 + 1).trimmed();
  }

  void personsPass() {
    report(ImportPass::Persons, 0);
    inBatches(Indi, ImportPass::Persons, [](Importer& im, const Record& rec) { im.readPerson(rec); });
    rep_.persons = rowsOf(LogicalTable::Persons);
    rep_.multimedia = rowsOf(LogicalTable::Multimedia);
  }

  // A person's row and its objects' rows.
  void readPerson(const Record& rec) {
    constexpr LogicalTable P = LogicalTable::Persons;
    {
      QString v[pf::Count];
      QString notes;
      parentFamilies_.clear();
      objects_.clear();
      int firstName = -1, name = -1;
      // A birth, death, burial or residence line fills the person's fields only with what it holds.
      auto keep = [&](int field, const QString& s) {
        if (!s.isEmpty()) v[field] = s;
      };
      auto dateAndPlace = [&](int line, int dateField, int placeField) {
        doc_.forEachChild(line, [&](int c) {
          if (doc_.code(c) == Tag(u"DATE") && dateField >= 0) keep(dateField, oneLine(c));
          else if (doc_.code(c) == Tag(u"PLAC") && placeField >= 0) keep(placeField, oneLine(c));
        });
      };
      doc_.forEachChild(rec.line, [&](int c) {
        const quint32 tag = doc_.code(c);
        if (tag == Tag(u"NAME")) {
          // The first name with a text is the person's; aliases and later names never replace it.
          if (firstName < 0) firstName = c;
          if (name < 0) {
            QString plain = oneLine(c);
            plain.remove(QLatin1Char('/'));
            if (!plain.trimmed().isEmpty()) name = c;
          }
          doc_.forEachChild(c, [&](int d) {
            if (doc_.code(d) == Tag(u"NOTE")) AppendNote(notes, noteText(d));
            else if (doc_.code(d) == Tag(u"SOUR")) ++rep_.citationsNotKept;  // no field holds a name's source
          });
        } else if (tag == Tag(u"SEX")) {
          v[pf::Sex] = oneLine(c);
        } else if (tag == Tag(u"BIRT")) {
          dateAndPlace(c, pf::Birth_date, pf::Birth_place);
        } else if (tag == Tag(u"DEAT")) {
          dateAndPlace(c, pf::Death_date, pf::Death_place);
        } else if (tag == Tag(u"BURI")) {
          dateAndPlace(c, pf::Burial_date, pf::Burial_place);
        } else if (tag == Tag(u"RESI")) {
          // The residence as the events pass reads its label: the line's value, else its TYPE.
          QString label = oneLine(c);
          if (label.isEmpty()) {
            const int type = doc_.child(c, Tag(u"TYPE"));
            if (type >= 0) label = oneLine(type);
          }
          keep(pf::Residence, label);
          dateAndPlace(c, pf::Resid_date, pf::Resid_place);
        } else if (tag == Tag(u"CHAN")) {
          dateAndPlace(c, pf::Change_date, -1);
        } else if (tag == Tag(u"NOTE")) {
          AppendNote(notes, noteText(c));
        } else if (tag == Tag(u"DSCR")) {
          v[pf::Description] = oneLine(c);
        } else if (tag == Tag(u"AFN")) {
          v[pf::Afn] = oneLine(c);
        } else if (tag == Tag(u"SSN")) {
          v[pf::Ssn] = oneLine(c);
        } else if (tag == Tag(u"REFN")) {
          v[pf::Reference] = oneLine(c);
        } else if (tag == Tag(u"SOUR")) {
          keepCitation(c, v[pf::Source]);
        } else if (tag == Tag(u"FAMC")) {
          // A family of birth when its PEDI is birth or absent.
          const int pedi = doc_.child(c, Tag(u"PEDI"));
          const QString kind = pedi < 0 ? QString() : oneLine(pedi).trimmed();
          const int family = pointee(c, Fam);
          const bool birth = kind.isEmpty() || kind.compare(QLatin1String("birth"), Qt::CaseInsensitive) == 0;
          if (family) parentFamilies_.push_back({family, birth});
        }
      });
      const qint64 famc = birthFamily(rec.id);
      // Every object used in the record, at any depth, then those of the families the person holds.
      readObjects(rec.line, 0);
      const auto held = std::equal_range(familyObjects_.begin(), familyObjects_.end(), std::pair<int, int>{rec.id, 0},
                                         [](const auto& a, const auto& b) { return a.first < b.first; });
      for (auto it = held.first; it != held.second; ++it) readObjects(it->second, 2);
      // The person's picture: the last object with a file of the nearest rank. The export writes it
      // as the person's last object, where a new import finds it again.
      const FoundObject* picture = nullptr;
      for (const FoundObject& o : objects_) {
        if (o.texts.file.isEmpty()) continue;
        if (!picture || o.rank <= picture->rank) picture = &o;
      }
      for (const FoundObject& o : objects_) addObject(o.texts, rec.id);
      if (name < 0) name = firstName;
      if (name >= 0) {
        doc_.forEachChild(name, [&](int d) {
          const quint32 t = doc_.code(d);
          if (t == Tag(u"NPFX")) v[pf::Prefix] = oneLine(d).trimmed();
          else if (t == Tag(u"NSFX")) v[pf::Suffix] = oneLine(d).trimmed();
          else if (t == Tag(u"NICK")) v[pf::Nickname] = oneLine(d).trimmed();
        });
        splitName(oneLine(name), v);
      }
      // An unknown sex is "?"; the field holds one character.
      if (v[pf::Sex].isEmpty() || v[pf::Sex] == u"U") v[pf::Sex] = QStringLiteral("?");
      // A picture whose path its field cannot hold is not the person's picture; it is counted here
      // when its object row keeps the path, else with that row.
      if (picture && !pathFits(P, pf::File_objet, picture->texts.file)) {
        if (pathFits(LogicalTable::Multimedia, mf::File_name, picture->texts.file)) ++rep_.pathsNotKept;
        picture = nullptr;
      }
      if (picture) {
        v[pf::Form_objet] = picture->texts.form;
        v[pf::File_objet] = picture->texts.file;
        v[pf::Title_objet] = picture->texts.title;
      }

      Row row = newRow(pf::Count, {pf::Person_id, pf::Famc, pf::Father_id, pf::Mother_id});
      for (int f = 0; f < pf::Count; ++f)
        if (!v[f].isEmpty()) row[f] = f >= pf::Surname && f <= pf::Nickname ? fitNamePart(f, v[f]) : fit(P, f, v[f]);
      row[pf::Note] = store(P, pf::Note, notes);
      row[pf::Person_id] = qint64(rec.id);
      row[pf::Famc] = famc;
      const auto par = parents_.value(int(famc), {0, 0});
      row[pf::Father_id] = par.first;
      row[pf::Mother_id] = par.second;
      give(LogicalTable::Persons, std::move(row));
    }
  }

  // The family of birth of a person: the first of its FAMC lines whose PEDI is birth or absent, else
  // the first family naming it in a CHIL line that no FAMC line of the person names. Every other
  // family of the person is counted. A person with no family of birth (only adoptive or foster
  // families) takes the first of its families, which stays counted with the others.
  qint64 birthFamily(int person) {
    const auto named = std::equal_range(childFamilies_.begin(), childFamilies_.end(), std::pair<int, int>{person, 0},
                                        [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = named.first; it != named.second; ++it) {
      bool stated = false;
      for (const auto& f : parentFamilies_) stated |= f.first == it->second;
      if (!stated) parentFamilies_.push_back({it->second, true});
    }
    int birth = 0;
    for (const auto& f : parentFamilies_)
      if (f.second) {
        birth = f.first;
        break;
      }
    // Each family once, the birth family left out.
    for (size_t i = 0; i < parentFamilies_.size(); ++i) {
      bool earlier = parentFamilies_[i].first == birth;
      for (size_t j = 0; j < i && !earlier; ++j) earlier = parentFamilies_[j].first == parentFamilies_[i].first;
      if (!earlier) ++rep_.otherParentFamilies;
    }
    if (birth == 0 && !parentFamilies_.empty()) birth = parentFamilies_.front().first;
    return birth;
  }

  // The objects used in a record, in file order: OBJE at any depth (not those inside an object) and
  // the export's own objects without a file (_OBJE); a family's at rank 2, a person's at 0 (directly
  // in the record) or 1 (deeper).
  void readObjects(int record, int rank) {
    const int n = doc_.lineCount();
    for (int l = record + 1; l < n && doc_.level(l) > 0; ++l) {
      if (doc_.code(l) == Tag(u"_OBJE") && doc_.level(l) == 1) addFound(objectWithoutFile(l), rank);
      if (doc_.code(l) != Tag(u"OBJE")) continue;
      addFound(objectTexts(l), rank == 0 && doc_.level(l) > 1 ? 1 : rank);
      const int level = doc_.level(l);
      while (l + 1 < n && doc_.level(l + 1) > level) ++l;
    }
  }

  // One object of the person; one used twice is kept once, at its first place and nearest rank. An
  // object that holds nothing (a pointer to a missing record, counted) gives no row.
  void addFound(ObjectTexts&& o, int rank) {
    if (o.empty()) return;
    for (FoundObject& f : objects_)
      if (f.texts == o) {
        f.rank = std::min(f.rank, rank);
        return;
      }
    objects_.push_back({std::move(o), rank});
  }

  // A source citation: the id of the source it points to, or its own text.
  QString citation(int line) {
    if (doc_.isPointer(line)) {
      const int s = pointee(line, Sour);
      return s ? QString::number(s) : QString();
    }
    return oneLine(line);
  }

  // The source of an event or a person: its first citation that names something (a pointer to a
  // missing source is counted with the missing pointers). The field holds one source: a later
  // citation is counted, and so is the kept one when it has details that no field holds (PAGE,
  // QUAY, DATA, NOTE...; its objects go to the person, its CONC and CONT lines are its text).
  void keepCitation(int line, QString& source) {
    const QString s = citation(line);
    if (s.isEmpty()) return;
    if (!source.isEmpty()) {
      ++rep_.citationsNotKept;
      return;
    }
    source = s;
    bool details = false;
    doc_.forEachChild(line, [&](int d) {
      const quint32 t = doc_.code(d);
      details |= t != Tag(u"CONC") && t != Tag(u"CONT") && t != Tag(u"OBJE");
    });
    if (details) ++rep_.citationDetailsNotKept;
  }

  // ----- events -----

  struct EventValues {
    QString date, place, note, source, libelle;
  };

  // DATE, PLAC, NOTE, SOUR and TYPE (or _LABL) directly under an event line.
  void readEventDetails(int line, EventValues& e, QString* type) {
    doc_.forEachChild(line, [&](int c) {
      const quint32 tag = doc_.code(c);
      if (tag == Tag(u"DATE")) e.date = oneLine(c);
      else if (tag == Tag(u"PLAC")) e.place = oneLine(c);
      else if (tag == Tag(u"NOTE")) AppendNote(e.note, noteText(c));
      else if (tag == Tag(u"SOUR")) {
        keepCitation(c, e.source);
      } else if ((tag == Tag(u"TYPE") || tag == Tag(u"_LABL")) && type && type->isEmpty()) {
        // _LABL: the label of an ordinance, which has no TYPE in GEDCOM 5.5.
        *type = oneLine(c);
      }
    });
  }

  void addEvent(qint64 person, const QString& tag, const EventValues& e, qint64 spouse) {
    constexpr LogicalTable E = LogicalTable::Events;
    Row row = newRow(ef::Count, {ef::Person_id, ef::Spouse});
    row[ef::Person_id] = person;
    row[ef::Event] = fit(E, ef::Event, tag);
    row[ef::Date_ev] = fit(E, ef::Date_ev, AsciiUpper(e.date));
    row[ef::Place] = fit(E, ef::Place, e.place);
    row[ef::Note] = store(E, ef::Note, e.note);
    row[ef::Source] = fit(E, ef::Source, e.source);
    row[ef::Spouse] = spouse;
    row[ef::Libelle] = fit(E, ef::Libelle, e.libelle);
    give(LogicalTable::Events, std::move(row));
  }

  void eventsPass() {
    report(ImportPass::Events, 0);
    inBatches(RecordTypeCount, ImportPass::Events, [](Importer& im, const Record& rec) { im.readEvents(rec); });
    rep_.events = rowsOf(LogicalTable::Events);
  }

  // The event rows of a person's or a family's record.
  void readEvents(const Record& rec) {
    {
      if (rec.type == Indi) {
        doc_.forEachChild(rec.line, [&](int c) {
          const quint32 tag = doc_.code(c);
          if (!IsIndividualEvent(tag)) {
            if (IsEventNotHeld(tag, false)) ++rep_.eventsNotKept;
            return;
          }
          EventValues e;
          QString type;
          readEventDetails(c, e, &type);
          // The label: the event's TYPE for EVEN, the value on the event line for the others; each
          // falls back on the other.
          const QString value = oneLine(c);
          e.libelle = tag == Tag(u"EVEN") ? (type.isEmpty() ? value : type) : (value.isEmpty() ? type : value);
          addEvent(rec.id, QString::fromUtf8(doc_.at(c).tag), e, 0);
        });
      } else if (rec.type == Fam) {
        // One row per family event line, for the husband with the wife as spouse. A row names the
        // family by its spouses only: the events of a family without spouses, or of one whose
        // spouses an earlier family has, would belong to no family or to that other one, and are
        // counted instead.
        const auto par = parents_.value(rec.id, {0, 0});
        const bool eventsKept = !sh_.eventlessFamilies.contains(rec.id);
        doc_.forEachChild(rec.line, [&](int c) {
          const int kind = FamilyEventKind(doc_.at(c));
          if (kind < 0) {
            const quint32 tag = doc_.code(c);
            if (IsEventNotHeld(tag, true)) ++rep_.eventsNotKept;
            else if (tag == Tag(u"SOUR")) ++rep_.citationsNotKept;  // no field holds a family's source
            return;
          }
          if (!eventsKept) {
            ++rep_.familyEventsNotKept;
            return;
          }
          EventValues e;
          readEventDetails(c, e, &e.libelle);
          addEvent(par.first, kFamilyEventTags[kind].toString(), e, par.second);
        });
      }
    }
  }

  // ----- sources and repositories -----

  void sourcesPass() {
    report(ImportPass::Sources, 0);
    constexpr LogicalTable S = LogicalTable::Sources;
    for (const Record& rec : records_) {
      if (rec.type != Sour || rec.id == 0) continue;
      QString v[sf::Count];
      doc_.forEachChild(rec.line, [&](int c) {
        const quint32 tag = doc_.code(c);
        if (tag == Tag(u"AUTH")) v[sf::Author] = oneLine(c);
        else if (tag == Tag(u"PUBL")) v[sf::Publication] = oneLine(c);
        else if (tag == Tag(u"TEXT")) v[sf::Texte] = oneLine(c);
        else if (tag == Tag(u"ABBR")) v[sf::Abbreviation] = oneLine(c);
        else if (tag == Tag(u"TITL")) v[sf::Title] = oneLine(c);
        else if (tag == Tag(u"NOTE")) AppendNote(v[sf::Note], noteText(c));
        else if (tag == Tag(u"REPO") && doc_.isPointer(c)) {
          const int r = pointee(c, Repo);
          v[sf::Repository] = r ? QString::number(r) : QString();
        } else if (tag == Tag(u"_REPO")) {
          v[sf::Repository] = oneLine(c);  // a repository named by text, not by a record
        }
      });
      Row row = newRow(sf::Count, {});
      for (int f = 1; f < sf::Count; ++f) row[f] = f == sf::Note ? store(S, f, v[f]) : fit(S, f, v[f]);
      row[sf::Source_id] = qint64(rec.id);
      give(LogicalTable::Sources, std::move(row));
      report(ImportPass::Sources, rowsOf(LogicalTable::Sources));
    }
    rep_.sources = rowsOf(LogicalTable::Sources);
  }

  void repositoriesPass() {
    report(ImportPass::Repositories, 0);
    constexpr LogicalTable R = LogicalTable::Repositories;
    for (const Record& rec : records_) {
      if (rec.type != Repo || rec.id == 0) continue;
      QString v[rf::Count];
      doc_.forEachChild(rec.line, [&](int c) {
        const quint32 tag = doc_.code(c);
        if (tag == Tag(u"NAME")) v[rf::Name] = oneLine(c);
        else if (tag == Tag(u"ADDR")) v[rf::Address] = oneLine(c);
        else if (tag == Tag(u"PHON")) v[rf::Phone] = oneLine(c);
      });
      Row row = newRow(rf::Count, {});
      for (int f = 1; f < rf::Count; ++f) row[f] = fit(R, f, v[f]);
      row[rf::Repository_id] = qint64(rec.id);
      give(LogicalTable::Repositories, std::move(row));
      report(ImportPass::Repositories, rowsOf(LogicalTable::Repositories));
    }
    rep_.repositories = rowsOf(LogicalTable::Repositories);
  }

  // `placed`: a row of a helper's batch, already in the helper's blocks.
  void give(LogicalTable t, Row&& made, bool placed = false) {
    if (sh_.stop.load(std::memory_order_relaxed)) throw PassStopped{};
    Row row = sh_.textSink && !placed ? texts_[size_t(t)].placeRow(std::move(made)) : std::move(made);
    if (batch_) {
      batch_->rows[int(t)].push_back(std::move(row));
      return;
    }
    ++rows_[int(t)];
    sink_(t, std::move(row));
    // The filled blocks of the table, which no later row views, go right after this row.
    if (sh_.textSink) {
      TextBlocks filled = texts_[size_t(t)].takeFilled();
      if (!filled.empty()) (*sh_.textSink)(t, std::move(filled));
    }
  }

  // Every block of `texts` to the receiver of the texts, after the rows that view them.
  void handTexts(std::array<TextBlocks, 6>& texts) noexcept {
    if (!sh_.textSink) return;
    for (size_t t = 0; t < texts.size(); ++t)
      if (!texts[t].empty()) (*sh_.textSink)(LogicalTable(t), std::move(texts[t]));
  }

  // The rows that a helper made for a run of records, to be given in order, with its counts.
  struct Batch {
    std::array<std::vector<Row>, 6> rows;
    std::array<TextBlocks, 6> texts;  // what the rows' texts view
    ImportReport counts;
  };
  static constexpr int kBatchRecords = 2048;  // records of one batch
  static constexpr int kBatchesAhead = 6;     // batches made ahead of the one being given

  // Reads the records of a type (RecordTypeCount: persons and families) with `read`: a large file in
  // batches of records on helper threads, a few batches ahead, while this thread gives their rows in
  // file order and reports them; a small one on this thread alone.
  template <class Read>
  void inBatches(RecordType type, ImportPass pass, Read read) {
    std::vector<int> list;  // in records_
    for (int r = 0; r < int(records_.size()); ++r) {
      const Record& rec = records_[r];
      if (rec.id != 0 && (type == RecordTypeCount ? rec.type == Indi || rec.type == Fam : rec.type == type))
        list.push_back(r);
    }
    const auto take = [&](Batch& b) {
      // The blocks go after the rows, also when giving them fails part-way.
      struct HandTexts {
        Importer& im;
        Batch& b;
        ~HandTexts() { im.handTexts(b.texts); }
      } hand{*this, b};
      for (int t = 0; t < 6; ++t)
        for (Row& row : b.rows[size_t(t)]) {
          give(LogicalTable(t), std::move(row), true);
          if (LogicalTable(t) != LogicalTable::Multimedia) report(pass, rowsOf(LogicalTable(t)));
        }
      rep_.textsCut += b.counts.textsCut;
      rep_.charsReplaced += b.counts.charsReplaced;
      rep_.missingPointers += b.counts.missingPointers;
      rep_.otherParentFamilies += b.counts.otherParentFamilies;
      rep_.citationsNotKept += b.counts.citationsNotKept;
      rep_.citationDetailsNotKept += b.counts.citationDetailsNotKept;
      rep_.eventsNotKept += b.counts.eventsNotKept;
      rep_.familyEventsNotKept += b.counts.familyEventsNotKept;
      rep_.pathsNotKept += b.counts.pathsNotKept;
    };
    const int count = int(list.size());
    const auto make = [this, &list, &read](Batch& b, int from, int to) {
      Importer helper(sh_, b.counts, sink_);
      helper.batch_ = &b;
      for (int i = from; i < to; ++i) read(helper, records_[list[size_t(i)]]);
      helper.shareText();
      b.texts.swap(helper.texts_);
    };
    if (count <= kBatchRecords) {
      Batch b;
      make(b, 0, count);
      take(b);
      return;
    }
    // A batch whose thread the system refuses is made here, at once.
    struct Ahead {
      std::unique_ptr<Batch> batch = std::make_unique<Batch>();
      BackgroundTask task;
    };
    std::deque<Ahead> ahead;
    int next = 0;
    const auto launch = [&] {
      const int from = next, to = std::min(count, next + kBatchRecords);
      next = to;
      Ahead& a = ahead.emplace_back();
      Batch* b = a.batch.get();
      a.task = BackgroundTask([&make, b, from, to] { make(*b, from, to); });
      if (!a.task.started()) make(*b, from, to);
    };
    while (next < count && int(ahead.size()) < kBatchesAhead) launch();
    while (!ahead.empty()) {
      if (const std::exception_ptr failure = ahead.front().task.wait()) std::rethrow_exception(failure);
      std::unique_ptr<Batch> b = std::move(ahead.front().batch);
      ahead.pop_front();
      if (next < count) launch();
      take(*b);
    }
  }
  int rowsOf(LogicalTable t) const { return rows_[int(t)]; }

  SharedState& sh_;
  const GedcomDocument& doc_;
  ImportReport& rep_;
  const RowSink& sink_;
  std::array<int, 6> rows_{};  // rows given to the sink, per table
  // The shared tables: filled by collect() alone, before any pass runs.
  const QVector<Record>& records_ = sh_.records;
  const std::array<XrefTable, RecordTypeCount>& ids_ = sh_.ids;
  const XrefTable& noteRecords_ = sh_.noteRecords;
  const XrefTable& objectRecords_ = sh_.objectRecords;
  const QHash<int, std::pair<qint64, qint64>>& parents_ = sh_.parents;
  const std::vector<std::pair<int, int>>& childFamilies_ = sh_.childFamilies;
  const std::vector<std::pair<int, int>>& familyObjects_ = sh_.familyObjects;
  // The person being read: its FAMC families (id, birth) and its objects.
  std::vector<std::pair<int, bool>> parentFamilies_;
  std::vector<FoundObject> objects_;
  Batch* batch_ = nullptr;  // a helper's: the rows go there
  QHash<int, QString> noteCache_;  // note record line -> its fitted text
  // The texts of the rows made here, by table, when they are views: a table's rows come from one
  // thread, so its blocks go to its receiver in the order of its rows.
  std::array<TextBlocks, 6> texts_;
  // Characters stored here and not yet in the shared count: adding every value to it at once would
  // have the threads take turns at it.
  static constexpr qint64 kTextShare = 1 << 16;
  qint64 unshared_ = 0;
};

bool IsBlankText(const QByteArray& bytes) {
  for (char c : bytes)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

bool HasGedcomRecord(const GedcomDocument& doc) {
  for (int line : doc.records()) {
    const quint32 tag = doc.at(line).code;
    if (tag == Tag(u"HEAD") || tag == Tag(u"TRLR") || (!doc.at(line).xref.isEmpty() && TypeOf(tag) != Other)) return true;
  }
  return false;
}

// The UTF-16 length of UTF-8 bytes (the length of the text they decode to), or their byte count.
qint64 TextLength(QByteArrayView v, bool chars) {
  if (!chars) return v.size();
  qint64 n = 0;
  for (char c : v) {
    const auto b = static_cast<unsigned char>(c);
    n += (b & 0xC0) != 0x80;  // each character once, at its first byte
    n += b >= 0xF0;           // outside the basic plane: two UTF-16 units
  }
  return n;
}

// How many times more than once the rows hold the value of a line, from the tags of the line and of
// the lines above it (`above[0]` the record's, `above[k]` that of level k): the date and place of a
// person's birth, death, burial or residence are a field of the person and of the event row, and so
// is the residence itself; a CONT line adds a line break.
int ExtraCopies(int level, quint32 code, const quint32* above) {
  if (code == Tag(u"CONT")) return 0;
  if (above[0] != Tag(u"INDI")) return 0;
  if (level == 1) return code == Tag(u"RESI");
  if (level != 2 || (code != Tag(u"DATE") && code != Tag(u"PLAC"))) return 0;
  const quint32 event = above[1];
  return event == Tag(u"BIRT") || event == Tag(u"DEAT") || event == Tag(u"BURI") || event == Tag(u"RESI");
}

// What one look over the lines of a file tells before any row is made: an estimate of the text that
// the rows would hold (every value once, again where the rows hold it twice, and once more the text
// of a note or object record for every line that points to it, the way a small file fills a large
// database), the note records before the
// trailer that no line points to, and the first line whose value is longer than any field holds.
// Counted in bytes first; in characters only when the bytes pass the cap. A large file is looked at
// on several threads.
struct TextSurvey {
  qint64 estimate = 0;
  int notesNotPointed = 0;
  int longLine = -1;
};

// The lines whose text a memo takes; every other value goes to a one-line field.
bool IsNoteLine(quint32 code) { return code == Tag(u"NOTE") || code == Tag(u"CONC") || code == Tag(u"CONT"); }

TextSurvey SurveyText(const GedcomDocument& doc, bool chars = false) {
  struct Shared {
    qint64 text;
    bool note;  // a note record before the trailer
  };
  QHash<QByteArrayView, qsizetype> index;  // cross-reference of a note or object record -> its place in `shared`
  std::vector<Shared> shared;
  bool trailer = false;
  for (int r : doc.records()) {
    const GedcomLine rec = doc.at(r);
    if (rec.code == Tag(u"TRLR")) trailer = true;
    if (rec.xref.isEmpty() || (rec.code != Tag(u"NOTE") && rec.code != Tag(u"OBJE"))) continue;
    qint64 n = TextLength(rec.value, chars);
    for (int l = r + 1; l < doc.lineCount() && doc.level(l) > 0; ++l) n += TextLength(doc.valueBytes(l), chars) + 1;
    index.insert(rec.xref, qsizetype(shared.size()));
    shared.push_back({n, rec.code == Tag(u"NOTE") && !trailer});
  }
  const ScreenLimits limits;
  struct Part {
    qint64 total = 0;
    int longLine = -1;
    std::vector<qsizetype> pointed;  // notes of `shared` pointed at
  };
  const int lines = doc.lineCount();
  const int parts = lines < (1 << 18) ? 1 : 4;
  std::vector<Part> out(static_cast<size_t>(parts));
  ForkJoin(parts, [&](int k) {
    {
      Part& p = out[size_t(k)];
      const int from = int(qint64(lines) * k / parts), to = int(qint64(lines) * (k + 1) / parts);
      for (int l = from; l < to; ++l) {
        const QByteArrayView v = doc.valueBytes(l);
        const qint64 length = TextLength(v, chars);
        p.total += length;
        const int level = doc.level(l);
        if (level == 1 || level == 2) {
          const quint32 code = doc.code(l);
          quint32 above[2] = {0, 0};
          // A line without a record above it (a file that starts below level 0) has no parent.
          const int up = doc.parent(l);
          const int top = up >= 0 && level == 2 ? doc.parent(up) : -1;
          if (level == 1 && up >= 0) above[0] = doc.code(up);
          if (level == 2 && up >= 0) above[1] = doc.code(up);
          if (top >= 0) above[0] = doc.code(top);
          p.total += ExtraCopies(level, code, above) * length;
          p.total += code == Tag(u"CONT");
        } else if (doc.code(l) == Tag(u"CONT")) {
          ++p.total;
        }
        if (v.size() > limits.otherLine && p.longLine < 0 &&
            TextLength(v, true) > (IsNoteLine(doc.code(l)) ? limits.noteLine : limits.otherLine))
          p.longLine = l;
        if (index.isEmpty() || doc.level(l) == 0) continue;
        const quint32 code = doc.code(l);
        if ((code != Tag(u"NOTE") && code != Tag(u"OBJE")) || !doc.isPointer(l)) continue;
        const auto it = index.constFind(v);
        if (it == index.constEnd()) continue;
        p.total += shared[size_t(*it)].text;
        if (code == Tag(u"NOTE")) p.pointed.push_back(*it);
      }
    }
  });
  TextSurvey survey;
  std::vector<bool> pointed(shared.size());
  for (const Part& p : out) {
    survey.estimate += p.total;
    if (survey.longLine < 0) survey.longLine = p.longLine;
    for (qsizetype i : p.pointed) pointed[size_t(i)] = true;
  }
  for (size_t i = 0; i < shared.size(); ++i) survey.notesNotPointed += shared[i].note && !pointed[i];
  if (!chars && survey.estimate > kImportTextCap) survey.estimate = SurveyText(doc, true).estimate;
  return survey;
}

QString TooMuchTextFr() {
  return QString::fromUtf8("Ce fichier n'est pas importé : ses textes rempliraient la base de plus de ") +
         QString::number(kImportTextCap / (1024 * 1024)) +
         QString::fromUtf8(" Mo (des notes très longues ou reprises par de nombreuses personnes).");
}
QString TooMuchTextEn() {
  return QStringLiteral("This file is not imported: its texts would fill the database with more than ") +
         QString::number(kImportTextCap / (1024 * 1024)) +
         QStringLiteral(" MB (very long notes, or notes repeated for many persons).");
}

// The largest text in megabytes, rounded up: 2048.
qint64 LargestTextMb() { return (LargestGedcomText() + (1 << 20) - 1) >> 20; }

QString TooLargeFr() {
  return QString::fromUtf8("Ce fichier n'est pas importé : il est plus grand que les ") +
         QString::number(LargestTextMb()) +
         QString::fromUtf8(" Mo de texte qu'une importation peut lire.");
}
QString TooLargeEn() {
  return QStringLiteral("This file is not imported: it is larger than the ") +
         QString::number(LargestTextMb()) + QStringLiteral(" MB of text that an import reads.");
}

qint64& TextLimitOverride() {
  static qint64 limit = 0;
  return limit;
}

QString LongLineFr(qint64 line) {
  return QStringLiteral("Ce fichier n'est pas importé : sa ligne %1 est plus longue que tout ce qu'un champ de la "
                        "base peut contenir.")
      .arg(line);
}
QString LongLineEn(qint64 line) {
  return QStringLiteral("This file is not imported: its line %1 is longer than any field of the database can hold.")
      .arg(line);
}


// How the characters of a file's bytes are counted: UTF-8 exactly (as TextLength does), one per byte
// (Windows-1252), one per byte but the combining marks (ANSEL), or, when the file states no
// character set, the UTF-8 count less the second unit of characters outside the basic plane: no more
// than the file holds in either of the sets it may be read in.
enum class CharCount { Utf8, Bytes, Ansel, Unstated };

qint64 CharsIn(const char* p, qsizetype n, CharCount how) {
  qint64 count = 0;
  switch (how) {
    case CharCount::Bytes: return n;
    case CharCount::Ansel:
      for (qsizetype i = 0; i < n; ++i) count += quint8(p[i]) < 0xE0 || quint8(p[i]) == 0xFF;
      return count;
    case CharCount::Utf8:
      for (qsizetype i = 0; i < n; ++i) count += ((quint8(p[i]) & 0xC0) != 0x80) + (quint8(p[i]) >= 0xF0);
      return count;
    case CharCount::Unstated:
      for (qsizetype i = 0; i < n; ++i) count += (quint8(p[i]) & 0xC0) != 0x80;
      return count;
  }
  return count;
}

// The start of a line: its level, its tag and the length of what stands before its value; not
// readable when it does not begin with a level number and a tag.
struct LineHead {
  bool readable = false;
  int level = 0;
  quint32 code = kOtherTag;
  qsizetype prefix = 0;
};
LineHead ReadLineHead(const char* p, qsizetype n) {
  const auto blank = [&](qsizetype i) { return p[i] == ' ' || p[i] == '\t'; };
  qsizetype i = 0;
  while (i < n && blank(i)) ++i;
  int level = 0, digits = 0;
  while (i < n && p[i] >= '0' && p[i] <= '9' && digits < 3) level = level * 10 + (p[i++] - '0'), ++digits;
  if (digits == 0 || digits == 3 || i == n || !blank(i)) return {};
  while (i < n && blank(i)) ++i;
  if (i < n && p[i] == '@') {
    qsizetype j = i + 1;
    while (j < n && p[j] != '@') ++j;
    if (j < n) {
      i = j + 1;
      while (i < n && blank(i)) ++i;
    }
  }
  qsizetype t = i;
  while (t < n && !blank(t)) ++t;
  if (t == i) return {};
  LineHead h;
  h.readable = true;
  h.level = level;
  h.code = TagCode(p + i, t - i);
  h.prefix = t < n ? t + 1 : t;
  return h;
}

// The first look at a file, fed piece by piece: the length of each line and the text of all lines.
class LineScreen {
 public:
  LineScreen(const ScreenLimits& limits, CharCount how, bool countText)
      : lim_(limits), how_(how), countText_(countText) {}

  // False once the file is refused.
  bool feed(const char* p, qsizetype n) {
    textBytes_ += n;
    if (textBytes_ > LargestGedcomText()) refuse(TooLargeFr(), TooLargeEn());
    qsizetype i = 0;
    while (i < n && out.ok) {
      qsizetype e = i;
      while (e < n && p[e] != '\n' && p[e] != '\r') ++e;
      take(p + i, e - i);
      if (e == n || !out.ok) break;
      // CR LF ends one line.
      if (!(p[e] == '\n' && afterCr_ && lineBytes_ == 0)) endLine();
      afterCr_ = p[e] == '\r';
      i = e + 1;
    }
    return out.ok;
  }
  void finish() {
    if (out.ok && lineBytes_ > 0) endLine();
  }

  FileScreen out;

 private:
  static constexpr qsizetype kHead = 256;  // enough of a line to read its level and tag

  void take(const char* p, qsizetype n) {
    if (n == 0) return;
    afterCr_ = false;
    if (headLen_ < kHead) {
      const qsizetype k = std::min(kHead - headLen_, n);
      std::memcpy(head_ + headLen_, p, size_t(k));
      headLen_ += k;
    }
    lineBytes_ += n;
    const qint64 chars = CharsIn(p, n, how_);
    lineChars_ += chars;
    text_ += chars;
    if (lineChars_ > lim_.otherLine || lineChars_ > lim_.noteLine) {
      const LineHead h = ReadLineHead(head_, headLen_);
      const qint64 limit = h.readable && IsNoteLine(h.code) ? lim_.noteLine : lim_.otherLine;
      if (lineChars_ - h.prefix > limit) return refuse(LongLineFr(line_ + 1), LongLineEn(line_ + 1));
    }
    // Of the line being read, at most its head is no text.
    if (countText_ && text_ - headLen_ > lim_.textCap) refuse(TooMuchTextFr(), TooMuchTextEn());
  }

  void endLine() {
    ++line_;
    const LineHead h = ReadLineHead(head_, headLen_);
    if (h.readable && h.level == 0) inRecord_ = true;
    // The import reads the value of a line that begins with its level, within a record.
    const qint64 value = lineChars_ - std::min<qint64>(h.prefix, lineChars_);
    text_ -= h.readable && inRecord_ ? lineChars_ - value : lineChars_;
    if (h.readable && inRecord_ && h.level < int(std::size(open_))) {
      open_[size_t(h.level)] = h.code;
      text_ += ExtraCopies(h.level, h.code, open_) * value + (h.code == Tag(u"CONT"));
    }
    if (countText_ && text_ > lim_.textCap) refuse(TooMuchTextFr(), TooMuchTextEn());
    lineBytes_ = lineChars_ = headLen_ = 0;
  }

  void refuse(const QString& fr, const QString& en) {
    out.ok = false;
    out.errorFr = fr;
    out.errorEn = en;
  }

  const ScreenLimits lim_;
  const CharCount how_;
  const bool countText_;
  char head_[kHead];
  quint32 open_[100] = {};  // the tag of the line last read at each level
  qsizetype headLen_ = 0;
  qint64 lineBytes_ = 0, lineChars_ = 0, text_ = 0, line_ = 0, textBytes_ = 0;
  bool afterCr_ = false, inRecord_ = false;
};

// The tables whose rows a pass makes.
std::vector<LogicalTable> TablesOf(ImportPass pass) {
  switch (pass) {
    case ImportPass::Families: return {LogicalTable::Families};
    case ImportPass::Persons: return {LogicalTable::Persons, LogicalTable::Multimedia};
    case ImportPass::Events: return {LogicalTable::Events};
    case ImportPass::Sources: return {LogicalTable::Sources};
    case ImportPass::Repositories: return {LogicalTable::Repositories};
  }
  return {};
}

// Runs the five passes on three threads (families, sources and repositories on one; persons with
// their objects on one; events on one; the persons and the events of a large file read by helpers in
// batches, their rows given by the pass's thread), while the calling thread reports their progress pass by pass,
// every row count in order, as if they ran one after the other. A failure in one pass stops the
// others; the first failure is thrown again once every thread has ended.
void RunPasses(SharedState& shared, ImportReport& rep, const RowSink& sink, const PassProgress& user,
               const std::function<void(LogicalTable)>& tableDone) {
  // Repainting after every row would cost more than the import itself: the window turns every 64.
  const auto progress = [&](ImportPass pass, int count) {
    if (count == 0) user.user->SetStatus(ImportPassStatusText(pass, user.french, user.databaseName));
    user.user->SetCount(int(pass), count);
    if (count % 64 == 0) user.user->Poll();
  };
  const std::vector<std::vector<ImportPass>> groups = {
      {ImportPass::Families, ImportPass::Sources, ImportPass::Repositories}, {ImportPass::Persons}, {ImportPass::Events}};
  const size_t n = groups.size();
  std::vector<ImportReport> reports(n);
  std::vector<std::exception_ptr> failures(n);
  std::array<bool, 5> done{};
  std::mutex mutex;
  std::condition_variable changed;
  const auto finish = [&](ImportPass pass) {
    const std::lock_guard<std::mutex> lock(mutex);
    done[size_t(pass)] = true;
    changed.notify_all();
  };
  // A group whose thread cannot start runs here at once; the progress below then only catches up.
  std::vector<BackgroundTask> workers;
  for (size_t g = 0; g < n; ++g) {
    std::function<void()> group = [&, g] {
      Importer importer(shared, reports[g], sink);
      try {
        for (ImportPass pass : groups[g]) {
          importer.runPass(pass);
          if (tableDone)
            for (LogicalTable t : TablesOf(pass)) tableDone(t);
          finish(pass);
        }
      } catch (...) {
        failures[g] = std::current_exception();
        shared.stop = true;
        for (ImportPass pass : groups[g]) finish(pass);
      }
    };
    workers.emplace_back(group);
    if (!workers.back().started()) group();
  }
  std::exception_ptr shown;
  if (user.user) {
    try {
      for (int p = 0; p < 5; ++p) {
        const ImportPass pass = ImportPass(p);
        progress(pass, 0);
        int reported = 0;
        bool over = false;
        while (!over) {
          {
            std::unique_lock<std::mutex> lock(mutex);
            over = changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return done[size_t(p)]; });
          }
          if (shared.stop) break;
          const int count = shared.progress[size_t(p)].load(std::memory_order_relaxed);
          while (reported < count) progress(pass, ++reported);
        }
        if (shared.stop) break;
      }
    } catch (...) {
      shown = std::current_exception();
      shared.stop = true;
    }
  }
  for (BackgroundTask& w : workers) w.wait();
  if (shown) std::rethrow_exception(shown);
  // A pass stopped because another failed says nothing of its own; the failure that stopped it is
  // the one to report.
  for (const std::exception_ptr& f : failures) {
    if (!f) continue;
    try {
      std::rethrow_exception(f);
    } catch (const PassStopped&) {
    }
  }
  for (ImportReport& r : reports) {
    rep.textsCut += r.textsCut;
    rep.charsReplaced += r.charsReplaced;
    rep.recordsRenumbered += r.recordsRenumbered;
    rep.missingPointers += r.missingPointers;
    rep.otherParentFamilies += r.otherParentFamilies;
    rep.citationsNotKept += r.citationsNotKept;
    rep.citationDetailsNotKept += r.citationDetailsNotKept;
    rep.eventsNotKept += r.eventsNotKept;
    rep.familyEventsNotKept += r.familyEventsNotKept;
    rep.pathsNotKept += r.pathsNotKept;
    rep.persons += r.persons;
    rep.families += r.families;
    rep.events += r.events;
    rep.multimedia += r.multimedia;
    rep.sources += r.sources;
    rep.repositories += r.repositories;
  }
}

}  // namespace

ImportReport ReadGedcomRows(const QByteArray& bytes, const RowSink& sink, const std::function<bool()>& ready,
                            const PassProgress& user, const std::function<void(LogicalTable)>& tableDone,
                            const TextSink& texts) {
  ImportReport rep;
  rep.charset = DetectCharset(bytes);
  const bool utf16 = rep.charset == Charset::Utf16LE || rep.charset == Charset::Utf16BE;
  if (IsBlankText(bytes)) {
    rep.errorFr = QStringLiteral("Le fichier est vide : il n'y a rien à importer.");
    rep.errorEn = QStringLiteral("The file is empty: there is nothing to import.");
    return rep;
  }
  // A zero byte in a file that is not UTF-16 tells a file of another kind; UTF-16 text is read whole.
  QByteArray utf8 = GedcomUtf8(bytes, rep.charset);
  if (utf8.size() > LargestGedcomText()) {
    rep.errorFr = TooLargeFr();
    rep.errorEn = TooLargeEn();
    return rep;
  }
  const GedcomDocument doc(std::move(utf8));
  if ((!utf16 && doc.hasNul()) || !HasGedcomRecord(doc)) {
    rep.errorFr = QStringLiteral("Ce fichier n'est pas un fichier Gedcom : il ne contient aucun enregistrement Gedcom.");
    rep.errorEn = QStringLiteral("This file is not a GEDCOM file: it holds no GEDCOM record.");
    return rep;
  }
  rep.unreadableLines = doc.unreadableLines();
  const TextSurvey survey = SurveyText(doc);
  // A line longer than any field holds (the look at the file before it was read finds it sooner).
  if (survey.longLine >= 0) {
    rep.errorFr = LongLineFr(doc.fileLine(survey.longLine));
    rep.errorEn = LongLineEn(doc.fileLine(survey.longLine));
    return rep;
  }
  // Refused before any row when the estimate passes the cap (a long note pointed at by many
  // persons); the cap is checked again on the rows as they are made.
  if (survey.estimate > kImportTextCap) {
    rep.errorFr = TooMuchTextFr();
    rep.errorEn = TooMuchTextEn();
    return rep;
  }
  if (ready && !ready()) {
    rep.ok = true;  // the file is readable; the caller stopped before the rows
    return rep;
  }
  rep.notesNotKept = survey.notesNotPointed;
  try {
    SharedState shared(doc);
    if (texts) shared.textSink = &texts;
    Importer(shared, rep, sink).collect();
    RunPasses(shared, rep, sink, user, tableDone);
  } catch (const TooMuchText&) {
    rep.errorFr = TooMuchTextFr();
    rep.errorEn = TooMuchTextEn();
    return rep;
  }
  rep.ok = true;
  return rep;
}

struct TextBlocks::Block {
  Block* older;
  qsizetype size, used;  // in bytes
  char* bytes() { return reinterpret_cast<char*>(this + 1); }
  static Block* make(qsizetype bytes) {
    void* memory = ::operator new(sizeof(Block) + size_t(bytes));
    return new (memory) Block{nullptr, bytes, 0};
  }
};

TextBlocks& TextBlocks::operator=(TextBlocks&& other) noexcept {
  if (this != &other) {
    clear();
    splice(std::move(other));
  }
  return *this;
}

char* TextBlocks::room(qsizetype bytes, qsizetype align) {
  static_assert(sizeof(Block) % alignof(QVariant) == 0 && alignof(QVariant) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  Block* b = newest_;
  if (bytes > kOwnBlock) {
    // Behind the block being filled, which goes on taking the small pieces.
    b = Block::make(bytes);
    if (newest_) {
      b->older = newest_->older;
      newest_->older = b;
      if (oldest_ == newest_) oldest_ = b;
    } else {
      newest_ = oldest_ = b;
    }
  } else {
    const qsizetype at = b ? (b->used + align - 1) / align * align : 0;
    if (!b || b->size - at < bytes) {
      b = Block::make(kBlockBytes);
      b->older = newest_;
      newest_ = b;
      if (!oldest_) oldest_ = b;
    } else {
      b->used = at;
    }
  }
  char* p = b->bytes() + b->used;
  b->used += bytes;
  return p;
}

QString TextBlocks::place(QStringView s) {
  const qsizetype n = s.size();
  if (n == 0) return {};
  char* p = room(n * qsizetype(sizeof(char16_t)), alignof(char16_t));
  std::memcpy(p, s.utf16(), size_t(n) * sizeof(char16_t));
  return QString::fromRawData(reinterpret_cast<const QChar*>(p), n);
}

db::Row TextBlocks::placeRow(db::Row&& row) {
  // A value placed in a block is never destroyed: only those that need no destructor go there.
  for (const QVariant& v : std::as_const(row)) {
    const int type = v.typeId();
    if (type == QMetaType::UnknownType || type == QMetaType::LongLong) continue;
    if (type == QMetaType::QString && !static_cast<const QString*>(v.constData())->data_ptr().isMutable()) continue;
    return std::move(row);
  }
  const qsizetype n = row.size();
  auto* to = reinterpret_cast<QVariant*>(room(n * qsizetype(sizeof(QVariant)), alignof(QVariant)));
  QVariant* from = row.data();
  for (qsizetype i = 0; i < n; ++i) new (to + i) QVariant(std::move(from[i]));
  return db::Row(QArrayDataPointer<QVariant>(nullptr, to, n));
}

void TextBlocks::splice(TextBlocks&& other) noexcept {
  if (!other.newest_ || &other == this) return;
  if (newest_)
    oldest_->older = other.newest_;
  else
    newest_ = other.newest_;
  oldest_ = other.oldest_;
  other.newest_ = other.oldest_ = nullptr;
}

TextBlocks TextBlocks::takeFilled() noexcept {
  TextBlocks out;
  if (!newest_ || !newest_->older) return out;
  out.newest_ = newest_->older;
  out.oldest_ = oldest_;
  newest_->older = nullptr;
  oldest_ = newest_;
  return out;
}

void TextBlocks::clear() noexcept {
  for (Block* b = newest_; b;) {
    Block* older = b->older;
    b->~Block();
    ::operator delete(b);
    b = older;
  }
  newest_ = oldest_ = nullptr;
}

bool TextBlocks::holds(const void* p) const {
  const auto* c = static_cast<const char*>(p);
  for (Block* b = newest_; b; b = b->older)
    if (c >= b->bytes() && c < b->bytes() + b->size) return true;
  return false;
}

qint64 LargestGedcomText() { return TextLimitOverride() > 0 ? TextLimitOverride() : kLargestGedcomText; }

ScopedGedcomTextLimit::ScopedGedcomTextLimit(qint64 bytes) : previous_(TextLimitOverride()) {
  TextLimitOverride() = bytes;
}
ScopedGedcomTextLimit::~ScopedGedcomTextLimit() { TextLimitOverride() = previous_; }

namespace {

// The first look over a text of `size` bytes that `read` gives piece by piece from its start (at most
// `max` bytes a call, 0 at the end); `rewind` starts it again.
template <class Read, class Rewind>
FileScreen ScreenPieces(qint64 size, const ScreenLimits& limits, Read&& read, Rewind&& rewind) {
  FileScreen out;
  const auto refuse = [&](const QString& fr, const QString& en) {
    out.ok = false;
    out.errorFr = fr;
    out.errorEn = en;
    return out;
  };
  // Refused by its size alone when its text cannot be smaller than the largest: a byte of the file
  // gives at least a byte of UTF-8 (past a UTF-8 byte order mark), two bytes of UTF-16 at least one.
  char first[3] = {};
  const qint64 firstRead = read(first, 3);
  const bool utf8Mark = firstRead == 3 && std::memcmp(first, "\xEF\xBB\xBF", 3) == 0;
  const bool maybeUtf16 = firstRead >= 2 && (first[0] == '\0' || first[1] == '\0' ||
                                             (quint8(first[0]) == 0xFF && quint8(first[1]) == 0xFE) ||
                                             (quint8(first[0]) == 0xFE && quint8(first[1]) == 0xFF));
  const qint64 leastText = maybeUtf16 ? (size - 2) / 2 : size - (utf8Mark ? 3 : 0);
  if (leastText > LargestGedcomText()) return refuse(TooLargeFr(), TooLargeEn());
  // The rows hold a value twice at most (and a line break for a CONT line of 7 bytes at least); UTF-16
  // takes more bytes than UTF-8 for every character, so the same bounds hold.
  const bool countText = 2 * size > limits.textCap;
  // Its size alone may tell that no limit can be passed.
  if (!countText && size <= std::min(limits.otherLine, limits.noteLine)) return out;
  if (!rewind()) return out;
  // Pieces of 1 MB, or the whole text when it is smaller.
  const qint64 kPiece = std::clamp<qint64>(size, 1, 1 << 20);
  QByteArray piece(kPiece, Qt::Uninitialized);
  qint64 n = read(piece.data(), kPiece);
  if (n <= 0) return out;
  out.bytesRead = n;
  Charset stated = Charset::Utf8;
  CharCount how = CharCount::Unstated;
  bool utf16 = false;
  if (StatedCharset(QByteArray::fromRawData(piece.constData(), qsizetype(n)), &stated)) {
    utf16 = stated == Charset::Utf16LE || stated == Charset::Utf16BE;
    how = stated == Charset::Utf8 || utf16 ? CharCount::Utf8
          : stated == Charset::Ansel       ? CharCount::Ansel
                                           : CharCount::Bytes;
  }
  // UTF-16 is looked at as the UTF-8 that the import reads, one piece at a time (the decoder keeps a
  // unit cut between two pieces, and drops the byte order mark).
  QStringDecoder decoder(stated == Charset::Utf16BE ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE);
  QByteArray utf8;
  const auto text = [&](const char* p, qsizetype k) -> QByteArrayView {
    if (!utf16) return QByteArrayView(p, k);
    utf8 = QString(decoder.decode(QByteArrayView(p, k))).toUtf8();
    return utf8;
  };
  const char* p = piece.constData();
  qsizetype skip = !utf16 && n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;  // the byte order mark
  LineScreen screen(limits, how, countText);
  for (;;) {
    const QByteArrayView t = text(p + skip, qsizetype(n) - skip);
    if (!screen.feed(t.data(), t.size())) break;
    skip = 0;
    n = read(piece.data(), kPiece);
    if (n <= 0) break;
    out.bytesRead += n;
  }
  screen.finish();
  screen.out.bytesRead = out.bytesRead;
  return screen.out;
}

}  // namespace

qint64 CountIndividualRecords(const QByteArray& bytes) {
  Charset charset = Charset::Utf8;
  if (StatedCharset(bytes.first(std::min<qsizetype>(bytes.size(), 64 * 1024)), &charset) &&
      (charset == Charset::Utf16LE || charset == Charset::Utf16BE))
    return CountRecordLines(GedcomUtf8(bytes, charset), Tag(u"INDI"));
  const qsizetype mark = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  return CountRecordLines(QByteArrayView(bytes).sliced(mark), Tag(u"INDI"));
}

FileScreen ScreenGedcomFile(const QString& path, const ScreenLimits& limits) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return ScreenPieces(
      file.size(), limits, [&](char* to, qint64 max) { return file.read(to, max); }, [&] { return file.seek(0); });
}

FileScreen ScreenGedcomBytes(const QByteArray& bytes, const ScreenLimits& limits) {
  qint64 at = 0;
  return ScreenPieces(
      bytes.size(), limits,
      [&](char* to, qint64 max) {
        const qint64 n = std::min<qint64>(max, bytes.size() - at);
        std::memcpy(to, bytes.constData() + at, size_t(n));
        at += n;
        return n;
      },
      [&] {
        at = 0;
        return true;
      });
}

QString ImportPassStatusText(ImportPass pass, bool french, const QString& newDatabaseName) {
  static const char* const fr[] = {"Importation familles du fichier  ", "Importation personnes du fichier  ",
                                   "Importation événements du fichier  ", "Importation sources du fichier  ",
                                   "Importation conservatoires du fichier  "};
  static const char* const en[] = {"Importing families from ", "Importing persons from ", "Importing events from ",
                                   "Importing sources from ", "Importing repositories from "};
  const int i = int(pass);
  return QString::fromUtf8(french ? fr[i] : en[i]) + QLatin1Char('"') + newDatabaseName +
         QStringLiteral(".ged\"");
}

// A count with its noun in the number it takes: French takes the singular for 0 and 1, English for 1.
static QString Counted(int n, bool french, const char* fr1, const char* frMany, const char* en1, const char* enMany) {
  const bool one = french ? n <= 1 : n == 1;
  return QString::number(n) + QString::fromUtf8(french ? (one ? fr1 : frMany) : (one ? en1 : enMany));
}

QString ImportSummaryText(const ImportReport& r, const QString& chosenPath, const QString& newDatabaseName,
                          bool french) {
  const QChar q = QLatin1Char('"');
  const auto n = [&](int count, const char* fr1, const char* frMany, const char* en1, const char* enMany) {
    return Counted(count, french, fr1, frMany, en1, enMany);
  };
  QString s;
  if (french) {
    s = QStringLiteral("Le fichier Gedcom\n") + q + chosenPath + q + QStringLiteral(" \na été importé.\n\nIl comprenait : \n- ");
  } else {
    s = QStringLiteral("The Gedcom file\n") + q + chosenPath + q +
        QStringLiteral(" \nhas been imported.\n\nIt made reference to : \n- ");
  }
  s += n(r.persons, " personne", " personnes", " person", " persons") + QStringLiteral(",\n- ") +
       n(r.families, " famille", " familles", " family", " families") + QStringLiteral(",\n- ") +
       n(r.events, " évenement", " évenements", " event", " events") + QStringLiteral(",\n- ") +
       n(r.sources, " source", " sources", " source", " sources") + QStringLiteral(",\n- ") +
       n(r.repositories, " conservatoire", " conservatoires", " repository", " repositories") +
       (french ? QStringLiteral(". \n\nVous pouvez à présent ouvrir la base  ")
               : QStringLiteral(". \n\nYou can now open the database  "));
  s += q + newDatabaseName + QStringLiteral(".kfo") + q;

  struct Remark {
    int count;
    const char *fr1, *frMany, *en1, *enMany;
  };
  const Remark remarks[] = {
      {r.textsCut, " texte plus long que son champ a été coupé à sa largeur.",
       " textes plus longs que leur champ ont été coupés à sa largeur.",
       " text longer than its field was cut to its width.", " texts longer than their field were cut to its width."},
      {r.charsReplaced, " caractère que la base ne peut pas contenir a été remplacé.",
       " caractères que la base ne peut pas contenir ont été remplacés.",
       " character that the database cannot hold was replaced.",
       " characters that the database cannot hold were replaced."},
      {r.recordsRenumbered, " enregistrement sans numéro ou au numéro déjà pris a reçu un nouveau numéro.",
       " enregistrements sans numéro ou au numéro déjà pris ont reçu un nouveau numéro.",
       " record without a number, or with a number already taken, got a new number.",
       " records without a number, or with a number already taken, got a new number."},
      {r.missingPointers, " renvoi à un enregistrement absent du fichier a été laissé vide.",
       " renvois à des enregistrements absents du fichier ont été laissés vides.",
       " pointer to a record missing from the file was left empty.",
       " pointers to records missing from the file were left empty."},
      {r.unreadableLines, " ligne illisible a été ignorée.", " lignes illisibles ont été ignorées.",
       " unreadable line was passed over.", " unreadable lines were passed over."},
      {r.otherParentFamilies,
       " lien vers une famille autre que celle de naissance (adoption, accueil) n'a pas été repris.",
       " liens vers une famille autre que celle de naissance (adoption, accueil) n'ont pas été repris.",
       " link to a family other than the birth family (adoption, foster) was not kept.",
       " links to a family other than the birth family (adoption, foster) were not kept."},
      {r.objectsNotKept,
       " objet multimédia cité là où aucune personne ne peut le recevoir (une source, l'auteur du fichier, une "
       "famille sans conjoints) n'a pas été repris.",
       " objets multimédia cités là où aucune personne ne peut les recevoir (une source, l'auteur du fichier, une "
       "famille sans conjoints) n'ont pas été repris.",
       " multimedia object used where no person can hold it (a source, the submitter, a family without spouses) "
       "was not kept.",
       " multimedia objects used where no person can hold them (a source, the submitter, a family without "
       "spouses) were not kept."},
      {r.notesNotKept, " note que rien ne cite n'a pas été reprise.", " notes que rien ne cite n'ont pas été reprises.",
       " note record that nothing points to was not kept.", " note records that nothing points to were not kept."},
      {r.citationsNotKept,
       " citation de source n'a pas été reprise (un événement ou une personne garde sa première source, un nom ou "
       "une famille aucune).",
       " citations de source n'ont pas été reprises (un événement ou une personne garde sa première source, un nom "
       "ou une famille aucune).",
       " source citation was not kept (an event or a person keeps its first source, a name or a family none).",
       " source citations were not kept (an event or a person keeps its first source, a name or a family none)."},
      {r.citationDetailsNotKept,
       " citation de source a été reprise sans ses détails (page, qualité, texte, note).",
       " citations de source ont été reprises sans leurs détails (page, qualité, texte, note).",
       " source citation was kept without its details (page, quality, text, note).",
       " source citations were kept without their details (page, quality, text, note)."},
      {r.eventsNotKept,
       " événement d'un type que la base ne connaît pas (études, annulation, recensement ou résidence d'une "
       "famille...) n'a pas été repris.",
       " événements d'un type que la base ne connaît pas (études, annulation, recensement ou résidence d'une "
       "famille...) n'ont pas été repris.",
       " event of a type the database does not hold (education, annulment, a family's census or residence...) "
       "was not kept.",
       " events of a type the database does not hold (education, annulment, a family's census or residence...) "
       "were not kept."},
      {r.familyEventsNotKept,
       " événement d'une famille sans conjoints, ou aux conjoints d'une famille précédente, n'a pas été repris.",
       " événements de familles sans conjoints, ou aux conjoints d'une famille précédente, n'ont pas été repris.",
       " event of a family without spouses, or with the spouses of an earlier family, was not kept.",
       " events of families without spouses, or with the spouses of an earlier family, were not kept."},
      {r.pathsNotKept,
       " chemin de fichier plus long que son champ n'a pas été repris.",
       " chemins de fichier plus longs que leur champ n'ont pas été repris.",
       " file path longer than its field was not kept.", " file paths longer than their field were not kept."},
  };
  QString notes;
  for (const Remark& m : remarks)
    if (m.count > 0) notes += QStringLiteral("\n- ") + n(m.count, m.fr1, m.frMany, m.en1, m.enMany);
  if (!r.trailerSeen)
    notes += french ? QStringLiteral("\n- Le fichier n'a pas de ligne de fin (0 TRLR) : il est peut-être incomplet.")
                    : QStringLiteral("\n- The file has no trailer line (0 TRLR): it may be incomplete.");
  if (!notes.isEmpty())
    s += (french ? QStringLiteral("\n\nRemarques :") : QStringLiteral("\n\nRemarks:")) + notes;
  return s;
}

}  // namespace kf::gedcom
