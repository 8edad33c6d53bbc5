// A small banded report: the rows of a dataset printed as detail bands between a title band (first
// page), a column header band (every page) and a page footer band (every page, at the bottom).
//
//   ReportDefinition def;                        // A4 portrait, 10 mm margins, millimetres
//   def.bands.push_back(titleBand); ...           // elements placed in millimetres inside their band
//   DataSetRows rows(query);                      // or any ReportData
//   ReportPages pages = LayOut(def, rows, {QStringLiteral("15/12/2026")});
//   RenderPage(pages.pages[0], painter, resolution);   // the same pages for printer and preview
//
// The layout pass runs every before-print hook and turns rows into pages of placed bands and texts;
// it draws nothing, so tests read the pages without a painter. Rendering draws one page, in device
// pixels at the given resolution, with (0, 0) at the paper's top-left corner.
#pragma once
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

class QPainter;

namespace kf::db {
class DataSet;
}

namespace kf::print {
class PrintJob;
}

namespace kf::report {

enum class BandKind { Title, ColumnHeader, Detail, PageFooter };
enum class ElementKind { Label, DataText, PrintDate, PageNumber };

// Frame sides of a band.
enum FrameSide { FrameNone = 0, FrameTop = 1, FrameBottom = 2, FrameLeft = 4, FrameRight = 8 };

struct ReportFont {
  QString family = QStringLiteral("Liberation Sans");
  double points = 10;
  bool bold = false;
  QFont ToFont() const;
};

struct ReportElement {
  QString name;
  ElementKind kind = ElementKind::Label;
  QRectF box;             // millimetres inside the band; a width or height of 0 sizes to the text
  QString text;           // the caption of a label
  QString field;          // the field of a data text
  ReportFont font;
  QColor colour = Qt::black;
  QColor background = Qt::white;
  bool enabled = true;    // a disabled element is not printed
};

struct ReportBand;
// Runs just before the band is placed; row is the dataset row of a detail band, -1 for the others.
using BeforePrint = std::function<void(ReportBand& band, int row)>;

struct ReportBand {
  QString name;
  BandKind kind = BandKind::Detail;
  double height = 10;     // millimetres
  QColor colour = Qt::white;
  int frame = FrameNone;  // FrameSide flags
  std::vector<ReportElement> elements;
  BeforePrint beforePrint;

  ReportElement* Element(const QString& elementName);
};

struct ReportDefinition {
  QString name;
  QSizeF paper = QSizeF(210, 297);   // millimetres, portrait
  double marginTop = 10, marginBottom = 10, marginLeft = 10, marginRight = 10;
  bool printIfEmpty = true;          // an empty dataset still gives one page with its title and heads
  std::vector<ReportBand> bands;

  ReportBand* Band(const QString& bandName);
  double BandWidth() const { return paper.width() - marginLeft - marginRight; }
};

// The rows a report prints, read by row and field index.
class ReportData {
 public:
  virtual ~ReportData() = default;
  virtual int RowCount() = 0;
  // -1 when the dataset has no such field.
  virtual int FieldIndex(const QString& field) = 0;
  virtual QString Text(int row, int field) = 0;
};

// The visible rows of a dataset in its current order; reading them does not move its cursor.
class DataSetRows : public ReportData {
 public:
  explicit DataSetRows(db::DataSet& dataSet) : ds_(dataSet) {}
  int RowCount() override;
  int FieldIndex(const QString& field) override;
  QString Text(int row, int field) override;

 private:
  db::DataSet& ds_;
};

// How a text is drawn. A page keeps each style once: a long report holds millions of texts.
struct TextStyle {
  ReportFont font;
  QColor colour;
  QColor background;
};

// A text on a page, in millimetres from the paper's top-left corner; always one line.
struct PlacedText {
  QString element;
  QRectF box;
  QString text;
  int style = 0;  // index in the page's styles
};

struct PlacedBand {
  QString name;
  BandKind kind;
  QRectF box;  // millimetres from the paper's top-left corner
  QColor colour;
  int frame = FrameNone;
  int row = -1;  // the dataset row of a detail band
};

struct ReportPage {
  int number = 1;
  std::vector<PlacedBand> bands;
  std::vector<PlacedText> texts;
  std::vector<TextStyle> styles;
  const TextStyle& StyleOf(const PlacedText& text) const { return styles[size_t(text.style)]; }
  // The texts of the element on this page, in placing order.
  QStringList TextsOf(const QString& element) const;
};

struct ReportPages {
  QSizeF paper;
  std::vector<ReportPage> pages;
  int PageCount() const { return int(pages.size()); }
};

struct LayoutContext {
  QString printDate;  // the text of the print-date elements
};

// Rows to pages. A detail band that would pass the footer's top starts a new page; every page gets
// the column header at its top and the page footer at its bottom, the first page the title above.
ReportPages LayOut(ReportDefinition& definition, ReportData& rows, const LayoutContext& context);

// Draws one page. The painter's device has `resolution` pixels per inch; origin at the paper's corner
// shifted by `offset` device pixels (a printer's printable area begins inside the paper).
void RenderPage(const ReportPage& page, QPainter& painter, double resolution, QPointF offset = {});

// Prints every page on a job of the print layer, placed on the paper as RenderPage places them from the
// paper's corner (the job's painter starts at the printable area, PaperOffset() inside); false
// with a message when the job refused a page or did not end well (the job is then aborted).
bool PrintPages(const ReportPages& pages, print::PrintJob& job, QString* error);

}  // namespace kf::report
