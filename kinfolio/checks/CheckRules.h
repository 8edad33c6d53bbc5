// The checks of the open database without widgets: each one reads the tables (or an ordered persons
// dataset, such as the main window's person list) and returns its findings, one list of cells per
// finding (the cells of result columns 1 on). The ordered persons are read one row at a time, and of
// each row only the fields the check needs.
//
//   auto rows = FindInvalidEventDates(db::Session::Default(), QDate::currentDate().year());
//   auto rows = FindAgeOutliers(session, AgeCheck::Death, *ReadBounds("0", "90"), &user);
//
// A user, when given, sees the progress after each person and may stop the scan there (the findings
// up to then are returned).
#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "kinfolio/app/common/CommandUser.h"

namespace kf::db {
class DataSet;
class Session;
}  // namespace kf::db

namespace kf {

using ResultCells = QStringList;
using ResultRows = std::vector<ResultCells>;
// The step of a scan after each row: the user sees the progress (the rows done in hundredths of the
// total, when there is one) and is polled; true while the scan goes on, false once the user asked for
// a stop (the scan then ends with the rows found so far). Without a user the scan runs to its end.
bool ScanGoesOn(CommandUser* user, qint64 done, qint64 total);

// Duplicate criteria 0 to 7: the order clause that puts candidates next to each other.
inline constexpr int kDuplicateCriteria = 8;
QString DuplicateOrderClause(int criterion);
// Neighbours of the ordered persons that agree on the criterion's fields: the earlier one's id,
// surname, given name, birth date and place, then the later one's.
ResultRows FindDuplicates(db::DataSet& ordered, int criterion, CommandUser* user = nullptr);

// Events whose date breaks the scanner's rules or has a year below 1 or above `currentYear`: person
// id, tag, the date without escape and qualifier, day, month and year.
ResultRows FindInvalidEventDates(db::Session& session, int currentYear);

// The bounds of an age check, both numbers; a difference strictly outside them is listed.
struct AgeBounds {
  double low = 0, high = 0;
  bool Outside(qint64 difference) const { return double(difference) < low || double(difference) > high; }
};
// Both texts read as finite numbers; nothing when either is not one.
std::optional<AgeBounds> ReadBounds(const QString& low, const QString& high);

enum class AgeCheck { Death, Marriage, Spouse, Parents };
// Persons in id order whose difference of years lies outside the bounds; both years must be known
// (above 0). Id, surname, given, the difference (the parents check: father's, then mother's, each
// empty when that parent is inside the bounds or unknown).
ResultRows FindAgeOutliers(db::Session& session, AgeCheck check, const AgeBounds& bounds,
                           CommandUser* user = nullptr);

// Persons without father, mother and child (a spouse does not count), in the given order: id,
// surname, given name, birth date and place.
ResultRows FindIsolated(db::DataSet& ordered, db::Session& session, CommandUser* user = nullptr);

// Persons without surname, in id order: id, surname, given name.
ResultRows FindMissingSurnames(db::Session& session);
// Persons whose identity picture is named but not found: id, surname, given name, the name stored.
ResultRows FindMissingPictures(db::Session& session, const QString& programDir);
// Multimedia rows whose file is named but not found: owner id, form, title, the name stored.
ResultRows FindMissingMultimedia(db::Session& session, const QString& programDir);

// A stored file name is found when it names an existing regular file (a symbolic link to one counts)
// as it stands or behind the program folder. Nothing is opened.
bool StoredFileFound(const QString& stored, const QString& programDir);

// Persons with more children than the threshold (children named by Father_id or Mother_id), in the
// given order: id, surname, given name, birth date and place, number of children.
ResultRows FindManyChildren(db::DataSet& ordered, db::Session& session, qint64 threshold,
                            CommandUser* user = nullptr);
// A threshold text as a whole number: 0 when it is no number; digits beyond the range give its end.
qint64 ReadThreshold(const QString& text);

}  // namespace kf
