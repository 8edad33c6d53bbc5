/*
 * Turns RTF or plain-text bytes into paragraphs of formatted runs. ReadRtf looks at the first
 * bytes and picks the path: plain text is decoded and split at line breaks, RTF goes through
 * Reader. Parse walks the bytes once; ControlAt cuts out control words, Word changes the state or
 * ends a paragraph, cell or row, and Character gathers text in a buffer. FlushText moves that
 * buffer into the last paragraph as a run, so the steps that end a paragraph flush first. Limits
 * are counted along the way, and passing one stops the loop.
 */
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <vector>

#include "platform/richtext/RtfDocument.h"
#include "platform/system/AsciiCase.h"
#include "platform/system/Cp1252.h"

namespace kf::rtf {

QString Paragraph::text() const {
  QString out;
  for (const Run& r : runs) out += r.text;
  return out;
}

QString RtfPage::plainText() const {
  QString out;
  for (qsizetype i = 0; i < paragraphs.size(); ++i) {
    const Paragraph& p = paragraphs[i];
    if (i > 0) {
      const CellPlace& before = paragraphs[i - 1].cell;
      // A tab needs the same table and row but another column. Two paragraphs of one cell
      // therefore get a line break, as do two rows: cells a and b in row 0 and c in row 1 give
      // "a\tb\nc".
      const bool nextCell = before.table >= 0 && before.table == p.cell.table && before.row == p.cell.row &&
                            before.column != p.cell.column;
      out += QLatin1Char(nextCell ? '\t' : '\n');
    }
    out += p.text();
  }
  return out;
}

namespace {

enum class Destination { Text, FontTable, ColourTable, Skip };

// What a group inherits and gives back: Parse copies it at "{" and restores it at "}", so a format
// or destination set inside a group ends with it.
struct GroupState {
  Destination dest = Destination::Text;
  int fontNumber = -1;  // \fN in force; -1: the default font
  int colourIndex = 0;  // \cfN; 0: automatic
  int halfPoints = 24;
  bool bold = false, italic = false, underline = false, strike = false;
  int unicodeSkip = 1;  // \ucN
  bool inTable = false;  // \intbl: the paragraph belongs to a table's cell (until \pard)
};

struct FontEntry {
  QString name;
};

qint64 Clamp(qint64 lo, qint64 v, qint64 hi) { return v < lo ? lo : v > hi ? hi : v; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Destinations whose content is not page text.
bool IsSkippedDestination(const QByteArray& word) {
  static const QSet<QByteArray> names{
      "stylesheet", "info",      "pict",        "object",     "header",        "headerl",    "headerr",
      "headerf",    "footer",    "footerl",     "footerr",    "footerf",       "footnote",   "fldinst",
      "xmlnstbl",   "listtable", "listoverridetable",         "rsidtbl",       "themedata",  "revtbl",
      "filetbl",    "pgdsctbl",  "colorschememapping",        "latentstyles",  "datastore",  "pntext",
      "pntxta",     "pntxtb",    "userprops",   "generator",  "mmathPr",       "bkmkstart",  "bkmkend",
      "nonshppict", "shppict",   "private",     "txe",        "atnid",         "annotation", "ftnsep",
      "ftnsepc",    "aftnsep",   "aftnsepc",    "template",   "docvar",        "objdata",    "blipuid"};
  return names.contains(word);
}

class Reader {
 public:
  Reader(const QByteArray& bytes, const PageLimits& limits) : in_(bytes), limits_(limits) {
    // One paragraph exists from the start, because the flushing and ending methods write to
    // paragraphs.back() without checking.
    page_.paragraphs.resize(1);
    stack_.reserve(64);
  }

  RtfReadResult Parse() {
    RtfReadResult result;
    result.wasRtf = true;
    const qsizetype n = in_.size();
    const char* p = in_.constData();
    qsizetype i = 0;
    bool ended = false;
    while (i < n && !ended && !tooLarge_) {
      const char c = p[i];
      if (c == '{') {
        stack_.push_back(state_);
        pendingSkip_ = 0;
        ++i;
      } else if (c == '}') {
        pendingSkip_ = 0;
        // Also closes a font entry that lacks its ";" before the brace.
        FinishFontName();
        // The opening brace of the document is not in the input, so its closing brace is the one
        // that finds the stack empty. In "\b {\i a} b}" the first "}" pops and the second ends the
        // page.
        if (stack_.empty()) {
          ended = true;  // the outer group closed: the document ends here
        } else {
          state_ = stack_.back();
          stack_.pop_back();
          formatDirty_ = true;
        }
        ++i;
      } else if (c == '\\') {
        i = ControlAt(i + 1);
      } else if (c == '\r' || c == '\n' || c == '\0') {
        // Raw line breaks merely wrap the RTF source; paragraphs come from \par.
        ++i;
      } else {
        Character(c == '\t' ? QChar(u'\t') : Cp1252Char(uchar(c)));
        ++i;
      }
    }
    // Text after the last \par is still in the buffer. This must come before tooLarge_ is read,
    // since adding the run can itself pass the limit on formats.
    FlushText();
    result.complete = ended && !damaged_;
    result.tooLarge = tooLarge_;
    result.document = std::move(page_);
    return result;
  }

 private:
  static QChar Cp1252Char(uchar b) {
    if (b < 0x80) return QChar(char16_t(b));
    const char raw = char(b);
    return DecodeCp1252(&raw, 1).at(0);
  }

  // Parses the control after a backslash at `i`; returns the position after it.
  qsizetype ControlAt(qsizetype i) {
    const qsizetype n = in_.size();
    const char* p = in_.constData();
    if (i >= n) {
      damaged_ = true;
      return i;
    }
    const char c = p[i];
    if (IsAsciiLetter(c)) {
      const qsizetype start = i;
      while (i < n && IsAsciiLetter(p[i]) && i - start < 32) ++i;
      QByteArray word(p + start, i - start);
      bool hasParam = false, negative = false;
      qint64 param = 0;
      // A minus sign belongs to the parameter when a digit follows; otherwise it is left in place
      // and read as text.
      if (i < n && p[i] == '-' && i + 1 < n && IsDigit(p[i + 1])) {
        negative = true;
        ++i;
      }
      const qsizetype digits = i;
      while (i < n && IsDigit(p[i])) {
        // Digits past the tenth are consumed but not added, so param stays below 10^10 and cannot
        // overflow; the users of the value clamp it further.
        if (i - digits < 10) param = param * 10 + (p[i] - '0');
        hasParam = true;
        ++i;
      }
      if (negative) param = -param;
      // One space ends the control word and is swallowed; in "\b  x" the second space is text.
      if (i < n && p[i] == ' ') ++i;
      // Handled before Word(), which ignores everything in a skipped destination: raw bytes inside
      // a picture could hold braces that would upset the group stack. A length past the end of the
      // input is cut to what is left.
      if (word == "bin") {
        // Binary data of `param` bytes follows; it is never text.
        const qint64 skip = Clamp(0, param, n - i);
        return i + qsizetype(skip);
      }
      Word(word, hasParam, param);
      return i;
    }
    ++i;
    switch (c) {
      case '\'': {
        const int hi = i < n ? HexValue(p[i]) : -1;
        const int lo = i + 1 < n ? HexValue(p[i + 1]) : -1;
        if (hi < 0 || lo < 0) {
          damaged_ = true;  // "\'zz": nothing is read for it
          return i;
        }
        Character(Cp1252Char(uchar(hi * 16 + lo)));
        return i + 2;
      }
      case '*':
        state_.dest = Destination::Skip;
        return i;
      case '\\':
      case '{':
      case '}':
        Character(QChar(char16_t(uchar(c))));
        return i;
      case '~': Character(QChar(u'\u00A0')); return i;
      case '_': Character(QChar(u'\u2011')); return i;
      case '-': return i;  // optional hyphen
      case '\n':
      case '\r': Word("par", false, 0); return i;
      case '\t': Character(QChar(u'\t')); return i;
      default: return i;
    }
  }

  // The order of the tests matters: a skipped group ignores all words, then words that open a
  // destination are taken, then the font and colour tables use their own words, and the rest
  // applies to page text. A switch such as \b is on without a parameter and off with 0.
  void Word(const QByteArray& w, bool hasParam, qint64 param) {
    const bool on = !hasParam || param != 0;
    if (state_.dest == Destination::Skip) return;
    if (IsSkippedDestination(w)) {
      state_.dest = Destination::Skip;
      return;
    }
    if (w == "fonttbl") {
      state_.dest = Destination::FontTable;
      return;
    }
    if (w == "colortbl") {
      state_.dest = Destination::ColourTable;
      colourSet_ = false;
      return;
    }
    if (state_.dest == Destination::FontTable) {
      if (w == "f") {
        // A new \f also ends an entry that had no ";".
        FinishFontName();
        fontInTable_ = int(Clamp(0, param, 1 << 20));
        fontName_.clear();
      }
      return;
    }
    if (state_.dest == Destination::ColourTable) {
      const int v = int(Clamp(0, param, 255));
      if (w == "red") pendingColour_.red = v, colourSet_ = true;
      else if (w == "green") pendingColour_.green = v, colourSet_ = true;
      else if (w == "blue") pendingColour_.blue = v, colourSet_ = true;
      return;
    }
    // Page text.
    if (w == "par") {
      EndParagraph();
    } else if (w == "cell") {
      EndCell();
    } else if (w == "row") {
      EndRow();
    } else if (w == "sect" || w == "page") {
      // A break between sections or pages ends the paragraph it stands in, if that holds text.
      FlushText();
      // Flushing first lets buffered text count as content; a break in an empty paragraph adds
      // nothing.
      if (!page_.paragraphs.back().runs.isEmpty()) EndParagraph();
    } else if (w == "pard") {
      // Leaves the table open: it is closed when a paragraph outside it ends, so \pard between two
      // rows does not split the table.
      state_.inTable = false;
    } else if (w == "intbl") {
      state_.inTable = true;
    } else if (w == "trowd") {
      rowEdges_.clear();
    } else if (w == "cellx") {
      if (rowEdges_.size() < kMaxColumns) rowEdges_.push_back(int(Clamp(0, param, 1 << 20)));
    } else if (w == "nestcell") {
      Character(QChar(u'\t'));  // a cell of a table inside a cell
    } else if (w == "line") {
      Character(QChar(u'\u2028'));
    } else if (w == "tab") {
      Character(QChar(u'\t'));
    } else if (w == "u") {
      qint64 v = param;
      if (v < 0) v += 65536;
      char16_t ch = (v <= 0 || v >= 0xFFFE) ? u'\uFFFD' : char16_t(v);
      Character(QChar(ch), true);
      pendingSkip_ = state_.unicodeSkip;
    } else if (w == "uc") {
      state_.unicodeSkip = int(Clamp(0, param, 16));
    } else if (w == "plain") {
      state_.fontNumber = -1;
      state_.colourIndex = 0;
      state_.halfPoints = 24;
      state_.bold = state_.italic = state_.underline = state_.strike = false;
      formatDirty_ = true;
    } else if (w == "b") {
      state_.bold = on, formatDirty_ = true;
    } else if (w == "i") {
      state_.italic = on, formatDirty_ = true;
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulth" ||
               w == "ulwave") {
      state_.underline = on, formatDirty_ = true;
    } else if (w == "ulnone") {
      state_.underline = false, formatDirty_ = true;
    } else if (w == "strike" || w == "striked") {
      state_.strike = on, formatDirty_ = true;
    } else if (w == "fs") {
      state_.halfPoints = int(Clamp(1, hasParam ? param : 24, 3276)), formatDirty_ = true;
    } else if (w == "f") {
      state_.fontNumber = int(Clamp(0, param, 1 << 20)), formatDirty_ = true;
    } else if (w == "cf") {
      state_.colourIndex = int(Clamp(0, param, 1 << 20)), formatDirty_ = true;
    } else if (w == "deff") {
      // Just the number is kept, as \deff usually stands before the font table; Effective() looks
      // up the name when text arrives.
      defaultFont_ = int(Clamp(0, param, 1 << 20)), formatDirty_ = true;
    } else if (w == "emdash") {
      Character(QChar(u'\u2014'));
    } else if (w == "endash") {
      Character(QChar(u'\u2013'));
    } else if (w == "lquote") {
      Character(QChar(u'\u2018'));
    } else if (w == "rquote") {
      Character(QChar(u'\u2019'));
    } else if (w == "ldblquote") {
      Character(QChar(u'\u201C'));
    } else if (w == "rdblquote") {
      Character(QChar(u'\u201D'));
    } else if (w == "bullet") {
      Character(QChar(u'\u2022'));
    } else if (w == "emspace" || w == "enspace" || w == "qmspace") {
      Character(QChar(u' '));
    }
  }

  // Decoded characters of all kinds come through here. A pending fallback is used up first, then
  // the destination decides whether the character is part of a font name, a colour separator or
  // page text.
  void Character(QChar ch, bool fromUnicode = false) {
    if (!fromUnicode && pendingSkip_ > 0) {
      --pendingSkip_;  // the fallback of the \u before it
      return;
    }
    switch (state_.dest) {
      case Destination::Skip: return;
      case Destination::FontTable:
        if (ch == QLatin1Char(';')) FinishFontName();
        else if (fontInTable_ >= 0 && fontName_.size() < 256) fontName_ += ch;
        return;
      case Destination::ColourTable:
        if (ch == QLatin1Char(';')) {
          // An entry without components is stored as unset, which keeps the numbering right:
          // "\colortbl;\red255\green0\blue0;" gives an automatic entry 0 and red as entry 1, the
          // one \cf1 names.
          colours_.push_back({colourSet_, pendingColour_});
          pendingColour_ = {};
          colourSet_ = false;
        }
        return;
      case Destination::Text: break;
    }
    // The format is worked out when a character needs it, not at each control word. Switching bold
    // on and off with no text between leaves one run instead of splitting it.
    if (formatDirty_) {
      const CharFormat f = Effective();
      if (text_.isEmpty()) {
        format_ = f;
      } else if (!(f == format_)) {
        // The buffer still belongs to the old format, so it is flushed before format_ changes.
        FlushText();
        format_ = f;
      }
      formatDirty_ = false;
    }
    text_ += ch;
    Count(++characters_, limits_.characters, PageMeasure::Characters);
    Count(++paragraphCharacters_, limits_.paragraphCharacters, PageMeasure::ParagraphCharacters);
  }

  // Resolves the numbers in the state against the tables read so far. An unknown font leaves the
  // name empty, and a colour index that is 0, too high or unset gives the automatic colour.
  CharFormat Effective() const {
    CharFormat f;
    const int font = state_.fontNumber >= 0 ? state_.fontNumber : defaultFont_;
    auto it = fonts_.constFind(font);
    if (it != fonts_.constEnd()) f.font = it->name;
    f.halfPoints = state_.halfPoints;
    if (state_.colourIndex > 0 && state_.colourIndex < int(colours_.size()) && colours_[state_.colourIndex].first) {
      f.hasColour = true;
      f.colour = colours_[state_.colourIndex].second;
    }
    f.bold = state_.bold;
    f.italic = state_.italic;
    f.underline = state_.underline;
    f.strike = state_.strike;
    return f;
  }

  void FlushText() {
    if (text_.isEmpty()) return;
    QVector<kf::rtf::Run>& runs = page_.paragraphs.back().runs;
    if (!runs.isEmpty() && runs.back().format == format_) {
      runs.back().text += text_;
    } else {
      runs.push_back({text_, format_});
      // Counted when a run is added; text joined to the run before it costs nothing against the
      // limit.
      Count(++runs_, limits_.formats, PageMeasure::Formats);
    }
    text_.clear();
  }

  // \par: the paragraph ends; inside a table it is one more paragraph of the same cell.
  void EndParagraph() {
    FlushText();
    if (state_.inTable)
      Place(page_.paragraphs.back(), column_);
    else
      CloseTable();
    NewParagraph();
  }

  // \cell: the paragraph ends its cell; the next one begins the next cell of the row.
  void EndCell() {
    FlushText();
    Place(page_.paragraphs.back(), column_);
    // The column stops at 999. Further cells of an overlong row become more paragraphs of that
    // last column, but still count as cells.
    if (column_ + 1 < kMaxColumns) ++column_;
    Count(++cells_, limits_.cells, PageMeasure::Cells);
    NewParagraph();
  }

  // \row: the row ends; text after its last \cell is one cell more.
  void EndRow() {
    FlushText();
    if (!page_.paragraphs.back().runs.isEmpty()) EndCell();
    // A \row without a cell is ignored, so row numbers have no gaps.
    if (!tableOpen_ || !rowHasCell_) return;
    // The widest row gives the table's columns.
    if (page_.tables.size() <= table_) page_.tables.resize(table_ + 1);
    TableLayout& layout = page_.tables[table_];
    if (rowEdges_.size() > layout.columnTwips.size()) {
      layout.columnTwips.clear();
      int left = 0;
      for (int edge : rowEdges_) {
        // Edges are measured from the left, widths from the edge before. Edges 2000, 5000, 4000,
        // 6000 give 2000, 3000, 1, 1000: an edge that steps back gets the minimum width and does
        // not move left.
        layout.columnTwips.push_back(std::max(1, edge - left));
        left = std::max(left, edge);
      }
    }
    ++row_;
    column_ = 0;
    rowHasCell_ = false;
  }

  void NewParagraph() {
    page_.paragraphs.push_back({});
    paragraphCharacters_ = 0;
    Count(page_.paragraphs.size(), limits_.paragraphs, PageMeasure::Paragraphs);
  }

  void Count(qsizetype count, qsizetype limit, PageMeasure measure) {
    // Keeps the first excess. A count equal to the limit still passes.
    if (count > limit && !tooLarge_) tooLarge_ = PageExcess{measure, limit};
  }

  // The first paragraph placed opens the table, so no control word has to announce it.
  void Place(Paragraph& p, int column) {
    if (!tableOpen_) {
      tableOpen_ = true;
      row_ = 0;
    }
    p.cell = {table_, row_, column};
    rowHasCell_ = true;
  }

  // A paragraph outside the table ends it: the next table is another one.
  void CloseTable() {
    // Without an open table the number stays, so ordinary paragraphs do not use up table numbers.
    if (!tableOpen_) return;
    tableOpen_ = rowHasCell_ = false;
    ++table_;
    row_ = column_ = 0;
  }

  void FinishFontName() {
    // Does nothing when no entry is open, which lets Parse call it at each closing brace.
    if (fontInTable_ < 0) return;
    fonts_[fontInTable_] = {fontName_.trimmed()};
    fontInTable_ = -1;
    fontName_.clear();
    formatDirty_ = true;
  }

  // A reference: the bytes must outlive the reader.
  const QByteArray& in_;
  const PageLimits limits_;
  std::optional<PageExcess> tooLarge_;
  qsizetype characters_ = 0, paragraphCharacters_ = 0, runs_ = 0, cells_ = 0;
  RtfPage page_;
  GroupState state_;
  std::vector<GroupState> stack_;
  QHash<int, FontEntry> fonts_;
  int defaultFont_ = 0;
  int fontInTable_ = -1;
  QString fontName_;
  // By \cf number; first is false for an automatic colour.
  std::vector<std::pair<bool, Colour>> colours_;
  Colour pendingColour_;
  bool colourSet_ = false;
  int pendingSkip_ = 0;
  bool formatDirty_ = true;
  bool damaged_ = false;
  // The table being read: its number, the row and the column of the next cell, the row's \cellx.
  static constexpr int kMaxColumns = 1000;
  bool tableOpen_ = false, rowHasCell_ = false;
  int table_ = 0, row_ = 0, column_ = 0;
  QVector<int> rowEdges_;
  // Text not yet in page_, all of it in format_.
  QString text_;
  CharFormat format_;
};

bool StartsAsRtf(const QByteArray& bytes) {
  qsizetype i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  return bytes.mid(i, 5) == "{\\rtf";
}

// Decodes the whole input first, then makes one paragraph per line in the default format, with an
// empty line as a paragraph without runs.
RtfReadResult ReadPlainText(const QByteArray& bytes, const PageLimits& limits) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) text = DecodeCp1252(bytes);
  if (text.startsWith(QChar(u'\uFEFF'))) text.remove(0, 1);
  // Pairs go first; replacing "\r" alone before them would turn each "\r\n" into two breaks.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  text.replace(QChar(u'\0'), QChar(u'\uFFFD'));
  RtfReadResult r;
  r.wasRtf = false;
  if (text.size() > limits.characters) r.tooLarge = PageExcess{PageMeasure::Characters, limits.characters};
  for (qsizetype from = 0; !r.tooLarge;) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), from);
    if (end < 0) end = text.size();
    Paragraph p;
    if (end > from) p.runs.push_back({text.mid(from, end - from), CharFormat{}});
    r.document.paragraphs.push_back(std::move(p));
    if (end - from > limits.paragraphCharacters)
      r.tooLarge = PageExcess{PageMeasure::ParagraphCharacters, limits.paragraphCharacters};
    else if (r.document.paragraphs.size() > limits.paragraphs)
      r.tooLarge = PageExcess{PageMeasure::Paragraphs, limits.paragraphs};
    // The end is tested after the paragraph is stored, so empty input gives one empty paragraph
    // and "a\n" gives "a" and an empty one.
    if (end == text.size()) break;
    from = end + 1;
  }
  return r;
}

}  // namespace

RtfReadResult ReadRtf(const QByteArray& bytes, const PageLimits& limits) {
  if (!StartsAsRtf(bytes)) return ReadPlainText(bytes, limits);
  // The reader starts after the opening brace, inside the outer group.
  const qsizetype open = bytes.indexOf('{');
  // Kept in a local because the reader holds a reference to it.
  const QByteArray body = bytes.mid(open + 1);
  Reader reader(body, limits);
  return reader.Parse();
}

}  // namespace kf::rtf
