#include "kinfolio/gedcom/format/GedcomDocument.h"

#include <cstring>
#include <exception>

#include "platform/system/Threads.h"

namespace kf::gedcom {
namespace {

using StoredLine = GedcomDocument::StoredLine;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Texts below this size are split on the calling thread alone.
constexpr qsizetype kParallelMin = 4 << 20;

// What one look over a piece of the text finds: its line ends (LF, CR, or CR LF as one), which bound
// its lines, and whether it holds a zero byte.
struct Scan {
  qsizetype ends = 0;
  bool cr = false, nul = false;
};
Scan ScanPiece(const char* p, qsizetype from, qsizetype to) {
  qsizetype lf = 0, cr = 0, crlf = 0, nul = 0;
  for (qsizetype i = from; i < to; ++i) {  // one plain loop: the compiler vectorises it
    const char c = p[i];
    lf += c == '\n';
    cr += c == '\r';
    crlf += c == '\r' && i + 1 < to && p[i + 1] == '\n';
    nul += c == '\0';
  }
  return {lf + cr - crlf, cr > 0, nul > 0};
}

// One line as the splitting reads it: its level, its cross-reference's length and where its tag
// stands. False for a line that is no GEDCOM line, and for an empty one (`empty` set): a level of one
// or two digits, blanks, an optional cross-reference closed on the line, and a tag, neither of more
// than 65,535 characters.
struct ParsedLine {
  int level = 0;
  qsizetype xrefLen = 0, tag = 0, tagEnd = 0;
  bool empty = false;
};
bool ParseLine(const char* p, qsizetype i, qsizetype end, ParsedLine& out) {
  while (i < end && IsBlank(p[i])) ++i;
  out.empty = i == end;
  if (out.empty) return false;
  int level = 0, digits = 0;
  while (i < end && p[i] >= '0' && p[i] <= '9' && digits < 3) {
    level = level * 10 + (p[i] - '0');
    ++i, ++digits;
  }
  if (digits == 0 || digits == 3 || i == end || !IsBlank(p[i])) return false;
  while (i < end && IsBlank(p[i])) ++i;
  qsizetype xrefLen = 0;
  if (i < end && p[i] == '@') {
    qsizetype j = i + 1;
    while (j < end && p[j] != '@') ++j;
    if (j < end) {
      xrefLen = j + 1 - i;
      i = j + 1;
      while (i < end && IsBlank(p[i])) ++i;
    }
  }
  qsizetype t = i;
  while (t < end && !IsBlank(p[t])) ++t;
  if (t == i || t - i > 0xFFFF || xrefLen > 0xFFFF) return false;
  out.level = level;
  out.xrefLen = xrefLen;
  out.tag = i;
  out.tagEnd = t;
  return true;
}

// True when the line that starts at i (with its "0") is a record line that the splitting accepts.
bool IsRecordLine(const char* p, qsizetype i, qsizetype n) {
  if (p[i] != '0') return false;
  qsizetype end = i;
  while (end < n && p[end] != '\n' && p[end] != '\r') ++end;
  ParsedLine line;
  return ParseLine(p, i, end, line) && line.level == 0;
}

// Where a piece of the text may start: a record line at the start of a line, so that no line of a
// piece belongs to a line of the piece before. The search starts at `from`; the end of the text when
// there is none.
qsizetype NextRecordStart(const char* p, qsizetype from, qsizetype n) {
  for (qsizetype i = std::max<qsizetype>(from, 1); i + 1 < n; ++i) {
    const void* hit = std::memchr(p + i, '0', size_t(n - 1 - i));
    if (!hit) break;
    i = static_cast<const char*>(hit) - p;
    if ((p[i - 1] == '\n' || p[i - 1] == '\r') && IsRecordLine(p, i, n)) return i;
  }
  return n;
}

struct Piece {
  qsizetype from = 0, to = 0;
  int base = 0;    // index of its first line
  int count = 0;   // lines written
  int unreadable = 0;
  std::vector<int> records;
};

// Splits one piece of the text into lines written from out[piece.base] on.
void SplitPiece(const char* p, Piece& piece, StoredLine* out, bool anyCr) {
  const qsizetype n = piece.to;
  std::vector<int> stack;  // open lines by depth: the path from the record line to the last line
  stack.reserve(16);
  int count = 0;
  qsizetype pos = piece.from;
  while (pos < n) {
    qsizetype end = pos;
    if (anyCr) {
      while (end < n && p[end] != '\r' && p[end] != '\n') ++end;
    } else {
      const void* lf = std::memchr(p + pos, '\n', size_t(n - pos));
      end = lf ? static_cast<const char*>(lf) - p : n;
    }
    const qsizetype next = (end < n && p[end] == '\r' && end + 1 < n && p[end + 1] == '\n') ? end + 2 : end + 1;
    const qsizetype start = pos;
    pos = next;
    ParsedLine parsed;
    if (!ParseLine(p, start, end, parsed)) {
      if (!parsed.empty) ++piece.unreadable;
      continue;
    }
    const int level = parsed.level;
    const qsizetype i = parsed.tag, tagLen = parsed.tagEnd - parsed.tag, xrefLen = parsed.xrefLen;
    qsizetype t = parsed.tagEnd;
    StoredLine line;
    line.level = quint8(level);
    line.code = TagCode(p + i, tagLen);
    line.tagPos = int(i);
    line.tagLen = quint16(tagLen);
    line.xrefLen = quint16(xrefLen);
    if (t < end) ++t;  // the one blank between tag and value
    line.valuePos = int(t);
    line.valueLen = int(end - t);
    const int index = piece.base + count;
    if (level == 0) {
      stack.clear();
      piece.records.push_back(index);
      line.parent = -1;
    } else {
      while (!stack.empty() && out[stack.back()].level >= level) stack.pop_back();
      if (stack.empty()) {  // a line before the first record, or after a broken record line
        ++piece.unreadable;
        continue;
      }
      line.parent = stack.back();
    }
    out[index] = line;
    ++count;
    stack.push_back(index);
  }
  piece.count = count;
}

}  // namespace

QString UnescapeAt(QByteArrayView v) {
  QString s = QString::fromUtf8(v);
  const qsizetype at = v.indexOf('@');  // one character: the fast search
  if (at >= 0 && v.sliced(at).contains(QByteArrayView("@@"))) s.replace(QLatin1String("@@"), QLatin1String("@"));
  return s;
}

qint64 CountRecordLines(QByteArrayView utf8, quint32 code) {
  const char* p = utf8.data();
  const qsizetype n = utf8.size();
  qint64 count = 0;
  qsizetype pos = 0;
  while (pos < n) {
    qsizetype end = pos;
    while (end < n && p[end] != '\r' && p[end] != '\n') ++end;
    ParsedLine line;
    if (ParseLine(p, pos, end, line) && line.level == 0 && TagCode(p + line.tag, line.tagEnd - line.tag) == code)
      ++count;
    pos = (end < n && p[end] == '\r' && end + 1 < n && p[end + 1] == '\n') ? end + 2 : end + 1;
  }
  return count;
}

GedcomDocument::GedcomDocument(QByteArray utf8, int threads) : text_(std::move(utf8)) {
  const char* p = text_.constData();
  const qsizetype n = text_.size();
  // Positions are ints: a text of 2 GB or more is not split.
  if (n >= 0x7FFFFFFF) return;
  // Large texts: one piece per thread, each starting at a record line. Each piece's lines go to their
  // own range of the table, sized by its line ends; the ranges are then closed up.
  const int pieceCount = threads > 0 ? threads
                         : n < kParallelMin ? 1
                                            : WorkerThreads(8);
  std::vector<Piece> pieces;
  qsizetype from = 0;
  for (int k = 1; k <= pieceCount && from < n; ++k) {
    const qsizetype to = k == pieceCount ? n : NextRecordStart(p, std::max(from + 1, n / pieceCount * k), n);
    Piece piece;
    piece.from = from;
    piece.to = to;
    pieces.push_back(std::move(piece));
    from = to;
  }
  if (pieces.empty()) return;  // no text
  // Each piece on a thread of its own (the first on this one); a failure (no memory) is thrown here
  // once all are joined.
  const auto run = [&](auto&& f) { ForkJoin(int(pieces.size()), [&](int k) { f(size_t(k)); }); };
  std::vector<Scan> scans(pieces.size());
  run([&](size_t k) { scans[k] = ScanPiece(p, pieces[k].from, pieces[k].to); });
  std::vector<qsizetype> bounds(pieces.size());
  for (size_t k = 0; k < pieces.size(); ++k) {
    // A piece's lines: one per line end, and one more for text after its last line end. A piece
    // ends where a line ends but for the last, so the pieces' lines usually follow each other as
    // written, with nothing to close up.
    const char last = p[pieces[k].to - 1];
    bounds[k] = scans[k].ends + (last == '\n' || last == '\r' ? 0 : 1);
    hasNul_ = hasNul_ || scans[k].nul;
  }
  qsizetype total = 0;
  for (size_t k = 0; k < pieces.size(); ++k) {
    pieces[k].base = int(total);
    total += bounds[k];
  }
  if (total >= 0x7FFFFFFF) return;
  lines_ = std::make_unique_for_overwrite<StoredLine[]>(size_t(total));
  StoredLine* out = lines_.get();
  run([&](size_t k) { SplitPiece(p, pieces[k], out, scans[k].cr); });
  // Each piece's lines move down to follow the lines of the pieces before it.
  std::vector<int> shifts(pieces.size(), 0);
  for (size_t k = 1; k < pieces.size(); ++k) shifts[k] = shifts[k - 1] + int(bounds[k - 1]) - pieces[k - 1].count;
  run([&](size_t k) {
    const int shift = shifts[k];
    if (shift == 0) return;
    for (int i = pieces[k].base; i < pieces[k].base + pieces[k].count; ++i)
      if (out[i].parent >= 0) out[i].parent -= shift;
    for (int& r : pieces[k].records) r -= shift;
  });
  int at = 0;
  size_t records = 0;
  for (Piece& piece : pieces) {
    if (piece.base != at) std::memmove(out + at, out + piece.base, size_t(piece.count) * sizeof(StoredLine));
    at += piece.count;
    records += piece.records.size();
    unreadable_ += piece.unreadable;
  }
  count_ = at;
  records_.reserve(records);
  for (const Piece& piece : pieces) records_.insert(records_.end(), piece.records.begin(), piece.records.end());
}

QString GedcomDocument::value(int i) const { return UnescapeAt(valueBytes(i)); }

qint64 GedcomDocument::fileLine(int i) const {
  const char* p = text_.constData();
  qint64 line = 1;
  for (qsizetype k = 0; k < lines_[i].tagPos; ++k)
    line += p[k] == '\n' ? (k == 0 || p[k - 1] != '\r') : p[k] == '\r';
  return line;
}

bool GedcomDocument::isPointer(int i) const {
  const QByteArrayView v = valueBytes(i);
  return v.size() >= 3 && v.front() == '@' && v.back() == '@' && v[1] != '@' && v[1] != '#';
}

int GedcomDocument::child(int i, quint32 code) const {
  int found = -1;
  const int n = count_;
  const quint8 lv = lines_[i].level;
  for (int c = i + 1; c < n && lines_[c].level > lv; ++c)
    if (lines_[c].parent == i && lines_[c].code == code) {
      found = c;
      break;
    }
  return found;
}

QString GedcomDocument::joined(int i, bool lineBreaks, qsizetype maxChars) const {
  // A huge value is decoded no further than the characters asked for (four bytes at most each).
  QByteArrayView v = valueBytes(i);
  if (maxChars < v.size() / 4) v = v.first((maxChars + 1) * 4);
  QString s = UnescapeAt(v);
  if (s.size() > maxChars + 1) s.truncate(maxChars + 1);
  const int n = count_;
  const quint8 lv = lines_[i].level;
  for (int c = i + 1; c < n && lines_[c].level > lv && s.size() <= maxChars; ++c) {
    if (lines_[c].parent != i) continue;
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
