/*
 * Loads, lays out, draws and hit-tests seven generations numbered by Sosa, where the parents of n
 * are 2n and 2n + 1, with the root's children below. LoadAncestors fills the slots, which drawing
 * and clicks then read by the same number. Drawing shifts the chart left by the scroll position
 * and the hit test adds it back, so both must be given the same one. The child ids returned by
 * DrawAncestorChart must be stored in ChartChildIds by the caller before a click on a child row
 * can find them.
 */
#include "kinfolio/charts/AncestorChart.h"

#include <QFileInfo>

#include <filesystem>
#include <system_error>

#include "platform/image/Picture.h"

namespace kf {

// ---- the walk ----

void LoadAncestors(AncestorLookups& lookups, int rootFamc, AncestorSlots& places, int familyCount) {
  // Family 63 fills places 126 and 127, the last of the array; one more would write past it.
  familyCount = std::clamp(familyCount, 0, 63);
  // RequestedId must be set before this runs. Person_id comes from the row found, so it stays 0
  // for a missing person while RequestedId keeps the id asked for.
  auto fill = [&](int sosa) {
    AncestorSlot& s = places[sosa];
    const AncestorPersonRecord p = lookups.Person(s.RequestedId);
    s.Surname = p.Surname;
    s.Given = p.Given;
    s.Birth_date = p.Birth_date;
    s.Birth_place = p.Birth_place;
    s.Death_date = p.Death_date;
    s.Death_place = p.Death_place;
    s.Famc = p.Famc;
    s.File_objet = p.File_objet;
    s.Person_id = p.Person_id;
  };
  for (int k = 1; k <= familyCount; ++k) {
    // Slot 1 is not filled by the walk, so the root's family comes from the argument. Any other k
    // was filled at step k / 2: place 5, for example, at step 2, before its own family is read at
    // step 5.
    const int famc = k == 1 ? rootFamc : places[k].Famc;
    const auto [husband, wife] = lookups.Family(famc);
    places[2 * k].RequestedId = husband;
    places[2 * k + 1].RequestedId = wife;
    fill(2 * k);
    fill(2 * k + 1);
  }
}

// ---- layout ----

namespace {

// One row of boxes: its first Sosa number, the left edge of its first box, the distance between
// left edges, and its top. Each pitch is half that of the row below, which centres a couple over
// its child: Sosa 4 and 5 start at 1365 and 4245, and their middle is 2805, where Sosa 2 starts.
// The top row lies 5 pixels left of that rule.
struct RowLayout {
  int firstSosa, left, pitch, top;
};
// Generation 1 (the root) to 7 (the top row).
constexpr RowLayout kRows[8] = {{0, 0, 0, 0},           {1, 5685, 0, 430},     {2, 2805, 5760, 360},
                                {4, 1365, 2880, 290},   {8, 645, 1440, 220},   {16, 285, 720, 150},
                                {32, 105, 360, 80},     {64, 10, 180, 10}};

constexpr int kBoxWidth = 170, kBoxHeight = 40;
// Names fill x 5636 to 5755 and dates 5756 to 5903, in rows 13 pixels high with one pixel between
// them. AncestorChartHit repeats these bounds as plain numbers, so change both together.
constexpr int kChildLeft = 5636, kChildSplit = 5756, kChildRight = 5904, kChildTop = 476, kChildPitch = 14;
constexpr int kChildGap = 4;  // the least room between a child's name and its date

const QColor kFatherFill(223, 239, 253), kMotherFill(254, 204, 204), kOtherFill(160, 240, 160);
const QColor kDaughterFill(253, 233, 233), kSonFill(236, 246, 254);

// The colour for "F" comes first, then the one for "M"; any other text, an empty one included,
// gives the neutral fill.
QColor SexFill(const QString& sex, const QColor& f, const QColor& m) {
  if (sex == QLatin1String("F")) return f;
  if (sex == QLatin1String("M")) return m;
  return kOtherFill;
}

}  // namespace

// Counts the binary digits: 5 is 101, so generation 3. Zero and negative numbers give 0.
int SosaGeneration(int sosa) {
  int g = 0;
  while (sosa > 0) {
    sosa >>= 1;
    ++g;
  }
  return g;
}

// Sosa 5 is the second box of its row: 1365 + 1 * 2880 = 4245, top 290. The number must be 1 to
// 127, as 128 would read past kRows.
QRect ChartBoxRect(int sosa) {
  const RowLayout& r = kRows[SosaGeneration(sosa)];
  return QRect(r.left + (sosa - r.firstSosa) * r.pitch, r.top, kBoxWidth, kBoxHeight);
}

QColor ChartGenerationColour(int generation) {
  switch (generation) {
    case 7: case 3: return QColor(255, 255, 0);    // yellow
    case 6: case 2: return QColor(0, 255, 255);    // aqua
    case 5: return QColor(200, 92, 74);            // brick red
    case 4: return QColor(0, 255, 0);              // lime
    default: return QColor(255, 0, 0);             // the root: red
  }
}

// A window 1530 wide gives (11530 - 1530) / 2 = 5000; one wider than the strip gives 0.
int CentredChartScroll(int clientWidth) {
  return std::max(0, (kChartRange - clientWidth) / 2);
}

// ---- pictures ----

QImage ChartPictureCache::Photo(const QString& path) {
  if (!path.endsWith(QLatin1String(".bmp"))) return {};
  // The overloads taking an error code report a file that vanishes between two calls as a failure
  // instead of throwing.
  std::error_code ec;
  const std::filesystem::path p(path.toStdString());
  if (!std::filesystem::is_regular_file(p, ec) || ec) return {};
  const qint64 size = qint64(std::filesystem::file_size(p, ec));
  if (ec) return {};
  const qint64 modified = qint64(std::filesystem::last_write_time(p, ec).time_since_epoch().count());
  if (ec) return {};
  auto it = cache_.find(path);
  // A file rewritten under the same name differs in size or time, so it is decoded again and
  // replaces its entry.
  if (it != cache_.end() && it->size == size && it->modified == modified) return it->photo;
  // The entry starts with a null photo and is stored even when decoding fails, so a bad file is
  // not decoded again at each paint until it changes.
  Entry e{size, modified, {}};
  QImage image;
  if (LoadPictureFile(path, image, nullptr, "BMP"))
    e.photo = image.scaled(36, 36, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB32);
  cache_.insert(path, e);
  return e.photo;
}

// ---- drawing ----

QFont ChartFont() {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(10);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

namespace {

// An opaque, clipped text cell: the cell filled, the text from its origin, cut at the cell's edge.
void TextCell(QPainter& p, const QRect& cell, const QPoint& origin, const QString& text, const QColor& fill) {
  p.fillRect(cell, fill);
  if (text.isEmpty()) return;
  p.save();
  // Intersecting keeps a clip the painter already has; save and restore confine this one to the
  // cell.
  p.setClipRect(cell, Qt::IntersectClip);
  p.drawText(QRect(origin, cell.bottomRight()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  p.restore();
}

// The three cells cover x + 1 to x + 129 and y + 1 to y + 38, which leaves the frame and the
// separator at x + 130 untouched. They are opaque, so the frame must not depend on being drawn
// after them.
void BoxTexts(QPainter& p, const QRect& box, const QString& surname, const QString& given, const QString& birth,
              const QColor& fill) {
  const int x = box.left(), y = box.top();
  TextCell(p, QRect(QPoint(x + 1, y + 1), QPoint(x + 129, y + 13)), {x + 2, y + 1}, surname, fill);
  TextCell(p, QRect(QPoint(x + 1, y + 14), QPoint(x + 129, y + 26)), {x + 2, y + 14}, given, fill);
  TextCell(p, QRect(QPoint(x + 1, y + 27), QPoint(x + 129, y + 38)), {x + 2, y + 27}, birth, fill);
}

// A label with an opaque cell of the background colour, its top-left corner at `at`.
void Label(QPainter& p, const QPoint& at, const QString& text, const QColor& colour, const QColor& background) {
  const QFontMetrics fm(p.font());
  const QRect cell(at, QSize(fm.horizontalAdvance(text) + 1, fm.height()));
  p.fillRect(cell, background);
  p.setPen(colour);
  p.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

}  // namespace

std::array<int, kChartChildSlots> DrawAncestorChart(QPainter& p, const AncestorChartState& state,
                                                     const AncestorChartFrame& frame, int scroll, const QRect& area,
                                                     bool dark, ChartPictureCache& pictures) {
  const QColor background = dark ? Qt::black : Qt::white;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(area, background);
  p.setFont(ChartFont());
  // From here on coordinates are those of the chart. The background is filled before, because
  // `area` is in window coordinates.
  p.translate(-scroll, 0);
  // Only what reaches the area is drawn; the rest would be clipped anyway.
  const int visibleLeft = scroll + area.left() - 200, visibleRight = scroll + area.right() + 200;
  // The margin of 200 is wider than a box, so that labels and lines reaching outside a box near
  // the edge are still drawn.
  auto visible = [&](const QRect& r) { return r.right() >= visibleLeft && r.left() <= visibleRight; };

  // Frames, separators and numbers: generation 7 down to 2, left to right, then the root.
  auto frameBox = [&](int sosa) {
    const QRect box = ChartBoxRect(sosa);
    if (!visible(box)) return;
    const QColor colour = ChartGenerationColour(SosaGeneration(sosa));
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond the width and height given, so the rectangle is
    // reduced to make the outline exactly 170 x 40.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.drawLine(box.left() + 130, box.top(), box.left() + 130, box.bottom());
    if (sosa == 1)
      Label(p, {box.left() + 175, box.top() + 28}, QStringLiteral("Sosa 1"), colour, background);
    else
      Label(p, {box.left() + 158, box.top() + 40}, QString::number(sosa), colour, background);
  };
  // Generation g holds Sosa 2^(g-1) to 2^g - 1: for g = 3, 4 to 7.
  for (int g = 7; g >= 2; --g)
    for (int s = 1 << (g - 1); s < (1 << g); ++s) frameBox(s);
  frameBox(1);

  // Connectors: under each couple a bracket, from its middle a drop to the child's top.
  for (int g = 7; g >= 2; --g) {
    p.setPen(QPen(ChartGenerationColour(g), 1));
    // The bottom of the parents' row. Rows are 70 pixels apart and boxes 40 high, so 30 remain:
    // for g = 3, b is 330, the bracket lies at 345 and the drop ends at 359, just above the
    // child's top at 360.
    const int first = 1 << (g - 1), b = kRows[g].top + kBoxHeight;
    for (int father = first; father < (first << 1); father += 2) {
      const int cf = ChartBoxRect(father).left() + 85, cm = ChartBoxRect(father + 1).left() + 85;
      // Skipped only when the whole bracket lies to one side; a wide one with both ends outside
      // the window still crosses it.
      if (cm < visibleLeft || cf > visibleRight) continue;
      p.drawLine(cf, b, cf, b + 15);
      p.drawLine(cf, b + 15, cm, b + 15);
      p.drawLine(cm, b + 15, cm, b);
    }
    // The children of this row are the generation below, Sosa first / 2 to first - 1.
    for (int child = first / 2; child < first; ++child) {
      const int cc = ChartBoxRect(child).left() + 85;
      if (cc < visibleLeft || cc > visibleRight) continue;
      p.drawLine(cc, b + 15, cc, b + 29);
    }
  }

  // Photos.
  auto photo = [&](int sosa) {
    const QRect box = ChartBoxRect(sosa);
    // Tested before the cache is asked, so no file is read for a box out of view.
    if (!visible(box) || state.ancestors[sosa].File_objet.isEmpty()) return;
    const QImage image = pictures.Photo(state.ancestors[sosa].File_objet);
    if (!image.isNull()) p.drawImage(QPoint(box.left() + 132, box.top() + 2), image);
  };
  for (int g = 7; g >= 2; --g)
    for (int s = 1 << (g - 1); s < (1 << g); ++s) photo(s);
  photo(1);

  // Box texts: the root from the person list, then Sosa 2 to 127 when they hold any text.
  p.setPen(Qt::black);
  BoxTexts(p, ChartBoxRect(1), frame.rootSurname, frame.rootGiven, frame.rootBirthDate,
           SexFill(frame.rootSex, kMotherFill, kFatherFill));
  for (int s = 2; s <= 127; ++s) {
    const AncestorSlot& a = state.ancestors[s];
    const QRect box = ChartBoxRect(s);
    // An empty place keeps its bare frame, since drawing its cells would fill it with colour.
    if (!visible(box) || (a.Surname.isEmpty() && a.Given.isEmpty() && a.Birth_date.isEmpty())) continue;
    // Even Sosa numbers are fathers and odd ones mothers, so the sex field is not needed here.
    BoxTexts(p, box, a.Surname, a.Given, a.Birth_date, s % 2 == 0 ? kFatherFill : kMotherFill);
  }

  // Children rows under the root box; the first 20 keep their ids for the clicks.
  std::array<int, kChartChildSlots> ids{};
  for (int i = 0; i < frame.children.size(); ++i) {
    const ChartChildRow& c = frame.children[i];
    const int y = kChildTop + kChildPitch * i;
    const QColor fill = SexFill(c.Sex, kDaughterFill, kSonFill);
    // A name too long for its cell is cut with an ellipsis that ends a few pixels before the date.
    const QString given = p.fontMetrics().elidedText(c.Given, Qt::ElideRight, kChildSplit - kChildLeft - 1 - kChildGap);
    TextCell(p, QRect(QPoint(kChildLeft, y), QPoint(kChildSplit - 1, y + 12)), {kChildLeft + 1, y}, given, fill);
    TextCell(p, QRect(QPoint(kChildSplit, y), QPoint(kChildRight - 1, y + 12)), {kChildSplit + 1, y}, c.Birth_date,
             fill);
    // Rows after the twentieth are drawn too, but have no id to click on.
    if (i < kChartChildSlots) ids[i] = c.Person_id;
  }
  p.restore();
  return ids;
}

QImage RenderAncestorChart(const AncestorChartState& state, const AncestorChartFrame& frame, int scroll, QSize size,
                           bool dark, ChartPictureCache& pictures) {
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  // The returned ids are dropped: rendering an image does not change what clicks find.
  DrawAncestorChart(p, state, frame, scroll, QRect(QPoint(0, 0), size), dark, pictures);
  return image;
}

// ---- clicks ----

int AncestorChartHit(int x, int y, int scroll, const AncestorChartState& state) {
  const int cx = x + scroll;
  if (y > 10 && y < 50) {
    if (cx < 0) return 0;                  // left of the strip (the mouse captured outside)
    // At cx = 200, 190 / 180 gives 1, so Sosa 65. Division rounds toward zero, so cx 0 to 9 also
    // give the first box, and without the test above small negative values would too.
    const int i = (cx - 10) / 180;         // the gap right of each box belongs to it
    return (i >= 0 && i < 64) ? state.ancestors[64 + i].Person_id : 0;
  }
  for (int g = 6; g >= 1; --g) {
    const RowLayout& r = kRows[g];
    // Both bounds are strict, so a click on a box's top line finds nothing: the root answers to y
    // 431 to 469.
    if (!(y > r.top && y < r.top + kBoxHeight)) continue;
    const int count = 1 << (g - 1);
    for (int i = 0; i < count; ++i) {
      const int left = r.left + i * r.pitch;
      if (cx > left && cx < left + kBoxWidth) return g == 1 ? state.ChartRootId : state.ancestors[r.firstSosa + i].Person_id;
    }
    // The rows do not overlap in height, so a point between two boxes of this row cannot belong to
    // another.
    return 0;
  }
  // Row i answers to y 476 + 14i to 488 + 14i: y = 490 is row 1, while 489 is the gap and finds
  // nothing. An unused row holds 0, the same answer as a miss.
  if (cx > 5635 && cx < 5905) {
    for (int i = 0; i < kChartChildSlots; ++i)
      if (y > 475 + 14 * i && y < 489 + 14 * i) return state.ChartChildIds[i];
  }
  return 0;
}

}  // namespace kf
