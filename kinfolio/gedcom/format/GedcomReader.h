// GEDCOM import logic: the bytes of a GEDCOM file in, the rows of the six tables out, with the counts
// and remarks that the import summary shows. No window and no database: the import command creates
// the database files, writes these rows table by table and shows the summary.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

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

  // Rows written per table (families include the empty family).
  int persons = 0, families = 0, events = 0, multimedia = 0, sources = 0, repositories = 0;

  // What could not be stored as it stands; the summary lists each count that is not 0.
  int textsCut = 0;            // texts longer than their field, cut to its width
  int charsReplaced = 0;       // characters that Windows-1252 cannot hold, replaced
  int recordsRenumbered = 0;   // records whose cross-reference had no number or repeated another
  int missingPointers = 0;     // pointers to records that the file does not hold, left empty
  int unreadableLines = 0;     // lines without a level number, passed over
  int otherParentFamilies = 0; // FAMC lines besides the birth family (adoption, foster), not kept
};

// The most text characters that one import stores in all its rows; a file whose rows would hold more
// is refused.
inline constexpr qint64 kImportTextCap = 256 * 1024 * 1024;

struct ImportResult {
  GedcomTables tables;
  ImportReport report;
};

// Called when a pass starts (count 0) and after every row it adds (the pass's row count so far), on
// the calling thread, pass after pass and every count in order.
using ImportProgress = std::function<void(ImportPass pass, int count)>;

// Receives the rows of the import one by one. The passes run on several threads, so it is called from
// several threads at once, but never from two at a time for one table: the rows of each table come
// from one thread, in the order of their pass (a person's multimedia rows right after or before the
// person's row).
using RowSink = std::function<void(LogicalTable table, db::Row&& row)>;

// Reads a whole GEDCOM file. Ids are the numbers of the file's cross-references; a record whose
// cross-reference has no number, or repeats one already taken in its record type, gets the next free
// id, and pointers follow it. The empty family (id 0) is the last FAMILIES row.
ImportResult ReadGedcom(const QByteArray& bytes, const ImportProgress& progress = {});

// The same reading with every row handed to `sink` as it is made, so that no table is held whole.
// `ready` (when set) runs once the bytes are known to be a GEDCOM file, before the first row; the
// reading stops there, with an ok report and no row, when it returns false. A report that is not ok
// after rows were given (the text cap) means that the rows given are to be dropped.
// `tableDone` (when set) runs on the thread of a table's rows right after its last row.
ImportReport ReadGedcomRows(const QByteArray& bytes, const RowSink& sink, const std::function<bool()>& ready = {},
                            const ImportProgress& progress = {},
                            const std::function<void(LogicalTable)>& tableDone = {});

// The status text of a pass: "Importing families from " + quote + name + ".ged" + quote.
QString ImportPassStatusText(ImportPass pass, bool french, const QString& newDatabaseName);

// The message at the end of an import: the counts, the database to open, then one line for each
// remark of the report that is not 0.
QString ImportSummaryText(const ImportReport& report, const QString& chosenPath, const QString& newDatabaseName,
                          bool french);

}  // namespace kf::gedcom
