// The quick-entry bases: five tables "Kinqik1" to "Kinqik5" in the program folder, one simplified
// person per row, keyed on Id_perso.
#pragma once
#include <QString>

#include "platform/db/TableFile.h"

namespace kf::kinquick {

// Field positions of a quick-entry row, in table order.
enum QuickEntryField {
  Id_perso, Nom, Prenom, Sexe, Note, Id_pere, Id_mere, Date_naiss, Lieu_naiss, Note_naiss, Date_mar, Lieu_mar,
  Note_mar, Id_epoux, Date_deces, Lieu_deces, Note_deces, Date_inhum, Lieu_inhum, Note_inhum, kQuickEntryFieldCount
};

const db::TableSchema& QuickEntryLayout();
// "Kinqik1" to "Kinqik5"; base numbers outside 1 to 5 give "Kinqik1".
QString QuickEntryTableName(int base);
inline constexpr int kBaseCount = 5;

}  // namespace kf::kinquick
