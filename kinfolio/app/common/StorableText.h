// Text the tables can hold: they store Windows-1252, so a typed character without a byte there
// (Ł, ő, an emoji) cannot be written. The editors check their row before they write anything and
// keep the dialog and the typed values when it fails.
#pragma once
#include <QString>
#include <QVector>

#include <optional>

namespace kf {

namespace db {
class DataSet;
}

// A field whose text holds a character the tables cannot store: the field's name and that character
// (the first one of its text).
struct UnstorableText {
  QString field;
  QString character;
};

// A named text the editor is about to write, besides its dataset's row.
struct NamedText {
  QString field;
  QString text;
};

// The first field of the dataset's current row (the edit buffer while a row is edited or inserted),
// then of the extra texts, that holds such a character; nothing when every text can be stored.
std::optional<UnstorableText> FindUnstorableText(db::DataSet* dataSet, const QVector<NamedText>& extra = {});

// The message that names the field and the character.
QString UnstorableTextMessage(const UnstorableText& found, bool french);

// Checks the row and the extra texts; on a text that cannot be stored, shows the message in the error
// box of the dialog service and returns false (nothing is written, the typed values stay).
bool CheckStorableText(db::DataSet* dataSet, bool french, const QVector<NamedText>& extra = {});

}  // namespace kf
