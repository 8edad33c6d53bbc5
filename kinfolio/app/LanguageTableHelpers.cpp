#include "kinfolio/app/LanguageTableHelpers.h"

#include "platform/forms/FormBuilder.h"

namespace kf {

namespace {

struct FieldTitle {
  const char* fr;
  const char* en;
};
const FieldTitle kPersonFieldTitles[person_fields::Count] = {
    {"Id personne", "Person id"},        {"Prénom", "Given"},
    {"Nom", "Surname"},                  {"Préfixe", "Prefix"},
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

void PersonColumn(LanguageTableBuilder& b, const char* grid, int column, int field, bool prefixBlank) {
  const FieldTitle& t = kPersonFieldTitles[field];
  b.column(grid, column, t.fr, (prefixBlank && field == person_fields::Prefix) ? "Prefix " : t.en);
}

}  // namespace

void PersonColumns(LanguageTableBuilder& b, const char* grid, std::initializer_list<int> fields, bool prefixBlank,
                   int firstColumn) {
  int col = firstColumn;
  for (int f : fields) PersonColumn(b, grid, col++, f, prefixBlank);
}

void AllPersonColumns(LanguageTableBuilder& b, const char* grid, bool prefixBlank) {
  for (int f = 0; f < person_fields::Count; ++f) PersonColumn(b, grid, f, f, prefixBlank);
}

void BookmarkStoreHints(LanguageTableBuilder& b, const char* prefix, int first) {
  MakeSeries(prefix, first, 3,
             [&](int, const char* n) { b.hint(n, "Mémoriser la position actuelle", "Memorize current position"); });
}

}  // namespace kf
