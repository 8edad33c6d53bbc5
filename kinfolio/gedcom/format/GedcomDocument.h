// A GEDCOM file split into lines and arranged as a tree by level: each line knows its level and its
// parent. The text stays in the file's UTF-8 bytes; lines are positions in them, so a large file is
// neither copied nor decoded whole. Values are decoded one by one when a pass asks for them.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <limits>
#include <memory>
#include <vector>

namespace kf::gedcom {

// A tag of up to five characters from A-Z, 0-9 and "_" as one number, so that the passes compare
// numbers; any other tag has the code kOtherTag.
inline constexpr quint32 kOtherTag = 0xFFFFFFFFu;
constexpr quint32 TagCodeChar(char16_t c) {
  return c >= u'A' && c <= u'Z' ? quint32(c - u'A' + 1) : c >= u'0' && c <= u'9' ? quint32(c - u'0' + 27) : c == u'_' ? 37u : 0u;
}
template <class Char>
constexpr quint32 TagCode(const Char* s, qsizetype n) {
  if (n == 0 || n > 5) return kOtherTag;
  quint32 code = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const quint32 c = TagCodeChar(char16_t(static_cast<std::make_unsigned_t<Char>>(s[i])));
    if (c == 0) return kOtherTag;
    code = code * 64 + c;
  }
  return code;
}
template <size_t N>
constexpr quint32 Tag(const char16_t (&s)[N]) { return TagCode(s, qsizetype(N - 1)); }

// One line as the passes see it; the views are UTF-8 bytes of the file.
struct GedcomLine {
  int level = 0;
  int parent = -1;          // nearest earlier line of a lower level; -1 for a record line
  QByteArrayView xref;      // "@I12@" or empty
  QByteArrayView tag;       // "NAME"
  quint32 code = kOtherTag;  // TagCode of the tag
  QByteArrayView value;     // the text after the tag and one blank, as written (no "@@" undone)
};

class GedcomDocument {
 public:
  // Splits UTF-8 text at CR LF, LF or CR. A line that does not begin with a level number is counted
  // in unreadableLines and left out. A line whose level jumps by more than one belongs to the nearest
  // earlier line of a lower level. Large texts are split on several threads.
  // `threads` 0 lets the size of the text decide.
  explicit GedcomDocument(QByteArray utf8, int threads = 0);

  GedcomLine at(int i) const {
    const StoredLine& s = lines_[i];
    const char* p = text_.constData();
    GedcomLine l;
    l.level = s.level;
    l.parent = s.parent;
    l.tag = QByteArrayView(p + s.tagPos, s.tagLen);
    l.xref = s.xrefLen ? QByteArrayView(p + xrefPos(s), s.xrefLen) : QByteArrayView();
    l.value = QByteArrayView(p + s.valuePos, s.valueLen);
    l.code = s.code;
    return l;
  }
  int lineCount() const { return count_; }
  int level(int i) const { return lines_[i].level; }
  quint32 code(int i) const { return lines_[i].code; }
  int parent(int i) const { return lines_[i].parent; }
  QByteArrayView valueBytes(int i) const {
    return QByteArrayView(text_.constData() + lines_[i].valuePos, lines_[i].valueLen);
  }
  // The number of line i in the text, counted from 1 (CR LF ends one line); for messages.
  qint64 fileLine(int i) const;
  // The level-0 lines, in file order.
  const std::vector<int>& records() const { return records_; }
  int unreadableLines() const { return unreadable_; }
  // True when the text holds a zero byte.
  bool hasNul() const { return hasNul_; }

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

  // The children of line i in file order: the lines after it of a higher level, up to the next line
  // of its level or lower, whose parent is i.
  template <class F>
  void forEachChild(int i, F&& f) const {
    const int n = count_;
    const quint8 lv = lines_[i].level;
    for (int c = i + 1; c < n && lines_[c].level > lv; ++c)
      if (lines_[c].parent == i) f(c);
  }

  // A line as stored: positions in the text rather than views, for a small footprint (a large file
  // has millions of lines). Left uninitialised until written, so that the table's pages are first
  // touched by the threads that fill them.
  struct StoredLine {
    int parent;
    quint32 code;
    int tagPos, valuePos, valueLen;
    quint16 xrefLen, tagLen;
    quint8 level;
  };

 private:
  // The cross-reference ends with "@" before the blanks in front of the tag.
  int xrefPos(const StoredLine& s) const {
    int e = s.tagPos;
    while (e > 0 && text_[e - 1] != '@') --e;
    return e - s.xrefLen;
  }

  QByteArray text_;
  std::unique_ptr<StoredLine[]> lines_;
  int count_ = 0;
  std::vector<int> records_;
  int unreadable_ = 0;
  bool hasNul_ = false;
};

// "@" written twice in a value is one "@"; the bytes are UTF-8.
QString UnescapeAt(QByteArrayView v);

// The level-0 lines of UTF-8 text whose tag has this code (Tag(u"INDI")): the records of that type
// that a GedcomDocument of the text holds, counted line by line as it splits them, without storing
// the lines.
qint64 CountRecordLines(QByteArrayView utf8, quint32 code);

}  // namespace kf::gedcom
