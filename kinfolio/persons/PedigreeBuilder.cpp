/*
 * Assembles all that the pedigree page shows for one person into a PedigreeView, reading
 * relatives, families, events and children through PedigreeLookups. BuildPedigree copies the
 * person's own row first, then climbs two generations, each parent's box yielding the family id
 * that leads to the grandparents. Events and children come last, since both are looked up by the
 * person id already stored in the view. Both are sorted through GedcomDateSortKey, with undated
 * entries at the end.
 */
#include "kinfolio/persons/PedigreeBuilder.h"

#include <algorithm>
#include <numeric>

#include "kinfolio/persons/GedcomDateSortKey.h"
#include "kinfolio/app/common/EventTypes.h"
#include "kinfolio/persons/PersonPicture.h"

namespace kf {

QString PedigreeNameLine(const QString& given, const QString& surname) {
  return given + QStringLiteral("   ") + surname;
}

QString PedigreeDateLine(const QString& date, const QString& place) {
  return date + QStringLiteral("   ") + place;
}

// The match is exact, so an empty, lower-case or other value gets the third colour.
QColor PedigreeSexColour(const QString& sex) {
  if (sex == QLatin1String("F")) return QColor(240, 156, 156);
  if (sex == QLatin1String("M")) return QColor(166, 202, 240);
  return QColor(160, 240, 160);
}

// Both columns are tested because a couple's event is stored once, with this person on either side
// of it.
QString PersonEventsFilterText(int personId) {
  const QString id = QString::number(personId);
  return QStringLiteral("Person_id='") + id + QStringLiteral("' OR Spouse='") + id + QStringLiteral("'");
}

// Returns indices into children, not ids. Births "", "1850" and "12 JAN 1849" give the keys "",
// 18500000 and 18490112, so the order is 2, 1, 0; children with equal keys keep the order they
// came in.
std::vector<int> ChildDisplayOrder(const std::vector<PedigreeChildRecord>& children) {
  std::vector<QString> keys;
  keys.reserve(children.size());
  for (const auto& c : children) keys.push_back(GedcomDateSortKey(c.birthDate));
  std::vector<int> order(children.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const QString& ka = keys[size_t(a)];
    const QString& kb = keys[size_t(b)];
    // An empty key would sort before any digits, so undated children are sent to the end before
    // the keys are compared.
    if (ka.isEmpty() != kb.isEmpty()) return kb.isEmpty();
    return ka < kb;
  });
  return order;
}

bool PedigreeView::anySource() const {
  return std::any_of(events.begin(), events.end(), [](const PedigreeEventRow& r) { return !r.source.isEmpty(); });
}

namespace {

// When famc is given, it receives the family this relative is a child of, which the caller needs
// for the next generation up; grandparents pass null because the climb ends there.
PedigreeBox MakeBox(int id, PedigreeLookups& lookups, int* famc) {
  const RelativeRecord r = lookups.Person(id);
  if (famc) *famc = r.famc;
  return {id, PedigreeNameLine(r.given, r.surname), PedigreeDateLine(r.birthDate, r.birthPlace),
          PedigreeDateLine(r.deathDate, r.deathPlace)};
}

bool IsCoupleEvent(const QString& tag) { return tag == QLatin1String("MARR") || tag == QLatin1String("DIV"); }

std::vector<PedigreeEventRow> BuildEvents(const PedigreeView& view, PedigreeLookups& lookups, bool french,
                                          bool eventsTabShown, bool* spouseNamed) {
  const std::vector<PedigreeEventRecord> records = lookups.PersonEvents(view.personId, eventsTabShown);
  std::vector<PedigreeEventRow> rows;
  std::vector<EventSortFields> sortFields;
  rows.reserve(records.size());
  sortFields.reserve(records.size());
  for (const PedigreeEventRecord& e : records) {
    PedigreeEventRow row;
    row.label = PedigreeEventLabel(e.tag, french);
    row.tag = e.tag;
    // The other party is the side of the event that is not this person, whichever way round the
    // couple was recorded.
    const bool owner = e.personId == view.personId;
    if (IsCoupleEvent(e.tag)) {
      // For person 7, an event stored with person 3 and spouse 7 is not owned, so the partner is
      // 3.
      const int partnerId = owner ? e.spouseId : e.personId;
      const std::optional<RelativeRecord> partner = lookups.PersonName(partnerId);
      row.spouse = partner ? PedigreeNameLine(partner->given, partner->surname) : kEmptyNameLine;
      // The flag is only ever raised here, and one couple event with a partner's name is enough; a
      // partner not found leaves it alone.
      if (row.spouse != kEmptyNameLine) *spouseNamed = true;
    }
    row.date = e.date;
    row.place = e.place;
    row.note = e.note;
    row.source = e.source;
    // Set for every kind of event, not just couple events, and kept as the stored text rather than
    // a number.
    row.otherId = owner ? e.spouseText : e.personIdText;
    // Must come before the row is moved away below. Both vectors grow together, so an index from
    // EventDisplayOrder fits either one.
    sortFields.push_back({GedcomDateSortKey(e.date), row.label, row.spouse, row.date, row.place});
    rows.push_back(std::move(row));
  }
  std::vector<PedigreeEventRow> sorted;
  sorted.reserve(rows.size());
  // The order holds each index once, so no row is moved from twice.
  for (int i : EventDisplayOrder(sortFields)) sorted.push_back(std::move(rows[size_t(i)]));
  return sorted;
}

PedigreePicture BuildPicture(const PedigreePersonRow& row) {
  PedigreePicture p;
  p.path = row.pictureFile;
  p.title = row.pictureTitle;
  PersonPicture loaded = LoadPersonPicture(p.path);
  p.extension = loaded.extension;
  p.failed = loaded.failed() || (!loaded.image.isNull() && (loaded.image.width() < 1 || loaded.image.height() < 1));
  // A null image without a failure means there is no picture to show: image and hint stay unset,
  // and failed stays false.
  if (!p.failed && !loaded.image.isNull()) {
    p.image = std::move(loaded.image);
    p.hint = PersonPictureHint(p.path, p.title);
  }
  return p;
}

}  // namespace

PedigreeView BuildPedigree(const PedigreePersonRow& row, PedigreeLookups& lookups, bool french,
                           bool eventsTabShown) {
  PedigreeView v;
  v.personId = row.personId;
  v.sex = row.sex;
  v.famc = row.famc;
  v.name = PedigreeNameLine(row.given, row.surname);
  v.idText = QString::number(row.personId);
  v.birth = PedigreeDateLine(row.birthDate, row.birthPlace);
  v.death = PedigreeDateLine(row.deathDate, row.deathPlace);
  v.boxColour = PedigreeSexColour(row.sex);

  v.picture = BuildPicture(row);

  const FamilyCouple parents = lookups.Family(v.famc);
  // Fills v.fatherFamc, which the next lookup reads, so this line cannot move below it; the
  // mother's side depends on the same order.
  v.father = MakeBox(parents.husbandId, lookups, &v.fatherFamc);
  const FamilyCouple paternal = lookups.Family(v.fatherFamc);
  v.paternalGrandfather = MakeBox(paternal.husbandId, lookups, nullptr);
  v.paternalGrandmother = MakeBox(paternal.wifeId, lookups, nullptr);
  v.mother = MakeBox(parents.wifeId, lookups, &v.motherFamc);
  const FamilyCouple maternal = lookups.Family(v.motherFamc);
  v.maternalGrandfather = MakeBox(maternal.husbandId, lookups, nullptr);
  v.maternalGrandmother = MakeBox(maternal.wifeId, lookups, nullptr);

  v.eventsFilter = PersonEventsFilterText(v.personId);
  v.events = BuildEvents(v, lookups, french, eventsTabShown, &v.spouseNamed);

  // Only an exact "F" looks children up by their mother; any other sex, unknown included, looks
  // them up by the father.
  v.childrenByMother = row.sex == QLatin1String("F");
  const std::vector<PedigreeChildRecord> children = lookups.Children(v.personId, v.childrenByMother);
  for (int i : ChildDisplayOrder(children)) v.childIds.push_back(children[size_t(i)].personId);
  return v;
}

}  // namespace kf
