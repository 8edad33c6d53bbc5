/*
 * Registers the French and English captions of the window's labels; the form is named first, then
 * each label by its object name.
 */
#include "kinfolio/persons/EventDetailsWindowTexts.h"

#include "platform/forms/LanguageText.h"

namespace kf {

void AddForm2Texts(LanguageTableBuilder& b) {
  b.window("TForm2");
  b.caption("Label1", "Conjoint", "Spouse");
  b.caption("Label2", "Date", "Date");
  b.caption("Label3", "Lieu", "Place");
  b.caption("Label4", "Note", "Note");
  b.caption("Label5", "Source", "Source");
  b.caption("Label7", "Texte", "Text");
}

}  // namespace kf
