#include "platform/system/Cp1252.h"

namespace kf {
namespace {

// Unicode of the bytes 0x80..0x9F; undefined bytes keep their C1 control code point.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QString DecodeCp1252(const char* data, int size) {
  QString out;
  out.resize(size);
  QChar* o = out.data();
  for (int i = 0; i < size; ++i) {
    const unsigned char b = static_cast<unsigned char>(data[i]);
    o[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(char16_t(b));
  }
  return out;
}

QString DecodeCp1252(const QByteArray& bytes) { return DecodeCp1252(bytes.constData(), int(bytes.size())); }

int Cp1252ByteOf(char16_t ch) {
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return ch;
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == ch) return 0x80 + i;
  return -1;
}

QByteArray EncodeCp1252(const QString& text, QString* unmappable) {
  QByteArray out;
  out.resize(text.size());
  char* o = out.data();
  int n = 0;
  for (int i = 0; i < text.size(); ++i) {
    const char16_t ch = text.at(i).unicode();
    // Latin-1 characters, nearly all of a text, are their own byte.
    int b = ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF) ? int(ch) : Cp1252ByteOf(ch);
    if (b < 0) {
      // A surrogate pair is one character outside the code page.
      QString bad(text.at(i));
      if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        bad += text.at(++i);
      if (unmappable && !unmappable->contains(bad)) *unmappable += bad;
      b = '?';
    }
    o[n++] = char(b);
  }
  out.resize(n);
  return out;
}

bool FitsCp1252(const QString& text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) continue;
    if (Cp1252ByteOf(u) < 0) return false;
  }
  return true;
}

}  // namespace kf
