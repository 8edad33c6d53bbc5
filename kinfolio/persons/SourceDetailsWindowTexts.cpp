/*
 * Adds the French and English captions of the source window's seven labels to the language table,
 * after naming TForm5 as the window they belong to.
 */
#include "kinfolio/persons/SourceDetailsWindowTexts.h"

#include "platform/forms/LanguageText.h"

namespace kf {

void AddForm5Texts(LanguageTableBuilder& b) {
  b.window("TForm5");
  b.caption("Label1", "Auteur", "Author");
  b.caption("Label2", "Publication", "Publication");
  b.caption("Label3", "Conservatoire", "Repository");
  b.caption("Label4", "Texte", "Text");
  b.caption("Label5", "Abréviation", "Abbreviation");
  b.caption("Label6", "Titre", "Title");
  b.caption("Label7", "Note", "Note");
}

}  // namespace kf
