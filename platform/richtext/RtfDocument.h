// Rich Text Format pages as plain data: paragraphs of runs, each run with its character format, and
// the reader and writer of the RTF bytes (Windows-1252 code page, font and colour tables).
//
//   RtfReadResult r = ReadRtf(bytes);   // never throws; plain text when the bytes are not RTF
//   QByteArray out = WriteRtf(r.document);
//
// The reader understands what a notepad page uses and skips the rest: groups, the font table
// (\fonttbl, \fN, \fcharsetN), the colour table (\colortbl, \redN\greenN\blueN), \fsN (half
// points), \cfN, \b, \i, \ul (and \ulnone), \strike, \plain, \pard, \par, \line, \tab, \'hh,
// \uN with \ucN, the named characters (\emdash, \lquote...) and \binN; a destination it does not
// know (\*\anything, \info, \pict, \stylesheet...) is skipped whole. Truncated or unbalanced input
// gives what was read up to the damage. Group nesting is kept on a heap stack, so depth costs memory
// only.
#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

namespace kf::rtf {

struct Colour {
  int red = 0, green = 0, blue = 0;
  bool operator==(const Colour&) const = default;
};

struct CharFormat {
  QString font;              // family name; empty: the page's default font
  int halfPoints = 24;       // size in half points (\fs)
  bool hasColour = false;    // false: the automatic colour
  Colour colour;
  bool bold = false, italic = false, underline = false, strike = false;
  bool operator==(const CharFormat&) const = default;
};

struct Run {
  QString text;  // without paragraph breaks; "\t" for a tab, U+2028 for a line break
  CharFormat format;
};

struct Paragraph {
  QVector<Run> runs;
  QString text() const;
};

struct RtfPage {
  QVector<Paragraph> paragraphs;  // at least one
  QString plainText() const;      // paragraphs joined by "\n"
};

struct RtfReadResult {
  RtfPage document;
  bool wasRtf = false;    // the bytes began with "{\rtf"; otherwise they were read as plain text
  bool complete = true;   // false when the input ended inside a group or held damage
};

// The largest page file read: a page is a notepad's text, and a file past this size (a \bin of a
// gigabyte) is refused by its size before any of it is read.
inline constexpr qint64 kMaxPageFileBytes = qint64(64) << 20;

// Reads RTF bytes; bytes that do not begin with "{\rtf" (after blanks) are plain text, decoded as
// UTF-8 when they are valid UTF-8 and as Windows-1252 otherwise.
RtfReadResult ReadRtf(const QByteArray& bytes);

// Writes the page as RTF: Windows-1252 bytes, characters outside it as \uN with a "?" fallback,
// one font table and one colour table for the formats the page uses.
QByteArray WriteRtf(const RtfPage& page);

}  // namespace kf::rtf
