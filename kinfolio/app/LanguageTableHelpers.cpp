/*
 * Adds ready-made groups of rows to a language table through the caller's builder. The builder
 * files rows under the window selected last, so the caller must select the window first.
 */
#include "kinfolio/app/LanguageTableHelpers.h"

#include "platform/forms/FormBuilder.h"

namespace kf {

namespace {

struct FieldTitle {
  const char* fr;
  const char* en;
};
// In the persons table's order (PersonField).
const FieldTitle kPersonFieldTitles[kPersonFieldCount] = {
    {"Id personne", "Person id"},        {"Nom", "Surname"},
    {"Prénom", "Given"},                 {"Préfixe", "Prefix"},
    {"Suffixe", "Suffix"},               {"Surnom", "Nickname"},
    {"Sexe", "Sex"},                     {"Date naissance", "Birth date"},
    {"Lieu naissance", "Birth place"},   {"Date décès", "Death date"},
    {"Lieu décès", "Death place"},       {"Date inhumation", "Burial date"},
    {"Lieu inhumation", "Burial place"}, {"Afn", "Afn"},
    {"Ssn", "Ssn"},                      {"Reference", "Reference"},
    {"Famille", "Family"},               {"Date modification", "Change date"},
    {"Description", "Description"},      {"Residence", "Residence"},
    {"Date residence", "Residence date"}, {"Lieu residence", "Residence place"},
    {"Note", "Note"},                    {"Source", "Source"},
    {"Type objet", "Form object"},       {"Photo d'identité", "Identity picture"},
    {"Libellé photo", "Caption picture"}, {"Id père", "Father id"},
    {"Id mère", "Mother id"},
};

}  // namespace

void PersonColumns(LanguageTableBuilder& b, const char* grid, PersonColumnList columns, bool prefixBlank,
                   int firstColumn) {
  int col = firstColumn;
  for (const PersonGridColumn& c : columns) {
    // The enum value is the index, so PersonField and the title table must keep the same order, or
    // titles move to the wrong columns.
    const FieldTitle& t = kPersonFieldTitles[int(c.field)];
    // With firstColumn 1 the first field of the list titles column 1, the second column 2.
    b.column(grid, col++, t.fr, (prefixBlank && c.field == PersonField::Prefix) ? "Prefix " : t.en);
  }
}

void BookmarkStoreHints(LanguageTableBuilder& b, const char* prefix, int first) {
  // With prefix "BitBtn" and first 79 the three hints go to BitBtn79, BitBtn80 and BitBtn81.
  MakeSeries(prefix, first, 3,
             [&](int, const char* n) { b.hint(n, "Mémoriser la position actuelle", "Memorize current position"); });
}

}  // namespace kf
