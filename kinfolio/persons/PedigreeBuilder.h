// Everything the pedigree page shows for one person, computed in one piece from the database before
// any widget is touched: the person's box, the six relatives, the events grid, the children's order
// and the picture.
#pragma once
#include <QColor>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace kf {

// A person found by id; every text empty and famc 0 when no row has that id.
struct RelativeRecord {
  QString given, surname;
  QString birthDate, birthPlace, deathDate, deathPlace;
  int famc = 0;
};

// The fields of the person list's current row that the page reads.
struct PedigreePersonRow : RelativeRecord {
  int personId = 0;
  QString sex;
  QString pictureFile, pictureTitle;
};

struct FamilyCouple {
  int husbandId = 0, wifeId = 0;
};

// One EVENTS row of the person, as stored.
struct PedigreeEventRecord {
  int personId = 0;
  QString tag, date, place, note, source;
  int spouseId = 0;
  QString personIdText, spouseText;  // the two ids as their field texts ("" when empty)
};

// One CHILDREN row as the children query returns it.
struct PedigreeChildRecord {
  int personId = 0;
  QString birthDate;
};

// The database reads of one redraw.
class PedigreeLookups {
 public:
  virtual ~PedigreeLookups() = default;
  // Husband_id and Wife_id of the family; both 0 when there is no such family.
  virtual FamilyCouple Family(int familyId) = 0;
  // The person with that id, or an empty record.
  virtual RelativeRecord Person(int personId) = 0;
  // Given name and surname of the person with that id (the spouse column), or nothing.
  virtual std::optional<RelativeRecord> PersonName(int personId) = 0;
  // The person's events (as owner or as spouse) in table order. The events table stays filtered on
  // the person afterwards only when keepFiltered is set (the events tab is on show).
  virtual std::vector<PedigreeEventRecord> PersonEvents(int personId, bool keepFiltered) = 0;
  // The person's children: by Mother_id for a woman, else by Father_id.
  virtual std::vector<PedigreeChildRecord> Children(int personId, bool byMother) = 0;
};

// Given, three blanks, surname: the name line of every box on the page.
QString PedigreeNameLine(const QString& given, const QString& surname);
// A date and a place as one line, three blanks between.
QString PedigreeDateLine(const QString& date, const QString& place);
// The name line of a box that shows nobody: such a line is no link.
inline const QString kEmptyNameLine = QStringLiteral("   ");

// Colour of the current person's box by sex: "F" pink, "M" sky blue, anything else green (exact).
QColor PedigreeSexColour(const QString& sex);

// The filter text of the events table for a person, as the events tab shows it.
QString PersonEventsFilterText(int personId);

// Order in which children are shown: born with a known year first, by date (the padded sort key of
// their birth date), then the others; children with equal keys keep the order they came in.
std::vector<int> ChildDisplayOrder(const std::vector<PedigreeChildRecord>& children);

struct PedigreeBox {
  int id = 0;
  QString name, birth, death;
  bool link() const { return name != kEmptyNameLine; }
};

// One row of the events grid, columns 0 to 7.
struct PedigreeEventRow {
  QString label, spouse, date, place, note, source, otherId, tag;
};

struct PedigreePicture {
  QString path, title, extension;
  QImage image;      // null when no picture is shown
  bool failed = false;  // a "jpg" or "bmp" file that could not be read: the page beeps
  QString hint;
};

struct PedigreeView {
  int personId = 0;
  QString sex;
  int famc = 0;
  QString name, idText, birth, death;
  QColor boxColour;
  bool nameLink() const { return name != kEmptyNameLine; }

  PedigreeBox father, mother;
  PedigreeBox paternalGrandfather, paternalGrandmother, maternalGrandfather, maternalGrandmother;
  int fatherFamc = 0, motherFamc = 0;

  QString eventsFilter;
  std::vector<PedigreeEventRow> events;  // display order
  bool spouseNamed = false;  // a couple event names a partner found in the database
  bool anySource() const;

  bool childrenByMother = false;
  std::vector<int> childIds;  // display order
  int childCount() const { return int(childIds.size()); }

  PedigreePicture picture;
};

// Computes the whole page for the current row. The events of the person are read with the events
// table left filtered only when eventsTabShown. Reads pictures from disk; touches no widget.
PedigreeView BuildPedigree(const PedigreePersonRow& row, PedigreeLookups& lookups, bool french,
                           bool eventsTabShown);

}  // namespace kf
