/*
 * Builds one table of event types on first use and answers lookups from it by linear scan. Each
 * row joins a tag from kEventTags, matched by position, to its labels for four places of display.
 * The picker lists go from tag to picker label in an order kept apart from the table, and
 * EventTagFromLabel goes back from a picked label to the tag, so the picker labels must stay
 * distinct between types. The tag tests at the end compare text alone and never build the table.
 */
#include "kinfolio/app/common/EventTypes.h"

namespace kf {

namespace {
// The labels hold accented letters stored as UTF-8 bytes, so they are decoded as such; read as
// Latin-1, the "é" of "Résidence" would come out as two characters.
QString U(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// The lambda runs once, at the first call, and C++ makes other threads wait for it to finish.
// Every caller then gets a reference to the same constant table, which is why the references
// handed out by Label stay good after a lookup returns.
const QVector<EventType>& EventTypeTable() {
  static const QVector<EventType> table = [] {
    struct Pair {
      const char* fr;
      const char* en;
    };
    // Raw literals only, without a tag: a row gets its tag from its position, and the comment at
    // its end is for the reader alone. A new type needs its tag and its row inserted at the same
    // index.
    struct Row {
      bool religious;
      Pair picker, pedigree, detail, report;
    };
    // In the order of kEventTags: picker, pedigree grid, detail panel, events list report.
    static const Row rows[] = {
        {false, {"Adoption", "Adoption"}, {"Adoption", "Adoption"}, {"Adoption", "Adoption"}, {"Adoption", "Adoption"}},  // ADOP
        {true, {"Baptème [BAPM]", "Baptism [BAPM]"}, {"Baptème", "Baptism"}, {"Baptème", "Baptism"}, {"Baptème", "Baptism"}},  // BAPM
        {false, {"Naissance", "Birth"}, {"Naissance", "Birth"}, {"Naissance", "Birth"}, {"Naissance", "Birth"}},  // BIRT
        {false, {"Inhumation", "Burial"}, {"Inhumation", "Burial"}, {"Inhumation", "Burial"}, {"Inhumation", "Burial"}},  // BURI
        {false, {"Recensement", "Census"}, {"Recensement", "Census"}, {"Recensement", "Census"}, {"Recensement", "Census"}},  // CENS
        {true, {"Confirmation", "Confirmation"}, {"Confirmation", "Confirmation"}, {"Confirmation", "Confirmation"}, {"Confirmation", "Confirmation"}},  // CONF
        {false, {"Crémation", "Cremation"}, {"Crémation", "Cremation"}, {"Crémation", "Cremation"}, {"Crémation", "Cremation"}},  // CREM
        {false, {"Décés", "Death"}, {"Décés", "Death"}, {"Décés", "Death"}, {"Décés", "Death"}},  // DEAT
        {false, {"Evénement", "Event"}, {"Evénement", "Event"}, {"Evénement", "Event"}, {"Evénement", "Event"}},  // EVEN
        {false, {"Diplôme", "Graduation"}, {"Diplôme", "Graduation"}, {"Diplôme", "Graduation"}, {"Diplôme", "Graduation"}},  // GRAD
        {false, {"Naturalisation", "Naturalization"}, {"Naturalisation", "Naturalization"}, {"Naturalisation", "Naturalization"}, {"Naturalisation", "Naturalization"}},  // NATU
        {true, {"Première communion", "First communion"}, {"Communion", "Communion"}, {"Communion", "Communion"}, {"Première communion", "First communion"}},  // FCOM
        {false, {"Profession", "Occupation"}, {"Profession", "Occupation"}, {"Profession", "Occupation"}, {"Profession", "Occupation"}},  // OCCU
        {true, {"Religion", "Religion"}, {"Religion", "Religion"}, {"Religion", "Religion"}, {"Religion", "Religion"}},  // RELI
        {false, {"Résidence", "Residence"}, {"Résidence", "Residence"}, {"Résidence", "Residence"}, {"Résidence", "Residence"}},  // RESI
        {false, {"Titre", "Title"}, {"Titre", "Title"}, {"Titre", "Title"}, {"Titre", "Title"}},  // TITL
        {false, {"Emigration", "Emigration"}, {"Emigration", "Emigration"}, {"Emigration", "Emigration"}, {"Emigration", "Emigration"}},  // EMIG
        {false, {"Immigration", "Immigration"}, {"Immigration", "Immigration"}, {"Immigration", "Immigration"}, {"Immigration", "Immigration"}},  // IMMI
        {false, {"Mariage", "Marriage"}, {"Mariage", "Marriage"}, {"Mariage", "Marriage"}, {"Mariage", "Marriage"}},  // MARR
        {false, {"Divorce", "Divorce"}, {"Divorce", "Divorce"}, {"Divorce", "Divorce"}, {"Divorce", "Divorce"}},  // DIV
        {false, {"Fiançailles", "Engagement"}, {"Fiançailles", "Engagement"}, {"Fiançailles", "Engagement"}, {"Fiançailles", "Engagement"}},  // ENGA
        {false, {"Mariage : Bancs", "Marriage bann"}, {"Bancs mariage", "Marriage bann"}, {"Mariage bancs", "Marriage bann"}, {"Mariage Bancs", "Marriage bann"}},  // MARB
        {false, {"Mariage : Contrat", "Marriage contract"}, {"Contrat mariage", "Marriage contract"}, {"Mariage contrat", "Marriage contract"}, {"Mariage Contrat", "Marriage contract"}},  // MARC
        {false, {"Mariage : Licence", "Marriage licence"}, {"Licence mariage", "Marriage licence"}, {"Mariage licence", "Marriage licence"}, {"Mariage Licence", "Marriage licence"}},  // MARL
        {false, {"Mariage : Accord", "Marriage settlement"}, {"Accord mariage", "Marriage settlement"}, {"Mariage accord", "Marriage settlement"}, {"Mariage Accord", "Marriage settlement"}},  // MARS
        {false, {"Testament : Validation", "Probate"}, {"Testament validé", "Probate"}, {"Testament validation", "Probate"}, {"Testament Validation", "Probate"}},  // PROB
        {false, {"Acquisition", "Property"}, {"Acquisition", "Property"}, {"Acquisition", "Property"}, {"Acquisition", "Property"}},  // PROP
        {false, {"Retraite", "Retirement"}, {"Retraite", "Retirement"}, {"Retraite", "Retirement"}, {"Retraite", "Retirement"}},  // RETI
        {false, {"Testament", "Will"}, {"Testament", "Will"}, {"Testament", "Will"}, {"Testament", "Will"}},  // WILL
        {true, {"Baptème [CHR]", "Baptism [CHR]"}, {"Baptème", "Baptism"}, {"Baptème", "Baptism"}, {"Baptème", "Baptism"}},  // CHR
        {true, {"Baptème [CHR] : Adulte", "Baptism [CHR] : Adult"}, {"Baptème adulte", "Baptism adult"}, {"Baptème adulte", "Baptism adult"}, {"Baptème Adulte", "Baptism Adult"}},  // CHRA
        {true, {"Baptème (LDS)", "Baptism (LDS)"}, {"Baptème LDS", "Baptism (LDS)"}, {"Baptème (LDS)", "Baptism (LDS)"}, {"Baptème (LDS)", "Baptism (LDS)"}},  // BAPL
        {true, {"Bar Mitzvah", "Bar Mitzvah"}, {"Bar Mitzvah", "Bar Mitzvah"}, {"Bar Mitzvah", "Bar Mitzvah"}, {"Bar Mitzvah", "Bar Mitzvah"}},  // BARM
        {true, {"Bas Mitzvah", "Bas Mitzvah"}, {"Bas Mitzvah", "Bas Mitzvah"}, {"Bas Mitzvah", "Bas Mitzvah"}, {"Bas Mitzvah", "Bas Mitzvah"}},  // BASM
        {true, {"Bénédiction", "Blessing"}, {"Bénédiction", "Blessing"}, {"Bénédiction", "Blessing"}, {"Bénédiction", "Blessing"}},  // BLES
        {true, {"Confirmation (LDS)", "Confirmation (LDS)"}, {"Confirmation (LDS)", "Confirmation (LDS)"}, {"Confirmation (LDS)", "Confirmation (LDS)"}, {"Confirmation (LDS)", "Confirmation (LDS)"}},  // CONL
        {true, {"Endowment (LDS)", "Endowment (LDS)"}, {"Endowment (LDS)", "Endowment (LDS)"}, {"Endowment (LDS)", "Endowment (LDS)"}, {"Endowment (LDS)", "Endowment (LDS)"}},  // ENDL
        {true, {"Ordination", "Ordination"}, {"Ordination", "Ordination"}, {"Ordination", "Ordination"}, {"Ordination", "Ordination"}},  // ORDN
        {true, {"Sealing (LDS) : Enfant", "Sealing (LDS) : Child"}, {"Sealing enfant", "Sealing child"}, {"Sealing enfant", "Sealing child"}, {"Sealing Enfant", "Sealing Child"}},  // SLGC
        {true, {"Sealing (LDS) : Epoux", "Sealing (LDS) : Spouse"}, {"Sealing époux", "Sealing spouse"}, {"Sealing époux", "Sealing spouse"}, {"Sealing Epoux", "Sealing Spouse"}},  // SLGS
    };
    // Compares the counts, not the order: a missing row stops the build, but two swapped rows
    // would compile and give each tag the other's labels.
    static_assert(std::size(rows) == kEventTags.size());
    QVector<EventType> t;
    for (size_t i = 0; i < kEventTags.size(); ++i) {
      const Row& r = rows[i];
      // Filled by position, in the order EventType declares its fields. Nearly all of them are
      // strings, so a swapped pair would still compile and show one place's wording in another.
      t.push_back({kEventTags[i].toString(), r.religious, U(r.picker.fr), U(r.picker.en), U(r.pedigree.fr),
                   U(r.pedigree.en), {U(r.detail.fr), U(r.detail.en)}, {U(r.report.fr), U(r.report.en)}});
    }
    return t;
  }();
  return table;
}

QStringList EventTypeListItems(EventTypeList list) {
  // The stored order of each picker list, by tag.
  static const char* const kEnglishCivil =
      "ADOP BIRT BURI CENS CREM DEAT DIV EMIG ENGA EVEN GRAD IMMI MARR MARB MARC MARL MARS NATU OCCU PROB PROP "
      "RESI RETI TITL WILL";
  // Follows the French picker labels, so PROP comes first as "Acquisition" and BIRT sits late as
  // "Naissance". The blank that ends the first literal matters: the two literals are joined, and
  // without it "RESIRETI" would match no tag and both entries would vanish.
  static const char* const kFrenchCivil =
      "PROP ADOP CREM DEAT GRAD DIV EMIG EVEN ENGA IMMI BURI MARR MARS MARB MARC MARL BIRT NATU OCCU CENS RESI "
      "RETI WILL PROB TITL";
  static const char* const kEnglishReligious = "BAPM CHR CHRA BAPL BARM BASM BLES CONF CONL ENDL FCOM ORDN RELI SLGC SLGS";
  // Differs from the English order in one place: ORDN comes before FCOM, since "Ordination" sorts
  // before "Première communion" while "First communion" sorts before "Ordination".
  static const char* const kFrenchReligious = "BAPM CHR CHRA BAPL BARM BASM BLES CONF CONL ENDL ORDN FCOM RELI SLGC SLGS";
  const char* order = nullptr;
  bool french = false;
  // Membership comes from these strings, not from the religious flag of the table. Moving a type
  // to the other group therefore means changing its flag and all four strings.
  switch (list) {
    case EventTypeList::EnglishCivil: order = kEnglishCivil; break;
    case EventTypeList::FrenchCivil: order = kFrenchCivil; french = true; break;
    case EventTypeList::EnglishReligious: order = kEnglishReligious; break;
    case EventTypeList::FrenchReligious: order = kFrenchReligious; french = true; break;
  }
  QStringList items;
  // Walking the order string outside and the table inside keeps the picker's order rather than the
  // table's. A tag that the table lacks adds nothing and raises no error, so a misspelt one only
  // makes the list shorter.
  for (const QString& tag : QString::fromLatin1(order).split(QLatin1Char(' '))) {
    for (const EventType& t : EventTypeTable())
      if (t.tag == tag) items << (french ? t.french : t.english);
  }
  return items;
}

// Gives a reference into this EventType, valid only as long as the object itself.
const QString& EventType::Label(EventLabelUse use, bool inFrench) const {
  switch (use) {
    case EventLabelUse::Pedigree: return inFrench ? pedigreeFrench : pedigreeEnglish;
    case EventLabelUse::EventDetail: return inFrench ? detail.french : detail.english;
    case EventLabelUse::EventReport: return inFrench ? report.french : report.english;
    // Leaves the switch for the last return, which so serves both the picker and any value outside
    // the enumeration.
    case EventLabelUse::Picker: break;
  }
  return inFrench ? french : english;
}

// For example, MARB in French gives "Mariage bancs" for EventDetail and "Bancs mariage" for
// Pedigree. DIVF gives an empty text although IsFamilyEventTag accepts it, because it has no row.
QString EventLabel(const QString& tag, EventLabelUse use, bool french) {
  for (const EventType& t : EventTypeTable())
    if (t.tag == tag) return t.Label(use, french);
  return {};
}

QString PedigreeEventLabel(const QString& tag, bool french) { return EventLabel(tag, EventLabelUse::Pedigree, french); }

bool IsFamilyEventTag(QStringView tag) {
  // The prefix test already settles DIV and DIVF, so the loop decides only the other tags of the
  // list. It is case-sensitive, like the comparisons below.
  if (tag.startsWith(u"DIV")) return true;
  for (QStringView t : kFamilyEventTags)
    if (t == tag) return true;
  return false;
}

// Narrower than the religious flag: BAPM is religious but no ordinance. SLGS is also a family
// event, while SLGC is not, so neither test can stand in for the other.
bool IsOrdinanceTag(QStringView tag) {
  return tag == u"BAPL" || tag == u"CONL" || tag == u"ENDL" || tag == u"SLGC" || tag == u"SLGS";
}

bool IsEventTag(QStringView tag) {
  for (QStringView t : kEventTags)
    if (t == tag) return true;
  return false;
}

// Looks at the picker labels alone: "Baptism [CHR]" gives CHR, but the plain "Baptism" of the
// other places, shared by BAPM and CHR, gives an empty tag. If two types had the same picker
// label, the earlier row would win. Changing a label's spelling in the table also changes which
// text is recognised here.
QString EventTagFromLabel(const QString& label) {
  if (label.isEmpty()) return QString();
  for (const EventType& t : EventTypeTable())
    if (label == t.french || label == t.english) return t.tag;
  return QString();
}

}  // namespace kf
