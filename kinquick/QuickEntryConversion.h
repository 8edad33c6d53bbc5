// The conversion of a quick-entry base into a new Kinfolio database: the rows of the base in, the
// PERSONS, EVENTS and FAMILIES rows out, then written into a new file set in one batch.
#pragma once
#include <QString>
#include <QVector>

#include "kinquick/QuickEntryTable.h"
#include "platform/db/TableFile.h"

namespace kf::kinquick {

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

// A father, mother or spouse id that names the person itself or no row of the base.
struct LinkProblem {
  qint64 personId;
  QuickEntryField field;  // Id_pere, Id_mere or Id_epoux
  qint64 target;
};
QVector<LinkProblem> FindBadLinks(const QVector<db::Row>& base);

struct ConversionResult {
  enum Status {
    Created,       // the database is complete
    BadFirstLetter,
    UnusableName,  // not a file name (control characters, too long)
    BadLinks,      // nothing created: `problems` lists the links
    TooManyPersons,  // more persons than a database holds (PersonCapacity): nothing created
    NotCreated,    // a template is missing or a file of that name exists: nothing created
    WriteFailed,   // the tables could not be written: the files made were removed
  };
  Status status = NotCreated;
  QString name;      // the database name after normalising
  QString basePath;  // databasesDir + name
  QString detail;    // the engine's message, or the file concerned
  QVector<LinkProblem> problems;
  qint64 persons = 0;  // the persons the base would give
};

// The whole conversion: the name as typed is normalised (the part after the last "/" or "\",
// blanks and hyphens made underscores) and checked, the files are copied from the templates of
// programDir, and the tables are filled. A base of more persons than a database holds is refused
// before anything is made. A failure leaves no file of the new database behind.
ConversionResult ConvertBaseToDatabase(const QVector<db::Row>& base, const QString& typedName,
                                       const QString& programDir, const QString& databasesDir);

}  // namespace kf::kinquick
