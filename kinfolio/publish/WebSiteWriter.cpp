/*
 * Builds the pages of the web site as Windows-1252 bytes: letter pages that link to one page per
 * surname, the surname pages themselves, a caption page and a home page. Each page is fixed markup
 * with escaped values appended to it, and is returned to the caller; no file is written here.
 * LetterPage spreads the surnames over the letter pages and asks a SurnameFileNames for each link.
 * That object remembers what it handed out, so the same one must also name the stored surname
 * pages, or links and files can differ.
 */
#include "kinfolio/publish/WebSiteWriter.h"

#include <QFile>

#include <algorithm>
#include <string>

#include "platform/system/AsciiCase.h"
#include "platform/system/Cp1252.h"

namespace kf::publish {

namespace {

// For literals with accented letters: the source holds them as UTF-8, while the pages are built of
// Windows-1252 bytes.
QByteArray Cp(const char* utf8) { return EncodeCp1252(QString::fromUtf8(utf8)); }

// A fixed-width slot: the value, then blanks up to the width. A longer value (an escaped one) is
// written whole rather than cut inside an entity or a link.
void AppendSlot(QByteArray& out, const QByteArray& value, int width) {
  out += value;
  // The width counts bytes, so a value with "M" in a slot of 2 becomes "M" and one blank; a value
  // of exactly the width gets none.
  if (value.size() < width) out.append(width - int(value.size()), ' ');
}

// True for characters that a file name must not hold: those Windows forbids, control characters,
// and the marks named below.
bool IsLeftOut(char16_t c) {
  switch (c) {
    case u'\\': case u'/': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|':
      return true;
    // The bidirectional controls would show the name of a listing reversed or reordered.
    case 0x200E: case 0x200F: case 0x202A: case 0x202B: case 0x202C: case 0x202D: case 0x202E:
    case 0x2066: case 0x2067: case 0x2068: case 0x2069:
      return true;
    default:
      return c < 0x20 || c == 0x7F;
  }
}

// The character set is declared right after the head opens, so a browser knows it before it
// reaches the title or any other text.
QByteArray HeadWithCharset(const char* afterHead) {
  return QByteArray("<HTML><HEAD>") + kCharsetMeta + afterHead;
}

}  // namespace

// Gives the index of a surname's letter page. Only plain capitals A to Z have pages, so an empty
// name or one starting with a small letter, an accented letter or a digit goes to the others page.
int LetterPageOf(const QString& surname) {
  if (surname.isEmpty()) return kOthersPage;
  const char16_t first = surname.at(0).unicode();
  // "MARTIN" gives 'M' - 'A' = 12.
  if (first >= u'A' && first <= u'Y') return first - u'A';
  // The comparison goes by character code: "ZOLA" sorts before "ZZZ" and gets page 25, while "ZZZ"
  // itself goes to the others page.
  if (first == u'Z' && surname < QStringLiteral("ZZZ")) return 25;
  return kOthersPage;
}

// Expects 0 to 25 or kOthersPage; page 12 gives "Letterm.htm". The links and the stored files have
// to agree on this spelling.
QString LetterPageFileName(int page) {
  if (page == kOthersPage) return QStringLiteral("Others.htm");
  return QStringLiteral("Letter") + QChar(u'a' + page) + QStringLiteral(".htm");
}

// Different surnames can give the same result, as "A/B" and "AB" both give "AB.htm";
// SurnameFileNames::FileNameOf is what keeps them apart.
QString SurnameFileName(const QString& surname) {
  QString base;
  base.reserve(surname.size());
  for (QChar c : surname)
    if (!IsLeftOut(c.unicode())) base += c;
  // A surname made up only of dropped characters would otherwise leave a bare extension; it
  // becomes "_.htm".
  if (base.isEmpty()) base = QStringLiteral("_");
  return base + QStringLiteral(".htm");
}

// Names that a surname page must not take, since it would then share a file name with one of the
// site's fixed pages. A new fixed page belongs in this list. It is built once, on first use.
const QStringList& SurnameFileNames::ReservedNames() {
  static const QStringList names = [] {
    QStringList n = {"index.htm", "index2.htm", "index3.htm", "index4.htm", "index5.htm", "tesk97.htm",
                     "tesk97F.htm", "About.htm", "AboutF.htm", "tesk98.htm", "tesk99.htm",
                     QString::fromLatin1(kNoSurnameFileName)};
    for (int p = 0; p < kLetterPageCount; ++p) n << LetterPageFileName(p);
    return n;
  }();
  return names;
}

SurnameFileNames::SurnameFileNames() {
  // Names are kept in lower case because some file systems ignore case. A surname "INDEX" thus
  // meets "index.htm" and is given "INDEX_2.htm".
  for (const QString& n : ReservedNames()) taken_.insert(n.toLower());
}

// Returns the same name whenever the same surname is asked for, and a name no other surname has.
// The first to ask gets the plain name, so the order of calls decides who gets a number: "Martin"
// then "MARTIN" give "Martin.htm" and "MARTIN_2.htm".
QString SurnameFileNames::FileNameOf(const QString& surname) {
  const auto it = given_.constFind(surname);
  if (it != given_.constEnd()) return *it;
  const QString plain = SurnameFileName(surname);
  QString name = plain;
  // 4 is the length of ".htm", which SurnameFileName always appends.
  const QString stem = plain.left(plain.size() - 4);
  // Each numbered candidate is checked too, because a surname such as "Martin_2" may already hold
  // that name; the count then moves on to 3.
  for (int n = 2; taken_.contains(name.toLower()); ++n) name = stem + u'_' + QString::number(n) + QStringLiteral(".htm");
  taken_.insert(name.toLower());
  given_.insert(surname, name);
  return name;
}

namespace {

// HtmlText's bytes appended to `out`; plain ASCII, most of any value, is copied as it is.
void AppendHtmlText(std::string& out, const QString& text) {
  const char16_t* const chars = reinterpret_cast<const char16_t*>(text.utf16());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = chars[i];
    // Both kinds of quote are escaped, so the result also fits inside an attribute quoted either
    // way.
    switch (c) {
      case u'&': out += "&amp;"; continue;
      case u'<': out += "&lt;"; continue;
      case u'>': out += "&gt;"; continue;
      case u'"': out += "&quot;"; continue;
      case u'\'': out += "&#39;"; continue;
      default: break;
    }
    if (c >= 0x20 && c < 0x7F) {
      out += char(c);
      continue;
    }
    char32_t code = c;
    // A character beyond U+FFFF takes two units and must become one reference: D83D DE00 gives
    // "&#128512;". The extra step of i skips the second unit.
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(chars[i + 1])) {
      code = QChar::surrogateToUcs4(c, chars[i + 1]);
      ++i;
    }
    // A negative value means that Windows-1252 has no byte for the character. The euro sign is
    // written as byte 0x80, while U+0151 has none and becomes "&#337;".
    const int byte = code <= 0xFFFF ? Cp1252ByteOf(char16_t(code)) : -1;
    // Control characters and the five bytes Windows-1252 leaves undefined go as references.
    const bool undefined = byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
    if (byte < 0 || code < 0x20 || code == 0x7F || undefined) {
      out += "&#";
      out += std::to_string(quint32(code));
      out += ';';
    } else {
      out += char(byte);
    }
  }
}

// A fixed-width slot of escaped text, as AppendSlot writes it.
void AppendHtmlSlot(std::string& out, const QString& text, size_t width) {
  // The buffer already holds earlier slots, so the length is measured from here. Escaped bytes
  // count: "A&B" takes 7 of a width of 30 and gets 23 blanks.
  const size_t start = out.size();
  AppendHtmlText(out, text);
  if (out.size() - start < width) out.append(width - (out.size() - start), ' ');
}

}  // namespace

QByteArray HtmlText(const QString& text) {
  std::string out;
  out.reserve(size_t(text.size()));
  AppendHtmlText(out, text);
  return QByteArray(out.data(), qsizetype(out.size()));
}

// The apostrophe is encoded as well, which LetterRow relies on because it puts the target in a
// single-quoted HREF: "O'BRIEN.htm" becomes "O%27BRIEN.htm".
QByteArray LinkTarget(const QString& fileName) {
  // The UTF-8 bytes of the name, as the file system holds it, every byte but the unreserved ones
  // percent-encoded: the link is plain ASCII and names the file whatever the page's character set.
  return QFile::encodeName(fileName).toPercentEncoding();
}

// Leaves the table open on purpose: LetterRow's rows follow, and kLetterPageEnd comes last.
QByteArray LetterPageHead(const WebStamp& s) {
  QByteArray h = HeadWithCharset(
      "<TITLE>A</TITLE></HEAD><BODY TEXT=#004080 LINK=#CCFFFF ALINK=#FF0000 VLINK=#0000FF      "
      "BGCOLOR=#000000><SCRIPT LANGUAGE='JavaScript'>\n<!--\nfunction vex(){      window.status='        "
      "                           *** ");
  h += s.french ? "CHOISISSEZ UN NOM" : "CHOOSE A SURNAME ";
  h += " ***';      }\n//-->\n</SCRIPT><BR><CENTER><H2><FONT COLOR='#FFFF00'>";
  // The accented text needs Cp; the English literal is wrapped so that both branches have the same
  // type.
  h += s.french ? Cp("NOMS, CLASSÉS SELON ORDRE ALPHABÉTIQUE") : QByteArray("SURNAMES ORDERED BY ALPHABETICAL ORDER");
  h += "</FONT></H2><H5><FONT COLOR='#FFFFFF'>";
  h += s.french ? Cp("Mise à jour   ") : QByteArray("List updated  ");
  h += HtmlText(s.date);
  h += "</FONT></H5></CENTER><CENTER><TABLE BORDER='1' BGCOLOR='#993300'><TR><TD BGCOLOR='#FFFFFF'><CENTER>"
       "<FONT COLOR='#000000' FACE='Times New Roman' SIZE='3'><B>";
  h += s.french ? "CHOISISSEZ            </B></FONT></CENTER></TD></TR>" : "CHOOSE                </B></FONT></CENTER></TD></TR>";
  return h;
}

QByteArray LetterRow(const QString& surname, const QString& fileName, bool othersPage) {
  QByteArray row("<TR><TD><B><A HREF='");
  // The closing quote and bracket are part of the 36 bytes, so the blanks fall after the tag and
  // never inside the link target.
  AppendSlot(row, LinkTarget(fileName) + "'>", 36);
  QString shown = surname;
  // Angle brackets are replaced in the displayed copy only, before escaping; the link still comes
  // from the unchanged file name.
  if (othersPage) {
    shown.replace(u'<', u'_');
    shown.replace(u'>', u'_');
  }
  AppendSlot(row, HtmlText(shown), 30);
  row += "</A></B></TD></TR>";
  return row;
}

QString NoSurnameEntry(bool french) {
  return french ? QStringLiteral("(sans nom de famille)") : QStringLiteral("(no surname)");
}

// Builds all letter pages in one pass over the surnames. Rows keep the order of the list, so the
// caller's sorting is what orders each page.
LetterPages LetterPage(const QStringList& surnames, SurnameFileNames& names, const WebStamp& stamp) {
  LetterPages out;
  const QByteArray head = LetterPageHead(stamp);
  for (QByteArray& p : out.page) p = head;
  // Persons without a surname share one entry, placed first on the others page and left out of the
  // counts.
  out.noSurnameEntry = std::any_of(surnames.begin(), surnames.end(), [](const QString& s) { return s.isEmpty(); });
  if (out.noSurnameEntry)
    out.page[kOthersPage] += LetterRow(NoSurnameEntry(stamp.french), QString::fromLatin1(kNoSurnameFileName), false);
  QSet<QString> listed;
  for (const QString& s : surnames) {
    // The list may repeat a surname once per person. The set lets each distinct text through once,
    // even when equal texts are not next to each other.
    if (s.isEmpty() || listed.contains(s)) continue;
    listed.insert(s);
    const int page = LetterPageOf(s);
    // Asking here, in list order, settles which of two clashing surnames keeps the plain file
    // name.
    out.page[page] += LetterRow(s, names.FileNameOf(s), page == kOthersPage);
    ++out.counts.page[page];
    ++out.counts.total;
  }
  // The end goes on after the last row has been added, and also closes pages that got no rows.
  for (QByteArray& p : out.page) p += kLetterPageEnd;
  return out;
}

// The links name the target FEN_BA, so the chosen page opens there and not in place of the
// caption.
QByteArray CaptionPage(bool french, const QString& displayName) {
  QByteArray p = HeadWithCharset(
      "<TITLE>Kinfolio : Main caption</TITLE></HEAD><BODY BGCOLOR=RED><SCRIPT LANGUAGE='JavaScript'>      \n"
      "<!--\n"
      " function PasErr() {return true}; window.onerror=PasErr; \n"
      "// -->\n");
  p += " </SCRIPT><CENTER><A HREF='index2.htm' TARGET='FEN_BA'>      <IMG SRC='icone07.gif' BORDER=0 HSPACE=0 ALT='";
  p += french ? "Retour page accueil. " : "Back to welcome page.";
  p += "' VSPACE=0 ALIGN=left></A>      <A HREF='About.htm'  TARGET='FEN_BA'><IMG SRC='icone08.gif' BORDER=0   "
       "HSPACE=0   ALT='";
  p += french ? "A propos de la base" : "About this database";
  p += "' VSPACE=0 ALIGN=left></A>      <A HREF='mailto:?subject=Kinfolio'><IMG SRC='icone02.gif' BORDER=0 "
       "HSPACE=0 ALT='";
  p += french ? "Envoyer mail?" : "Send e-mail ?";
  p += "' VSPACE=0 ALIGN=left></A>      <B>&nbsp;&nbsp;&nbsp;&nbsp;";
  // Upper case comes before escaping; the other way round, "&amp;" would turn into "&AMP;".
  p += "<font size='5' color='#FFFFFF'>" + HtmlText(AsciiUpper(displayName)) + "</font>";
  p += "</B></CENTER></BODY></HTML>";
  return p;
}

// Builds the welcome page with the three totals passed in. The date shown is worked out by the
// browser when the page is viewed, not when the site is written.
QByteArray HomePage(bool french, qint64 persons, qint64 families, qint64 surnames) {
  static const char* const kMonthsFr[] = {"Janvier", "Février ", "Mars ", "Avril", "Mai", "Juin",
                                          "Jullet", "Aout", "Septembre", "Octobre", "Novembre", "Decembre"};
  static const char* const kMonthsEn[] = {"January", "February", "March", "April", "May", "June",
                                          "July", "August", "September", "October", "November", "December"};
  // One colour for each character of the heading. Both headings are exactly 57 characters long,
  // the French one through its trailing blanks; a new text must keep that length, since the loop
  // below reads 57 characters whatever the text.
  static const char* const kColours[57] = {
      "00FFFF", "17FFFF", "2EFFFF", "46FFFF", "5DFFFF", "74FFFF", "8BFFFF", "A2FFFF", "B9FFFF", "D1FFFF",
      "E8FFFF", "FFFFFF", "FFFFFF", "FFFFE8", "FFFFD1", "FFFFB9", "FFFFA2", "FFFF8B", "FFFF74", "FFFF5D",
      "FFFF46", "FFFF2E", "FFFF17", "FFFF00", "FFFF00", "FFE817", "FFD12E", "FFB946", "FFA25D", "FF8B74",
      "FF748B", "FF5DA2", "FF46B9", "FF2ED1", "FF17E8", "FF00FF", "FF00FF", "FF15FF", "FF2AFF", "FF40FF",
      "FF55FF", "FF6AFF", "FF80FF", "FF95FF", "FFAAFF", "FFBFFF", "FFD4FF", "FFEAFF", "FFFFFF", "FFFFFF",
      "EAFFFF", "D4FFFF", "BFFFFF", "AAFFFF", "95FFFF", "80FFFF", "6AFFFF"};
  const char* heading = french ? "BIENVENUE AUX PERSONNES INTERESSEES PAR LA GENEALOGIE    "
                               : "WELCOME  TO PEOPLE  INTERESTED BY THIS GENEALOGY WEB SITE";

  QByteArray p = HeadWithCharset("<TITLE> Kinfolio : Right home page </TITLE><SCRIPT language='JavaScript'>\n");
  p += "<!--\n  function change(col_vex) {document.bgColor=col_vex} \n// -->\n</SCRIPT><SCRIPT LANGUAGE='JavaScript'>\n"
       "<!--\n Mois=new Array(13); ";
  // The script's array is filled from 1 to 12, which is why it has 13 places and why the script
  // adds 1 to getMonth(), which counts from 0: January is 0 + 1 = 1.
  for (int n = 1; n <= 12; ++n)
    p += "Mois[" + QByteArray::number(n) + "]='" + Cp(french ? kMonthsFr[n - 1] : kMonthsEn[n - 1]) + "'; ";
  p += "\n// -->\n";
  p += "</SCRIPT></HEAD><BODY  BGCOLOR='#000000' TEXT='#FFFF00'  LINK='#FFFF00'  ALINK='#FF0000'  VLINK='#33FFFF'>"
       "<SCRIPT LANGUAGE='JavaScript'><!-- function PasErr() {return true}; window.onerror=PasErr; // --></SCRIPT>"
       "<DIV ALIGN=center><FONT SIZE=3 COLOR='#FFFF00'><BR><BR><BR><U>";
  for (int i = 0; i < 57; ++i) {
    p += "<FONT COLOR='#";
    p += kColours[i];
    p += "'>";
    // Browsers collapse runs of ordinary blanks, so the double and trailing ones are written as
    // non-breaking.
    if (heading[i] == ' ')
      p += "&nbsp;";
    else
      p += heading[i];
    p += "</FONT>";
  }
  p += "</U><BR><BR><BR><BR><BR></FONT><CENTER><TABLE><TR><TD ALIGN=right><DIV ALIGN=center><FONT SIZE=-1 "
       "FACE=helvetica COLOR=#FFFFFF><B><IMG SRC='_www1.gif' ALT='Kinfolio' BORDER=0 ALIGN=bottom onMouseover=";
  p += "\"change('#99BBEE')\" onMouseout=\"change('#000000')\"";
  p += "><BR><BR><BR></B></FONT></DIV></TD></TR></TABLE></CENTER><FONT COLOR='#FFFFFF'>";
  p += french ? "Ce  jour&nbsp;" : "Today is&nbsp;";
  p += "<SCRIPT LANGUAGE='JavaScript'>\n";
  p += "<!-- \nvar today=new Date(); m=Mois[today.getMonth()+1]; document.write(today.getDate(), ' ', m,  ' ', "
       "today.getFullYear(), '.'); \n// -->\n";
  p += "</SCRIPT></FONT><BR><BR><BR><BR><BR></DIV><P></P><TABLE BORDER='2' ALIGN=center BGCOLOR='#C0C0C0'><TR><TH>"
       "<FONT SIZE='4' COLOR='#996600'>";
  p += french ? "DANS CETTE BASE  : &nbsp;" : "IN THIS DATABASE : &nbsp;";
  p += "</FONT></TH><TH><FONT SIZE='2' COLOR='#0000F0'>";
  p += french ? Cp("QUANTITÉ&nbsp;") : QByteArray("QUANTITY&nbsp;");
  // Each row first closes the cell left open before it, then leaves its own value cell open. The
  // heading above must therefore end inside a cell, and the page end below closes the last one.
  const auto row = [&](const char* title, qint64 value) {
    p += "</FONT></TH></TR><TR><TH><FONT SIZE='3' COLOR='#996600'>";
    p += title;
    p += "</FONT></TH><TH><FONT SIZE='2' COLOR='#0000F0'>";
    p += QByteArray::number(value);
  };
  row(french ? "Individus  " : "Individuals", persons);
  row(french ? "Familles" : "Families", families);
  row(french ? "Noms_fam" : "Surnames", surnames);
  p += "</FONT></TH></TR></TABLE><BR></BODY></HTML>";
  return p;
}

// Opens the table and leaves it open for the rows; kSurnamePageEnd has to follow them.
QByteArray SurnamePageHead(const WebStamp& s) {
  QByteArray h = HeadWithCharset(
      "<TITLE>LIST ORDERED BY GIVEN NAME</TITLE></HEAD><BODY LINK='#FF7777' VLINK='#80FFFF' ALINK='#FF0000' "
      "BGCOLOR='#000000'><CENTER><FONT COLOR='#FFFFFF'><B>LIST ORDERED BY GIVEN NAME</B></FONT><H6><FONT "
      "COLOR='#FFFFFF'><I>List updated  ");
  h += HtmlText(s.date);
  h += "  at  ";
  h += HtmlText(s.time);
  h += "</I></FONT></H6><TABLE BORDER='1' BGCOLOR='#80FFFF'><TR>";
  // The seven titles must stay in the order in which AppendSurnameRow writes its values.
  for (const char* title : {"SURNAME", "GIVEN", "SEX", "BIRTH", "BIRTH PLACE", "DEATH", "DEATH PLACE"}) {
    h += "<TD BGCOLOR='#FFFF80'><FONT COLOR='#FF0000' FACE='Times New Roman' SIZE='4'><B>";
    h += title;
    h += "</B></FONT></TD>";
  }
  h += "</TR>";
  return h;
}

// Appends one person as a table row, so a caller can build a page piece by piece: SurnamePageHead,
// the rows, then kSurnamePageEnd.
void AppendSurnameRow(QByteArray& out, const SurnamePerson& p) {
  // Closes one cell and opens the next; seven values need six of these between them.
  static constexpr char kSeparator[] = "<BR></FONT></H5></TD><TD><H5><FONT COLOR='#804040'>";
  // One buffer for every row of the thread: a row costs no allocation once it has grown.
  thread_local std::string row;
  // The buffer still holds the previous row's text. Clearing it drops the text but in practice
  // keeps the memory for reuse.
  row.clear();
  row += "<TR><TD><H5><FONT COLOR='#CC9933'>";
  AppendHtmlSlot(row, p.surname, 30);
  row += kSeparator;
  AppendHtmlSlot(row, p.given, 50);
  row += kSeparator;
  AppendHtmlSlot(row, p.sex, 2);
  row += kSeparator;
  AppendHtmlSlot(row, p.birthDate, 40);
  row += kSeparator;
  AppendHtmlSlot(row, p.birthPlace, 80);
  row += kSeparator;
  AppendHtmlSlot(row, p.deathDate, 40);
  row += kSeparator;
  AppendHtmlSlot(row, p.deathPlace, 80);
  row += "<BR></FONT></H5></TD></TR>";
  out.append(row.data(), qsizetype(row.size()));
}

QByteArray SurnameRow(const SurnamePerson& p) {
  QByteArray row;
  // The size of a row whose values all fit: slots of 30 + 50 + 2 + 40 + 80 + 40 + 80 = 322 bytes,
  // six separators of 51 = 306, and 34 + 26 for start and end. Longer values only make the array
  // grow.
  row.reserve(688);
  AppendSurnameRow(row, p);
  return row;
}

// Holds the whole page in memory and writes the persons in the order given, without sorting; an
// empty list gives a table with titles only.
QByteArray SurnamePage(const WebStamp& stamp, const std::vector<SurnamePerson>& persons) {
  QByteArray page = SurnamePageHead(stamp);
  for (const SurnamePerson& p : persons) AppendSurnameRow(page, p);
  page += kSurnamePageEnd;
  return page;
}

}  // namespace kf::publish
