/*
 * Turns an event tag into the text shown for it, by scanning a constant table from the top and
 * decoding the French or English column of the first row that matches. Nothing is cached or
 * changed between calls, so calls may come in any order.
 */
#include "kinfolio/persons/PedigreeEventLabels.h"

namespace kf {

namespace {

struct EventLabel {
  const char* tag;
  const char* french;  // UTF-8 source text
  const char* english;
};

// Tags are unique here, so row order does not affect the result; if a tag were repeated, its later
// row would never be reached. Labels are not unique: BAPM and CHR both give "Baptism", so a label
// cannot be turned back into its tag.
constexpr EventLabel kLabels[] = {
    {"ADOP", "Adoption", "Adoption"},
    {"BAPM", "Baptème", "Baptism"},
    {"BIRT", "Naissance", "Birth"},
    {"BURI", "Inhumation", "Burial"},
    {"CENS", "Recensement", "Census"},
    {"CONF", "Confirmation", "Confirmation"},
    {"CREM", "Crémation", "Cremation"},
    {"DEAT", "Décés", "Death"},
    {"EVEN", "Evénement", "Event"},
    {"GRAD", "Diplôme", "Graduation"},
    {"NATU", "Naturalisation", "Naturalization"},
    {"FCOM", "Communion", "Communion"},
    {"OCCU", "Profession", "Occupation"},
    {"RELI", "Religion", "Religion"},
    {"RESI", "Résidence", "Residence"},
    {"TITL", "Titre", "Title"},
    {"EMIG", "Emigration", "Emigration"},
    {"IMMI", "Immigration", "Immigration"},
    {"MARR", "Mariage", "Marriage"},
    {"DIV", "Divorce", "Divorce"},
    {"ENGA", "Fiançailles", "Engagement"},
    {"MARB", "Bancs mariage", "Marriage bann"},
    {"MARC", "Contrat mariage", "Marriage contract"},
    {"MARL", "Licence mariage", "Marriage licence"},
    {"MARS", "Accord mariage", "Marriage settlement"},
    {"PROB", "Testament validé", "Probate"},
    {"PROP", "Acquisition", "Property"},
    {"RETI", "Retraite", "Retirement"},
    {"WILL", "Testament", "Will"},
    {"CHR", "Baptème", "Baptism"},
    {"CHRA", "Baptème adulte", "Baptism adult"},
    {"BAPL", "Baptème LDS", "Baptism (LDS)"},
    {"BARM", "Bar Mitzvah", "Bar Mitzvah"},
    {"BASM", "Bas Mitzvah", "Bas Mitzvah"},
    {"BLES", "Bénédiction", "Blessing"},
    {"CONL", "Confirmation (LDS)", "Confirmation (LDS)"},
    {"ENDL", "Endowment (LDS)", "Endowment (LDS)"},
    {"ORDN", "Ordination", "Ordination"},
    {"SLGC", "Sealing enfant", "Sealing child"},
    {"SLGS", "Sealing époux", "Sealing spouse"},
};

}  // namespace

QString PedigreeEventLabel(const QString& tag, bool french) {
  // The whole tag must match, so "CHRA" passes over the "CHR" row and gives "Baptism adult".
  for (const EventLabel& l : kLabels)
    if (tag == QLatin1String(l.tag)) return QString::fromUtf8(french ? l.french : l.english);
  // An empty tag also ends here.
  return {};
}

}  // namespace kf
