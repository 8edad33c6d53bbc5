#include "kinfolio/gedcom/format/GedcomCharset.h"

#include <QList>
#include <QStringDecoder>

#include "platform/system/Cp1252.h"

namespace kf::gedcom {
namespace {

bool StartsWith(const QByteArray& b, const char* prefix, int n) {
  return b.size() >= n && memcmp(b.constData(), prefix, size_t(n)) == 0;
}

// Spacing characters of ANSEL from A1 to CF (0 = not assigned).
constexpr char16_t kAnselSpecial[0xD0 - 0xA1] = {
    0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, 0x00B7,  // A1..A8
    0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF, 0x02BC, 0,               // A9..AF
    0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA,  // B0..B7
    0x0131, 0x00A3, 0x00F0, 0, 0x01A1, 0x01B0, 0x25A1, 0x25A0,       // B8..BF
    0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF,  // C0..C7
    0x20AC, 0, 0, 0, 0, 0x0065, 0x006F, 0x00DF,                      // C8..CF
};

// Combining marks of ANSEL from E0 to FE (0 = not assigned).
constexpr char16_t kAnselCombining[0xFF - 0xE0] = {
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,  // E0..E7
    0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310,  // E8..EF
    0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326,  // F0..F7
    0x031C, 0x032E, 0xFE22, 0xFE23, 0, 0, 0x0313,                    // F8..FE
};

char16_t AnselCombining(unsigned char b) { return b >= 0xE0 && b <= 0xFE ? kAnselCombining[b - 0xE0] : 0; }

// Letters that have no decomposition but a plain stand-in.
char16_t PlainStandIn(char16_t c) {
  switch (c) {
    case 0x0141: return u'L';
    case 0x0142: return u'l';
    case 0x0110: return u'D';
    case 0x0111: return u'd';
    case 0x0131: return u'i';
    case 0x2113: return u'l';
    case 0x02B9: case 0x02BC: case 0x02BB: return u'\'';
    case 0x02BA: return u'"';
    default: return 0;
  }
}

// The text of the header's "1 CHAR" line, upper case, or empty; with `version`, the text of the
// "2 VERS" line below it (upper case, or empty).
QByteArray DeclaredCharset(const QByteArray& bytes, QByteArray* version = nullptr) {
  const int limit = int(qMin<qsizetype>(bytes.size(), 64 * 1024));
  int pos = 0;
  bool inHead = false;
  QByteArray declared;
  bool inChar = false;  // reading the lines below "1 CHAR"
  while (pos < limit) {
    int end = pos;
    while (end < limit && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    QByteArray line = bytes.mid(pos, end - pos).trimmed();
    pos = end + 1;
    if (line.startsWith("\xEF\xBB\xBF")) line = line.mid(3);
    if (line.isEmpty()) continue;
    if (line.startsWith('0')) {
      if (inHead) break;  // the header is over
      inHead = line.simplified().toUpper() == "0 HEAD";
      continue;
    }
    const QList<QByteArray> parts = line.simplified().split(' ');
    if (inChar) {
      if (parts[0] == "1") break;
      if (parts.size() >= 3 && parts[0] == "2" && parts[1].toUpper() == "VERS") {
        *version = parts.mid(2).join(' ').toUpper();
        break;
      }
      continue;
    }
    if (parts.size() >= 3 && parts[0] == "1" && parts[1].toUpper() == "CHAR") {
      declared = parts.mid(2).join(' ').toUpper();
      if (!version) break;
      inChar = true;
    }
  }
  return declared;
}

// The digits of a code page's number ("1250", "CP1250", "WINDOWS-1250", "IBM 850"), or empty.
QByteArray CodePageNumber(const QByteArray& text) {
  QByteArray digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
    else if (!digits.isEmpty()) break;
  }
  return digits;
}

// A Windows code page's name for its number (874, 1250 to 1258), an IBM PC one's (437, 850 and the
// others of three digits), or empty.
QByteArray NumberedCodePage(const QByteArray& digits) {
  const int n = digits.toInt();
  if (n == 874 || (n >= 1250 && n <= 1258)) return "windows-" + digits;
  if (digits.size() == 3 && n >= 437) return "IBM" + digits;
  return {};
}

// The code page that the header's CHAR and VERS texts name, before Qt is asked whether it knows it.
QByteArray NamedCodePage(const QByteArray& declared, const QByteArray& version) {
  QByteArray plain = declared;
  plain.replace(' ', "").replace('-', "").replace('_', "");
  const QByteArray versionNumber = CodePageNumber(version);
  // The Windows sets: "ANSI" with its code page in VERS, or the code page in the CHAR line itself.
  if (plain == "ANSI" || plain == "WINDOWS" || plain == "IBMWINDOWS" || plain == "MSWINDOWS")
    return NumberedCodePage(versionNumber);
  // The IBM PC sets: code page 437 unless VERS names another.
  if (plain == "IBMPC" || plain == "PC" || plain == "DOS" || plain == "MSDOS" || plain == "IBMDOS" || plain == "OEM" ||
      plain == "PC8") {
    const QByteArray named = NumberedCodePage(versionNumber);
    return named.startsWith("IBM") ? named : QByteArray("IBM437");
  }
  if (plain == "MACINTOSH" || plain == "MAC" || plain == "MACROMAN" || plain == "APPLE") return "macintosh";
  if (plain.startsWith("CP") || plain.startsWith("WINDOWS") || plain.startsWith("WIN") || plain.startsWith("IBM") ||
      plain.startsWith("MS"))
    return NumberedCodePage(CodePageNumber(plain));
  // Any other name (ISO-8859-2, KOI8-R...) as Qt knows it.
  return declared;
}

bool IsValidUtf8(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n;) {
    const unsigned char b = p[i];
    const int follow = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (follow < 0 || (follow == 1 && b < 0xC2) || i + follow >= n + (follow == 0 ? 1 : 0)) return false;
    for (int k = 1; k <= follow; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += follow + 1;
  }
  return true;
}

}  // namespace

bool StatedCharset(const QByteArray& bytes, Charset* c) {
  if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) return *c = Charset::Utf8, true;
  if (StartsWith(bytes, "\xFF\xFE", 2)) return *c = Charset::Utf16LE, true;
  if (StartsWith(bytes, "\xFE\xFF", 2)) return *c = Charset::Utf16BE, true;
  // UTF-16 without a mark: "0" followed or preceded by a zero byte.
  if (bytes.size() >= 2 && bytes[0] == '0' && bytes[1] == '\0') return *c = Charset::Utf16LE, true;
  if (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] == '0') return *c = Charset::Utf16BE, true;
  const QByteArray declared = DeclaredCharset(bytes);
  if (declared.isEmpty()) return false;
  if (declared == "UTF-8" || declared == "UTF8" || declared == "UNICODE") *c = Charset::Utf8;
  else if (declared == "ANSEL") *c = Charset::Ansel;
  else *c = CodePageName(bytes).isEmpty() ? Charset::Cp1252 : Charset::CodePage;
  return true;
}

QByteArray CodePageName(const QByteArray& bytes) {
  QByteArray version;
  const QByteArray declared = DeclaredCharset(bytes, &version);
  if (declared.isEmpty()) return {};
  const QByteArray name = NamedCodePage(declared, version);
  if (name.isEmpty()) return {};
  QStringDecoder decoder(name.constData(), QStringDecoder::Flag::Stateless);
  if (!decoder.isValid()) return {};
  // Windows-1252 reads the ASCII and Latin-1 files as they mean (their letters are its letters);
  // a set that does not write the lines' ASCII as ASCII (UTF-16, EBCDIC) is no set that a header of
  // these bytes can name.
  QByteArray plain = name.toUpper();
  plain.replace(' ', "").replace('-', "").replace('_', "");
  for (const char* same : {"ASCII", "USASCII", "ANSI", "ISO88591", "LATIN1", "L1", "WINDOWS1252", "CP1252", "UTF8", "UNICODE",
                           "ANSEL"})
    if (plain == same) return {};
  static const char kAscii[] = "0 HEAD 1 CHAR 2 VERS @I1@ INDI /Smith/ abcxyz";
  if (QString(decoder.decode(QByteArrayView(kAscii))) != QLatin1String(kAscii)) return {};
  return name;
}

Charset DetectCharset(const QByteArray& bytes) {
  Charset c;
  if (StatedCharset(bytes, &c)) return c;
  return IsValidUtf8(bytes) ? Charset::Utf8 : Charset::Cp1252;
}

QString DecodeAnsel(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  QString marks;  // combining marks waiting for their letter
  bool composedNeeded = false;
  const int n = int(bytes.size());
  for (int i = 0; i < n; ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (const char16_t m = AnselCombining(b)) {
      marks += QChar(m);
      continue;
    }
    QChar c;
    if (b == '~' && i + 1 < n && (bytes[i + 1] == 'N' || bytes[i + 1] == 'n')) {
      c = QChar(bytes[++i] == 'N' ? char16_t(0x00D1) : char16_t(0x00F1));
    } else if (b < 0x80) {
      c = QChar(char16_t(b));
    } else if (b >= 0xA1 && b <= 0xCF && kAnselSpecial[b - 0xA1]) {
      c = QChar(kAnselSpecial[b - 0xA1]);
    } else {
      c = QChar(char16_t(0xFFFD));  // unassigned byte
    }
    if (!marks.isEmpty() && (c == u'\r' || c == u'\n')) {
      out += QLatin1Char(' ') + marks;  // a mark without its letter stands on a blank
      marks.clear();
    }
    out += c;
    if (!marks.isEmpty()) {
      out += marks;
      marks.clear();
      composedNeeded = true;
    }
  }
  if (!marks.isEmpty()) {
    out += QLatin1Char(' ') + marks;
    composedNeeded = true;
  }
  return composedNeeded ? out.normalized(QString::NormalizationForm_C) : out;
}

QByteArray GedcomUtf8(const QByteArray& bytes, Charset c) {
  switch (c) {
    case Charset::Utf8: return StartsWith(bytes, "\xEF\xBB\xBF", 3) ? bytes.mid(3) : bytes;
    case Charset::Utf16LE:
    case Charset::Utf16BE: {
      const bool bom = StartsWith(bytes, "\xFF\xFE", 2) || StartsWith(bytes, "\xFE\xFF", 2);
      QStringDecoder dec(c == Charset::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                         QStringDecoder::Flag::Stateless);
      return QString(dec.decode(bom ? bytes.mid(2) : bytes)).toUtf8();
    }
    case Charset::Ansel: return DecodeAnsel(bytes).toUtf8();
    case Charset::Cp1252: return DecodeCp1252(bytes).toUtf8();
    case Charset::CodePage: {
      const QByteArray name = CodePageName(bytes);
      if (name.isEmpty()) return DecodeCp1252(bytes).toUtf8();
      QStringDecoder dec(name.constData(), QStringDecoder::Flag::Stateless);
      return QString(dec.decode(bytes)).toUtf8();
    }
  }
  return {};
}

QString FitCp1252(const QString& input, int* replaced) {
  int i = 0;
  {
    const QChar* p = input.constData();
    const int n = int(input.size());
    while (i < n && p[i].unicode() < 0x80 && p[i].unicode() != 0) ++i;
    if (i == n) return input;  // plain ASCII: the usual case
  }
  // Most texts hold only letters of the code page: they are returned as they are.
  bool fits = true, marks = false;
  for (int k = i; k < int(input.size()); ++k) {
    const char16_t c = input[k].unicode();
    if (c == 0 || (c >= 0x80 && Cp1252ByteOf(c) < 0)) {
      fits = false;
      if (input[k].isMark()) {
        marks = true;
        break;
      }
    }
  }
  if (fits) return input;
  // A letter followed by its combining mark (as macOS writes UTF-8) is one letter once composed.
  const QString text = marks ? input.normalized(QString::NormalizationForm_C) : input;
  // Composing joins a mark to the letter before it, which may stand in the plain prefix: the
  // composed text is looked at whole.
  if (marks) i = 0;
  const QChar* p = text.constData();
  const int n = int(text.size());
  QString out = text.left(i);
  out.reserve(n);
  for (; i < n; ++i) {
    const char16_t c = p[i].unicode();
    if (c == 0) {
      ++*replaced;
      continue;
    }
    if (Cp1252ByteOf(c) >= 0) {
      out += p[i];
      continue;
    }
    ++*replaced;
    if (p[i].isMark()) continue;  // a mark that no letter of the code page carries is dropped
    QString whole(p[i]);
    if (p[i].isHighSurrogate() && i + 1 < n && p[i + 1].isLowSurrogate()) whole += p[++i];
    if (const char16_t s = PlainStandIn(c)) {
      out += QChar(s);
      continue;
    }
    // Keep what fits of the decomposed form: the letter without its accent.
    QString kept;
    for (QChar d : whole.normalized(QString::NormalizationForm_KD))
      if (!d.isMark() && Cp1252ByteOf(d.unicode()) >= 0) kept += d;
    out += kept.isEmpty() ? QStringLiteral("?") : kept;
  }
  return out;
}

}  // namespace kf::gedcom
