/*
 * Turns the window's French and English texts into one table of rows, made once and shared by its
 * callers. MakeRows runs the grid titles, panel captions and hints through a LanguageTableBuilder
 * that fills the vector. The navigator hints stay outside that table: NavigatorHints picks one
 * language's list at each call.
 */
#include "kinquick/KinquickWindowTexts.h"

namespace kf::kinquick {
namespace {

// The position is the key: entry i titles grid column i and also captions Label(i + 1), so entry
// 5, "Id Père", serves column 5 and Label6. Moving an entry moves both.
const char* const kFieldTitles[20][2] = {
    {"Id", "Id"},
    {"Nom", "Surname"},
    {"Prénom", "Given"},
    {"Sexe", "Sex"},
    {"Note", "Note"},
    {"Id Père", "Father Id"},
    {"Id Mère", "Mother Id"},
    {"Date naissance", "Birth date"},
    {"Lieu naissance", "Birth place"},
    {"Note naissance", "Birth note"},
    {"Date mariage", "Marriage date"},
    {"Lieu mariage", "Marriage place"},
    {"Note mariage", "Marriage note"},
    {"Id epoux", "Spouse Id"},
    {"Date décés", "Death date"},
    {"Lieu décés", "Death place"},
    {"Note décés", "Death note"},
    {"Date inhumation", "Burial date"},
    {"Lieu inhumation", "Burial place"},
    {"Note inhumation", "Burial note"},
};

QVector<LanguageTextRow> MakeRows() {
  QVector<LanguageTextRow> rows;
  LanguageTableBuilder b(rows);
  b.window("TForm1");
  for (int i = 0; i < 20; ++i) {
    b.column("DBGrid1", i, kFieldTitles[i][0], kFieldTitles[i][1]);
    // The named array keeps the bytes alive while constData() is in use by the call below.
    const QByteArray label = "Label" + QByteArray::number(i + 1);
    b.caption(label.constData(), kFieldTitles[i][0], kFieldTitles[i][1]);
  }
  b.caption("Label22", "Enregistrements", "Records");
  b.hint("BitBtn1", "Convertir la base de données actuelle \nen base de données Kinfolio",
         "Convert current database to a Kinfolio database");
  // Button numbers run one ahead of base numbers: BitBtn2 is base 1, BitBtn6 base 5.
  b.hint("BitBtn2", "Selectionner la base 1", "Select database 1");
  b.hint("BitBtn3", "Selectionner la base 2", "Select database 2");
  b.hint("BitBtn4", "Selectionner la base 3", "Select database 3");
  b.hint("BitBtn5", "Selectionner la base 4", "Select database 4");
  b.hint("BitBtn6", "Selectionner la base 5", "Select database 5");
  b.hint("BitBtn7", "Vider la base de données actuelle", "Empty current database");
  return rows;
}

}  // namespace

const QVector<LanguageTextRow>& KinquickLanguageRows() {
  // Built on the first call; the returned reference stays valid until the program ends.
  static const QVector<LanguageTextRow> rows = MakeRows();
  return rows;
}

// Hints are matched by position, so both lists must keep the same order and length.
QStringList NavigatorHints(bool french) {
  if (french)
    return {QString::fromUtf8("Premier enregistrement"),     QString::fromUtf8("Enregistrement précédent"),
            QString::fromUtf8("Enregistrement suivant"),     QString::fromUtf8("Dernier enregistrement"),
            QString::fromUtf8("Insérer enregistrement"),     QString::fromUtf8("Supprimer l'enregistrement"),
            QString::fromUtf8("Modifier l'enregistrement"),  QString::fromUtf8("Valider modifications"),
            QString::fromUtf8("Annuler les modifications"),  QString::fromUtf8("Rafraîchir les données")};
  return {QStringLiteral("First record"),   QStringLiteral("Previous record"),        QStringLiteral("Next record"),
          QStringLiteral("Last record"),    QStringLiteral("Insert record"),          QStringLiteral("Suppress record"),
          QStringLiteral("Modify record"),  QStringLiteral("Validate modifications"), QStringLiteral("Cancel modifications"),
          QStringLiteral("Refresh data")};
}

}  // namespace kf::kinquick
