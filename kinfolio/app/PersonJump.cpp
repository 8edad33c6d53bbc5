#include "kinfolio/app/PersonJump.h"

namespace kf {

const NotFoundTexts kPersonNotFound = {
    "La personne N°  ", " n'a pas été trouvée dans la base de données",
    "Person id  N°  ", " not found anymore in the database"};

const NotFoundTexts kChildNotFound = {
    "Impossible de trouver l'enfant : \nPerson id  N°  ", " non présent dans la base de données",
    "Cannot locate child : \nPerson id  N°  ", " not found anymore in the database"};

const NotFoundTexts kSpouseNotFound = {
    "Impossible de trouver les détails pour l'epoux : \nPerson id  N°  ", " non trouvé dans la base de données",
    "Cannot find spouse details : \nPerson id  N°  ", " not found anymore in the database"};

QString NotFoundMessage(const NotFoundTexts& texts, int id, bool french) {
  return QString::fromUtf8(french ? texts.frenchBefore : texts.englishBefore) + QString::number(id) +
         QString::fromUtf8(french ? texts.frenchAfter : texts.englishAfter);
}

}  // namespace kf
