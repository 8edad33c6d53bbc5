/*
 * Holds the French and English warnings for a person id that was not found, and puts the id into
 * the text of the asked language.
 */
#include "kinfolio/app/PersonJump.h"

#include "kinfolio/app/common/Texts.h"

namespace kf {

// Both texts of a pair need their %1, or the warning in that language would not name the id.
const NotFoundTexts kPersonNotFound = {"La personne N°  %1 n'a pas été trouvée dans la base de données",
                                       "Person id  N°  %1 not found anymore in the database"};

const NotFoundTexts kChildNotFound = {
    "Impossible de trouver l'enfant : \nPerson id  N°  %1 non présent dans la base de données",
    "Cannot locate child : \nPerson id  N°  %1 not found anymore in the database"};

const NotFoundTexts kSpouseNotFound = {
    "Impossible de trouver les détails pour l'epoux : \nPerson id  N°  %1 non trouvé dans la base de données",
    "Cannot find spouse details : \nPerson id  N°  %1 not found anymore in the database"};

QString NotFoundMessage(const NotFoundTexts& texts, int id, bool french) {
  return TrIn(french, texts.french, texts.english, id);
}

}  // namespace kf
