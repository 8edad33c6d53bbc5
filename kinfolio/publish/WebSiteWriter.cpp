#include "kinfolio/publish/WebSiteWriter.h"

#include "platform/system/Cp1252.h"

namespace kf::publish {

namespace {

QByteArray Cp(const char* utf8) { return EncodeCp1252(QString::fromUtf8(utf8)); }

// A fixed-width slot: the value, then blanks up to the width. A longer value (an escaped one) is
// written whole rather than cut inside an entity or a link.
void AppendSlot(QByteArray& out, const QByteArray& value, int width) {
  out += value;
  if (value.size() < width) out.append(width - int(value.size()), ' ');
}

bool IsLeftOut(char16_t c) {
  switch (c) {
    case u'\\': case u'/': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|':
      return true;
    default:
      return c < 0x20 || c == 0x7F;
  }
}

QByteArray HeadWithCharset(const char* afterHead) {
  return QByteArray("<HTML><HEAD>") + kCharsetMeta + afterHead;
}

}  // namespace

int LetterPageOf(const QString& surname) {
  if (surname.isEmpty()) return kOthersPage;
  const char16_t first = surname.at(0).unicode();
  if (first >= u'A' && first <= u'Y') return first - u'A';
  if (first == u'Z' && surname < QStringLiteral("ZZZ")) return 25;
  return kOthersPage;
}

QString LetterPageFileName(int page) {
  if (page == kOthersPage) return QStringLiteral("Others.htm");
  return QStringLiteral("Letter") + QChar(u'a' + page) + QStringLiteral(".htm");
}

QString SurnameFileName(const QString& surname) {
  QString base;
  base.reserve(surname.size());
  for (QChar c : surname)
    if (!IsLeftOut(c.unicode())) base += c;
  if (base.isEmpty()) base = QStringLiteral("_");
  return base + QStringLiteral(".htm");
}

const QStringList& SurnameFileNames::ReservedNames() {
  static const QStringList names = [] {
    QStringList n = {"index.htm", "index2.htm", "index3.htm", "index4.htm", "index5.htm", "tesk97.htm",
                     "tesk97F.htm", "About.htm", "AboutF.htm", "tesk98.htm", "tesk99.htm"};
    for (int p = 0; p < kLetterPageCount; ++p) n << LetterPageFileName(p);
    return n;
  }();
  return names;
}

SurnameFileNames::SurnameFileNames() {
  for (const QString& n : ReservedNames()) taken_.insert(n.toLower());
}

QString SurnameFileNames::FileNameOf(const QString& surname) {
  const auto it = given_.constFind(surname);
  if (it != given_.constEnd()) return *it;
  const QString plain = SurnameFileName(surname);
  QString name = plain;
  const QString stem = plain.left(plain.size() - 4);
  for (int n = 2; taken_.contains(name.toLower()); ++n) name = stem + u'_' + QString::number(n) + QStringLiteral(".htm");
  taken_.insert(name.toLower());
  given_.insert(surname, name);
  return name;
}

QByteArray HtmlText(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    switch (c) {
      case u'&': out += "&amp;"; continue;
      case u'<': out += "&lt;"; continue;
      case u'>': out += "&gt;"; continue;
      case u'"': out += "&quot;"; continue;
      case u'\'': out += "&#39;"; continue;
      default: break;
    }
    char32_t code = c;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      code = QChar::surrogateToUcs4(c, text.at(i + 1).unicode());
      ++i;
    }
    const int byte = code <= 0xFFFF ? Cp1252ByteOf(char16_t(code)) : -1;
    // Control characters and the five bytes Windows-1252 leaves undefined go as references.
    const bool undefined = byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
    if (byte < 0 || code < 0x20 || code == 0x7F || undefined) {
      out += "&#" + QByteArray::number(quint32(code)) + ';';
    } else {
      out += char(byte);
    }
  }
  return out;
}

QByteArray LinkTarget(const QString& fileName) {
  QByteArray out;
  for (int i = 0; i < fileName.size(); ++i) {
    const char16_t c = fileName.at(i).unicode();
    if (c < 0x80) {
      out += QByteArray(1, char(c)).toPercentEncoding();
      continue;
    }
    // Outside ASCII a character reference: the browser makes it the UTF-8 escape of the path, and
    // the page stays ASCII whatever the reader takes its escapes for.
    char32_t code = c;
    if (QChar::isHighSurrogate(c) && i + 1 < fileName.size() && fileName.at(i + 1).isLowSurrogate()) {
      code = QChar::surrogateToUcs4(c, fileName.at(i + 1).unicode());
      ++i;
    }
    out += "&#" + QByteArray::number(quint32(code)) + ';';
  }
  return out;
}

QByteArray LetterPageHead(const WebStamp& s) {
  QByteArray h = HeadWithCharset(
      "<TITLE>A</TITLE></HEAD><BODY TEXT=#004080 LINK=#CCFFFF ALINK=#FF0000 VLINK=#0000FF      "
      "BGCOLOR=#000000><SCRIPT LANGUAGE='JavaScript'>\n<!--\nfunction vex(){      window.status='        "
      "                           *** ");
  h += s.french ? "CHOISISSEZ UN NOM" : "CHOOSE A SURNAME ";
  h += " ***';      }\n//-->\n</SCRIPT><br><P><CENTER>      <FONT COLOR='#FFFF00'><H2>";
  h += s.french ? Cp("NOMS, CLASSÉS SELON ORDRE ALPHABÉTIQUE") : QByteArray("SURNAMES ORDERED BY ALPHABETICAL ORDER");
  h += "</H2><H5>      <FONT COLOR='#FFFFFF'>";
  h += s.french ? Cp("Mise à jour   ") : QByteArray("List updated  ");
  h += HtmlText(s.date);
  h += "</FONT>      </H5></FONT></CENTER></P><CENTER><TABLE BORDER='1' BGCOLOR='#993300'>      <TR><TD "
       "BGCOLOR='#FFFFFF'><FONT COLOR='#000000' FACE='Times New Roman' SIZE='3'>      <B><CENTER>";
  h += s.french ? "CHOISISSEZ            </B></FONT></TD></TR>" : "CHOOSE                </B></FONT></TD></TR>";
  return h;
}

QByteArray LetterRow(const QString& surname, const QString& fileName, bool othersPage) {
  QByteArray row("<TR><TD><B><A HREF='");
  AppendSlot(row, LinkTarget(fileName) + "'>", 36);
  QString shown = surname;
  if (othersPage) {
    shown.replace(u'<', u'_');
    shown.replace(u'>', u'_');
  }
  AppendSlot(row, HtmlText(shown), 30);
  row += "</A></TD></TR>";
  return row;
}

LetterPages LetterPage(const QStringList& surnames, SurnameFileNames& names, const WebStamp& stamp) {
  LetterPages out;
  const QByteArray head = LetterPageHead(stamp);
  for (QByteArray& p : out.page) p = head;
  QSet<QString> listed;
  for (const QString& s : surnames) {
    if (s.isEmpty() || listed.contains(s)) continue;
    listed.insert(s);
    const int page = LetterPageOf(s);
    out.page[page] += LetterRow(s, names.FileNameOf(s), page == kOthersPage);
    ++out.counts.page[page];
    ++out.counts.total;
  }
  for (QByteArray& p : out.page) p += kLetterPageEnd;
  return out;
}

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
  QString upper = displayName;
  for (QChar& c : upper)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  p += "<font size='5' color='#FFFFFF'>" + HtmlText(upper) + "</font>";
  p += "</B></CENTER></BODY></HTML>";
  return p;
}

QByteArray HomePage(bool french, qint64 persons, qint64 families, qint64 surnames) {
  static const char* const kMonthsFr[] = {"Janvier", "Février ", "Mars ", "Avril", "Mai", "Juin",
                                          "Jullet", "Aout", "Septembre", "Octobre", "Novembre", "Decembre"};
  static const char* const kMonthsEn[] = {"January", "February", "March", "April", "May", "June",
                                          "July", "August", "September", "October", "November", "December"};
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
  for (int n = 1; n <= 12; ++n)
    p += "Mois[" + QByteArray::number(n) + "]='" + Cp(french ? kMonthsFr[n - 1] : kMonthsEn[n - 1]) + "'; ";
  p += "\n// -->\n";
  p += "</SCRIPT></HEAD><BODY  BGCOLOR='#000000' TEXT='#FFFF00'  LINK='#FFFF00'  ALINK='#FF0000'  VLINK='#33FFFF'>"
       "<SCRIPT LANGUAGE='JavaScript'><!-- function PasErr() {return true}; window.onerror=PasErr; // --></SCRIPT>"
       "<div align=center><FONT SIZE=3 COLOR='#FFFF00'><BR><BR><BR><U>";
  for (int i = 0; i < 57; ++i) {
    p += "<FONT COLOR='#";
    p += kColours[i];
    p += "'>";
    if (heading[i] == ' ')
      p += "&nbsp;";
    else
      p += heading[i];
    p += "</FONT>";
  }
  p += "</U><BR><BR><BR><BR><BR><center><table><tr><td align=right><FONT SIZE=-1 FACE=helvetica COLOR=#FFFFFF>"
       "<div align=center><img src='_www1.gif' alt='Kinfolio' BORDER=0 ALIGN=bottom onMouseover=";
  p += "\"change('#99BBEE')\" onMouseout=\"change('#000000')\"";
  p += "><br><br><br></div></font></B></td></tr></table></center><FONT COLOR='#FFFFFF'>";
  p += french ? "Ce  jour&nbsp;" : "Today is&nbsp;";
  p += "<SCRIPT LANGUAGE='JavaScript'>\n";
  p += "<!-- \nvar today=new Date(); m=Mois[today.getMonth()+1]; document.write(today.getDate(), ' ', m,  ' ', "
       "today.getFullYear(), '.'); \n// -->\n";
  p += "</SCRIPT><BR><BR><BR><BR><BR></div><P><table border='2' align=center bgcolor='#C0C0C0'><tr><th>"
       "<font size='4' color='#996600'>";
  p += french ? "DANS CETTE BASE  : &nbsp;" : "IN THIS DATABASE : &nbsp;";
  p += "</th><th><font size='2' color='#0000F0'>";
  p += french ? Cp("QUANTITÉ&nbsp;") : QByteArray("QUANTITY&nbsp;");
  p += "</font></th></tr><tr><th><font size='3' color='#996600'>";
  p += french ? "Individus  " : "Individuals";
  p += "</th><th><font size='2' color='#0000F0'>";
  p += QByteArray::number(persons);
  p += french ? "</th></tr><tr><th><font size=3 color=#996600>Familles</th><th><font size=2 color=#0000F0>"
              : "</th></tr><tr><th><font size=3 color=#996600>Families</th><th><font size=2 color=#0000F0>";
  p += QByteArray::number(families);
  p += french ? "</th></tr><tr><th><font size=3 color=#996600>Noms_fam</th><th><font size=2 color=#0000F0>"
              : "</th></tr><tr><th><font size=3 color=#996600>Surnames</th><th><font size=2 color=#0000F0>";
  p += QByteArray::number(surnames);
  p += "</th></tr></table><BR></BODY></HTML>";
  return p;
}

QByteArray SurnamePageHead(const WebStamp& s) {
  QByteArray h = HeadWithCharset(
      "<TITLE>LIST ORDERED BY GIVEN NAME</TITLE></HEAD><BODY LINK='#FF7777' VLINK='#80FFFF' ALINK='#FF0000' "
      "BGCOLOR='#000000'>  <P><CENTER><FONT COLOR='#FFFFFF'><B>LIST ORDERED BY GIVEN NAME</B><h6><I>List updated  ");
  h += HtmlText(s.date);
  h += "  at  ";
  h += HtmlText(s.time);
  h += "</I></h6></FONT></P><TABLE BORDER='1' BGCOLOR='#80FFFF'><TR>";
  h += "<TD BGCOLOR='#FFFF80'><FONT COLOR='#FF0000'   FACE='Times New Roman' SIZE='4'><B>SURNAME</B></FONT></TD>";
  h += "<TD BGCOLOR='#FFFF80'><FONT COLOR='#FF0000' FACE='Times New Roman' SIZE='4'>  <B>GIVEN</B></FONT></TD>";
  h += "<TD BGCOLOR='#FFFF80'><FONT COLOR='#FF0000' FACE='Times New Roman' SIZE='4'><B>SEX</B>  </FONT></TD>";
  h += "<TD BGCOLOR='#FFFF80'><FONT COLOR='#FF0000' FACE='Times New Roman' SIZE='4'><B>BIRTH</B></FONT></TD>";
  h += "  ";
  h += "<TD BGCOLOR='#FFFF80'><FONT COLOR='#FF0000' FACE='Times New Roman' SIZE='4'><B>BIRTH PLACE</B></FONT></TD>";
  h += "<TD BGCOLOR='#FFFF80'>  <FONT COLOR='#FF0000' FACE='Times New Roman' SIZE='4'><B>DEATH</B></FONT></TD>";
  h += "<TD BGCOLOR='#FFFF80'>  <FONT COLOR='#FF0000' FACE='Times New Roman' SIZE='4'><B>DEATH PLACE</B></FONT></TD>";
  h += "</TR>";
  return h;
}

QByteArray SurnameRow(const SurnamePerson& p) {
  static const QByteArray kSeparator("<br></TD><TD><FONT COLOR='#804040'><H5>");
  QByteArray row;
  row.reserve(599);
  row += "<TR><TD><FONT COLOR='#CC9933'><H5>";
  AppendSlot(row, HtmlText(p.surname), 30);
  row += kSeparator;
  AppendSlot(row, HtmlText(p.given), 50);
  row += kSeparator;
  AppendSlot(row, HtmlText(p.sex), 2);
  row += kSeparator;
  AppendSlot(row, HtmlText(p.birthDate), 40);
  row += kSeparator;
  AppendSlot(row, HtmlText(p.birthPlace), 80);
  row += kSeparator;
  AppendSlot(row, HtmlText(p.deathDate), 40);
  row += kSeparator;
  AppendSlot(row, HtmlText(p.deathPlace), 80);
  row += "<br></TD>";
  return row;
}

QByteArray SurnamePage(const WebStamp& stamp, const std::vector<SurnamePerson>& persons) {
  QByteArray page = SurnamePageHead(stamp);
  for (const SurnamePerson& p : persons) page += SurnameRow(p);
  page += kSurnamePageEnd;
  return page;
}

}  // namespace kf::publish
