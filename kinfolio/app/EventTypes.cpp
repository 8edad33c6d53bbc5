/*
 * Keeps the event types in one table and answers questions about tags and labels by searching it.
 * The picker lists take their order from separate tag strings and their words from the table, and
 * EventTagFromLabel turns a picked label back into its tag. Family events and ordinances are
 * tested against tag lists of their own. A new type therefore needs a table row, a place in the
 * picker strings of its group in both languages and, where it applies, an entry in those tests.
 */
#include "kinfolio/app/EventTypes.h"

namespace kf {

namespace {
// The labels hold accented letters and are read as UTF-8; the tags are plain ASCII, so Latin-1 is
// enough for them.
QString U(const char* s) { return QString::fromUtf8(s); }
}  // namespace

const QVector<EventType>& EventTypeTable() {
  // Built once, on the first call, and shared by later callers through a const reference.
  static const QVector<EventType> table = [] {
    struct Row {
      const char* tag;
      bool religious;
      const char* fr;  // picker labels
      const char* en;
      const char* pedigreeFr;  // labels of the pedigree page's events grid
      const char* pedigreeEn;
    };
    // Picker labels must differ between rows, since EventTagFromLabel returns the first match;
    // hence the [BAPM] and [CHR] marks. Pedigree labels may repeat: BAPM and CHR both read
    // "Baptism" there, so such a label can't be turned back into a tag.
    static const Row rows[] = {
        {"ADOP", false, "Adoption", "Adoption",
         "Adoption", "Adoption"},
        {"BAPM", true, "Baptème [BAPM]", "Baptism [BAPM]",
         "Baptème", "Baptism"},
        {"BIRT", false, "Naissance", "Birth",
         "Naissance", "Birth"},
        {"BURI", false, "Inhumation", "Burial",
         "Inhumation", "Burial"},
        {"CENS", false, "Recensement", "Census",
         "Recensement", "Census"},
        {"CONF", true, "Confirmation", "Confirmation",
         "Confirmation", "Confirmation"},
        {"CREM", false, "Crémation", "Cremation",
         "Crémation", "Cremation"},
        {"DEAT", false, "Décés", "Death",
         "Décés", "Death"},
        {"EVEN", false, "Evénement", "Event",
         "Evénement", "Event"},
        {"GRAD", false, "Diplôme", "Graduation",
         "Diplôme", "Graduation"},
        {"NATU", false, "Naturalisation", "Naturalization",
         "Naturalisation", "Naturalization"},
        {"FCOM", true, "Première communion", "First communion",
         "Communion", "Communion"},
        {"OCCU", false, "Profession", "Occupation",
         "Profession", "Occupation"},
        {"RELI", true, "Religion", "Religion",
         "Religion", "Religion"},
        {"RESI", false, "Résidence", "Residence",
         "Résidence", "Residence"},
        {"TITL", false, "Titre", "Title",
         "Titre", "Title"},
        {"EMIG", false, "Emigration", "Emigration",
         "Emigration", "Emigration"},
        {"IMMI", false, "Immigration", "Immigration",
         "Immigration", "Immigration"},
        {"MARR", false, "Mariage", "Marriage",
         "Mariage", "Marriage"},
        {"DIV", false, "Divorce", "Divorce",
         "Divorce", "Divorce"},
        {"ENGA", false, "Fiançailles", "Engagement",
         "Fiançailles", "Engagement"},
        {"MARB", false, "Mariage : Bancs", "Marriage bann",
         "Bancs mariage", "Marriage bann"},
        {"MARC", false, "Mariage : Contrat", "Marriage contract",
         "Contrat mariage", "Marriage contract"},
        {"MARL", false, "Mariage : Licence", "Marriage licence",
         "Licence mariage", "Marriage licence"},
        {"MARS", false, "Mariage : Accord", "Marriage settlement",
         "Accord mariage", "Marriage settlement"},
        {"PROB", false, "Testament : Validation", "Probate",
         "Testament validé", "Probate"},
        {"PROP", false, "Acquisition", "Property",
         "Acquisition", "Property"},
        {"RETI", false, "Retraite", "Retirement",
         "Retraite", "Retirement"},
        {"WILL", false, "Testament", "Will",
         "Testament", "Will"},
        {"CHR", true, "Baptème [CHR]", "Baptism [CHR]",
         "Baptème", "Baptism"},
        {"CHRA", true, "Baptème [CHR] : Adulte", "Baptism [CHR] : Adult",
         "Baptème adulte", "Baptism adult"},
        {"BAPL", true, "Baptème (LDS)", "Baptism (LDS)",
         "Baptème LDS", "Baptism (LDS)"},
        {"BARM", true, "Bar Mitzvah", "Bar Mitzvah",
         "Bar Mitzvah", "Bar Mitzvah"},
        {"BASM", true, "Bas Mitzvah", "Bas Mitzvah",
         "Bas Mitzvah", "Bas Mitzvah"},
        {"BLES", true, "Bénédiction", "Blessing",
         "Bénédiction", "Blessing"},
        {"CONL", true, "Confirmation (LDS)", "Confirmation (LDS)",
         "Confirmation (LDS)", "Confirmation (LDS)"},
        {"ENDL", true, "Endowment (LDS)", "Endowment (LDS)",
         "Endowment (LDS)", "Endowment (LDS)"},
        {"ORDN", true, "Ordination", "Ordination",
         "Ordination", "Ordination"},
        {"SLGC", true, "Sealing (LDS) : Enfant", "Sealing (LDS) : Child",
         "Sealing enfant", "Sealing child"},
        {"SLGS", true, "Sealing (LDS) : Epoux", "Sealing (LDS) : Spouse",
         "Sealing époux", "Sealing spouse"},
    };
    QVector<EventType> t;
    // The values are matched to EventType's members by position, so the two must keep the same
    // order.
    for (const Row& r : rows) t.push_back({QString::fromLatin1(r.tag), r.religious, U(r.fr), U(r.en), U(r.pedigreeFr), U(r.pedigreeEn)});
    return t;
  }();
  return table;
}

QStringList EventTypeListItems(EventTypeList list) {
  // The stored order of each picker list, by tag.
  static const char* const kEnglishCivil =
      "ADOP BIRT BURI CENS CREM DEAT DIV EMIG ENGA EVEN GRAD IMMI MARR MARB MARC MARL MARS NATU OCCU PROB PROP "
      "RESI RETI TITL WILL";
  // The civil lists follow the alphabet of their labels, so each language needs its own order:
  // PROP comes first in French as "Acquisition" but 21st in English as "Property".
  static const char* const kFrenchCivil =
      "PROP ADOP CREM DEAT GRAD DIV EMIG EVEN ENGA IMMI BURI MARR MARS MARB MARC MARL BIRT NATU OCCU CENS RESI "
      "RETI WILL PROB TITL";
  static const char* const kEnglishReligious = "BAPM CHR CHRA BAPL BARM BASM BLES CONF CONL ENDL FCOM ORDN RELI SLGC SLGS";
  // Differs from the English order only in ORDN and FCOM, because "Ordination" comes before
  // "Première communion" but after "First communion".
  static const char* const kFrenchReligious = "BAPM CHR CHRA BAPL BARM BASM BLES CONF CONL ENDL ORDN FCOM RELI SLGC SLGS";
  // A value outside the enumeration leaves this null. The split then yields one empty tag, which
  // matches no row, and the list comes back empty.
  const char* order = nullptr;
  bool french = false;
  switch (list) {
    case EventTypeList::EnglishCivil: order = kEnglishCivil; break;
    case EventTypeList::FrenchCivil: order = kFrenchCivil; french = true; break;
    case EventTypeList::EnglishReligious: order = kEnglishReligious; break;
    case EventTypeList::FrenchReligious: order = kFrenchReligious; french = true; break;
  }
  QStringList items;
  // The outer loop runs over the order string, so the items keep its order and not the table's. A
  // tag without a table row is skipped silently, and the religious flag isn't consulted.
  for (const QString& tag : QString::fromLatin1(order).split(QLatin1Char(' '))) {
    for (const EventType& t : EventTypeTable())
      if (t.tag == tag) items << (french ? t.french : t.english);
  }
  return items;
}

// The wording can differ from the picker's: FCOM gives "Communion" here and "First communion"
// there.
QString PedigreeEventLabel(const QString& tag, bool french) {
  for (const EventType& t : EventTypeTable())
    if (t.tag == tag) return french ? t.pedigreeFrench : t.pedigreeEnglish;
  return {};
}

bool IsFamilyEventTag(QStringView tag) {
  static const QStringList family = {"MARR", "DIV", "ENGA", "MARB", "MARC", "MARL", "MARS", "SLGS"};
  // The prefix test accepts DIVF, which has no row in the table, so a true result doesn't imply
  // that IsEventTag is true as well.
  return tag.startsWith(u"DIV") || family.contains(tag);
}

// Overlaps with the family events in one tag: SLGS, the spouses' sealing, passes both tests, while
// SLGC, the child's, passes only this one.
bool IsOrdinanceTag(QStringView tag) {
  return tag == u"BAPL" || tag == u"CONL" || tag == u"ENDL" || tag == u"SLGC" || tag == u"SLGS";
}

bool IsEventTag(QStringView tag) {
  for (const EventType& t : EventTypeTable())
    if (t.tag == tag) return true;
  return false;
}

// Only picker labels are compared. "Première communion" and "First communion" both give FCOM, but
// the pedigree grid's "Communion" gives an empty tag.
QString EventTagFromLabel(const QString& label) {
  if (label.isEmpty()) return QString();
  for (const EventType& t : EventTypeTable())
    if (label == t.french || label == t.english) return t.tag;
  return QString();
}

}  // namespace kf
