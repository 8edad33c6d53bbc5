/*
 * Builds a GEDCOM text in one byte buffer: header, persons, families, sources, repositories,
 * trailer. Nothing is random: each name, date, place and link is computed from the record's
 * number, so the same count gives the same bytes. The person and family loops write the two ends
 * of the family links separately, so their numbering formulas must change together.
 */
#include "bench/support/GedcomGenerator.h"

namespace kf::bench {
namespace {

const char* const kGiven[] = {"Jean", "Marie", "Pierre", "Élise", "Louis", "Anne", "Émile", "Jeanne"};
const char* const kSurnames[] = {"Dupont", "Lefèvre", "Martin", "Bernard", "Moreau", "Laurent", "Girard"};
const char* const kPlaces[] = {"Lyon, Rhône, France", "Saint-Étienne, Loire, France", "Paris, France",
                               "Besançon, Doubs, France"};
const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

QByteArray Num(int n) { return QByteArray::number(n); }

}  // namespace

QByteArray GenerateGedcom(int persons) {
  // At least one of each, which also keeps the modulos below from dividing by zero; 250 persons
  // give 2 sources and 1 repository.
  const int sources = qMax(1, persons / 100), repositories = qMax(1, persons / 1000);
  QByteArray out;
  // Widened before multiplying, as an int product would overflow beyond about 5.1 million persons.
  out.reserve(qsizetype(persons) * 420);
  out += "0 HEAD\n1 SOUR Generator\n1 GEDC\n2 VERS 5.5\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";
  // Persons 4b+1 and 4b+2 are the couple of family b+1; 4b+3 and 4b+4 are children of family b.
  for (int p = 1; p <= persons; ++p) {
    const int block = (p - 1) / 4, role = (p - 1) % 4;
    const bool male = role == 0 || role == 2;
    const int year = 1700 + block % 300;
    out += "0 @I" + Num(p) + "@ INDI\n";
    out += QByteArray("1 NAME ") + kGiven[(p * 7) % 8] + " /" + kSurnames[(block * 3) % 7] + "/\n";
    out += male ? "1 SEX M\n" : "1 SEX F\n";
    // Days stay within 1 to 28, valid in any month.
    out += "1 BIRT\n2 DATE " + Num(1 + p % 28) + ' ' + kMonths[p % 12] + ' ' + Num(year) + "\n";
    out += QByteArray("2 PLAC ") + kPlaces[p % 4] + "\n";
    if (p % 2 == 0) out += "1 DEAT\n2 DATE ABT " + Num(year + 60) + "\n2 PLAC " + kPlaces[(p + 1) % 4] + "\n";
    out += "1 OCCU " + QByteArray(male ? "Laboureur" : "Couturière") + "\n";
    out += "1 NOTE Note of person " + Num(p) + ", written on several lines so that the\n";
    // The second space after CONC belongs to the text; without it the joined words would run
    // together.
    out += "2 CONC  continuation lines are joined again by the reader.\n2 CONT Second line of the note.\n";
    out += "1 SOUR @S" + Num(1 + p % sources) + "@\n";
    if (role < 2) out += "1 FAMS @F" + Num(block + 1) + "@\n";
    if (role >= 2 && block > 0) out += "1 FAMC @F" + Num(block) + "@\n";
  }
  // A family is written only if its wife's number exists: 10 persons make 3 families.
  for (int f = 1; 4 * (f - 1) + 2 <= persons; ++f) {
    const int h = 4 * (f - 1) + 1;
    out += "0 @F" + Num(f) + "@ FAM\n1 HUSB @I" + Num(h) + "@\n1 WIFE @I" + Num(h + 1) + "@\n";
    // Family 1 gets persons 7 and 8, whose block is 1; children numbered past the last person are
    // left out.
    for (int c = 4 * f + 3; c <= 4 * f + 4 && c <= persons; ++c) out += "1 CHIL @I" + Num(c) + "@\n";
    out += "1 MARR\n2 DATE " + Num(1 + f % 28) + ' ' + kMonths[f % 12] + ' ' + Num(1720 + f % 300) + "\n";
    out += QByteArray("2 PLAC ") + kPlaces[f % 4] + "\n";
  }
  for (int s = 1; s <= sources; ++s) {
    out += "0 @S" + Num(s) + "@ SOUR\n1 TITL Registre paroissial " + Num(s) + "\n1 AUTH Curé de la paroisse\n";
    out += "1 REPO @R" + Num(1 + s % repositories) + "@\n1 NOTE Source note " + Num(s) + "\n";
  }
  for (int r = 1; r <= repositories; ++r)
    out += "0 @R" + Num(r) + "@ REPO\n1 NAME Archives départementales " + Num(r) + "\n1 ADDR 1 rue Haute\n";
  out += "0 TRLR\n";
  return out;
}

}  // namespace kf::bench
