// A rich-text page between its RTF form and a QTextDocument (the document of a QTextEdit).
//
//   LoadRtf(doc, bytes, defaultFont);   // what ReadRtf made of the bytes, shown in the document
//   QByteArray rtf = SaveRtf(doc);      // the document's text and character formats as RTF
#pragma once
#include <QByteArray>
#include <QFont>

#include "platform/richtext/RtfDocument.h"

class QTextDocument;

namespace kf::rtf {

// Replaces the document's content by the page. Runs without a font take the default font's family.
// The undo history is cleared. Returns what the reader said about the bytes.
RtfReadResult LoadRtf(QTextDocument& doc, const QByteArray& bytes, const QFont& defaultFont);
void FillDocument(QTextDocument& doc, const RtfPage& page, const QFont& defaultFont);

// The document's paragraphs and character formats (family, point size, colour, bold, italic,
// underline, strike-out); a fragment without a size or family of its own takes the document's font.
RtfPage PageFromDocument(const QTextDocument& doc);
QByteArray SaveRtf(const QTextDocument& doc);

}  // namespace kf::rtf
