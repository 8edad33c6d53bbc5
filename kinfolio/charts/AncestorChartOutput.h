// What the ancestor chart puts on paper and in files, without widgets: the text printout, the
// photographic pages, and the JPEG and BMP image files of the whole strip.
#pragma once
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

#include "kinfolio/charts/AncestorChart.h"

namespace kf {

// The text printout on the printer in use: Sosa 1 to 63, Sosa 64 to 127, then the children and the
// footer naming the database. The layout of 2380 x 3860 units is scaled uniformly onto the page;
// children that do not fit run onto further pages under repeated headings. `frame` gives Sosa 1's
// texts and sex and every child. False with a message when the job failed (it is then aborted), false
// with *error empty when the user cancelled the print. fileName is the name proposed for a PDF file of
// the print, french the language of its dialogs.
bool PrintAncestorText(const AncestorChartState& state, const AncestorChartFrame& frame,
                       const QString& databaseName, QString* error, const QString& fileName = QString(),
                       bool french = false);

// One landscape page holding the picture stretched to the page less 100 device pixels each side; the
// result and the arguments after the picture as for PrintAncestorText.
bool PrintChartPicture(const QImage& picture, QString* error, const QString& fileName = QString(),
                       bool french = false);

// Scroll positions of the twelve slices of the whole-tree print: 1017 pixels apart, the last held at
// the right end of the strip.
QVector<int> WholeTreeSlicePositions();

// Names of the BMP series for a chosen file name, in its folder: the name less its ".bmp" extension
// (any case: tree.bmp gives tree0.bmp), else the whole name (ab gives ab0.bmp, tree.gz tree.gz0.bmp);
// then 0..count-1 and ".bmp".
QStringList BmpSeriesNames(const QString& chosen, int count = 12);

// Writes the first `columns` columns of the picture as a 24-bit BMP file the picture's size, white
// beyond; the file is replaced whole or not at all.
bool WriteBmpFile(const QImage& picture, int columns, const QString& path, QString* error);

// The whole strip, 11530 x 724, on black, as the window paints it.
QImage RenderChartStrip(const AncestorChartState& state, const AncestorChartFrame& frame, ChartPictureCache& pictures);

}  // namespace kf
