// The timeline of the tools tab without widgets: the persons it lists, and where the drawing puts
// lanes, bars and the marker line for a period of 800 years (one pixel per year).
#pragma once
#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

#include "kinfolio/checks/CheckRules.h"

namespace kf {

// Persons whose birth and death dates are both valid life dates, by surname, given name and id:
// id, given, surname, birth and death dates without escape and qualifier, then (hidden columns 7
// to 9) birth year, death year and sex. The cells are those of grid columns 1 to 9 (6 is empty).
ResultRows TimelineRows(db::Session& session, CommandUser* user = nullptr);
// The same rows as one table, row after row, for a grid to take whole: each row `width` texts (at
// least enough for the cells), the kTimelineCells cells from `column` on, the others empty, after
// `skipRows` empty rows.
inline constexpr int kTimelineCells = 9;
struct CellPlacement {
  int width = kTimelineCells, column = 0, skipRows = 0;
};
std::vector<QString> TimelineTable(db::Session& session, CommandUser* user = nullptr, const CellPlacement& place = {});

inline constexpr int kTimelineRowHeight = 19;
inline constexpr int kTimelineLaneLeft = 171;
inline constexpr int kTimelineYearLeft = 176;  // x of the period's first year
inline constexpr int kTimelinePeriods = 3;
int PeriodStart(int period);  // 0, 700 or 1400
// The header's scale of a period: nine numbers, each after its run of blanks.
QString PeriodScale(int period);

// The bar of one row of the drawing.
struct TimelineBar {
  int x1 = 0, x2 = 0;  // x2 == x1: no line, only the pen's start
  bool line = false;
  int y = 0;
  QColor colour;
  bool impossible = false;  // the whole lane olive: a death before the birth, a life above 120 years
};
// The bar of a person's row shown at visible position v (0 for the first row under the header).
TimelineBar BarOf(const QString& birthYear, const QString& deathYear, const QString& sex, int period, int v);
// The lane of visible position v, from the lane's left edge to `right`.
QRect LaneOf(int v, int right);

// The marker: the year under a click on the scale, and the x of a year's line, when the period shows it.
int MarkerYearAt(int x, int period);
bool MarkerShown(int year, int period);
int MarkerX(int year, int period);

inline const QColor kTimelineMale{0, 0, 255};
inline const QColor kTimelineFemale{237, 99, 99};
inline const QColor kTimelineOther{0, 128, 0};
inline const QColor kTimelineOlive{128, 128, 0};

}  // namespace kf
