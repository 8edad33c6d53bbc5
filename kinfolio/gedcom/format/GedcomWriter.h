// GEDCOM export logic: the rows of the six tables in, the bytes of a GEDCOM 5.5 file out
// (Windows-1252, "1 CHAR ANSI", CR LF line ends). No window and no file: the export command reads the
// rows from the open database, asks for the submitter, and writes the bytes to the chosen path.
#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kinfolio/app/common/CommandUser.h"
#include "kinfolio/gedcom/format/GedcomTables.h"

namespace kf::gedcom {

// The four record loops, in the order in which they run.
enum class ExportPhase { Persons, Families, Sources, Repositories };

struct Submitter {
  QString name, address, town, country, phone;
};

struct ExportOptions {
  QString databaseBaseName;  // the "1 FILE" line names databaseBaseName + ".ged"
  QDate today;               // the header's date
  Submitter submitter;
  bool french = false;  // the language of the counter's captions
};

// The counter of the command's panel that shows the records written.
inline constexpr int kExportCounter = 4;

struct ExportReport {
  bool aborted = false;
  int persons = 0, families = 0, sources = 0, repositories = 0;  // records written
  int charsReplaced = 0;     // characters outside Windows-1252, written as "?"
  int pointersLeftOut = 0;   // links to sources, repositories, persons or families that do not exist
  int eventsAsEven = 0;      // family events without their family, written as EVEN under the person
  int eventsLeftOut = 0;     // events whose person does not exist, or without a type
  int objectsLeftOut = 0;    // multimedia rows of no written person, or holding nothing but their person
  int familiesMade = 0;      // families written for a couple's event that had no family row
  int spousesLeftOut = 0;    // spouses named by events of one person (not a couple's event)
  int picturesLeftOut = 0;   // persons' pictures without a file name
  int notesLeftOut = 0;      // the note of the empty family, which is not written
};

// One line per count of the report that is not 0 and tells of something changed or left out, each
// beginning with a line break; empty when everything went.
QString ExportReportText(const ExportReport& report, bool french);

struct ExportResult {
  QByteArray bytes;  // empty when aborted
  ExportReport report;
};

// The rows of one table as the writer reads them: every field's text in Windows-1252 (a number as
// its decimal digits, a null value as the empty text), and the number of each number field (0 for
// null or not a number). The texts live in stores: one for rows added one by one, one per part for
// rows filled side by side.
class ExportTable {
 public:
  ExportTable() = default;
  explicit ExportTable(const db::TableSchema& layout);
  ExportTable(ExportTable&& other) noexcept { *this = std::move(other); }
  ExportTable& operator=(ExportTable&& other) noexcept;  // `other` is left without rows

  int rowCount() const { return rows_; }
  qint64 textBytes() const;
  std::string_view text(int row, int field) const {
    const Cell& c = cells_[size_t(row) * size_t(fields_) + size_t(field)];
    return std::string_view(stores_[rowStore_[size_t(row)]].bytes + c.offset, c.size);
  }
  qint64 number(int row, int field) const {
    const int k = numberColumn_[size_t(field)];
    return k < 0 ? 0 : numbers_[size_t(row) * size_t(numberFields_) + size_t(k)];
  }

  void reserve(int rows, qint64 textBytes);
  // Adds a row of null fields; the setters below fill the fields of the row added last.
  void appendRow();
  void setNumber(int field, qint64 n) { putNumber(rows_ - 1, 0, field, n); }
  void setText(int field, std::string_view cp1252, qint64 number = 0) { put(rows_ - 1, 0, field, cp1252, number); }
  // UTF-8 text fitted to Windows-1252; returns the characters written as "?".
  int setUtf8Text(int field, const char* utf8, int size);

  // Rows filled side by side: `rows` rows of null fields, and `parts` text stores after the first.
  // Part k (from 1) fills its rows on one thread, a part's rows no other part's.
  void makeRows(int rows, int parts);
  class Part {
   public:
    // The row that the setters fill.
    void row(int r) {
      row_ = r;
      t_->rowStore_[size_t(r)] = quint16(store_);
    }
    void setNumber(int field, qint64 n) { t_->putNumber(row_, store_, field, n); }
    void setText(int field, std::string_view cp1252) { t_->put(row_, store_, field, cp1252, 0); }

   private:
    friend class ExportTable;
    Part(ExportTable* t, int store) : t_(t), store_(store) {}
    ExportTable* t_;
    int store_, row_ = 0;
  };
  // Part k's filler, with room for textBytes.
  Part part(int k, qint64 textBytes);

 private:
  struct Cell {
    quint32 offset = 0, size = 0;
  };
  // Text bytes grown by realloc (their new part is not cleared).
  struct Store {
    Store() = default;
    Store(Store&& o) noexcept
        : bytes(std::exchange(o.bytes, nullptr)), used(std::exchange(o.used, 0)), capacity(std::exchange(o.capacity, 0)) {}
    Store& operator=(Store&& o) noexcept {
      std::swap(bytes, o.bytes);
      std::swap(used, o.used);
      std::swap(capacity, o.capacity);
      return *this;
    }
    ~Store();
    char* grow(size_t n);  // room for n more at the end
    char* bytes = nullptr;
    size_t used = 0, capacity = 0;
  };
  void put(int row, int store, int field, std::string_view cp1252, qint64 number);
  void putNumber(int row, int store, int field, qint64 n);
  int fields_ = 0, numberFields_ = 0, rows_ = 0;
  std::vector<int> numberColumn_;  // by field: its column of numbers_, or -1 for a text field
  std::vector<Cell> cells_;
  std::vector<qint64> numbers_;
  std::vector<quint16> rowStore_;  // by row: the store of its texts
  std::vector<Store> stores_ = std::vector<Store>(1);
};

struct ExportRows {
  ExportTable persons, families, events, multimedia, sources, repositories;
  int charsReplaced = 0;  // characters outside Windows-1252 met while the rows were gathered
};

// The rows of GedcomTables (QString texts) for the writer; characters outside Windows-1252 are
// counted and become "?".
ExportRows ExportRowsOf(const GedcomTables& tables);
// The rows of the six table files (by LogicalTable), each file read once, a large one in ranges of
// rows side by side; throws db::DbError.
ExportRows ReadExportRows(const std::array<QString, 6>& tableFiles);

// Writes HEAD, SUBM, the persons (ascending Person_id), the families but the empty one (ascending
// Family_id), the sources, the repositories and TRLR. The user (when given) sees the record counter
// and the progress of the persons and the families; a stop it asks for after a person ends the export
// with no bytes. Many persons or families are written in parts on helper threads, a few parts ahead
// of the one shown to the user; the bytes and the counts are those of one loop over the records.
ExportResult WriteGedcomRows(const ExportRows& rows, const ExportOptions& options, CommandUser* user = nullptr);
ExportResult WriteGedcom(const GedcomTables& tables, const ExportOptions& options, CommandUser* user = nullptr);

// The records of one part (4,096), lowered while one lives, so that a test meets the parts with a
// small database (and the ranges of rows that ReadExportRows reads side by side, four parts each).
class ScopedExportPartRecords {
 public:
  explicit ScopedExportPartRecords(int records);
  ~ScopedExportPartRecords();
  ScopedExportPartRecords(const ScopedExportPartRecords&) = delete;
  ScopedExportPartRecords& operator=(const ScopedExportPartRecords&) = delete;

 private:
  int previous_;
};

// "Exporting to Gedcom file..." (the status text while the export runs).
QString ExportStatusText(bool french);
// "Persons exported", "Families exported", ... (the caption of the record counter).
QString ExportCounterCaption(ExportPhase phase, bool french);

}  // namespace kf::gedcom
