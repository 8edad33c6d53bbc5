/*
 * Turns the root person and the children rows into a model, draws that model, and maps mouse
 * positions back to person ids. The database is read while the model is built, through
 * DescendantLookups, so drawing and hit testing work from the finished model alone. Drawing,
 * DescendantHit and DescendantHover share one fixed grid: five columns 190 pixels apart in two
 * bands 310 pixels apart. A change to the grid must be made in all three.
 */
#include "kinfolio/charts/DescendantChart.h"

#include "kinfolio/charts/AncestorChart.h"

namespace kf {

namespace {

const QColor kMotherFill(255, 231, 231);

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

int Column(int x) {
  // Column 1 spans x 221 to 389; the gap from 200 to 220 belongs to no column and gives -1.
  for (int c = 0; c < 5; ++c)
    if (In(x, 31 + 190 * c, 199 + 190 * c)) return c;
  return -1;
}

// A rectangle from (l, t) to (r, b), both exclusive.
QRect Cell(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); }

void Picture(QPainter& p, ProgramPictures& pictures, const QString& dir, const char* name, int x, int y) {
  const QImage image = pictures.Get(dir, QLatin1String(name));
  // A picture that cannot be loaded is left out and the rest of the chart is still drawn.
  if (!image.isNull()) p.drawImage(QPoint(x, y), image);
}

}  // namespace

QString GrandchildRowText(const GrandchildRecord& g) {
  return g.Given + QStringLiteral("  ") + g.Birth_date + QStringLiteral("  ") + g.Birth_place;
}

DescendantModel BuildDescendantModel(const DescendantRoot& root, int rootId, const QVector<DescendantChildRow>& children,
                                     bool french, DescendantLookups& lookups) {
  DescendantModel m;
  m.rootId = rootId;
  m.root = root;
  // The caller has to pass at least one row beyond the ten boxes for this to become true: eleven
  // rows set it, and the loop still fills ten boxes.
  m.moreThanTen = children.size() > kDescendantChildBoxes;
  for (int k = 0; k < children.size() && k < kDescendantChildBoxes; ++k) {
    const DescendantChildRow& row = children[k];
    DescendantChild c;
    c.given = row.Given;
    c.sex = row.Sex;
    c.birthDate = row.Birth_date;
    c.id = row.Person_id;
    // The line names the child's parent other than the root, so it depends on the root's sex: a
    // female root shows the father, a male root the mother. With any other value the child gets no
    // such line.
    if (root.sex == QLatin1String("F") || root.sex == QLatin1String("M")) {
      const bool father = root.sex == QLatin1String("F");
      const auto [surname, given] = lookups.PersonName(father ? row.Father_id : row.Mother_id);
      const QString label = father ? (french ? QStringLiteral("Père : ") : QStringLiteral("Father : "))
                                   : (french ? QString::fromUtf8("Mère : ") : QStringLiteral("Mother : "));
      c.hasOtherParentLine = true;
      c.otherParentLine = label + surname + QLatin1Char(' ') + given;
    }
    int total = 0;
    const QVector<GrandchildRecord> rows = lookups.Grandchildren(row.Person_id, kDescendantGrandchildRows, &total);
    // The total counts the rows before the limit, and exactly eight already sets the flag.
    c.eightOrMore = total >= kDescendantGrandchildRows;
    for (int r = 0; r < rows.size() && r < kDescendantGrandchildRows; ++r)
      c.grandchildren.push_back({GrandchildRowText(rows[r]), rows[r].Sex, rows[r].Person_id});
    m.children.push_back(c);
  }
  return m;
}

void DrawDescendantChart(QPainter& p, const DescendantModel& m, const QRect& area, bool dark, const QString& programDir,
                         ProgramPictures& pictures) {
  const QColor background = dark ? Qt::black : Qt::white;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(area, background);
  QFont regular = ChartFont();
  QFont bold = regular;
  bold.setBold(true);
  p.setFont(regular);

  DrawFrame(p, 30, 20, 200, 70, kChartRed);
  // The second band repeats the frames 310 pixels lower: child boxes from y 420 to 470,
  // grandchildren frames from 490 to 690.
  for (int band = 0; band < 2; ++band) {
    const int d = 310 * band;
    for (int c = 0; c < 5; ++c) DrawFrame(p, 30 + 190 * c, 110 + d, 200 + 190 * c, 160 + d, kChartLime);
    for (int c = 0; c < 5; ++c) DrawFrame(p, 30 + 190 * c, 180 + d, 200 + 190 * c, 380 + d, kChartYellow);
  }
  p.setPen(QPen(kChartLime, 1));
  // Connecting lines: each band has a trunk at x 115, broken by two slanted strokes, and a
  // horizontal line at y 90 or 400 with drops to the child boxes.
  for (const QLine& l : {QLine(115, 70, 115, 80), QLine(115, 83, 115, 110), QLine(110, 83, 120, 77),
                         QLine(110, 86, 120, 80), QLine(115, 90, 875, 90), QLine(305, 90, 305, 110),
                         QLine(495, 90, 495, 110), QLine(685, 90, 685, 110), QLine(875, 90, 875, 110),
                         QLine(110, 393, 120, 387), QLine(110, 396, 120, 390), QLine(115, 393, 115, 420),
                         QLine(115, 400, 875, 400), QLine(305, 400, 305, 420), QLine(495, 400, 495, 420),
                         QLine(685, 400, 685, 420), QLine(875, 400, 875, 420)})
    p.drawLine(l);
  p.setPen(QPen(kChartYellow, 1));
  for (int c = 0; c < 5; ++c) {
    p.drawLine(115 + 190 * c, 160, 115 + 190 * c, 180);
    p.drawLine(115 + 190 * c, 470, 115 + 190 * c, 490);
  }

  // The root's cells and its id.
  const DescendantRoot& r = m.root;
  const QColor rootFill = FillBySex(r.sex, kMotherFill, kFatherFill);
  p.setPen(Qt::black);
  DrawTextCell(p, Cell(31, 21, 115, 34), {32, 21}, r.surname, rootFill);
  DrawTextCell(p, Cell(115, 21, 199, 34), {116, 21}, r.given, rootFill);
  DrawTextCell(p, Cell(31, 34, 115, 47), {32, 34}, r.birthDate, rootFill);
  DrawTextCell(p, Cell(115, 34, 199, 47), {116, 34}, r.birthPlace, rootFill);
  DrawTextCell(p, Cell(31, 47, 115, 69), {32, 47}, r.deathDate, rootFill);
  DrawTextCell(p, Cell(115, 47, 199, 69), {116, 47}, r.deathPlace, rootFill);
  p.setFont(bold);
  p.setPen(Qt::white);
  // The id is white on its own black cell, so it stays readable on the white background of a
  // print.
  DrawTextCell(p, Cell(201, 47, 260, 69), {204, 56}, QStringLiteral("Id: ") + r.idText, Qt::black);
  p.setFont(regular);
  // The picture appears only for a known parent. DescendantHit tests the same spot and returns the
  // parent's id.
  if (r.fatherId > 0) Picture(p, pictures, programDir, "up_F.bmp", 90, 5);
  if (r.motherId > 0) Picture(p, pictures, programDir, "up_M.bmp", 125, 5);
  if (m.moreThanTen) {
    p.setPen(QPen(kChartLime, 1));
    // Extends the lower band's horizontal line to the right, towards the flag that stands for the
    // children without a box.
    p.drawLine(875, 400, 888, 400);
    Picture(p, pictures, programDir, "flag_2.bmp", 893, 394);
  }

  for (int k = 0; k < m.children.size(); ++k) {
    const DescendantChild& c = m.children[k];
    // Child 7 goes to column 2 of the second band: x = 410 and d = 310, so its name cell starts at
    // y 421. The model's limit of ten children keeps k / 5 at 0 or 1.
    const int x = 30 + 190 * (k % 5), d = 310 * (k / 5);
    const QColor fill = FillBySex(c.sex, kDaughterFill, kSonFill);
    p.setPen(Qt::black);
    p.setFont(bold);
    DrawTextCell(p, Cell(x + 1, 111 + d, x + 169, 127 + d), {x + 2, 111 + d}, c.given, fill);
    DrawTextCell(p, Cell(x + 1, 127 + d, x + 169, 143 + d), {x + 2, 127 + d}, c.birthDate, fill);
    p.setFont(regular);
    if (c.hasOtherParentLine)
      DrawTextCell(p, Cell(x + 1, 143 + d, x + 169, 159 + d), {x + 2, 143 + d}, c.otherParentLine, fill);
    if (c.eightOrMore) Picture(p, pictures, programDir, "flag_2.bmp", x, 382 + d);
    p.setPen(Qt::black);
    for (int row = 0; row < c.grandchildren.size(); ++row) {
      const DescendantGrandchild& g = c.grandchildren[row];
      // Rows are 25 pixels apart and 23 high. The eighth row of the first band starts at 356 and
      // ends at 378, just inside the frame's bottom line at 379.
      const int y = 181 + d + 25 * row;
      DrawTextCell(p, Cell(x + 1, y, x + 169, y + 23), {x + 2, y + 1}, g.text, FillBySex(g.sex, kDaughterFill, kSonFill));
    }
  }
  p.restore();
}

int DescendantHit(int x, int y, const DescendantModel& m) {
  if (In(y, 5, 17)) {
    if (In(x, 90, 108)) return m.root.fatherId;
    if (In(x, 125, 143)) return m.root.motherId;
    return 0;
  }
  // Below the parent pictures both bands use the same columns, so a click outside them can be
  // dismissed before the rows are looked at.
  const int c = Column(x);
  if (c < 0) return 0;
  for (int band = 0; band < 2; ++band) {
    const int d = 310 * band, k = 5 * band + c;
    const DescendantChild* child = k < m.children.size() ? &m.children[k] : nullptr;
    if (In(y, 111 + d, 159 + d)) return child ? child->id : 0;
    // The click rows are 22 pixels high with 3 pixels between them: row 0 takes y 182 to 203, row
    // 1 starts at 207, and 204 to 206 hit nothing.
    for (int r = 0; r < kDescendantGrandchildRows; ++r)
      if (In(y, 182 + d + 25 * r, 203 + d + 25 * r))
        return child && r < child->grandchildren.size() ? child->grandchildren[r].id : 0;
  }
  return 0;
}

// Tests the grid without the model, so an empty box counts as well, although DescendantHit returns
// 0 there.
bool DescendantHover(int x, int y) {
  if (In(y, 5, 17)) return In(x, 90, 108) || In(x, 125, 143);
  if (In(y, 111, 159) || In(y, 181, 379) || In(y, 421, 469) || In(y, 491, 689)) return Column(x) >= 0;
  return false;
}

}  // namespace kf
