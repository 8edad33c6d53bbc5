// Drawing pieces shared by the chart windows: opaque clipped text cells, labels on the background,
// the fill colours by sex, and the pictures of the program folder.
#pragma once
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QString>

namespace kf {

inline const QColor kFatherFill(223, 239, 253);
inline const QColor kNeutralFill(160, 240, 160);
inline const QColor kDaughterFill(253, 233, 233);
inline const QColor kSonFill(236, 246, 254);
inline const QColor kChartLime(0, 255, 0), kChartYellow(255, 255, 0), kChartAqua(0, 255, 255), kChartRed(255, 0, 0);

// "F" gives `female`, "M" `male`, anything else (case counts) the neutral fill.
QColor FillBySex(const QString& sex, const QColor& female, const QColor& male);

// The cell filled, the text from `origin` in the painter's font and pen, cut at the cell's edges.
// Rectangles include their right and bottom edges (QRect).
void DrawTextCell(QPainter& painter, const QRect& cell, const QPoint& origin, const QString& text, const QColor& fill);

// A text whose top-left corner is at `at`, on a cell of `background` as wide as the text.
void DrawLabel(QPainter& painter, const QPoint& at, const QString& text, const QColor& colour, const QColor& background);

// A one-pixel frame of the rectangle from (left, top) to (right, bottom), both exclusive.
void DrawFrame(QPainter& painter, int left, int top, int right, int bottom, const QColor& colour);

// Pictures of the program folder by file name, read once per file version; a null image for a file
// that is missing, not a regular file or not a readable BMP.
class ProgramPictures {
 public:
  QImage Get(const QString& folder, const QString& name);

 private:
  struct Entry {
    qint64 size = -1, modified = 0;
    QImage image;
  };
  QHash<QString, Entry> cache_;
};

}  // namespace kf
