// The web-site pages built from rows: exact bytes in both languages, page assignment, file names and
// their clashes, and the escaping of values and links.
#include <gtest/gtest.h>

#include "kinfolio/publish/WebSiteWriter.h"
#include "platform/system/Cp1252.h"

// Readable failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Both printers sit in the global namespace because gtest finds PrintTo through the namespace of
// the argument's type, and the Qt types are declared there. Moved into kf::publish they would no
// longer be found that way. The bytes are printed unconverted, so a Windows-1252 accent in a
// failure message may look garbled on a UTF-8 console.
static void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }

namespace kf::publish {
namespace {

// Held as a QByteArray so that its size can enter the length sums and + can join it to literals.
const QByteArray kMeta(kCharsetMeta);

// Turns a UTF-8 literal of this source into the bytes the pages hold. Without it an expected É
// would be the two bytes C3 89, while the page has the single byte C9.
QByteArray Cp(const char* utf8) { return EncodeCp1252(QString::fromUtf8(utf8)); }

// The letters A to Y go by the first byte alone, but the Z page is a byte-wise range that ends
// before "ZZZ". "ZZY" is therefore still on it, while "Zabc" and "ZZa" are not: a small "a" (0x61)
// sorts after "Z" (0x5A). Small letters, accents, digits, leading blanks and the empty surname
// fall to the Others page.
TEST(WebSiteLetterPages, SurnamesGoToThePageOfTheirFirstByte) {
  const struct {
    const char* surname;
    const char* page;
  } cases[] = {
      {"Abc", "Lettera.htm"},   {"Yves", "Lettery.htm"},  {"Z", "Letterz.htm"},       {"ZZ", "Letterz.htm"},
      {"ZZY", "Letterz.htm"},   {"ZABC", "Letterz.htm"},  {"ZZ!", "Letterz.htm"},     {"ZZZ", "Others.htm"},
      {"ZZZA", "Others.htm"},   {"Zabc", "Others.htm"},   {"ZZa", "Others.htm"},      {"É", "Others.htm"},
      {"abc", "Others.htm"},    {"", "Others.htm"},       {"1850", "Others.htm"},     {" Abc", "Others.htm"},
      {"de la Tour", "Others.htm"}, {"[x]", "Others.htm"}, {"_x", "Others.htm"},      {"~x", "Others.htm"},
  };
  // The page is found in two steps, surname to page index and index to file name, so a wrong
  // result can come from either function.
  for (const auto& c : cases)
    EXPECT_EQ(LetterPageFileName(LetterPageOf(QString::fromUtf8(c.surname))), QString::fromLatin1(c.page)) << c.surname;
}

TEST(WebSiteLetterPages, HeadIsTheFixedPiecesWithTheCharsetAndTheRunsDate) {
  // The third member of the stamp, the time, stays empty here; the letter page's head shows just
  // the date.
  const QByteArray en = LetterPageHead({false, QStringLiteral("15/12/2026"), {}});
  const QByteArray fr = LetterPageHead({true, QStringLiteral("15/12/2026"), {}});
  // 609 bytes of fixed text and the date, with the charset declaration after <HEAD>.
  EXPECT_EQ(en.size(), 609 + 10 + kMeta.size());
  // The French head has the same length because its texts are padded to the English widths: "Mise
  // à jour" with three blanks and "List updated" with two are both 14 bytes. This also holds the
  // encoding in place, since UTF-8 accents would add a byte each.
  EXPECT_EQ(fr.size(), 609 + 10 + kMeta.size());
  // The title is "A" on whichever letter page this head is put, as the head takes no page
  // argument.
  EXPECT_TRUE(en.startsWith("<HTML><HEAD>" + kMeta + "<TITLE>A</TITLE></HEAD><BODY TEXT=#004080"));
  EXPECT_TRUE(en.contains("window.status='                                   *** CHOOSE A SURNAME  ***';      }\n//-->\n"));
  EXPECT_TRUE(fr.contains("*** CHOISISSEZ UN NOM ***"));
  EXPECT_TRUE(fr.contains(Cp("<H2><FONT COLOR='#FFFF00'>NOMS, CLASSÉS SELON ORDRE ALPHABÉTIQUE</FONT></H2>")));
  EXPECT_TRUE(en.contains("<H5><FONT COLOR='#FFFFFF'>List updated  15/12/2026</FONT></H5>"));
  EXPECT_TRUE(fr.contains(Cp("<FONT COLOR='#FFFFFF'>Mise à jour   15/12/2026</FONT>")));
  EXPECT_TRUE(en.endsWith("<CENTER><FONT COLOR='#000000' FACE='Times New Roman' SIZE='3'><B>CHOOSE                "
                          "</B></FONT></CENTER></TD></TR>"));
  EXPECT_TRUE(fr.endsWith("<B>CHOISISSEZ            </B></FONT></CENTER></TD></TR>"));
}

TEST(WebSiteLetterPages, RowsAreFixedWidthWithTheLinkAndTheShownName) {
  // The last argument is true for the Others page. The blanks follow the closing quote and bracket
  // of the link, so they widen the row without becoming part of the address.
  const QByteArray row = LetterRow(QStringLiteral("Abc/Def"), QStringLiteral("AbcDef.htm"), false);
  EXPECT_EQ(row, QByteArray("<TR><TD><B><A HREF='AbcDef.htm'>                        Abc/Def                       "
                            "</A></B></TD></TR>"));
  // The 104 bytes are 20 of opening tags, 36 for the link, 30 for the shown name and 18 of closing
  // tags. The link's 36 are a name of 30, ".htm" and the two characters that close the tag. Here
  // "AbcDef.htm" with those two takes 12, leaving 24 blanks.
  EXPECT_EQ(row.size(), 104);
  // The Others page shows "<" and ">" as "_".
  EXPECT_EQ(LetterRow(QStringLiteral("<Abc>"), QStringLiteral("Abc.htm"), true).mid(20, 66),
            QByteArray("Abc.htm'>                           _Abc_                         "));
  // A surname of 30 characters fills both slots exactly.
  const QString thirty(30, u'W');
  const QByteArray full = LetterRow(thirty, thirty + QStringLiteral(".htm"), false);
  EXPECT_EQ(full.size(), 104);
  // Offset 20 is where the file name starts, and 66 is both slots together, 36 + 30. No blank is
  // left between the two names.
  EXPECT_EQ(full.mid(20, 66), thirty.toLatin1() + ".htm'>" + thirty.toLatin1());
}

// One surname is encoded in two ways. The link percent-encodes the UTF-8 bytes, so é becomes
// %C3%A9, while the shown text keeps the Windows-1252 byte E9. An apostrophe has to be encoded in
// the link because the HREF value stands in single quotes and would end there.
TEST(WebSiteLetterPages, ValuesAreEscapedAndLinksPercentEncoded) {
  const struct {
    const char* surname;
    const char* file;
    // Each expected link includes the closing quote and bracket, so a link with anything left over
    // behind the file name fails too.
    QByteArray link, shown;
  } cases[] = {
      {"d'Albret", "d'Albret.htm", "d%27Albret.htm'>", "d&#39;Albret"},
      {"O'Neil", "O'Neil.htm", "O%27Neil.htm'>", "O&#39;Neil"},
      {"Dupré", "Dupré.htm", "Dupr%C3%A9.htm'>", "Dupr\xE9"},
      {"Émile", "Émile.htm", "%C3%89mile.htm'>", "\xC9mile"},
      {"Ωmega", "Ωmega.htm", "%CE%A9mega.htm'>", "&#937;mega"},
      {"𝄞x", "𝄞x.htm", "%F0%9D%84%9Ex.htm'>", "&#119070;x"},
      {"a#b?c%d", "a#bc%d.htm", "a%23bc%25d.htm'>", "a#b?c%d"},
      {"A&B<", "A&B.htm", "A%26B.htm'>", "A&amp;B&lt;"},
      {"de la Tour", "de la Tour.htm", "de%20la%20Tour.htm'>", "de la Tour"},
      {"<script>", "script.htm", "script.htm'>", "&lt;script&gt;"},
  };
  for (const auto& c : cases) {
    // With false as the last argument "<" and ">" come out as entities; the underscore form
    // belongs to the Others page.
    const QByteArray row = LetterRow(QString::fromUtf8(c.surname), QString::fromUtf8(c.file), false);
    EXPECT_TRUE(row.startsWith("<TR><TD><B><A HREF='" + c.link)) << row.constData();
    EXPECT_TRUE(row.contains(c.shown)) << row.constData();
    EXPECT_TRUE(row.endsWith("</A></B></TD></TR>"));
  }
  EXPECT_EQ(HtmlText(QStringLiteral("\"q\" \x01")), QByteArray("&quot;q&quot; &#1;"));
  // Beyond Windows-1252: a character reference; inside it: the byte.
  EXPECT_EQ(HtmlText(QString::fromUtf8("Ω€°")), QByteArray("&#937;\x80\xB0"));
  // The sign lies outside the 16-bit range and takes two QChars. They must be joined into one
  // reference, U+1D11E = 119070, and not be written as two references to surrogates.
  EXPECT_EQ(HtmlText(QString::fromUtf8("𝄞")), QByteArray("&#119070;"));
}

TEST(WebSiteLetterPages, EveryDistinctSurnameGetsOneRowOnItsPage) {
  SurnameFileNames names;
  // The third "ABC" comes after "Abc", so comparing a surname just with the one before it would
  // not be enough to drop repeats. Surnames that differ in case or in a slash are distinct and get
  // a row each.
  const LetterPages pages = LetterPage({"", "", "ABC", "ABC", "Abc", "ABC", "Zabc", "ZZ", "Abc/Def", "AbcDef"}, names,
                                       {false, QStringLiteral("1/2/26"), {}});
  EXPECT_EQ(pages.counts.page[0], 4);  // ABC, Abc, Abc/Def, AbcDef
  EXPECT_EQ(pages.counts.page[25], 1);
  EXPECT_EQ(pages.counts.page[kOthersPage], 1);
  // The sum of the pages above, 4 + 1 + 1: ten surnames came in, two of them empty and two of them
  // repeats of "ABC".
  EXPECT_EQ(pages.counts.total, 6);
  const QByteArray head = LetterPageHead({false, QStringLiteral("1/2/26"), {}});
  for (const QByteArray& p : pages.page) {
    EXPECT_TRUE(p.startsWith(head));
    EXPECT_TRUE(p.endsWith(kLetterPageEnd));
  }
  const QByteArray a = pages.page[0].mid(head.size());
  // The closing text is a character array, so sizeof counts its terminating zero, which is not in
  // the page; hence the - 1. The product holds because these four surnames all fit their slots.
  EXPECT_EQ(a.size(), 4 * 104 + qsizetype(sizeof(kLetterPageEnd) - 1));
  // File names clash without regard to case, so "ABC" and "Abc" cannot share one. The surname that
  // comes first keeps the plain name and the later one gets "_2".
  EXPECT_EQ(a.count("HREF='ABC.htm'"), 1);
  EXPECT_EQ(a.count("HREF='Abc_2.htm'"), 1);
  EXPECT_EQ(a.count("HREF='AbcDef.htm'"), 1);
  EXPECT_EQ(a.count("HREF='AbcDef_2.htm'"), 1);
  // The added 104 skips the row of the persons without a surname, which stands first on this page.
  // The 40 bytes are 20 of tags, 10 for "Zabc.htm" with its closing characters and 10 of the
  // blanks that follow.
  EXPECT_EQ(pages.page[kLetterPageCount - 1].mid(head.size() + 104).left(40),
            QByteArray("<TR><TD><B><A HREF='Zabc.htm'>          "));
  EXPECT_EQ(pages.page[1], head + kLetterPageEnd);  // B: no row
  // The persons without a surname: an entry of their own at the top of the Others page, in no count.
  EXPECT_TRUE(pages.noSurnameEntry);
  // The entry keeps the usual row layout: "NoSurname.htm" with the two closing characters is 15
  // bytes, and 21 blanks fill the link slot of 36.
  EXPECT_EQ(pages.page[kOthersPage].mid(head.size()).left(104),
            QByteArray("<TR><TD><B><A HREF='NoSurname.htm'>") + QByteArray(21, ' ') +
                "(no surname)                  </A></B></TD></TR>");
}

TEST(WebSiteLetterPages, TheNoSurnameEntryIsInTheRunsLanguageAndOnlyWhereNeeded) {
  for (const bool french : {false, true}) {
    SurnameFileNames names;
    const WebStamp stamp{french, QStringLiteral("1/2/26"), {}};
    const QByteArray head = LetterPageHead(stamp);
    const LetterPages with = LetterPage({"", "NoSurname", "Zabc"}, names, stamp);
    // With the head cut off, the entry must be the very first thing, ahead of the ordinary rows.
    const QByteArray others = with.page[kOthersPage].mid(head.size());
    EXPECT_TRUE(others.startsWith(QByteArray("<TR><TD><B><A HREF='NoSurname.htm'>") + QByteArray(21, ' ') +
                                  (french ? "(sans nom de famille)" : "(no surname)")))
        << others.constData();
    EXPECT_TRUE(others.contains("HREF='Zabc.htm'"));
    // A surname spelt like the page's name gets a page of its own.
    EXPECT_TRUE(with.page[13].contains("HREF='NoSurname_2.htm'"));
    // Just "Zabc" counts here. The surname "NoSurname" is on page 13, the letter N counted from A
    // = 0, which makes the total 2; the entry for the empty surname adds nothing to either number.
    EXPECT_EQ(with.counts.page[kOthersPage], 1);
    EXPECT_EQ(with.counts.total, 2);
    SurnameFileNames fresh;
    const LetterPages without = LetterPage({"Zabc"}, fresh, stamp);
    EXPECT_FALSE(without.noSurnameEntry);
    EXPECT_FALSE(without.page[kOthersPage].contains("NoSurname"));
  }
}

// SurnameFileName is the plain conversion and knows of no other names. SurnameFileNames adds the
// memory: it numbers a clash and gives a surname it has already seen the same name again.
TEST(WebSiteFileNames, NineCharactersAndControlBytesAreLeftOutAndClashesNumbered) {
  EXPECT_EQ(SurnameFileName(QStringLiteral("Abc/Def")), "AbcDef.htm");
  EXPECT_EQ(SurnameFileName(QStringLiteral("<Abc>")), "Abc.htm");
  EXPECT_EQ(SurnameFileName(QStringLiteral("a\\b:c*d?e\"f<g>h|i")), "abcdefghi.htm");
  EXPECT_EQ(SurnameFileName(QStringLiteral("x\x01y\x1Fz\x7F")), "xyz.htm");
  EXPECT_EQ(SurnameFileName(QStringLiteral("d'Albret")), "d'Albret.htm");
  // When nothing is left after the removal, "_" stands in, so that a file is never named just
  // ".htm".
  EXPECT_EQ(SurnameFileName(QStringLiteral("/")), "_.htm");
  // The bidirectional controls go: a listing shows the name in its own order.
  const struct {
    // With U+202E in front, "gnp.exe" would be displayed as "exe.png". The direction marks,
    // embeddings, overrides and isolates are removed, but the zero-width joiner and the zero-width
    // space in the last case stay in the name.
    const char16_t* surname;
    const char* file;
  } bidi[] = {
      {u"\u202Egnp.exe", "gnp.exe.htm"}, {u"a\u200Eb\u200Fc", "abc.htm"},   {u"\u202A\u202B\u202C\u202Dx", "x.htm"},
      {u"x\u2066\u2067\u2068\u2069", "x.htm"}, {u"\u202E", "_.htm"},     {u"\u200Dzw\u200Bj", "\u200Dzw\u200Bj.htm"},
  };
  for (const auto& b : bidi)
    EXPECT_EQ(SurnameFileName(QString::fromUtf16(b.surname)), QString::fromUtf8(b.file)) << b.file;
  EXPECT_EQ(SurnameFileName(QString()), "_.htm");

  // One object serves the whole table, so the rows depend on their order: "LETTERA" gets "_3"
  // because "Lettera" took "_2" before it, and the plain name was reserved from the start. The
  // last two rows repeat earlier surnames and must get their earlier names back.
  SurnameFileNames names;
  const struct {
    const char* surname;
    const char* file;
  } runs[] = {
      {"index", "index_2.htm"},  {"Lettera", "Lettera_2.htm"}, {"LETTERA", "LETTERA_3.htm"}, {"Others", "Others_2.htm"},
      {"tesk98", "tesk98_2.htm"}, {"About", "About_2.htm"},    {"about", "about_3.htm"},     {"ABC", "ABC.htm"},
      {"Abc", "Abc_2.htm"},      {"Abc/Def", "AbcDef.htm"},    {"AbcDef", "AbcDef_2.htm"},   {"/", "_.htm"},
      {"\\", "__2.htm"},         {"ABC", "ABC.htm"},           {"index", "index_2.htm"},
  };
  for (const auto& r : runs) EXPECT_EQ(names.FileNameOf(QString::fromUtf8(r.surname)), r.file) << r.surname;
  for (const QString& reserved : SurnameFileNames::ReservedNames())
    EXPECT_TRUE(reserved.endsWith(QStringLiteral(".htm"))) << reserved.toStdString();
  // The 27 letter pages are the 26 letters and Others. A new fixed page of the site must be
  // reserved as well, or a surname's page could overwrite it.
  EXPECT_EQ(SurnameFileNames::ReservedNames().size(), 11 + 27 + 1);  // templates, letter pages, NoSurname.htm
}

TEST(WebSiteCaptionPage, NameInCapitalsBetweenTheFixedTexts) {
  // The page is compared whole, so the runs of blanks inside the tags count as well.
  const QByteArray en = CaptionPage(false, QStringLiteral("Family tree"));
  EXPECT_EQ(en, "<HTML><HEAD>" + kMeta +
                    "<TITLE>Kinfolio : Main caption</TITLE></HEAD><BODY BGCOLOR=RED><SCRIPT LANGUAGE='JavaScript'>      \n"
                    "<!--\n function PasErr() {return true}; window.onerror=PasErr; \n// -->\n"
                    " </SCRIPT><CENTER><A HREF='index2.htm' TARGET='FEN_BA'>      <IMG SRC='icone07.gif' BORDER=0 "
                    "HSPACE=0 ALT='Back to welcome page.' VSPACE=0 ALIGN=left></A>      <A HREF='About.htm'  "
                    "TARGET='FEN_BA'><IMG SRC='icone08.gif' BORDER=0   HSPACE=0   ALT='About this database' VSPACE=0 "
                    "ALIGN=left></A>      <A HREF='mailto:?subject=Kinfolio'><IMG SRC='icone02.gif' BORDER=0 HSPACE=0 "
                    "ALT='Send e-mail ?' VSPACE=0 ALIGN=left></A>      <B>&nbsp;&nbsp;&nbsp;&nbsp;<font size='5' "
                    "color='#FFFFFF'>FAMILY TREE</font></B></CENTER></BODY></HTML>");
  // Just the letters a to z are turned into capitals, so é keeps its byte E9 and does not become
  // C9. Capitals come before escaping; the other way round the "&" would end up as "&AMP;".
  const QByteArray fr = CaptionPage(true, QString::fromUtf8("Généalogie & co"));
  // The French texts have the widths of the English ones: this one is 21 characters with its
  // trailing blank, like "Back to welcome page."
  EXPECT_TRUE(fr.contains("ALT='Retour page accueil. ' VSPACE"));
  EXPECT_TRUE(fr.contains("ALT='A propos de la base' VSPACE"));
  EXPECT_TRUE(fr.contains("ALT='Envoyer mail?' VSPACE"));
  // The literal is split after the second E9 because a hex escape takes in every hex digit that
  // follows, and the "A" of "ALOGIE" is one.
  EXPECT_TRUE(fr.contains("<font size='5' color='#FFFFFF'>G\xE9N\xE9"
                          "ALOGIE &amp; CO</font>"));
  // No length cap on the name.
  const QString longName(300, u'x');
  EXPECT_TRUE(CaptionPage(false, longName).contains(QByteArray(300, 'X')));
  // A null name leaves the element empty; the tags around it stay.
  EXPECT_TRUE(CaptionPage(false, QString()).contains("<font size='5' color='#FFFFFF'></font>"));
}

TEST(WebSiteHomePage, HeadingMonthsAndTheThreeNumbers) {
  // The three numbers differ within each call, so a mix-up of individuals, families and surnames
  // would show in the table at the page's end.
  const QByteArray en = HomePage(false, 1234567, 1, 0);
  const QByteArray fr = HomePage(true, 0, 1, 3);
  for (const QByteArray* p : {&en, &fr}) {
    EXPECT_TRUE(p->startsWith("<HTML><HEAD>" + kMeta + "<TITLE> Kinfolio : Right home page </TITLE><SCRIPT "
                              "language='JavaScript'>\n<!--\n  function change(col_vex) {document.bgColor=col_vex} \n"));
    // The count is limited to the underlined heading because further FONT tags with a colour
    // follow in the rest of the page.
    const qsizetype from = p->indexOf("<U>"), to = p->indexOf("</U>");
    // Each character of the heading has a FONT element of its own, blanks included. Both languages
    // fill 57 of them, the shorter French text ending in blanks.
    EXPECT_EQ(p->mid(from, to - from).count("<FONT COLOR='#"), 57);
    EXPECT_TRUE(p->contains("onMouseover=\"change('#99BBEE')\" onMouseout=\"change('#000000')\">"));
  }
  EXPECT_TRUE(en.contains("<U><FONT COLOR='#00FFFF'>W</FONT>"));
  EXPECT_TRUE(en.contains("<FONT COLOR='#A2FFFF'>&nbsp;</FONT><FONT COLOR='#B9FFFF'>&nbsp;</FONT><FONT COLOR='#D1FFFF'>T</FONT>"));
  EXPECT_TRUE(en.contains("<FONT COLOR='#6AFFFF'>E</FONT></U>"));
  EXPECT_TRUE(fr.contains("<FONT COLOR='#6AFFFF'>&nbsp;</FONT></U>"));
  // An array of 13 has the indices 0 to 12, so the months can be numbered from 1 and element 0
  // goes unused. The variable is called Mois in the English page too.
  EXPECT_TRUE(en.contains(" Mois=new Array(13); Mois[1]='January'; Mois[2]='February'; "));
  EXPECT_TRUE(en.contains("Mois[12]='December'; \n// -->\n</SCRIPT></HEAD><BODY  BGCOLOR='#000000'"));
  EXPECT_TRUE(fr.contains(Cp("Mois[2]='Février '; Mois[3]='Mars '; ")));
  EXPECT_TRUE(fr.contains("Mois[7]='Jullet'; "));
  EXPECT_TRUE(en.contains("<FONT COLOR='#FFFFFF'>Today is&nbsp;<SCRIPT LANGUAGE='JavaScript'>\n<!-- \nvar today"));
  EXPECT_TRUE(fr.contains("Ce  jour&nbsp;<SCRIPT"));
  EXPECT_TRUE(en.endsWith("<FONT SIZE='4' COLOR='#996600'>IN THIS DATABASE : &nbsp;</FONT></TH><TH><FONT SIZE='2' "
                          "COLOR='#0000F0'>QUANTITY&nbsp;</FONT></TH></TR><TR><TH><FONT SIZE='3' COLOR='#996600'>"
                          "Individuals</FONT></TH><TH><FONT SIZE='2' COLOR='#0000F0'>1234567</FONT></TH></TR><TR><TH>"
                          "<FONT SIZE='3' COLOR='#996600'>Families</FONT></TH><TH><FONT SIZE='2' COLOR='#0000F0'>1"
                          "</FONT></TH></TR><TR><TH><FONT SIZE='3' COLOR='#996600'>Surnames</FONT></TH><TH><FONT "
                          "SIZE='2' COLOR='#0000F0'>0</FONT></TH></TR></TABLE><BR></BODY></HTML>"));
  EXPECT_TRUE(fr.endsWith(Cp("DANS CETTE BASE  : &nbsp;</FONT></TH><TH><FONT SIZE='2' COLOR='#0000F0'>QUANTITÉ&nbsp;"
                             "</FONT></TH></TR><TR><TH><FONT SIZE='3' COLOR='#996600'>Individus  </FONT></TH><TH>"
                             "<FONT SIZE='2' COLOR='#0000F0'>0</FONT></TH></TR><TR><TH><FONT SIZE='3' "
                             "COLOR='#996600'>Familles</FONT></TH><TH><FONT SIZE='2' COLOR='#0000F0'>1</FONT></TH>"
                             "</TR><TR><TH><FONT SIZE='3' COLOR='#996600'>Noms_fam</FONT></TH><TH><FONT SIZE='2' "
                             "COLOR='#0000F0'>3</FONT></TH></TR></TABLE><BR></BODY></HTML>")));
}

TEST(WebSiteSurnamePages, HeadAndFixedWidthRows) {
  const WebStamp stamp{false, QStringLiteral("15/12/2026"), QStringLiteral("10:20:30")};
  const QByteArray head = SurnamePageHead(stamp);
  // Unlike the sum for the letter pages, 1041 already includes the date of 10 characters and the
  // time of 8.
  EXPECT_EQ(head.size(), 1041 + kMeta.size());
  EXPECT_TRUE(head.contains("<H6><FONT COLOR='#FFFFFF'><I>List updated  15/12/2026  at  10:20:30</I></FONT></H6>"));
  EXPECT_TRUE(head.contains("<B>BIRTH</B></FONT></TD><TD BGCOLOR='#FFFF80'><FONT COLOR='#FF0000' FACE='Times New "
                            "Roman' SIZE='4'><B>BIRTH PLACE</B>"));
  EXPECT_EQ(SurnamePageHead({true, stamp.date, stamp.time}), head);  // English in both languages

  const QByteArray row = SurnameRow({"Dupont", "Jean", "M", "1 JAN 1850", "Paris", "", "Lyon"});
  ASSERT_EQ(row.size(), 688);
  // Offsets count from the row's start. The first value follows 34 bytes of tags, and 51 bytes of
  // tags lie between one slot and the next: 34 + 30 + 51 = 115, then 115 + 50 + 51 = 216. After
  // the last slot, 582 + 80 = 662, come 26 closing bytes, which makes 688.
  const struct {
    int offset, width;
    QByteArray value;
  } fields[] = {{34, 30, "Dupont"}, {115, 50, "Jean"}, {216, 2, "M"}, {269, 40, "1 JAN 1850"},
               {360, 80, "Paris"}, {491, 40, ""},     {582, 80, "Lyon"}};
  for (const auto& s : fields) {
    // Values stand at the left of their slot with blanks behind them; the empty sixth value leaves
    // 40 blanks, so the later columns keep their offsets.
    EXPECT_EQ(row.mid(s.offset, s.width), s.value + QByteArray(s.width - s.value.size(), ' ')) << s.offset;
    EXPECT_EQ(row.mid(s.offset + s.width, 16), "<BR></FONT></H5>") << s.offset;
  }
  EXPECT_TRUE(row.startsWith("<TR><TD><H5><FONT COLOR='#CC9933'>"));
  EXPECT_EQ(row.mid(64, 51), "<BR></FONT></H5></TD><TD><H5><FONT COLOR='#804040'>");
  EXPECT_TRUE(row.endsWith("<BR></FONT></H5></TD></TR>"));
  // An escaped value makes its row longer, never cut.
  const QByteArray escaped = SurnameRow({"A&B<", "<script>", "?", "", "", "", ""});
  EXPECT_TRUE(escaped.contains("A&amp;B&lt;"));
  EXPECT_TRUE(escaped.contains("&lt;script&gt;"));
  EXPECT_FALSE(escaped.contains("<script>"));

  // Rows with the same surname are not merged: each person has a row, and the page is the head,
  // the rows and the closing text with nothing in between.
  const QByteArray page = SurnamePage(stamp, {{"X", "a", "", "", "", "", ""}, {"X", "b", "", "", "", "", ""}});
  EXPECT_EQ(page.size(), head.size() + 2 * 688 + qsizetype(sizeof(kSurnamePageEnd) - 1));
  EXPECT_TRUE(page.endsWith("<IMG SRC='_www1.gif' BORDER='0' ALT='Web site made with Kinfolio'></CENTER><BR></CENTER>"
                            "</BODY></HTML>"));
}

}  // namespace
}  // namespace kf::publish
