// The event types the program knows: their GEDCOM tags, civil or religious group, the picker labels
// in French and English, the four picker lists, and the turning of a picked label into its tag.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

namespace kf {

struct EventType {
  QString tag;
  bool religious;
  QString french, english;
};

// The 40 types in their matching order.
const QVector<EventType>& EventTypeTable();

enum class EventTypeList { EnglishCivil, FrenchCivil, EnglishReligious, FrenchReligious };
// The labels of one picker list (ListBox_E, ListBox_F, ListBox_E_Religious, ListBox_F_Religieux).
QStringList EventTypeListItems(EventTypeList list);

// The tag whose French or English label equals the text exactly (case, accents and blanks count);
// an empty text or one equal to no label gives an empty tag. The language in use does not matter.
QString EventTagFromLabel(const QString& label);

}  // namespace kf
