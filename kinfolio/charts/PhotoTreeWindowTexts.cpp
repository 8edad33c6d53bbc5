/*
 * Names the window TForm15, then adds its one hint, French before English.
 */
#include "kinfolio/charts/PhotoTreeWindowTexts.h"

#include "platform/forms/LanguageText.h"

namespace kf {

void AddForm15Texts(LanguageTableBuilder& b) {
  b.window("TForm15");
  b.hint("BitBtn_P1", "Imprimer cet arbre", "Print this tree");
}

}  // namespace kf
