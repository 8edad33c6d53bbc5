/*
 * Looks for the first character that Windows-1252 cannot hold, in the dataset's row and then in
 * the extra texts, and turns it into a message. CheckStorableText is the entry that also shows it;
 * it must run before the write, since it only reports and changes no text.
 */
#include "kinfolio/app/common/StorableText.h"

#include "kinfolio/app/common/Texts.h"
#include "platform/db/DataSet.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Cp1252.h"

namespace kf {

namespace {

std::optional<QString> FirstUnstorable(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // Both halves of the pair are returned, so that the message shows the whole character; a half
    // at the very end falls to the next test.
    if (c.isHighSurrogate() && i + 1 < text.size()) return text.mid(i, 2);  // beyond the first plane
    if (c.isSurrogate() || Cp1252ByteOf(c.unicode()) < 0) return QString(c);
  }
  return std::nullopt;
}

}  // namespace

std::optional<UnstorableText> FindUnstorableText(db::DataSet* dataSet, const QVector<NamedText>& extra) {
  // In Browse state an empty table has no current row to read. While editing or inserting, the
  // buffer is read even at zero records.
  if (dataSet && dataSet->Active() &&
      (dataSet->State() != db::DataSetState::Browse || dataSet->RecordCount() > 0)) {
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
      if (dataSet->FieldAttributes(i).number) continue;
      const db::Field f = dataSet->Fields(i);
      if (const auto c = FirstUnstorable(f.AsString())) return UnstorableText{f.FieldName(), *c};
    }
  }
  for (const NamedText& t : extra)
    if (const auto c = FirstUnstorable(t.text)) return UnstorableText{t.field, *c};
  return std::nullopt;
}

QString UnstorableTextMessage(const UnstorableText& found, bool french) {
  return TrIn(french,
              "Le champ « %1 » contient le caractère « %2 », que la base de données ne peut pas enregistrer.\n"
              "Rien n'est enregistré : remplacez ce caractère.",
              "The field \"%1\" holds the character \"%2\", which the database cannot store.\n"
              "Nothing is stored: replace this character.",
              found.field, found.character);
}

bool CheckStorableText(db::DataSet* dataSet, bool french, const QVector<NamedText>& extra) {
  const auto found = FindUnstorableText(dataSet, extra);
  if (!found) return true;
  Dialogs().Error(UnstorableTextMessage(*found, french));
  return false;
}

}  // namespace kf
