/*
 * Gives the language table the French and English wording of the pedigree tab, always French
 * first. Each row names its widget by the object name the tab's layout code gave it, so a widget
 * renamed there must be renamed here too. The window name comes before the rows, which cover the
 * grid titles, then the captions, then the hints.
 */
#include "kinfolio/persons/PedigreeTabTexts.h"

#include "kinfolio/app/LanguageTableHelpers.h"
#include "kinfolio/persons/PedigreeTabColumns.h"
#include "platform/forms/LanguageText.h"

namespace kf {

void AddPedigreeTabTexts(LanguageTableBuilder& b) {
  b.window("TForm1");
  b.caption("_pedigree", "PEDIGREE", "PEDIGREE");
  // The titles are matched by position, so both languages must keep the same order. SG1 is built
  // with 8 columns and SG3 with 9, so the ninth title, Date_US, has a column only in SG3.
  b.headerRow("SG1", "Evénement,Conjoint,Date,Place,Note,Source,IDConjoint,Gedcom,Date_US",
              "Event,Spouse,Date,Place,Note,Source,SpouseID,Gedcom,Date_US");
  b.headerRow("SG3", "Evénement,Conjoint,Date,Place,Note,Source,IDConjoint,Gedcom,Date_US",
              "Event,Spouse,Date,Place,Note,Source,SpouseID,Gedcom,Date_US");
  PersonColumns(b, "DBGrid4", pedigree_columns::kList, true);
  b.column("DBGrid14", 0, "Enfant : Prénom", "Child : Given");
  // Column 0 got its own title above, so its entry is dropped here: with a kChildrenTitled of 5,
  // entries 1 to 4 would remain. The count must be at least 1 and no more than the size of
  // kChildren.
  PersonColumns(b, "DBGrid14", std::span(pedigree_columns::kChildren).first(pedigree_columns::kChildrenTitled).subspan(1),
                false, 1);
  b.caption("Label3", "Nombre de familles", "Number of families");
  b.caption("Label4", "Nombre de personnes", "Number of persons");
  b.caption("Label5", "Nombre d'événements", "Number of events");
  b.caption("Label6", "Nombre de sources", "Number of sources");
  b.caption("Label7", "Nombre de conservatoires", "Number of repositories");
  // Blank in both languages: this is the status line that FillCommandPanel hands to the long
  // commands.
  b.caption("Label15", "          ", "         ");
  b.caption("Label128", "Recherche", "Fast find");
  b.hint("Label37", "Cliquer pour sauter au père", "Click to jump to the father");
  b.hint("Label40", "Cliquer pour sauter à la mère", "Click to jump to the mother");
  // Label25 and Label31 head the upper box of each grandparent pair, the father's side and the
  // mother's.
  b.hints({"Label25", "Label31"}, "Cliquer pour sauter au grand-père", "Click to jump to the grandfather");
  b.hints({"Label28", "Label34"}, "Cliquer pour sauter à la grand-mère", "Click to jump to the grandmother");
  b.hint("Label43", "Click droit ou gauche = Voir détails pour cette personne",
         "Left or right click = See details for this person");
  // Each arrow's hint belongs to the SG1 column above it. Image6 at x 942, for example, is under
  // Source, which spans about 914 to 964 (280 + 70 + 230 + 90 + 244 = 914).
  b.hint("Image5", "Cliquer une des lignes ci-dessus pour voir le détail de l'événement",
         "Click one of the lines above to see details of the event");
  b.hint("Image2", "Cliquer une des lignes ci-dessus pour sauter au conjoint",
         "Click one of the lines above to jump to a spouse");
  b.hint("Image6", "Cliquer une des lignes ci-dessus pour voir le détail de la source",
         "Click one of the lines above to see details of the source");
  b.hint("Image3", "Cliquer une des lignes ci-dessus pour sauter à l'enfant",
         "Click one of the lines above to jump to a child");
  b.hint("DBGrid4", "Click droit ou gauche sur un des titres de colonne pour trier cette colonne",
         "Left or right click on one of the column captions to sort this list");
  b.hint("BitBtn34", "Abandonner l'export", "Abort export operation");
  b.hint("BitBtn37", "Imprimer la personne selectionnée\n(Impression directe, pas de prévisualisation)",
         "Print selected person\n(Direct print, no preview)");
  b.hint("BitBtn39", "Arbre généalogique ascendant \nà 8 niveaux", "Ascending genealogy \ntree  (8 levels)");
  b.hint("BitBtn73", "Arbre généalogique ascendant \nà 5 niveaux", "Ascending genealogy \ntree  (5 levels)");
  b.hint("BitBtn76", "Arbre généalogique descendant", "Descending genealogy tree");
  b.hint("Label160", "Nombre d'enregistrements dans la base", "Number of records in the database");
  // 79 is the first of the nine bookmark buttons, BitBtn79 to BitBtn87.
  BookmarkStoreHints(b, "BitBtn", 79);
}

}  // namespace kf
