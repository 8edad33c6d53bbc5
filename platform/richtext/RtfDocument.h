// Rich Text Format pages as plain data: paragraphs of runs, each run with its character format, and
// the reader and writer of the RTF bytes (Windows-1252 code page, font and colour tables).
//
//   RtfReadResult r = ReadRtf(bytes);   // never throws; plain text when the bytes are not RTF
//   QByteArray out = WriteRtf(r.document);
//
// The reader understands what a notepad page uses and skips the rest: groups, the font table
// (\fonttbl, \fN, \fcharsetN), the colour table (\colortbl, \redN\greenN\blueN), \fsN (half
// points), \cfN, \b, \i, \ul (and \ulnone), \strike, \plain, \pard, \par, \line, \tab, \'hh,
// \uN with \ucN, the named characters (\emdash, \lquote...) and \binN; tables (\trowd, \cellx,
// \intbl, \cell, \row) keep their cells apart, a nested table's cells are told apart by tabs and
// its rows by lines; \sect and \page end a paragraph that holds text. A destination it does not
// know (\*\anything, \info, \pict, \stylesheet...) is skipped whole. Truncated or unbalanced input
// gives what was read up to the damage. Group nesting is kept on a heap stack, so depth costs memory
// only.
#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

#include <limits>
#include <optional>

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

// Where a paragraph of a table stands: the table's number on the page (0, 1, ...), its row and its
// column, from 0. A paragraph outside any table has table -1.
struct CellPlace {
  int table = -1, row = 0, column = 0;
  bool operator==(const CellPlace&) const = default;
};

struct Paragraph {
  QVector<Run> runs;
  CellPlace cell;  // a cell holds one paragraph or more, in order
  QString text() const;
  bool inTable() const { return cell.table >= 0; }
};

// A table's column widths in twips (1/1440 inch), as the RTF's \cellx give them; empty: equal
// columns.
struct TableLayout {
  QVector<int> columnTwips;
  bool operator==(const TableLayout&) const = default;
};

// The width of the text of an A4 page with 2 cm margins, in twips: what a table of full width
// spans.
inline constexpr int kPageTextTwips = 9638;

struct RtfPage {
  QVector<Paragraph> paragraphs;  // at least one; the paragraphs of a table follow each other
  QVector<TableLayout> tables;    // by table number; a table without an entry has equal columns
  // Paragraphs joined by "\n"; the cells of a table's row are joined by "\t", each row on a line.
  QString plainText() const;
};

// What a page may hold; the reader stops at the first of these it passes.
enum class PageMeasure { Paragraphs, Characters, ParagraphCharacters, Formats, Cells };
struct PageLimits {
  static constexpr qsizetype kNone = std::numeric_limits<qsizetype>::max();
  qsizetype paragraphs = kNone;
  qsizetype characters = kNone;           // in the whole page
  qsizetype paragraphCharacters = kNone;  // in one paragraph
  qsizetype formats = kNone;              // runs: the changes of format
  qsizetype cells = kNone;                // table cells
};

// What the notepad opens within seconds: the editor lays the whole page out before it shows it, at
// about a second for each of these on a busy machine (a hundred thousand short paragraphs, eight
// million characters in paragraphs of a page's width, a million in one paragraph, a hundred
// thousand changes of format, ten thousand table cells).
inline constexpr PageLimits kNotepadLimits{100000, 8000000, 1000000, 100000, 10000};

// The limit a page passed, and which.
struct PageExcess {
  PageMeasure measure;
  qsizetype limit;
};

struct RtfReadResult {
  RtfPage document;
  bool wasRtf = false;    // the bytes began with "{\rtf"; otherwise they were read as plain text
  bool complete = true;   // false when the input ended inside a group or held damage
  // Set when the page passed one of the limits given: the reader stopped there, and the document
  // holds only what it read up to it.
  std::optional<PageExcess> tooLarge;
};

// The largest page file read: a page is a notepad's text, and a file past this size (a \bin of a
// gigabyte) is refused by its size before any of it is read.
inline constexpr qint64 kMaxPageFileBytes = qint64(64) << 20;

// Reads RTF bytes; bytes that do not begin with "{\rtf" (after blanks) are plain text, decoded as
// UTF-8 when they are valid UTF-8 and as Windows-1252 otherwise. Reading stops at the first limit
// the page passes.
RtfReadResult ReadRtf(const QByteArray& bytes, const PageLimits& limits = {});

// Writes the page as RTF: Windows-1252 bytes, characters outside it as \uN with a "?" fallback,
// one font table and one colour table for the formats the page uses.
QByteArray WriteRtf(const RtfPage& page);

}  // namespace kf::rtf
