// A GEDCOM file split into lines and arranged as a tree by level: each line knows its parent, its
// first child and its next sibling. The text stays in one string; lines point into it.
#pragma once
#include <QString>
#include <QStringView>
#include <QVector>

#include <limits>

namespace kf::gedcom {

// A tag of up to five characters from A-Z, 0-9 and "_" as one number, so that the passes compare
// numbers; any other tag has the code kOtherTag.
inline constexpr quint32 kOtherTag = 0xFFFFFFFFu;
constexpr quint32 TagCodeChar(char16_t c) {
  return c >= u'A' && c <= u'Z' ? quint32(c - u'A' + 1) : c >= u'0' && c <= u'9' ? quint32(c - u'0' + 27) : c == u'_' ? 37u : 0u;
}
constexpr quint32 TagCode(const char16_t* s, qsizetype n) {
  if (n == 0 || n > 5) return kOtherTag;
  quint32 code = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const quint32 c = TagCodeChar(s[i]);
    if (c == 0) return kOtherTag;
    code = code * 64 + c;
  }
  return code;
}
template <size_t N>
constexpr quint32 Tag(const char16_t (&s)[N]) { return TagCode(s, qsizetype(N - 1)); }

// One line as the passes see it.
struct GedcomLine {
  int level = 0;
  int parent = -1;       // nearest earlier line of a lower level; -1 for a record line
  int firstChild = -1;
  int nextSibling = -1;
  QStringView xref;      // "@I12@" or empty
  QStringView tag;       // "NAME"
  quint32 code = kOtherTag;  // TagCode of the tag
  QStringView value;     // the text after the tag and one blank, as written (no "@@" undone)
};

class GedcomDocument {
 public:
  // Splits text at CR LF, LF or CR. A line that does not begin with a level number is counted in
  // unreadableLines and left out. A line whose level jumps by more than one belongs to the nearest
  // earlier line of a lower level.
  explicit GedcomDocument(QString text);

  GedcomLine at(int i) const {
    const StoredLine& s = lines_[i];
    const QChar* p = text_.constData();
    GedcomLine l;
    l.level = s.level;
    l.parent = s.parent;
    l.firstChild = s.firstChild;
    l.nextSibling = s.nextSibling;
    l.xref = QStringView(p + s.xrefPos, s.xrefLen);
    l.tag = QStringView(p + s.tagPos, s.tagLen);
    l.value = QStringView(p + s.valuePos, s.valueLen);
    l.code = s.code;
    return l;
  }
  int lineCount() const { return int(lines_.size()); }
  // The level-0 lines, in file order.
  const QVector<int>& records() const { return records_; }
  int unreadableLines() const { return unreadable_; }

  // The value with "@@" turned back into "@".
  QString value(int i) const;
  // True when the value is a pointer "@...@".
  bool isPointer(int i) const;
  // The first child of line i with this tag code, or -1.
  int child(int i, quint32 code) const;
  // The value of line i followed by its CONT and CONC lines: CONC adds its text as it stands, CONT
  // adds a line break (lineBreaks) or a blank before its text. Stops once the text is longer than
  // maxChars, so that a huge value is never copied whole.
  QString joined(int i, bool lineBreaks, qsizetype maxChars = std::numeric_limits<qsizetype>::max()) const;

  template <class F>
  void forEachChild(int i, F&& f) const {
    for (int c = lines_[i].firstChild; c >= 0; c = lines_[c].nextSibling) f(c);
  }

 private:
  // A line as stored: positions in the text rather than views, for a small footprint (a large file
  // has millions of lines).
  struct StoredLine {
    int parent = -1, firstChild = -1, nextSibling = -1;
    quint32 code = kOtherTag;
    int xrefPos = 0, tagPos = 0, valuePos = 0, valueLen = 0;
    quint16 xrefLen = 0, tagLen = 0;
    quint8 level = 0;
  };
  QStringView valueView(int i) const { return QStringView(text_.constData() + lines_[i].valuePos, lines_[i].valueLen); }

  QString text_;
  QVector<StoredLine> lines_;
  QVector<int> records_;
  int unreadable_ = 0;
};

// "@" written twice in a value is one "@".
QString UnescapeAt(QStringView v);

}  // namespace kf::gedcom
