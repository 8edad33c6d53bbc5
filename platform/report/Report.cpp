#include "platform/report/Report.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/db/DataSet.h"
#include "platform/print/Print.h"

namespace kf::report {

QFont ReportFont::ToFont() const {
  QFont f(family);
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

ReportElement* ReportBand::Element(const QString& elementName) {
  for (ReportElement& e : elements)
    if (e.name == elementName) return &e;
  return nullptr;
}

ReportBand* ReportDefinition::Band(const QString& bandName) {
  for (ReportBand& b : bands)
    if (b.name == bandName) return &b;
  return nullptr;
}

int DataSetRows::RowCount() { return ds_.Active() ? ds_.RecordCount() : 0; }
int DataSetRows::FieldIndex(const QString& field) { return ds_.Active() ? ds_.FieldIndex(field) : -1; }
QString DataSetRows::Text(int row, int field) { return db::ValueAsString(ds_.ValueAt(row, field)); }

QStringList ReportPage::TextsOf(const QString& element) const {
  QStringList out;
  for (const PlacedText& t : texts)
    if (t.element == element) out << t.text;
  return out;
}

namespace {

// One line: line breaks become blanks. A text without any stays shared with the dataset's value.
QString OneLine(QString text) {
  if (!text.contains(u'\r') && !text.contains(u'\n')) return text;
  for (QChar& c : text)
    if (c == u'\r' || c == u'\n') c = u' ';
  return text;
}

// The size of a text in millimetres in its font, for an element that sizes itself to its text.
QSizeF TextSizeMm(const ReportFont& font, const QString& text) {
  constexpr int kPixels = 200;  // measured large, then scaled to the font's size
  QFont f = font.ToFont();
  f.setPixelSize(kPixels);
  const QFontMetricsF metrics(f);
  const double mmPerPixel = font.points / 72.0 * 25.4 / kPixels;
  return QSizeF(std::ceil(metrics.horizontalAdvance(text) * mmPerPixel * 10) / 10 + 0.2,
                std::ceil(metrics.height() * mmPerPixel * 10) / 10);
}

class Placer {
 public:
  Placer(ReportDefinition& def, ReportData& rows, const LayoutContext& context)
      : def_(def), rows_(rows), context_(context) {
    for (ReportBand& b : def_.bands) {
      if (b.kind == BandKind::Title && !title_) title_ = &b;
      if (b.kind == BandKind::ColumnHeader && !header_) header_ = &b;
      if (b.kind == BandKind::Detail && !detail_) detail_ = &b;
      if (b.kind == BandKind::PageFooter && !footer_) footer_ = &b;
    }
  }

  ReportPages Run() {
    out_.paper = def_.paper;
    for (const ReportBand& b : def_.bands) {
      firstSlot_.push_back(int(slotStyles_.size()));
      slotStyles_.resize(slotStyles_.size() + b.elements.size(), -1);
    }
    const int count = rows_.RowCount();
    if (count == 0 && !def_.printIfEmpty) return out_;
    StartPage();
    if (title_) Place(*title_, -1);
    if (header_) Place(*header_, -1);
    if (detail_) {
      ResolveFields(*detail_);
      for (int row = 0; row < count; ++row) {
        if (y_ + detail_->height > FooterTop() + 1e-6 && !FreshPage()) {
          FinishPage();
          StartPage();
          if (header_) Place(*header_, -1);
        }
        Place(*detail_, row);
      }
    }
    FinishPage();
    return std::move(out_);
  }

 private:
  double FooterTop() const {
    return def_.paper.height() - def_.marginBottom - (footer_ ? footer_->height : 0);
  }
  // Nothing but the heads stands on the page yet: a band too high for any page goes here anyway.
  bool FreshPage() const { return detailsOnPage_ == 0; }

  void StartPage() {
    // The pages after the first hold about as much as the one before.
    const size_t texts = page_ ? page_->texts.size() : 0, bands = page_ ? page_->bands.size() : 0,
                 styles = page_ ? page_->styles.size() : 0;
    out_.pages.push_back(ReportPage{});
    page_ = &out_.pages.back();
    page_->texts.reserve(texts);
    page_->bands.reserve(bands);
    page_->styles.reserve(styles);
    std::fill(slotStyles_.begin(), slotStyles_.end(), -1);
    page_->number = int(out_.pages.size());
    y_ = def_.marginTop;
    detailsOnPage_ = 0;
  }

  void FinishPage() {
    if (!footer_) return;
    y_ = FooterTop();
    Place(*footer_, -1);
  }

  void ResolveFields(ReportBand& band) {
    fieldIndexes_.clear();
    for (const ReportElement& e : band.elements)
      fieldIndexes_.push_back(e.kind == ElementKind::DataText ? rows_.FieldIndex(e.field) : -1);
  }

  void Place(ReportBand& band, int row) {
    if (band.beforePrint) band.beforePrint(band, row);
    const QRectF box(def_.marginLeft, y_, def_.BandWidth(), band.height);
    page_->bands.push_back(PlacedBand{band.name, band.kind, box, band.colour, band.frame, row});
    for (size_t i = 0; i < band.elements.size(); ++i) {
      const ReportElement& e = band.elements[i];
      if (!e.enabled) continue;
      QString text;
      switch (e.kind) {
        case ElementKind::Label: text = e.text; break;
        case ElementKind::DataText: {
          const int field = &band == detail_ && i < fieldIndexes_.size() ? fieldIndexes_[i] : rows_.FieldIndex(e.field);
          if (field >= 0 && row >= 0) text = rows_.Text(row, field);
          break;
        }
        case ElementKind::PrintDate: text = context_.printDate; break;
        case ElementKind::PageNumber: text = QString::number(page_->number); break;
      }
      QRectF r = e.box;
      if (r.width() <= 0 || r.height() <= 0) {
        const QSizeF size = TextSizeMm(e.font, text);
        if (r.width() <= 0) r.setWidth(size.width());
        if (r.height() <= 0) r.setHeight(size.height());
      }
      r.translate(box.topLeft());
      page_->texts.push_back(PlacedText{e.name, r, OneLine(std::move(text)), StyleIndex(band, i)});
    }
    y_ += band.height;
    if (band.kind == BandKind::Detail) ++detailsOnPage_;
  }

  // The page's style of the band's element, added when the page has none like it yet (a hook may
  // have changed the element's font or colours since it was last placed).
  int StyleIndex(const ReportBand& band, size_t element) {
    const ReportElement& e = band.elements[element];
    int& slot = slotStyles_[size_t(firstSlot_[size_t(&band - def_.bands.data())]) + element];
    if (slot >= 0) {
      const TextStyle& s = page_->styles[size_t(slot)];
      if (s.colour == e.colour && s.background == e.background && s.font.points == e.font.points &&
          s.font.bold == e.font.bold && s.font.family == e.font.family)
        return slot;
    }
    page_->styles.push_back(TextStyle{e.font, e.colour, e.background});
    slot = int(page_->styles.size()) - 1;
    return slot;
  }

  ReportDefinition& def_;
  ReportData& rows_;
  const LayoutContext& context_;
  ReportBand *title_ = nullptr, *header_ = nullptr, *detail_ = nullptr, *footer_ = nullptr;
  ReportPages out_;
  ReportPage* page_ = nullptr;
  double y_ = 0;
  int detailsOnPage_ = 0;
  std::vector<int> fieldIndexes_;
  std::vector<int> firstSlot_;    // per band of the definition, its first element's slot
  std::vector<int> slotStyles_;   // per element of the definition, its style on this page or -1
};

}  // namespace

ReportPages LayOut(ReportDefinition& definition, ReportData& rows, const LayoutContext& context) {
  return Placer(definition, rows, context).Run();
}

void RenderPage(const ReportPage& page, QPainter& painter, double resolution, QPointF offset) {
  const double k = resolution / 25.4;  // device pixels per millimetre
  auto device = [&](const QRectF& mm) {
    return QRectF(mm.left() * k - offset.x(), mm.top() * k - offset.y(), mm.width() * k, mm.height() * k);
  };
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPen framePen(Qt::black);
  framePen.setWidthF(std::max(1.0, 0.2 * k));
  for (const PlacedBand& b : page.bands) painter.fillRect(device(b.box), b.colour);
  for (const PlacedText& t : page.texts) {
    const QRectF r = device(t.box);
    const TextStyle& style = page.StyleOf(t);
    painter.fillRect(r, style.background);
    QFont f = style.font.ToFont();
    f.setPixelSize(std::max(1, qRound(style.font.points * resolution / 72.0)));
    painter.setFont(f);
    painter.setPen(style.colour);
    painter.setClipRect(r);
    // One line from the box's top-left corner; what passes the box is cut off.
    painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, t.text);
    painter.setClipping(false);
  }
  // The frames last, so that no band or text background below covers them; smoothed, so that a
  // preview drawn smaller than a pixel per line still shows every line.
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(framePen);
  for (const PlacedBand& b : page.bands) {
    if (b.frame == FrameNone) continue;
    const QRectF r = device(b.box);
    if (b.frame & FrameTop) painter.drawLine(r.topLeft(), r.topRight());
    if (b.frame & FrameBottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (b.frame & FrameLeft) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (b.frame & FrameRight) painter.drawLine(r.topRight(), r.bottomRight());
  }
  painter.restore();
}

bool PrintPages(const ReportPages& pages, print::PrintJob& job, QString* error) {
  for (size_t i = 0; i < pages.pages.size(); ++i) {
    if (i > 0 && !job.NewPage()) {
      job.Abort();
      if (error) *error = QStringLiteral("The printer refused page %1.").arg(i + 1);
      return false;
    }
    // The painter starts at the printable area: shift the pages so that they sit on the paper as in
    // the preview of the full page.
    RenderPage(pages.pages[i], job.Painter(), job.Resolution(), job.PaperOffset());
  }
  return job.End(error);
}

}  // namespace kf::report
