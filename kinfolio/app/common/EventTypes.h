// The event types the program knows, in one table: their GEDCOM tags, civil or religious group and
// their labels in French and English, one column for each place that shows them with a wording of its
// own; the four picker lists, the turning of a picked label into its tag, and the subsets of tags
// that GEDCOM places apart.
#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <QVector>

namespace kf {

// The 40 GEDCOM event tags the program knows, in the order of its tables.
inline constexpr std::array<QStringView, 40> kEventTags = {
    u"ADOP", u"BAPM", u"BIRT", u"BURI", u"CENS", u"CONF", u"CREM", u"DEAT", u"EVEN", u"GRAD",
    u"NATU", u"FCOM", u"OCCU", u"RELI", u"RESI", u"TITL", u"EMIG", u"IMMI", u"MARR", u"DIV",
    u"ENGA", u"MARB", u"MARC", u"MARL", u"MARS", u"PROB", u"PROP", u"RETI", u"WILL", u"CHR",
    u"CHRA", u"BAPL", u"BARM", u"BASM", u"BLES", u"CONL", u"ENDL", u"ORDN", u"SLGC", u"SLGS"};
// The events GEDCOM places in the family record: marriage and its banns, contract, licence and
// settlement, engagement, divorce (DIV, and DIVF, the divorce filing, kept as it is) and the spouses'
// sealing.
inline constexpr std::array<QStringView, 9> kFamilyEventTags = {u"MARR", u"DIV",  u"ENGA", u"MARB", u"MARC",
                                                                u"MARL", u"MARS", u"SLGS", u"DIVF"};

// The places that show an event's label; each has its own wording of some types ("Mariage : Bancs"
// in the pickers, "Bancs mariage" on the pedigree page, "Mariage bancs" in the events page's detail
// panel, "Mariage Bancs" in the events list report).
enum class EventLabelUse { Picker, Pedigree, EventDetail, EventReport };

struct EventLabelPair {
  QString french, english;
};

struct EventType {
  QString tag;
  bool religious;
  QString french, english;                  // the pickers' labels
  QString pedigreeFrench, pedigreeEnglish;  // the pedigree page's events grid
  EventLabelPair detail;                    // the events page's detail panel
  EventLabelPair report;                    // the events list report

  const QString& Label(EventLabelUse use, bool french) const;
};

// The 40 types in their matching order.
const QVector<EventType>& EventTypeTable();

enum class EventTypeList { EnglishCivil, FrenchCivil, EnglishReligious, FrenchReligious };
// The labels of one picker list (ListBox_E, ListBox_F, ListBox_E_Religious, ListBox_F_Religieux).
QStringList EventTypeListItems(EventTypeList list);

// The tag whose French or English label equals the text exactly (case, accents and blanks count);
// an empty text or one equal to no label gives an empty tag. The language in use does not matter.
QString EventTagFromLabel(const QString& label);

// The label of a tag in one place, in French or English; empty for a tag outside the 40 known ones.
// The tag is compared exactly ("marr" is not "MARR").
QString EventLabel(const QString& tag, EventLabelUse use, bool french);
// The pedigree grid's label: EventLabel(tag, EventLabelUse::Pedigree, french).
QString PedigreeEventLabel(const QString& tag, bool french);

// One of the 40 tags, exactly.
bool IsEventTag(QStringView tag);
// A family event (kFamilyEventTags, or any other tag that begins with DIV).
bool IsFamilyEventTag(QStringView tag);
// The LDS ordinances (written with no value and no TYPE line).
bool IsOrdinanceTag(QStringView tag);

}  // namespace kf
