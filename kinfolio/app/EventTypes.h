// The event types the program knows, in one table: their GEDCOM tags, civil or religious group, the
// picker labels and the pedigree page's labels in French and English; the four picker lists, the
// turning of a picked label into its tag, and the subsets of tags that GEDCOM places apart.
#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

namespace kf {

struct EventType {
  QString tag;
  bool religious;
  QString french, english;                  // the pickers' labels
  QString pedigreeFrench, pedigreeEnglish;  // the pedigree page's events grid (its own wording)
};

// The 40 types in their matching order.
const QVector<EventType>& EventTypeTable();

enum class EventTypeList { EnglishCivil, FrenchCivil, EnglishReligious, FrenchReligious };
// The labels of one picker list (ListBox_E, ListBox_F, ListBox_E_Religious, ListBox_F_Religieux).
QStringList EventTypeListItems(EventTypeList list);

// The tag whose French or English label equals the text exactly (case, accents and blanks count);
// an empty text or one equal to no label gives an empty tag. The language in use does not matter.
QString EventTagFromLabel(const QString& label);

// The pedigree grid's label of a tag in French or English; empty for a tag outside the 40 known ones.
// The tag is compared exactly ("marr" is not "MARR").
QString PedigreeEventLabel(const QString& tag, bool french);

// One of the 40 tags, exactly.
bool IsEventTag(QStringView tag);
// The events GEDCOM places in the family record: marriage and its banns, contract, licence and
// settlement, engagement, divorce (any tag beginning with DIV, such as DIVF) and the spouses' sealing.
bool IsFamilyEventTag(QStringView tag);
// The LDS ordinances (written with no value and no TYPE line).
bool IsOrdinanceTag(QStringView tag);

}  // namespace kf
