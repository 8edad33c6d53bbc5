/*
 * Registers the window's titles, captions and hints, French first, under the widget names set by
 * the TForm7 constructor.
 */
#include "kinfolio/records/CoupleListWindowTexts.h"

#include "platform/forms/LanguageText.h"

namespace kf {

void AddForm7Texts(LanguageTableBuilder& b) {
  b.window("TForm7");
  // The quotes keep the title with a blank as one of three columns.
  b.headerRow("SG1", "Num_famille,Homme,Femme", "\"Num family\",Husband,Wife");
  b.caption("Label1", "**  ATTENDRE SVP  **", "**  PLEASE WAIT  **");
  b.hint("BitBtn1", "Imprimer cette liste de familles", "Print this family list");
  b.hint("BitBtn2", "Fermer cette fenêtre", "Close this window");
}

}  // namespace kf
