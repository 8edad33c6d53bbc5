// The conversion of a quick-entry base into a new Kinfolio database: the rows of the base in, the
// PERSONS, EVENTS and FAMILIES rows out, then written into a new file set in one batch.
#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

#include <vector>

#include "kinfolio/app/common/DatabaseLock.h"
#include "kinquick/QuickEntryTable.h"
#include "platform/db/TableFile.h"

namespace kf::db {
class Session;
struct RawCell;
}  // namespace kf::db

namespace kf::kinquick {

// A base's rows as the conversion takes them, without a value per cell: the four ids of a row as
// numbers (0 when blank), its texts as UTF-8 in one buffer (empty when blank).
class QuickEntryBase {
 public:
  qsizetype size() const { return qsizetype(numbers_.size() / kNumbers); }
  void reserve(qsizetype rows);
  // A row of all the fields, as the session holds it.
  void append(const db::Row& row);
  // The cells of a row in field order (Session::ScanSelect).
  void append(const db::RawCell* cells);

  qint64 number(qsizetype row, QuickEntryField field) const { return numbers_[size_t(row) * kNumbers + slot(field)]; }
  bool blank(qsizetype row, QuickEntryField field) const { return span(row, field).size == 0; }
  // The text of a field, null when blank.
  QString text(qsizetype row, QuickEntryField field) const;
  bool textIs(qsizetype row, QuickEntryField field, char c) const;

 private:
  static constexpr int kNumbers = 4, kTexts = kQuickEntryFieldCount - kNumbers;
  struct Span {
    quint32 at = 0, size = 0;
  };
  static int slot(QuickEntryField field);  // the field's place among the numbers or the texts
  Span span(qsizetype row, QuickEntryField field) const { return texts_[size_t(row) * kTexts + slot(field)]; }
  void addText(const char* utf8, qsizetype size);

  std::vector<qint64> numbers_;
  std::vector<Span> texts_;
  QByteArray bytes_;
};

// Every row of a quick-entry table attached to the session, in the order the session reads it.
QuickEntryBase ReadQuickEntryBase(db::Session& session, const QString& logicalName);
// The rows of all the fields among `rows`, in their order.
QuickEntryBase QuickEntryBaseOf(const QVector<db::Row>& rows);

struct ConvertedTables {
  QVector<db::Row> persons, events, families;  // in the layouts of the Kinfolio tables
};

// Builds the three tables from the base rows (any order; they are taken in Id_perso order).
// Couples are ordered by sex (a man is the husband; a woman holding a marriage with a spouse who is
// not a woman is the wife), and a pair is one family whichever way round it was entered. Each
// person's Famc is the family of its father and mother, 0 without parents; the family 0 with
// neither husband nor wife comes last.
ConvertedTables ConvertQuickEntryRows(const QVector<db::Row>& base);
// The same, with the persons and events made in `parts` pieces of the rows side by side (1: in one
// pass); the form above picks the pieces by the base's size.
ConvertedTables ConvertQuickEntryRows(const QVector<db::Row>& base, int parts);
ConvertedTables ConvertQuickEntryRows(const QuickEntryBase& base, int parts);

// A father, mother or spouse id that names the person itself or no row of the base.
struct LinkProblem {
  qint64 personId;
  QuickEntryField field;  // Id_pere, Id_mere or Id_epoux
  qint64 target;
};
QVector<LinkProblem> FindBadLinks(const QVector<db::Row>& base);
QVector<LinkProblem> FindBadLinks(const QuickEntryBase& base);

struct ConversionResult {
  enum Status {
    Created,       // the database is complete
    BadFirstLetter,
    UnusableName,  // not a file name (control characters, too long)
    BadLinks,      // nothing created: `problems` lists the links
    TooManyPersons,  // more persons than a database holds (PersonCapacity): nothing created
    NotCreated,    // a template is missing or a file of that name exists: nothing created
    WriteFailed,   // the tables could not be written: the files made were removed
    OpenElsewhere,  // another program holds a database of that name (holder): nothing created
  };
  Status status = NotCreated;
  QString name;      // the database name after normalising
  QString basePath;  // databasesDir + name
  QString detail;    // the engine's message, or the file concerned
  QVector<LinkProblem> problems;
  qint64 persons = 0;  // the persons the base would give
  LockHolder holder;   // OpenElsewhere: who holds it
};

// The whole conversion: the name as typed is normalised (the part after the last "/" or "\",
// blanks and hyphens made underscores) and checked, the files are copied from the templates of
// programDir, and the tables are filled. A base of more persons than a database holds is refused
// before anything is made. A failure leaves no file of the new database behind. The rows of the
// tables are made while they are written, each table on a thread of its own.
ConversionResult ConvertBaseToDatabase(const QuickEntryBase& base, const QString& typedName,
                                       const QString& programDir, const QString& databasesDir);
// The same from rows of values; rows shorter than the layout give no person, their ids still count
// as persons that links may name.
ConversionResult ConvertBaseToDatabase(const QVector<db::Row>& base, const QString& typedName,
                                       const QString& programDir, const QString& databasesDir);

}  // namespace kf::kinquick
