#include "platform/richtext/RichTextDocument.h"

#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace kf::rtf {
namespace {

QTextCharFormat ToQt(const CharFormat& f, const QFont& defaultFont) {
  QTextCharFormat q;
  q.setFontFamilies(QStringList{f.font.isEmpty() ? defaultFont.family() : f.font});
  q.setFontPointSize(f.halfPoints / 2.0);
  if (f.hasColour) q.setForeground(QColor(f.colour.red, f.colour.green, f.colour.blue));
  q.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
  q.setFontItalic(f.italic);
  q.setFontUnderline(f.underline);
  q.setFontStrikeOut(f.strike);
  return q;
}

double PointSizeOf(const QFont& font) {
  if (font.pointSizeF() > 0) return font.pointSizeF();
  if (font.pixelSize() > 0) return font.pixelSize() * 0.75;  // 96 dots per inch
  return 12;
}

CharFormat FromQt(const QTextCharFormat& q, const QFont& docFont) {
  CharFormat f;
  const QStringList families = q.fontFamilies().toStringList();
  f.font = families.isEmpty() || families.first().isEmpty() ? docFont.family() : families.first();
  const double points = q.fontPointSize() > 0 ? q.fontPointSize() : PointSizeOf(docFont);
  f.halfPoints = qBound(1, qRound(points * 2), 3276);
  if (q.foreground().style() != Qt::NoBrush) {
    const QColor c = q.foreground().color();
    f.hasColour = true;
    f.colour = {c.red(), c.green(), c.blue()};
  }
  f.bold = q.fontWeight() >= QFont::DemiBold;
  f.italic = q.fontItalic();
  f.underline = q.fontUnderline() || q.underlineStyle() != QTextCharFormat::NoUnderline;
  f.strike = q.fontStrikeOut();
  return f;
}

}  // namespace

namespace {

// A table of the page as the editor shows it: thin solid borders, the columns in the page's
// proportions (a table of full width spans the editor).
QTextTableFormat TableFormat(const TableLayout* layout, int columns) {
  QTextTableFormat f;
  f.setBorder(1);
  f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  f.setBorderCollapse(true);
  f.setCellSpacing(0);
  f.setCellPadding(2);
  if (layout && layout->columnTwips.size() == columns) {
    qint64 total = 0;
    for (int w : layout->columnTwips) total += std::max(1, w);
    const double share = std::min(100.0, 100.0 * double(total) / kPageTextTwips);
    f.setWidth(QTextLength(QTextLength::PercentageLength, share));
    QList<QTextLength> widths;
    for (int w : layout->columnTwips)
      widths << QTextLength(QTextLength::PercentageLength, 100.0 * std::max(1, w) / double(total));
    f.setColumnWidthConstraints(widths);
  } else {
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  }
  return f;
}

// The column widths of a table shown in the editor, back in twips; empty when they are not given.
TableLayout LayoutOf(const QTextTable& table) {
  const QTextTableFormat f = table.format();
  const QList<QTextLength> widths = f.columnWidthConstraints();
  TableLayout layout;
  if (widths.size() != table.columns()) return layout;
  const double share = f.width().type() == QTextLength::PercentageLength ? f.width().rawValue() : 100.0;
  for (const QTextLength& w : widths) {
    if (w.type() != QTextLength::PercentageLength) return {};
    layout.columnTwips << std::max(1, int(std::lround(w.rawValue() * share * kPageTextTwips / 10000.0)));
  }
  return layout;
}

}  // namespace

void FillDocument(QTextDocument& doc, const RtfPage& page, const QFont& defaultFont) {
  doc.setUndoRedoEnabled(false);
  doc.clear();
  QTextCursor cursor(&doc);
  cursor.beginEditBlock();
  // An empty paragraph (the last one of most pages ends with a paragraph mark) takes the format of the
  // text before it, as text typed there does in the program that wrote the page.
  QTextCharFormat last;
  auto writeRuns = [&](const Paragraph& p) {
    for (const Run& r : p.runs) {
      last = ToQt(r.format, defaultFont);
      cursor.insertText(r.text, last);
    }
  };
  // The cursor stands in an empty block that the next paragraph fills (the document's first one, or
  // the one after a table).
  bool blockFree = true;
  const qsizetype count = page.paragraphs.size();
  for (qsizetype i = 0; i < count; ++i) {
    const Paragraph& p = page.paragraphs[i];
    if (!p.runs.isEmpty()) last = ToQt(p.runs.first().format, defaultFont);
    if (!p.inTable()) {
      if (!blockFree) cursor.insertBlock(QTextBlockFormat(), last);
      else if (p.runs.isEmpty()) cursor.setBlockCharFormat(last);
      blockFree = false;
      writeRuns(p);
      continue;
    }
    // The paragraphs of one table follow each other.
    const int number = p.cell.table;
    qsizetype end = i;
    int rows = 0, columns = 0;
    for (; end < count && page.paragraphs[end].cell.table == number; ++end) {
      rows = std::max(rows, page.paragraphs[end].cell.row + 1);
      columns = std::max(columns, page.paragraphs[end].cell.column + 1);
    }
    // The table goes after the block the cursor is in: the paragraph before, or the empty block that
    // a document always has before a table at its top.
    const TableLayout* layout = number < page.tables.size() ? &page.tables[number] : nullptr;
    QTextTable* table = cursor.insertTable(std::max(1, rows), std::max(1, columns), TableFormat(layout, columns));
    QSet<QPair<int, int>> filled;
    for (qsizetype k = i; k < end; ++k) {
      const Paragraph& q = page.paragraphs[k];
      const QTextTableCell cell = table->cellAt(std::max(0, q.cell.row), std::max(0, q.cell.column));
      // A cell's first paragraph fills its empty block; the next ones are blocks of their own.
      if (filled.contains({cell.row(), cell.column()})) {
        cursor = cell.lastCursorPosition();
        cursor.insertBlock(QTextBlockFormat(), q.runs.isEmpty() ? last : ToQt(q.runs.first().format, defaultFont));
      } else {
        filled.insert({cell.row(), cell.column()});
        cursor = cell.firstCursorPosition();
      }
      writeRuns(q);
    }
    // On to the block after the table.
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
    blockFree = true;
    i = end - 1;
  }
  cursor.endEditBlock();
  doc.setUndoRedoEnabled(true);
  doc.setModified(false);
}

RtfReadResult LoadRtf(QTextDocument& doc, const QByteArray& bytes, const QFont& defaultFont) {
  RtfReadResult r = ReadRtf(bytes);
  FillDocument(doc, r.document, defaultFont);
  return r;
}

namespace {

Paragraph ParagraphOf(const QTextBlock& b, const QFont& docFont) {
  Paragraph p;
  for (auto it = b.begin(); !it.atEnd(); ++it) {
    const QTextFragment frag = it.fragment();
    if (!frag.isValid()) continue;
    QString text = frag.text();
    text.remove(QChar::ObjectReplacementCharacter);
    if (text.isEmpty()) continue;
    const CharFormat f = FromQt(frag.charFormat(), docFont);
    if (!p.runs.isEmpty() && p.runs.back().format == f)
      p.runs.back().text += text;
    else
      p.runs.push_back({text, f});
  }
  return p;
}

// The paragraphs of a frame in order, each placed at `cell`; a table inside a table gives its
// cells' paragraphs to the outer cell, row by row.
void AddFrame(RtfPage& page, QTextFrame::iterator it, const CellPlace& cell, const QFont& docFont);

void AddTable(RtfPage& page, const QTextTable& table, const QFont& docFont) {
  const int number = int(page.tables.size());
  page.tables.push_back(LayoutOf(table));
  for (int r = 0; r < table.rows(); ++r)
    for (int c = 0; c < table.columns(); ++c) {
      const QTextTableCell cell = table.cellAt(r, c);
      CellPlace place{number, r, c};
      // A cell spanning several is written once, at its first row and column; the places it covers
      // are empty cells.
      if (cell.row() != r || cell.column() != c) {
        Paragraph empty;
        empty.cell = place;
        page.paragraphs.push_back(empty);
        continue;
      }
      AddFrame(page, cell.begin(), place, docFont);
    }
}

void AddFrame(RtfPage& page, QTextFrame::iterator it, const CellPlace& cell, const QFont& docFont) {
  for (; !it.atEnd(); ++it) {
    if (QTextFrame* frame = it.currentFrame()) {
      auto* table = qobject_cast<QTextTable*>(frame);
      if (table && cell.table < 0)
        AddTable(page, *table, docFont);
      else
        AddFrame(page, frame->begin(), cell, docFont);
    } else if (const QTextBlock b = it.currentBlock(); b.isValid()) {
      Paragraph p = ParagraphOf(b, docFont);
      p.cell = cell;
      page.paragraphs.push_back(std::move(p));
    }
  }
}

}  // namespace

RtfPage PageFromDocument(const QTextDocument& doc) {
  RtfPage page;
  QTextFrame::iterator it = doc.rootFrame()->begin();
  // A table at the top of the page has an empty block before it that the document cannot do without;
  // it is not a paragraph of the page.
  if (const QTextBlock first = it.currentBlock(); first.isValid() && first.length() <= 1) {
    QTextFrame::iterator next = it;
    ++next;
    if (!next.atEnd() && qobject_cast<QTextTable*>(next.currentFrame())) it = next;
  }
  AddFrame(page, it, CellPlace{}, doc.defaultFont());
  if (page.paragraphs.isEmpty()) page.paragraphs.resize(1);
  return page;
}

QByteArray SaveRtf(const QTextDocument& doc) { return WriteRtf(PageFromDocument(doc)); }

}  // namespace kf::rtf
