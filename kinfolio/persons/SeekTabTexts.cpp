/*
 * Supplies the French and English wording of the person search tab as rows of the program's
 * language table. AddSeekTabTexts first names the window, then adds captions and hints keyed by
 * control name, French before English in each row. The grid's titles come from the column table in
 * SeekTabColumns.h, and the numbered search boxes, which share one hint, are filled in by a loop.
 */
#include "kinfolio/persons/SeekTabTexts.h"

#include "kinfolio/app/LanguageTableHelpers.h"
#include "kinfolio/persons/SeekTabColumns.h"
#include "platform/forms/FormBuilder.h"
#include "platform/forms/LanguageText.h"

namespace kf {

void AddSeekTabTexts(LanguageTableBuilder& b) {
  // The rows below carry only a control name, so the window has to be named before them.
  b.window("TForm1");
  b.caption("_seek", "Cherche P.", "FIND Persons");
  // The titles are built from kFound, the same array the grid reads, so a column added there needs
  // no row here.
  PersonColumns(b, "DBGrid1", seek_columns::kFound, false);
  b.caption("Button1", "Imprimer", "Print");
  b.caption("Button2", "Prévisualiser", "Preview");
  b.caption("Label1", "Prénom", "Given");
  b.caption("Label2", "Nom", "Surname");
  b.caption("Label8", "Préfixe", "Prefix");
  b.caption("Label9", "Suffixe", "Suffix");
  b.caption("Label10", "Surnom", "Nickname");
  b.caption("Label11", "Sexe", "Sex");
  b.caption("Label12", "Date naissance", "Birth date");
  b.caption("Label13", "Lieu naissance", "Birth place");
  b.caption("Label14", "Date décès", "Death date");
  b.caption("Label16", "Lieu décès", "Death place");
  b.caption("Label17", "Date inhumation", "Burial date");
  b.caption("Label18", "Lieu inhumation", "Burial place");
  b.caption("Label19", "Afn", "Afn");
  b.caption("Label20", "Ssn", "Ssn");
  b.caption("Label21", "Référence", "Reference");
  b.caption("Label22", "Date modification", "Change date");
  b.caption("Label23", "Description", "Description");
  b.caption("Label24", "Résidence", "Residence");
  b.caption("Label46", "Date résidence", "Residence date");
  b.caption("Label47", "Lieu résidence", "Residence place");
  b.caption("Label48", "Source", "Source");
  b.caption("Label127", "Fichier", "File");
  b.caption("Label72", "Aucune base de données ouverte", "No database opened");
  b.caption("Label73", "JOKERS :    %   = n'importe quel nombre de caractères (au moins 1)",
            "JOKERS :    %   = any number of characters (at least 1)");
  b.caption("Label74", " _   =  n'importe quel caractère", " _   =  any single character");
  b.caption("Label88", "ID personne de ", "Person id from");
  b.caption("Label89", "à", "to");
  b.caption("Label108", "ID famille de ", "Family id from");
  b.caption("Label109", "à", "to");
  // Each column that kFound marks kNone is also hidden (width -1), so the advice on sorting fits
  // the titles on view; a visible column with kNone would make it wrong.
  b.hint("DBGrid1",
         "Titres de colonnes : Click gauche et bouger pour déplacer la colonne.     Click droit pour trier cette "
         "colonne.",
         "Column captions : Left click and drag to move column.     Right click to order column.");
  b.hint("BitBtn1", "Visualiser ou imprimer les enregistrements trouvés",
          "Preview or print returned records");
  b.hint("BitBtn5", "Lancer la recherche", "Launch find operation");
  b.hint("BitBtn6", "Effacer les zones filtres et l'ancien résultat",
          "Empty the filtration arguments and the old result");
  b.hint("BitBtn9", "Réduire la largeur des colonnes", "Shrink column width");
  b.hint("BitBtn38", "Elargir les colonnes", "Widen column width");
  // One hint serves Edit_1 to Edit_22, so the callback uses the built name and ignores the number.
  MakeSeries("Edit_", 1, 22, [&](int, const char* n) {
    b.hint(n, "Entrez votre argument de recherche", "Type-in your search argument");
  });
  b.hints({"Edit_0_a", "Edit_0_b", "Edit_16_a", "Edit_16_b"},
          "Entrez votre argument de recherche (Valeur numérique)", "Type-in your search argument (Numerical value)");
}

}  // namespace kf
