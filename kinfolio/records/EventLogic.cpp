/*
 * Holds the rules of the events tab as functions that take their data as arguments. Labels,
 * filters and couple order are computed from the arguments alone, while EnsureCoupleFamily and
 * CopyEventToPerson write to the database. For a marriage or divorce, CoupleOf puts the two ids in
 * order and EnsureCoupleFamily takes that couple to find or create its family. For a birth, death
 * or burial, PersonDateFieldsOf names the fields that CopyEventToPerson fills.
 */
#include "kinfolio/records/EventLogic.h"

#include "kinfolio/app/DataModule.h"
#include "kinfolio/app/ProgramState.h"
#include "kinfolio/app/common/EventTypes.h"
#include "kinfolio/app/common/Texts.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace kf {

namespace {

const QString kEvent = QStringLiteral("Event");

}  // namespace

QString EventDisplayLabel(const QString& tag, bool french) { return EventLabel(tag, EventLabelUse::EventDetail, french); }

// Case is changed for the letters a to z only, so accented letters stay as stored. "Roy", "Anne"
// and 12 give "ROY   anne       (Person id = 12)".
QString PersonPickText(const QString& surname, const QString& given, int id, bool french) {
  return TrIn(french, "%1   %2       (Id personne = %3)", "%1   %2       (Person id = %3)", AsciiUpper(surname),
              AsciiLower(given), QString::number(id));
}

QString UnknownSpouseText(bool french) {
  return TrIn(french, "*** Conjoint inconnu ***  (Id personne = 0)", "*** Spouse unknown ***    (Person id = 0)");
}

// In French this differs from UnknownSpouseText by two blanks, so the two must not be compared
// with each other; in English they are equal.
QString UnknownSpouseItem(bool french) {
  return TrIn(french, "*** Conjoint inconnu ***    (Id personne = 0)", "*** Spouse unknown ***    (Person id = 0)");
}

db::Filter EventsOfPersonFilter(int personId) {
  return db::Filter::Equals(QStringLiteral("Person_id"), personId) ||
         db::Filter::Equals(QStringLiteral("Spouse"), personId);
}

// Person 12 gives "Person_id='12' OR Spouse='12'". It must change together with
// EventsOfPersonFilter.
QString EventsOfPersonFilterText(int personId) {
  const QString id = QString::number(personId);
  return QStringLiteral("Person_id='") + id + QStringLiteral("' OR Spouse='") + id + QStringLiteral("'");
}

// The position of a box is its index in the `ticked` array of TickedEventTags, so reordering the
// entries changes what a tick means. An entry removed without lowering kEventTypeBoxCount still
// compiles and leaves a last box with a null caption.
const std::array<EventTypeBox, kEventTypeBoxCount>& EventTypeBoxes() {
  static const std::array<EventTypeBox, kEventTypeBoxCount> boxes = {{
      {"ADOP", {"ADOP"}, false},
      {"BAPM", {"BAPM", "CHR", "CHRA", "BAPL"}, true},
      {"BIRT", {"BIRT"}, false},
      {"BURI", {"BURI"}, false},
      {"CENS", {"CENS"}, false},
      {"CONF", {"CONF", "CONL"}, true},
      {"CREM", {"CREM"}, false},
      {"DEAT", {"DEAT"}, false},
      {"DIV", {"DIV"}, false},
      {"EMIG", {"EMIG"}, false},
      {"EVEN", {"EVEN"}, false},
      {"FCOM", {"FCOM"}, true},
      {"GRAD", {"GRAD"}, false},
      {"IMMI", {"IMMI"}, false},
      {"MARR", {"MARR", "MARB", "MARC", "MARL", "MARS"}, false},
      {"NATU", {"NATU"}, false},
      {"OCCU", {"OCCU"}, false},
      {"RELI", {"RELI"}, true},
      {"RESI", {"RESI"}, false},
      {"TITL", {"TITL"}, false},
      {"ENGA", {"ENGA"}, false},
      {"WILL", {"PROB", "WILL"}, false},
      {"BARM", {"BARM", "BASM"}, true},
      {"BLES", {"BLES"}, true},
      {"ENDL", {"ENDL"}, true},
      {"ORDN", {"ORDN"}, true},
      // Its hint names SLGS too, but only SLGC passes.
      {"SLGC", {"SLGC"}, true},
      {"PROP", {"PROP"}, false},
      {"RETI", {"RETI"}, false},
  }};
  return boxes;
}

QStringList TickedEventTags(const std::array<bool, kEventTypeBoxCount>& ticked) {
  QStringList tags;
  for (int i = 0; i < kEventTypeBoxCount; ++i)
    if (ticked[size_t(i)]) tags += EventTypeBoxes()[size_t(i)].tags;
  return tags;
}

db::Filter EventTypeFilterFor(const QStringList& tags) {
  // A term no row satisfies, so that no ticked box shows nothing whatever the stored tags are.
  db::Filter f = db::Filter::Equals(kEvent, QStringLiteral("zzz")) &&
                 db::Filter::Field(kEvent, db::Compare::NotEqual, QStringLiteral("zzz"));
  // Each tag widens the filter by one alternative; the starting term adds no row, so it can stay
  // in front.
  for (const QString& tag : tags) f = f || db::Filter::Equals(kEvent, tag);
  return f;
}

QString EventTypeFilterText(const QStringList& tags) {
  QString text = QStringLiteral("Event = 'zzz'");
  for (const QString& tag : tags) text += QStringLiteral(" OR Event = '") + tag + u'\'';
  return text;
}

// Owner 12 with sex "F" and spouse 7 gives husband 7, wife 12; owner 7 with any other sex, an
// empty one included, and spouse 12 gives the same couple. Both partners' events thus lead to one
// family. An unknown spouse keeps its id 0.
Couple CoupleOf(int ownerId, const QString& ownerSex, int spouseId) {
  if (ownerSex == QLatin1String("F")) return {spouseId, ownerId};
  return {ownerId, spouseId};
}

// Narrower than the MARR box above: MARB, MARC, MARL and MARS are listed with marriages but are no
// couple events.
bool IsCoupleEventTag(const QString& tag) { return tag == QLatin1String("MARR") || tag == QLatin1String("DIV"); }

bool EnsureCoupleFamily(db::Query& lookup, db::Table& families, const Couple& couple, int& lastFamilyId) {
  lookup.SetSql({QStringLiteral("select * from ") + families.LogicalName(),
                 QStringLiteral("where Husband_id=:param1 and Wife_id=:param2")});
  lookup.ParamByName(QStringLiteral("param1")).SetAsInteger(couple.husband);
  lookup.ParamByName(QStringLiteral("param2")).SetAsInteger(couple.wife);
  lookup.Open();
  // The ids are matched in this order only, so the couple must come from CoupleOf; swapped ids
  // would create a second family.
  if (!lookup.IsEmpty()) return false;
  const int id = lastFamilyId + 1;
  families.Append();
  families.FieldByName(QStringLiteral("Family_id")).SetAsInteger(id);
  families.FieldByName(QStringLiteral("Husband_id")).SetAsInteger(couple.husband);
  families.FieldByName(QStringLiteral("Wife_id")).SetAsInteger(couple.wife);
  families.Post();
  // The counter moves only after the post: with 41 as the last id the new family gets 42, and a
  // post that throws leaves 41 for the next try.
  lastFamilyId = id;
  return true;
}

PersonDateFields PersonDateFieldsOf(const QString& tag) {
  if (tag == QLatin1String("BIRT")) return {QStringLiteral("Birth_date"), QStringLiteral("Birth_place")};
  if (tag == QLatin1String("DEAT")) return {QStringLiteral("Death_date"), QStringLiteral("Death_place")};
  if (tag == QLatin1String("BURI")) return {QStringLiteral("Burial_date"), QStringLiteral("Burial_place")};
  return {};
}

CopyResult CopyEventToPerson(TDM& dm, int ownerId, const QString& tag, const QString& date,
                             const QString& place, CopyValues values) {
  const PersonDateFields fields = PersonDateFieldsOf(tag);
  const bool all = values == CopyValues::All;
  // Under All, two empty values are still copied and clear the person's fields; under NonEmpty
  // they end the call here.
  if (fields.empty() || (!all && date.isEmpty() && place.isEmpty())) return CopyResult::NothingToCopy;
  db::Query& personList = dm.PersonList();
  if (!personList.Active() || ownerId <= 0) return CopyResult::PersonNotFound;
  const QString key = QStringLiteral("Person_id");
  // The current row is remembered by its key, because Locate and the filter changes move it. 0
  // stands for an empty list and means there is no row to go back to.
  const int keep = personList.IsEmpty() ? 0 : personList.FieldByName(key).AsInteger();
  const bool filtered = personList.Filtered();
  bool found = personList.Locate(key, ownerId, false);
  if (!found && filtered) {
    // The owner may be hidden by a fast find: look for it in the whole list.
    personList.SetFiltered(false);
    found = personList.Locate(key, ownerId, false);
  }
  // The filter comes back before the row is looked up, so that the final position is one in the
  // filtered list. Every exit after the first Locate must call this.
  auto restore = [&] {
    if (filtered && !personList.Filtered()) personList.SetFiltered(true);
    if (keep > 0) personList.Locate(key, keep, false);
  };
  if (!found) {
    restore();
    return CopyResult::PersonNotFound;
  }
  try {
    personList.Edit();
    if (all || !date.isEmpty()) personList.FieldByName(fields.date).SetAsString(date);
    if (all || !place.isEmpty()) personList.FieldByName(fields.place).SetAsString(place);
    dm.PostPersonList(EditMode::Modify);
  } catch (...) {
    // restore() moves to another row, so an edit still open is cancelled first and its
    // half-written values are dropped. The exception then goes on to the caller.
    if (personList.State() == db::DataSetState::Edit) personList.Cancel();
    restore();
    throw;
  }
  restore();
  return CopyResult::Copied;
}

}  // namespace kf
