#include "kinquick/QuickEntryTable.h"

namespace kf::kinquick {

const db::TableSchema& QuickEntryLayout() {
  using db::FieldType;
  static const db::TableSchema layout = [] {
    auto A = [](const char* n, int size) { return db::FieldDef{QString::fromLatin1(n), FieldType::Alpha, size}; };
    auto N = [](const char* n) { return db::FieldDef{QString::fromLatin1(n), FieldType::Number, 8}; };
    return db::TableSchema{{N("Id_perso"),    A("Nom", 30),        A("Prenom", 50),     A("Sexe", 1),
                            A("Note", 255),   N("Id_pere"),        N("Id_mere"),        A("Date_naiss", 40),
                            A("Lieu_naiss", 70), A("Note_naiss", 80), A("Date_mar", 40),  A("Lieu_mar", 70),
                            A("Note_mar", 80), N("Id_epoux"),      A("Date_deces", 40), A("Lieu_deces", 70),
                            A("Note_deces", 80), A("Date_inhum", 40), A("Lieu_inhum", 70), A("Note_inhum", 80)},
                           1};
  }();
  return layout;
}

QString QuickEntryTableName(int base) {
  return QStringLiteral("Kinqik%1").arg(base >= 1 && base <= kBaseCount ? base : 1);
}

}  // namespace kf::kinquick
