#include "platform/richtext/RichTextDocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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

void FillDocument(QTextDocument& doc, const RtfPage& page, const QFont& defaultFont) {
  doc.setUndoRedoEnabled(false);
  doc.clear();
  QTextCursor cursor(&doc);
  cursor.beginEditBlock();
  // An empty paragraph (the last one of most pages ends with a paragraph mark) takes the format of the
  // text before it, as text typed there does in the program that wrote the page.
  QTextCharFormat last;
  for (qsizetype i = 0; i < page.paragraphs.size(); ++i) {
    const Paragraph& p = page.paragraphs[i];
    if (!p.runs.isEmpty()) last = ToQt(p.runs.first().format, defaultFont);
    if (i > 0) cursor.insertBlock(QTextBlockFormat(), last);
    else if (p.runs.isEmpty()) cursor.setBlockCharFormat(last);
    for (const Run& r : p.runs) {
      last = ToQt(r.format, defaultFont);
      cursor.insertText(r.text, last);
    }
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

RtfPage PageFromDocument(const QTextDocument& doc) {
  RtfPage page;
  const QFont docFont = doc.defaultFont();
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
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
    page.paragraphs.push_back(std::move(p));
  }
  if (page.paragraphs.isEmpty()) page.paragraphs.resize(1);
  return page;
}

QByteArray SaveRtf(const QTextDocument& doc) { return WriteRtf(PageFromDocument(doc)); }

}  // namespace kf::rtf
