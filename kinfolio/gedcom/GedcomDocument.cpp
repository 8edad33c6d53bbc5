#include "kinfolio/gedcom/GedcomDocument.h"

namespace kf::gedcom {
namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

}  // namespace

QString UnescapeAt(QStringView v) {
  const qsizetype at = v.indexOf(u'@');  // one character: the fast search
  if (at < 0 || !v.sliced(at).contains(QLatin1String("@@"))) return v.toString();
  QString s = v.toString();
  s.replace(QLatin1String("@@"), QLatin1String("@"));
  return s;
}

GedcomDocument::GedcomDocument(QString text) : text_(std::move(text)) {
  const QChar* p = text_.constData();
  const int n = int(text_.size());
  const QStringView all(text_);
  // Files without CR (the usual LF and CR LF files have LF at every line end) are split with the
  // vectorised search for LF.
  const bool anyCr = all.contains(u'\r');
  const qsizetype ends = all.count(u'\n') + (anyCr ? all.count(u'\r') : 0) + 1;
  lines_.reserve(ends);
  QVector<int> stack;     // open lines by depth: the path from the record line to the last line
  QVector<int> lastChild;  // last child added to each line so far
  lastChild.reserve(ends);
  int pos = 0;
  while (pos < n) {
    int end = pos;
    if (anyCr) {
      while (end < n && p[end] != u'\r' && p[end] != u'\n') ++end;
    } else {
      const qsizetype lf = all.indexOf(u'\n', pos);
      end = lf < 0 ? n : int(lf);
    }
    const int next = (end < n && p[end] == u'\r' && end + 1 < n && p[end + 1] == u'\n') ? end + 2 : end + 1;
    int i = pos;
    while (i < end && IsBlank(p[i])) ++i;
    if (i == end) {  // empty line
      pos = next;
      continue;
    }
    int level = 0, digits = 0;
    while (i < end && p[i].isDigit() && p[i].unicode() < 0x80 && digits < 3) {
      level = level * 10 + (p[i].unicode() - u'0');
      ++i, ++digits;
    }
    if (digits == 0 || digits == 3 || i == end || !IsBlank(p[i])) {
      ++unreadable_;
      pos = next;
      continue;
    }
    while (i < end && IsBlank(p[i])) ++i;
    StoredLine line;
    line.level = quint8(level);
    int xrefLen = 0;
    if (i < end && p[i] == u'@') {
      int j = i + 1;
      while (j < end && p[j] != u'@') ++j;
      if (j < end) {
        line.xrefPos = i;
        xrefLen = j + 1 - i;
        i = j + 1;
        while (i < end && IsBlank(p[i])) ++i;
      }
    }
    int t = i;
    while (t < end && !IsBlank(p[t])) ++t;
    line.tagPos = i;
    const int tagLen = t - i;
    line.code = TagCode(reinterpret_cast<const char16_t*>(p + i), tagLen);
    if (t < end) ++t;  // the one blank between tag and value
    line.valuePos = t;
    line.valueLen = end - t;
    // A tag or cross-reference of more than 65,535 characters is no GEDCOM line.
    if (tagLen == 0 || tagLen > 0xFFFF || xrefLen > 0xFFFF) {
      ++unreadable_;
      pos = next;
      continue;
    }
    line.tagLen = quint16(tagLen);
    line.xrefLen = quint16(xrefLen);

    const int index = int(lines_.size());
    if (level == 0) {
      stack.clear();
      records_.append(index);
    } else {
      while (!stack.isEmpty() && lines_[stack.last()].level >= level) stack.removeLast();
      if (stack.isEmpty()) {  // a line before the first record, or after a broken record line
        ++unreadable_;
        pos = next;
        continue;
      }
      line.parent = stack.last();
    }
    lines_.append(line);
    lastChild.append(-1);
    if (line.parent >= 0) {
      int& last = lastChild[line.parent];
      if (last < 0)
        lines_[line.parent].firstChild = index;
      else
        lines_[last].nextSibling = index;
      last = index;
    }
    stack.append(index);
    pos = next;
  }
}

QString GedcomDocument::value(int i) const { return UnescapeAt(valueView(i)); }

bool GedcomDocument::isPointer(int i) const {
  const QStringView v = valueView(i);
  return v.size() >= 3 && v.front() == u'@' && v.back() == u'@' && v[1] != u'@' && v[1] != u'#';
}

int GedcomDocument::child(int i, quint32 code) const {
  for (int c = lines_[i].firstChild; c >= 0; c = lines_[c].nextSibling)
    if (lines_[c].code == code) return c;
  return -1;
}

QString GedcomDocument::joined(int i, bool lineBreaks, qsizetype maxChars) const {
  QString s = value(i);
  for (int c = lines_[i].firstChild; c >= 0 && s.size() <= maxChars; c = lines_[c].nextSibling) {
    const quint32 code = lines_[c].code;
    if (code == Tag(u"CONC")) {
      s += value(c);
    } else if (code == Tag(u"CONT")) {
      s += lineBreaks ? QLatin1Char('\n') : QLatin1Char(' ');
      s += value(c);
    }
  }
  return s;
}

}  // namespace kf::gedcom
