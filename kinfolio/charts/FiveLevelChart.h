// The five-level ancestor chart without widgets: the boxes of Sosa 1 to 15, the children frame, the
// drawing, and the click and hover areas.
#pragma once
#include <QPainter>
#include <QRect>
#include <QVector>

#include <array>

#include "kinfolio/charts/AncestorChart.h"

namespace kf {

// What a paint reads besides the places: the root's six texts and sex, the children rows.
struct FiveLevelFrame {
  QString surname, given, birthDate, birthPlace, deathDate, deathPlace, sex;
  QVector<ChartChildRow> children;
};

// The box of Sosa 1 to 15, 170 x 50.
QRect FiveLevelBox(int sosa);

// Draws the chart on `area` (black background when dark, white otherwise). Returns the ids of the
// first 20 children rows drawn, the rest 0.
std::array<int, kChartChildSlots> DrawFiveLevelChart(QPainter& painter, const AncestorSlots& places,
                                                      const FiveLevelFrame& frame, const QRect& area, bool dark);

// The person a left click at (x, y) takes: an ancestor box's id or a child row's, 0 for nothing (the
// root's box is no click area).
int FiveLevelHit(int x, int y, const AncestorSlots& places, const std::array<int, kChartChildSlots>& childIds);
// Whether the pointer shows the hand at (x, y).
bool FiveLevelHover(int x, int y);

}  // namespace kf
