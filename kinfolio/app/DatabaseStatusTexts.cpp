/*
 * Builds the status labels in French or English and recognises them again in text already shown,
 * so that a label can be restated in the other language or its count recovered. Recognition
 * rebuilds the expected text with the same functions, so a changed wording stays recognised.
 */
#include "kinfolio/app/DatabaseStatusTexts.h"

#include "kinfolio/app/Texts.h"

namespace kf {

QString LoadedStatusText(bool french, int persons) {
  return TrIn(french, "BASE CHARGÉE    (%1 personnes)", "DATABASE LOADED   (%1 persons)", persons);
}

QString RecordsFoundText(bool french) { return TrIn(french, "Enregistrements : ", "Records found : "); }

std::optional<QString> RecordsFoundRestated(const QString& shown, bool french) {
  if (shown != RecordsFoundText(!french)) return std::nullopt;
  return RecordsFoundText(french);
}

SearchButtonTexts SearchButtonCaptions(bool french) {
  return {TrIn(french, "Chercher", "Find"), TrIn(french, "Effacer", "Clear"), TrIn(french, "Liste", "List")};
}

QString NoDatabaseText() { return Tr("Aucune base de données ouverte", "No database opened"); }

std::optional<int> LoadedStatusCount(const QString& shown) {
  // Writes the line for 0 persons and cuts it at that digit into head and tail; the wording must
  // therefore hold no earlier 0. "DATABASE LOADED   (125 persons)" leaves "125" between them.
  for (const bool french : {true, false}) {
    const QString form = LoadedStatusText(french, 0);
    const qsizetype at = form.indexOf(QLatin1Char('0'));
    const QString head = form.left(at), tail = form.mid(at + 1);
    if (shown.size() <= head.size() + tail.size() || !shown.startsWith(head) || !shown.endsWith(tail)) continue;
    bool ok = false;
    const int count = shown.mid(head.size(), shown.size() - head.size() - tail.size()).toInt(&ok);
    if (ok && count >= 0) return count;
  }
  return std::nullopt;
}

}  // namespace kf
