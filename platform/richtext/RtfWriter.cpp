#include <QStringList>

#include <algorithm>
#include <vector>

#include "platform/richtext/RtfDocument.h"
#include "platform/system/Cp1252.h"

namespace kf::rtf {
namespace {

constexpr char kFallbackFont[] = "Times New Roman";

// Text as RTF: ASCII as it is (with \, { and } escaped), other Windows-1252 characters as \'hh,
// the rest as \uN followed by "?" for readers that know no Unicode.
void AppendEscaped(QByteArray& out, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += char(c);
    } else if (c == u'\t') {
      out += "\\tab ";
    } else if (c == u'\u2028') {
      out += "\\line ";
    } else if (c == u'\u00A0') {
      out += "\\~";
    } else if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else if (c < 0x20) {
      continue;  // control characters are not page text
    } else if (const int b = Cp1252ByteOf(c); b >= 0x80) {
      out += "\\'";
      out += QByteArray::number(b, 16).rightJustified(2, '0');
    } else {
      out += "\\u";
      out += QByteArray::number(int(qint16(c)));
      out += '?';
    }
  }
}

template <class T>
int IndexIn(std::vector<T>& list, const T& value) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == value) return int(i);
  list.push_back(value);
  return int(list.size() - 1);
}

}  // namespace

QByteArray WriteRtf(const RtfPage& page) {
  // Font 0 is the page's default: the first font a run names.
  std::vector<QString> fonts;
  std::vector<Colour> colours;
  for (const Paragraph& p : page.paragraphs)
    for (const Run& r : p.runs) {
      if (!r.format.font.isEmpty()) IndexIn(fonts, r.format.font);
      if (r.format.hasColour) IndexIn(colours, r.format.colour);
    }
  if (fonts.empty()) fonts.push_back(QString::fromLatin1(kFallbackFont));

  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
  for (size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + QByteArray::number(qulonglong(i)) + "\\fnil\\fcharset0 ";
    AppendEscaped(out, QString(fonts[i]).remove(QLatin1Char(';')));
    out += ";}";
  }
  out += "}\n{\\colortbl ;";
  for (const Colour& c : colours)
    out += "\\red" + QByteArray::number(c.red) + "\\green" + QByteArray::number(c.green) + "\\blue" +
           QByteArray::number(c.blue) + ';';
  out += "}\n\\viewkind4\\uc1\\pard\\plain";

  // The format in force in the output, starting from \plain with font 0.
  int font = 0, size = 24, colour = 0;
  bool bold = false, italic = false, underline = false, strike = false;
  out += "\\f0\\fs24 ";
  auto writeRuns = [&](const Paragraph& p) {
    for (const Run& r : p.runs) {
      if (r.text.isEmpty()) continue;
      const CharFormat& f = r.format;
      const int wantFont = f.font.isEmpty() ? 0 : IndexIn(fonts, f.font);
      const int wantColour = f.hasColour ? IndexIn(colours, f.colour) + 1 : 0;
      QByteArray words;
      if (wantFont != font) words += "\\f" + QByteArray::number(font = wantFont);
      if (f.halfPoints != size) words += "\\fs" + QByteArray::number(size = f.halfPoints);
      if (wantColour != colour) words += "\\cf" + QByteArray::number(colour = wantColour);
      if (f.bold != bold) words += (bold = f.bold) ? "\\b" : "\\b0";
      if (f.italic != italic) words += (italic = f.italic) ? "\\i" : "\\i0";
      if (f.underline != underline) words += (underline = f.underline) ? "\\ul" : "\\ulnone";
      if (f.strike != strike) words += (strike = f.strike) ? "\\strike" : "\\strike0";
      if (!words.isEmpty()) out += words + ' ';
      AppendEscaped(out, r.text);
    }
  };
  const qsizetype count = page.paragraphs.size();
  for (qsizetype pi = 0; pi < count; ++pi) {
    const Paragraph& p = page.paragraphs[pi];
    const bool afterTable = pi > 0 && page.paragraphs[pi - 1].inTable();
    if (!p.inTable()) {
      // A \row ends the paragraph before; \pard leaves the table.
      if (afterTable) out += "\\pard ";
      else if (pi > 0) out += "\\par\n";
      writeRuns(p);
      continue;
    }
    // The paragraphs of one table, which follow each other, row by row and cell by cell. Each row
    // has the cells it holds; a row without any is not written.
    const int table = p.cell.table;
    qsizetype end = pi;
    while (end < count && page.paragraphs[end].cell.table == table) ++end;
    std::vector<qsizetype> order;
    for (qsizetype i = pi; i < end; ++i) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
      const CellPlace &x = page.paragraphs[a].cell, &y = page.paragraphs[b].cell;
      return x.row != y.row ? x.row < y.row : x.column < y.column;
    });
    if (pi > 0 && !afterTable) out += "\\par\n";
    const QVector<int> layout = table < page.tables.size() ? page.tables[table].columnTwips : QVector<int>();
    for (size_t k = 0; k < order.size();) {
      const int row = page.paragraphs[order[k]].cell.row;
      size_t rowEnd = k;
      while (rowEnd < order.size() && page.paragraphs[order[rowEnd]].cell.row == row) ++rowEnd;
      const int columns = std::max(0, page.paragraphs[order[rowEnd - 1]].cell.column) + 1;
      // The column edges: the table's own widths, or equal columns across the page.
      const bool own = layout.size() >= columns;
      out += "\\trowd\\trgaph108";
      qint64 edge = 0;
      for (int c = 0; c < columns; ++c) {
        edge += own ? std::max(1, layout[c]) : std::max(1, kPageTextTwips / columns);
        out += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"
               "\\cellx" + QByteArray::number(edge);
      }
      out += '\n';
      size_t at = k;
      for (int c = 0; c < columns; ++c) {
        out += "\\pard\\intbl ";
        bool first = true;
        for (; at < rowEnd && page.paragraphs[order[at]].cell.column <= c; ++at) {
          if (!first) out += "\\par\n\\pard\\intbl ";
          first = false;
          writeRuns(page.paragraphs[order[at]]);
        }
        out += "\\cell\n";
      }
      out += "\\row\n";
      k = rowEnd;
    }
    pi = end - 1;
  }
  out += "\n}\n";
  return out;
}

}  // namespace kf::rtf
