/*
 * Paints an ancestor chart at fixed pixel positions and finds the person under a point. The boxes
 * come from kBoxes, but the lines, the children frame and both pointer tests use written-out
 * coordinates, so moving a box means changing them all together. The child ids a drawing returns
 * belong in the next FiveLevelHit, so that clicks match the rows drawn.
 */
#include "kinfolio/charts/FiveLevelChart.h"

#include "kinfolio/charts/ChartDrawing.h"

namespace kf {

namespace {

const QColor kMotherFill(255, 231, 231);

struct BoxPlace {
  int left, top;
};
// Indexed by Sosa number, with entry 0 as filler. A father has twice his child's number and a
// mother one more: 8 and 9 are the parents of 4 and share its left edge, 30.
constexpr BoxPlace kBoxes[16] = {{0, 0},     {315, 340}, {125, 250}, {505, 250}, {30, 160}, {220, 160},
                                 {410, 160}, {600, 160}, {30, 70},   {30, 19},   {220, 70}, {220, 19},
                                 {410, 70},  {410, 19},  {600, 70},  {600, 19}};

// Generations start at powers of two, so the tests run from the highest down: 5 fails the first
// and gets yellow.
QColor FrameColour(int sosa) {
  if (sosa >= 8) return kChartLime;
  if (sosa >= 4) return kChartYellow;
  if (sosa >= 2) return kChartAqua;
  return kChartRed;
}

void Cells(QPainter& p, int sosa, const QString texts[6], const QColor& fill) {
  const int l = kBoxes[sosa].left, t = kBoxes[sosa].top;
  // The second corner is exclusive, while QRect takes inclusive ones: for Sosa 8 the first cell
  // covers x 31 to 114 and y 71 to 83.
  auto cell = [&](int x1, int y1, int x2, int y2) { return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)); };
  DrawTextCell(p, cell(l + 1, t + 1, l + 85, t + 14), {l + 2, t + 1}, texts[0], fill);
  DrawTextCell(p, cell(l + 85, t + 1, l + 169, t + 14), {l + 86, t + 1}, texts[1], fill);
  DrawTextCell(p, cell(l + 1, t + 14, l + 85, t + 27), {l + 2, t + 14}, texts[2], fill);
  DrawTextCell(p, cell(l + 85, t + 14, l + 169, t + 27), {l + 86, t + 14}, texts[3], fill);
  DrawTextCell(p, cell(l + 1, t + 27, l + 85, t + 49), {l + 2, t + 27}, texts[4], fill);
  DrawTextCell(p, cell(l + 85, t + 27, l + 169, t + 49), {l + 86, t + 27}, texts[5], fill);
}

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Columns repeat every 190 pixels: x 230 lies in 221 to 389 and gives 1, while 210 falls in a gap
// and gives -1.
int Column(int x) {
  for (int c = 0; c < 4; ++c)
    if (In(x, 31 + 190 * c, 199 + 190 * c)) return c;
  return -1;
}

}  // namespace

QRect FiveLevelBox(int sosa) { return QRect(kBoxes[sosa].left, kBoxes[sosa].top, 170, 50); }

std::array<int, kChartChildSlots> DrawFiveLevelChart(QPainter& p, const AncestorSlots& places,
                                                      const FiveLevelFrame& frame, const QRect& area, bool dark) {
  const QColor background = dark ? Qt::black : Qt::white;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(area, background);
  p.setFont(ChartFont());
  // Frames and labels: great-grandparents (upper row, lower row), grandparents, parents, the root.
  for (int sosa : {9, 11, 13, 15, 8, 10, 12, 14, 4, 5, 6, 7, 2, 3, 1}) {
    const QRect b = FiveLevelBox(sosa);
    const QColor colour = FrameColour(sosa);
    DrawFrame(p, b.left(), b.top(), b.left() + 170, b.top() + 50, colour);
    DrawLabel(p, {b.left() + 171, b.top() + 37}, sosa == 1 ? QStringLiteral("Sosa 1") : QString::number(sosa), colour,
              background);
  }
  DrawFrame(p, 265, 399, 535, 553, kChartYellow);
  // Connecting lines.
  auto path = [&](const QColor& c, std::initializer_list<QPoint> points) {
    p.setPen(QPen(c, 1));
    const QPoint* prev = nullptr;
    for (const QPoint& pt : points) {
      if (prev) p.drawLine(*prev, pt);
      prev = &pt;
    }
  };
  for (int x : {115, 305, 495, 685}) path(kChartLime, {{x, 120}, {x, 160}});
  path(kChartYellow, {{115, 210}, {115, 275}, {125, 275}});
  path(kChartYellow, {{295, 275}, {305, 275}, {305, 210}});
  path(kChartYellow, {{505, 275}, {495, 275}, {495, 210}});
  path(kChartYellow, {{685, 210}, {685, 275}, {675, 275}});
  path(kChartAqua, {{210, 300}, {210, 365}, {315, 365}});
  path(kChartAqua, {{485, 365}, {590, 365}, {590, 300}});
  path(kChartRed, {{400, 390}, {400, 399}});

  // The last connecting line left the pen red.
  p.setPen(Qt::black);
  const QString root[6] = {frame.surname, frame.given, frame.birthDate, frame.birthPlace, frame.deathDate,
                           frame.deathPlace};
  Cells(p, 1, root, FillBySex(frame.sex, kMotherFill, kFatherFill));
  for (int sosa : {2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 9, 11, 13, 15}) {
    const AncestorSlot& a = places[sosa];
    // A place without names and birth date keeps its frame and number but gets no cells, even if
    // it has a death date.
    if (a.Surname.isEmpty() && a.Given.isEmpty() && a.Birth_date.isEmpty()) continue;
    const QString texts[6] = {a.Surname, a.Given, a.Birth_date, a.Birth_place, a.Death_date, a.Death_place};
    // Parity gives the sex of an ancestor; the root's number does not, so its fill comes from the
    // frame's sex.
    Cells(p, sosa, texts, sosa % 2 == 0 ? kFatherFill : kMotherFill);
  }
  // Rows beyond the array are still drawn but get no id; entries without a row stay 0.
  std::array<int, kChartChildSlots> ids{};
  for (int k = 0; k < frame.children.size(); ++k) {
    const ChartChildRow& c = frame.children[k];
    const int y = 400 + 14 * k;
    const QColor fill = FillBySex(c.Sex, kDaughterFill, kSonFill);
    DrawTextCell(p, QRect(QPoint(266, y), QPoint(385, y + 12)), {267, y}, c.Given, fill);
    DrawTextCell(p, QRect(QPoint(386, y), QPoint(533, y + 12)), {387, y}, c.Birth_date, fill);
    if (k < kChartChildSlots) ids[k] = c.Person_id;
  }
  p.restore();
  return ids;
}

// Column c holds Sosa 4 + c and its parents 8 + 2c and 9 + 2c: the point (230, 30) is in column 1,
// upper row, and gives Sosa 11.
int FiveLevelHit(int x, int y, const AncestorSlots& places, const std::array<int, kChartChildSlots>& childIds) {
  const int c = Column(x);
  if (c >= 0 && In(y, 20, 68)) return places[9 + 2 * c].Person_id;
  if (c >= 0 && In(y, 71, 119)) return places[8 + 2 * c].Person_id;
  if (c >= 0 && In(y, 161, 209)) return places[4 + c].Person_id;
  if (In(y, 251, 299) && In(x, 126, 294)) return places[2].Person_id;
  if (In(y, 251, 299) && In(x, 506, 674)) return places[3].Person_id;
  // Child rows are 14 pixels apart and 13 high: y 413 is still the first row, 414 is none, 415
  // starts the second.
  if (In(x, 266, 534))
    for (int k = 0; k < kChartChildSlots; ++k)
      if (In(y, 401 + 14 * k, 413 + 14 * k)) return childIds[k];
  return 0;
}

// Only positions count here, so the hand also shows over empty places and between child rows.
bool FiveLevelHover(int x, int y) {
  const bool column = Column(x) >= 0;
  if (In(y, 20, 67) || In(y, 72, 119) || In(y, 161, 209)) return column;
  if (In(y, 251, 299)) return In(x, 126, 294) || In(x, 506, 674);
  if (In(y, 401, 551)) return In(x, 266, 534);
  return false;
}

}  // namespace kf
