#include "kinfolio/app/EventTypes.h"

namespace kf {

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
}  // namespace

const QVector<EventType>& EventTypeTable() {
  static const QVector<EventType> table = [] {
    struct Row {
      const char* tag;
      bool religious;
      const char* fr;
      const char* en;
    };
    static const Row rows[] = {
        {"ADOP", false, "Adoption", "Adoption"},
        {"BAPM", true, "Baptème [BAPM]", "Baptism [BAPM]"},
        {"BIRT", false, "Naissance", "Birth"},
        {"BURI", false, "Inhumation", "Burial"},
        {"CENS", false, "Recensement", "Census"},
        {"CONF", true, "Confirmation", "Confirmation"},
        {"CREM", false, "Crémation", "Cremation"},
        {"DEAT", false, "Décés", "Death"},
        {"EVEN", false, "Evénement", "Event"},
        {"GRAD", false, "Diplôme", "Graduation"},
        {"NATU", false, "Naturalisation", "Naturalization"},
        {"FCOM", true, "Première communion", "First communion"},
        {"OCCU", false, "Profession", "Occupation"},
        {"RELI", true, "Religion", "Religion"},
        {"RESI", false, "Résidence", "Residence"},
        {"TITL", false, "Titre", "Title"},
        {"EMIG", false, "Emigration", "Emigration"},
        {"IMMI", false, "Immigration", "Immigration"},
        {"MARR", false, "Mariage", "Marriage"},
        {"DIV", false, "Divorce", "Divorce"},
        {"ENGA", false, "Fiançailles", "Engagement"},
        {"MARB", false, "Mariage : Bancs", "Marriage bann"},
        {"MARC", false, "Mariage : Contrat", "Marriage contract"},
        {"MARL", false, "Mariage : Licence", "Marriage licence"},
        {"MARS", false, "Mariage : Accord", "Marriage settlement"},
        {"PROB", false, "Testament : Validation", "Probate"},
        {"PROP", false, "Acquisition", "Property"},
        {"RETI", false, "Retraite", "Retirement"},
        {"WILL", false, "Testament", "Will"},
        {"CHR", true, "Baptème [CHR]", "Baptism [CHR]"},
        {"CHRA", true, "Baptème [CHR] : Adulte", "Baptism [CHR] : Adult"},
        {"BAPL", true, "Baptème (LDS)", "Baptism (LDS)"},
        {"BARM", true, "Bar Mitzvah", "Bar Mitzvah"},
        {"BASM", true, "Bas Mitzvah", "Bas Mitzvah"},
        {"BLES", true, "Bénédiction", "Blessing"},
        {"CONL", true, "Confirmation (LDS)", "Confirmation (LDS)"},
        {"ENDL", true, "Endowment (LDS)", "Endowment (LDS)"},
        {"ORDN", true, "Ordination", "Ordination"},
        {"SLGC", true, "Sealing (LDS) : Enfant", "Sealing (LDS) : Child"},
        {"SLGS", true, "Sealing (LDS) : Epoux", "Sealing (LDS) : Spouse"},
    };
    QVector<EventType> t;
    for (const Row& r : rows) t.push_back({QString::fromLatin1(r.tag), r.religious, U(r.fr), U(r.en)});
    return t;
  }();
  return table;
}

QStringList EventTypeListItems(EventTypeList list) {
  // The stored order of each picker list, by tag.
  static const char* const kEnglishCivil =
      "ADOP BIRT BURI CENS CREM DEAT DIV EMIG ENGA EVEN GRAD IMMI MARR MARB MARC MARL MARS NATU OCCU PROB PROP "
      "RESI RETI TITL WILL";
  static const char* const kFrenchCivil =
      "PROP ADOP CREM DEAT GRAD DIV EMIG EVEN ENGA IMMI BURI MARR MARS MARB MARC MARL BIRT NATU OCCU CENS RESI "
      "RETI WILL PROB TITL";
  static const char* const kEnglishReligious = "BAPM CHR CHRA BAPL BARM BASM BLES CONF CONL ENDL FCOM ORDN RELI SLGC SLGS";
  static const char* const kFrenchReligious = "BAPM CHR CHRA BAPL BARM BASM BLES CONF CONL ENDL ORDN FCOM RELI SLGC SLGS";
  const char* order = nullptr;
  bool french = false;
  switch (list) {
    case EventTypeList::EnglishCivil: order = kEnglishCivil; break;
    case EventTypeList::FrenchCivil: order = kFrenchCivil; french = true; break;
    case EventTypeList::EnglishReligious: order = kEnglishReligious; break;
    case EventTypeList::FrenchReligious: order = kFrenchReligious; french = true; break;
  }
  QStringList items;
  for (const QString& tag : QString::fromLatin1(order).split(QLatin1Char(' '))) {
    for (const EventType& t : EventTypeTable())
      if (t.tag == tag) items << (french ? t.french : t.english);
  }
  return items;
}

QString EventTagFromLabel(const QString& label) {
  if (label.isEmpty()) return QString();
  for (const EventType& t : EventTypeTable())
    if (label == t.french || label == t.english) return t.tag;
  return QString();
}

}  // namespace kf
