// GEDCOM import logic: the bytes of a GEDCOM file in, the rows of the six tables out, with the counts
// and remarks that the import summary shows. No window and no database: the import command creates
// the database files, writes these rows table by table and shows the summary.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include "kinfolio/app/common/CommandUser.h"
#include "kinfolio/gedcom/format/GedcomCharset.h"
#include "kinfolio/gedcom/format/GedcomTables.h"

namespace kf::gedcom {

// The five passes, in the order in which they run and report progress.
enum class ImportPass { Families, Persons, Events, Sources, Repositories };

struct ImportReport {
  bool ok = false;             // false: the file is not imported; error says why
  QString errorFr, errorEn;    // the reason, in French and in English
  Charset charset = Charset::Utf8;
  bool trailerSeen = false;    // the file ends with its "0 TRLR" line

  // Rows written per table; families: the file's families (the empty family row is not one of them).
  int persons = 0, families = 0, events = 0, multimedia = 0, sources = 0, repositories = 0;

  // What could not be stored as it stands; the summary lists each count that is not 0.
  int textsCut = 0;            // texts longer than their field, cut to its width
  int charsReplaced = 0;       // characters that Windows-1252 cannot hold, replaced
  int recordsRenumbered = 0;   // records whose cross-reference had no number or repeated another
  int missingPointers = 0;     // pointers to records that the file does not hold, left empty
  int unreadableLines = 0;     // lines without a level number, passed over
  int otherParentFamilies = 0; // families of a child besides its birth family (adoption, foster), not kept
  int objectsNotKept = 0;      // objects used where no person holds them (a source, the submitter)
  int notesNotKept = 0;        // note records that nothing points to
  int citationsNotKept = 0;    // source citations beyond the first of an event or a person, or of a name or a family
  int citationDetailsNotKept = 0;  // citations kept without their details (PAGE, QUAY, DATA, NOTE...)
  int eventsNotKept = 0;       // events of kinds the tables have no type for (EDUC, NMR, ANUL, a family's CENS...)
  int familyEventsNotKept = 0; // events of a family without spouses, or whose spouses an earlier family has
  int pathsNotKept = 0;        // file paths longer than their field, not stored
};

// The most text characters that one import stores in all its rows; a file whose rows would hold more
// is refused.
inline constexpr qint64 kImportTextCap = 256 * 1024 * 1024;

// The longest line of a file whose text no field holds whole but a memo: one line of a note (NOTE,
// CONC, CONT) holds at most a memo's text; any other line at most this many characters (its field,
// 255 characters at most, keeps the start of it). A longer line is no text of a genealogy: the file is
// refused.
inline constexpr qint64 kLongestLine = 1 << 20;

// The most bytes of UTF-8 text that an import reads (its lines are positions in the text, as ints);
// a file whose text would be larger is refused.
inline constexpr qint64 kLargestGedcomText = 0x7FFFFFFE;
// The limit in force: kLargestGedcomText, or a lower one that a ScopedGedcomTextLimit sets.
qint64 LargestGedcomText();
// Lowers the limit while it lives, so that a test meets it with a small file.
class ScopedGedcomTextLimit {
 public:
  explicit ScopedGedcomTextLimit(qint64 bytes);
  ~ScopedGedcomTextLimit();
  ScopedGedcomTextLimit(const ScopedGedcomTextLimit&) = delete;
  ScopedGedcomTextLimit& operator=(const ScopedGedcomTextLimit&) = delete;

 private:
  qint64 previous_;
};

// What a first look at a file finds, before it is read whole.
struct FileScreen {
  bool ok = true;            // false: the file is refused, for the reason that the texts give
  QString errorFr, errorEn;
  qint64 bytesRead = 0;      // how much of the file the look read
};
struct ScreenLimits {
  qint64 textCap = kImportTextCap;
  qint64 noteLine = 0xFFFF * qint64(4096) - 9;  // the longest text of a memo
  qint64 otherLine = kLongestLine;
};

// Reads a GEDCOM file piece by piece, in bounded memory, and refuses it as soon as its text would pass
// the text cap (with the message of the import), one of its lines is longer than any field holds, or
// its text is larger than an import reads (told by the file's size alone, before any byte is read,
// where the size shows it). UTF-16 text is decoded piece by piece and held to the limits of the same
// text in UTF-8. A file smaller than every limit is not read at all; a file that cannot be opened
// passes (the import that follows reports it). The cap is checked on every value once, before what
// the sharing of note records adds, which the import checks again.
FileScreen ScreenGedcomFile(const QString& path, const ScreenLimits& limits = {});
// The same look at the bytes of a file, read from memory piece by piece as from the file.
FileScreen ScreenGedcomBytes(const QByteArray& bytes, const ScreenLimits& limits = {});

// The individual records of a GEDCOM file: its level-0 lines whose tag, after an optional
// cross-reference, is INDI, read as the import reads them (GedcomDocument's lines). UTF-16 (told by a
// byte order mark or the header's "1 CHAR" line) is decoded first; the other character sets write
// these lines in ASCII and are read as they stand, less a UTF-8 byte order mark. The import checks
// the count against the person capacity before it changes anything.
qint64 CountIndividualRecords(const QByteArray& bytes);

// Whom the import speaks to while it reads, on the calling thread, pass after pass: when a pass
// starts, its status (naming the new database as the user typed it) and its counter (the pass's
// index) at 0; after every row the pass adds, the counter at the pass's row count so far, and every
// 64 rows a poll. Without a user the passes say nothing.
struct PassProgress {
  CommandUser* user = nullptr;
  bool french = false;
  QString databaseName;
};

// Texts and values of rows, many rows to a block of plain memory: a text placed here is a view of its
// block (QString::fromRawData), and so is a placed row (a QList over values in the block), which no
// reference count keeps: a row given on has no allocation of its own to free, and no count that
// another thread also touches. The blocks live as long as the chain that holds them; handing them on
// is a splice of the chain, which allocates nothing and cannot fail.
class TextBlocks {
 public:
  TextBlocks() = default;
  TextBlocks(TextBlocks&& other) noexcept { splice(std::move(other)); }
  TextBlocks& operator=(TextBlocks&& other) noexcept;
  TextBlocks(const TextBlocks&) = delete;
  TextBlocks& operator=(const TextBlocks&) = delete;
  ~TextBlocks() { clear(); }

  // A copy of `s` in the block being filled, or in a new one; valid while this chain, or the one
  // that takes its blocks, lives.
  QString place(QStringView s);
  // The values of `row` moved into the block being filled, when they are views or need no freeing
  // (none, whole numbers, placed texts); else `row` as it is.
  db::Row placeRow(db::Row&& row);
  // Takes every block of `other`, which is left empty.
  void splice(TextBlocks&& other) noexcept;
  // Every block but the one being filled, which later texts go on filling.
  TextBlocks takeFilled() noexcept;
  void clear() noexcept;
  bool empty() const { return !newest_; }
  // Whether `p` lies in one of the blocks (for the tests).
  bool holds(const void* p) const;

 private:
  struct Block;
  // Room for `bytes` at a multiple of `align`.
  char* room(qsizetype bytes, qsizetype align);
  static constexpr qsizetype kBlockBytes = 32768 - 32;  // with its head and the allocator's, 32 KB
  static constexpr qsizetype kOwnBlock = 4096;          // a larger piece gets a block of its own
  Block* newest_ = nullptr;  // the one being filled; each block links to the one made before it
  Block* oldest_ = nullptr;
};

// Receives the rows of the import one by one. The passes run on several threads, so it is called from
// several threads at once, but never from two at a time for one table: the rows of each table come
// from one thread, in the order of their pass (a person's multimedia rows right after or before the
// person's row).
using RowSink = std::function<void(LogicalTable table, db::Row&& row)>;

// Reads a whole GEDCOM file, every row handed to `sink` as it is made, so that no table is held whole.
// Ids are the numbers of the file's cross-references; a record whose cross-reference has no number,
// or repeats one already taken in its record type, gets the next free id, and pointers follow it. The
// empty family (id 0) is the last FAMILIES row.
// `ready` (when set) runs once the bytes are known to be a GEDCOM file, before the first row; the
// reading stops there, with an ok report and no row, when it returns false. A report that is not ok
// after rows were given (the text cap) means that the rows given are to be dropped.
// `tableDone` (when set) runs on the thread of a table's rows right after its last row.
// With `texts`, the texts of the rows are views of TextBlocks that `texts` receives on the thread of
// their table's rows, after the last row that views them and before `tableDone`, also when the
// reading fails: the receiver keeps them until it is done with every row given before them. Without
// it, each text holds its own characters and the rows may be kept as long as wanted.
using TextSink = std::function<void(LogicalTable table, TextBlocks&& blocks)>;
ImportReport ReadGedcomRows(const QByteArray& bytes, const RowSink& sink, const std::function<bool()>& ready = {},
                            const PassProgress& user = {},
                            const std::function<void(LogicalTable)>& tableDone = {}, const TextSink& texts = {});

// The status text of a pass: "Importing families from " + quote + name + ".ged" + quote.
QString ImportPassStatusText(ImportPass pass, bool french, const QString& newDatabaseName);

// The message at the end of an import: the counts, the database to open, then one line for each
// remark of the report that is not 0.
QString ImportSummaryText(const ImportReport& report, const QString& chosenPath, const QString& newDatabaseName,
                          bool french);

}  // namespace kf::gedcom
