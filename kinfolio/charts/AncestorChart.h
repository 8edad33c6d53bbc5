// The eight-level ancestor chart without widgets: the chart state, the walk that fills it, the box
// layout, the drawing routine (screen, prints and image files all draw through it) and the hit test.
#pragma once
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QVector>

#include <array>

namespace kf {

// The whole chart is a strip this wide; boxes sit at fixed chart coordinates.
inline constexpr int kChartRange = 11530;
// Height of the chart image files and of the slices of the whole-tree print.
inline constexpr int kChartImageHeight = 724;
// Width of one slice of the whole-tree print and of one strip of the image files.
inline constexpr int kChartStripWidth = 1017;
inline constexpr int kChartChildSlots = 20;

// One Sosa place of an ascending chart (1 to 127).
struct AncestorSlot {
  QString Surname, Given, Birth_date, File_objet;
  QString Birth_place, Death_date, Death_place;  // shown by the five-level chart
  int Person_id = 0;
  int Famc = 0;         // the family the ancestor is a child of (carries the walk)
  int RequestedId = 0;  // the id the child's family names for this parent
};

// What a person look-up of the walk reads.
struct AncestorPersonRecord {
  QString Surname, Given, Birth_date, File_objet;
  QString Birth_place, Death_date, Death_place;
  int Famc = 0, Person_id = 0;
};

using AncestorSlots = std::array<AncestorSlot, 128>;  // index = Sosa number

// The database reads of the walk; a missing row gives empty texts and 0 ids.
class AncestorLookups {
 public:
  virtual ~AncestorLookups() = default;
  // Husband_id and Wife_id of a family.
  virtual std::pair<int, int> Family(int familyId) = 0;
  virtual AncestorPersonRecord Person(int personId) = 0;
};

struct AncestorChartState {
  AncestorSlots ancestors;  // slot 0 unused, of slot 1 only File_objet
  int ChartRootId = 0;
  std::array<int, kChartChildSlots> ChartChildIds{};
  bool DarkBackground = false;
};

// Fills the places of Sosa 2 to 2 * familyCount + 1 from the root's family: for k = 1 to familyCount the
// family of Sosa k, then its father (2k) and its mother (2k + 1); always all of them, in that order.
// Cyclic data only repeats persons, the walk always ends. The eight-level chart walks 63 families
// (189 look-ups), the five-level chart 7, the photo tree 15.
void LoadAncestors(AncestorLookups& lookups, int rootFamc, AncestorSlots& places, int familyCount);
inline void LoadAncestors(AncestorLookups& lookups, int rootFamc, AncestorChartState& state) {
  LoadAncestors(lookups, rootFamc, state.ancestors, 63);
}

// Generation (1 root .. 7 top row) of a Sosa number 1..127.
int SosaGeneration(int sosa);
// The box of a Sosa number in chart coordinates (170 x 40).
QRect ChartBoxRect(int sosa);
QColor ChartGenerationColour(int generation);

// A children row as the paint reads it.
struct ChartChildRow {
  QString Given, Sex, Birth_date;
  int Person_id = 0;
};

// Everything a paint reads besides the chart state: the root's texts and sex (the person list's
// current row) and the children rows.
struct AncestorChartFrame {
  QString rootSurname, rootGiven, rootBirthDate, rootSex;
  QVector<ChartChildRow> children;
};

// Pictures of the boxes, decoded once per file version and shrunk to the 36 x 36 photo cell.
class ChartPictureCache {
 public:
  // The photo for a path: only an existing regular file whose name ends in ".bmp" (exactly) that
  // decodes as BMP; otherwise a null image.
  QImage Photo(const QString& path);
  void Clear() { cache_.clear(); }

 private:
  struct Entry {
    qint64 size = -1;
    qint64 modified = 0;
    QImage photo;
  };
  QHash<QString, Entry> cache_;
};

// The one font of the chart, sized in pixels to fit the 13-pixel text cells.
QFont ChartFont();

// Draws the chart as a window shows it at scroll position `scroll`: the painter's (0, 0) is the
// window's top-left corner and `area` the window area to fill with the background (black when dark).
// Returns the ids of the first 20 children rows drawn, the rest 0.
std::array<int, kChartChildSlots> DrawAncestorChart(QPainter& painter, const AncestorChartState& state,
                                                     const AncestorChartFrame& frame, int scroll, const QRect& area,
                                                     bool dark, ChartPictureCache& pictures);

// The chart rendered offscreen: window columns 0..size.width()-1 at scroll position `scroll`.
QImage RenderAncestorChart(const AncestorChartState& state, const AncestorChartFrame& frame, int scroll, QSize size,
                           bool dark, ChartPictureCache& pictures);

// What a left click at window point (x, y) names at scroll position `scroll`: the person id, 0 for
// nothing (a gap, an edge, an empty box, a point beyond the top row's 64 boxes).
int AncestorChartHit(int x, int y, int scroll, const AncestorChartState& state);

// The scroll position that centres the strip in a window `clientWidth` wide.
int CentredChartScroll(int clientWidth);

}  // namespace kf
