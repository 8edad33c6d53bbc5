// The RTF reader and writer: what the reader makes of the controls a page uses, damaged input, the
// round trip through the writer and through a QTextDocument, and what other RTF programs make of
// our pages (unrtf, LibreOffice).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RtfDocument.h"

namespace kf::rtf {
namespace {

// Sizes are in half-points, as in RTF's \fs: 20 is ten points. The helpers below take a format by
// value and return the changed copy, so they nest, as in Struck(Italic(Fmt("Times New Roman",
// 24))), and never alter the shared formats the tests keep.
CharFormat Fmt(const char* font, int halfPoints) {
  CharFormat f;
  f.font = QString::fromUtf8(font);
  f.halfPoints = halfPoints;
  return f;
}
// Sets the flag along with the colour, because black that was asked for differs from no colour at
// all: Describe prints " rgb(0,0,0)" for the one and nothing for the other.
CharFormat Coloured(CharFormat f, int r, int g, int b) {
  f.hasColour = true;
  f.colour = {r, g, b};
  return f;
}
CharFormat Bold(CharFormat f) { f.bold = true; return f; }
CharFormat Underlined(CharFormat f) { f.underline = true; return f; }
CharFormat Italic(CharFormat f) { f.italic = true; return f; }
CharFormat Struck(CharFormat f) { f.strike = true; return f; }

// Formats and pages are compared as text, so that a failed expectation shows the whole difference.
// Bold(Fmt("Verdana", 20)) gives "[Verdana 20hp b]".
std::string Describe(const CharFormat& f) {
  return QStringLiteral("[%1 %2hp%3%4%5%6%7]")
      .arg(f.font)
      .arg(f.halfPoints)
      .arg(f.hasColour ? QStringLiteral(" rgb(%1,%2,%3)").arg(f.colour.red).arg(f.colour.green).arg(f.colour.blue)
                       : QString())
      .arg(f.bold ? " b" : "")
      .arg(f.italic ? " i" : "")
      .arg(f.underline ? " ul" : "")
      .arg(f.strike ? " strike" : "")
      .toStdString();
}

// Each paragraph goes in braces, with "<table row column>" in front when it is in a cell, then its
// runs. Neighbouring runs are not merged, so the same text split differently compares unequal.
// Column widths are left out: the table tests compare page.tables for those.
std::string Describe(const RtfPage& page) {
  std::string out;
  for (const Paragraph& p : page.paragraphs) {
    out += "{";
    if (p.inTable()) out += QStringLiteral("<%1 %2 %3>").arg(p.cell.table).arg(p.cell.row).arg(p.cell.column).toStdString();
    for (const Run& r : p.runs) out += "\"" + r.text.toStdString() + "\"" + Describe(r.format);
    out += "}";
  }
  return out;
}

// The outer group is left open: each test adds its body and the closing brace. \deff0 makes Times
// New Roman the font of text without \f. The colour table starts with an empty entry, so \cf1 is
// red, \cf2 is blue and \cf0 means no colour.
const char kHeader[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}{\\f1\\fswiss Verdana;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

TEST(RtfReader, ReadsTheControlsOfAPage) {
  // No \fs stands in the header, so text without one must come out at RTF's default of 24
  // half-points.
  const CharFormat times = Fmt("Times New Roman", 24);
  const CharFormat verdana20 = Fmt("Verdana", 20);
  struct Case {
    const char* body;  // after the header, before the closing brace
    // The outer list holds paragraphs, the inner one the runs of a paragraph in order.
    std::vector<std::vector<std::pair<const char*, CharFormat>>> paragraphs;
  } cases[] = {
      {"plain text", {{{"plain text", times}}}},
      {"\\f1\\fs20 small", {{{"small", verdana20}}}},
      {"\\f1\\fs20 a\\b b\\b0  c", {{{"a", verdana20}, {"b", Bold(verdana20)}, {" c", verdana20}}}},
      {"\\cf1 red\\cf2 blue\\cf0 auto", {{{"red", Coloured(times, 255, 0, 0)}, {"blue", Coloured(times, 0, 0, 255)}, {"auto", times}}}},
      {"\\ul u\\ulnone  n\\i i\\i0\\strike s", {{{"u", Underlined(times)}, {" n", times}, {"i", Italic(times)}, {"s", Struck(times)}}}},
      {"{\\b in}out", {{{"in", Bold(times)}, {"out", times}}}},
      {"one\\par two\\line three\\tab four", {{{"one", times}}, {{"two\xe2\x80\xa8three\tfour", times}}}},
      {"caf\\'e9 \\'80 \\u321?\\u321\\'3f", {{{"caf\xc3\xa9 \xe2\x82\xac \xc5\x81\xc5\x81", times}}}},
      {"\\uc2\\u8364\\'80\\'80x", {{{"\xe2\x82\xacx", times}}}},
      {"\\{braces\\} \\\\ back", {{{"{braces} \\ back", times}}}},
      {"{\\*\\generator Writer;}{\\info{\\title T}}{\\pict\\pngblip 0a0b}{\\stylesheet{\\s0 Normal;}}kept",
       {{{"kept", times}}}},
      {"\\fs28\\b Big\\plain  plain", {{{"Big", Bold(Fmt("Times New Roman", 28))}, {" plain", times}}}},
      {"\\bin5 {}\\\\xafter", {{{"after", times}}}},
  };
  for (const Case& c : cases) {
    const RtfReadResult r = ReadRtf(QByteArray(kHeader) + c.body + "}");
    EXPECT_TRUE(r.wasRtf) << c.body;
    EXPECT_TRUE(r.complete) << c.body;
    RtfPage want;
    // The expected page is built with the same types the reader returns, so one Describe serves
    // both sides and the run boundaries are checked too.
    for (const auto& para : c.paragraphs) {
      Paragraph p;
      for (const auto& [text, format] : para) p.runs.push_back({QString::fromUtf8(text), format});
      want.paragraphs.push_back(p);
    }
    EXPECT_EQ(Describe(r.document), Describe(want)) << c.body;
  }
}

// Damage must cost no more than the damaged part: the text read so far is kept and only the
// complete flag tells that something was wrong. Closing braces in excess do not count as damage,
// since the page has already ended by then.
TEST(RtfReader, DamagedInputGivesWhatWasRead) {
  // A hundred thousand nested groups: a reader that used call stack for each group could run out
  // of it here. The groups are balanced, so the page counts as complete and the text on both sides
  // of them is kept.
  QByteArray deep = "{\\rtf1 start";
  for (int i = 0; i < 100000; ++i) deep += '{';
  deep += "deep";
  for (int i = 0; i < 100000; ++i) deep += '}';
  deep += " end}";
  struct Case {
    QByteArray bytes;
    const char* text;
    bool complete;
  } cases[] = {
      {"{\\rtf1\\ansi hello wor", "hello wor", false},            // truncated
      {"{\\rtf1\\ansi {\\b bold} more", "bold more", false},       // the outer group never closes
      {"{\\rtf1\\ansi a}} trailing}", "a", true},                  // text after the end is not read
      {"{\\rtf1 x\\bin999999999 ignored}", "x", false},            // \bin longer than the file
      {"{\\rtf1 [\\u-1?]}", "[\xef\xbf\xbd]", true},               // a negative \u
      {"{\\rtf1 [\\'zz]}", "[zz]", false},                         // no hex after \'
      {"{\\rtf1 \\", "", false},                                   // a lone backslash
      {deep, " startdeep end", true},
      {"just words\r\nsecond line", "just words\nsecond line", true},  // not RTF: plain text
  };
  // Both sides are trimmed, so this table says nothing about blanks at the ends of a text. The
  // messages show only the first 60 bytes, because the nested case is over 200000 bytes long.
  for (const Case& c : cases) {
    const RtfReadResult r = ReadRtf(c.bytes);
    EXPECT_EQ(r.document.plainText().trimmed(), QString::fromUtf8(c.text).trimmed()) << c.bytes.left(60).constData();
    EXPECT_EQ(r.complete, c.complete) << c.bytes.left(60).constData();
  }
  // Arbitrary bytes are read as Windows-1252 text.
  QByteArray binary;
  // The 256 byte values in order begin with a zero byte and not with an RTF header, so this goes
  // the plain text way. The letters A to Z are among them, which is why "ABC" must turn up.
  for (int i = 0; i < 256; ++i) binary += char(i);
  const RtfReadResult b = ReadRtf(binary);
  EXPECT_FALSE(b.wasRtf);
  EXPECT_TRUE(b.document.plainText().contains(QStringLiteral("ABC")));
}

// A limit is the largest size still accepted: three paragraphs pass with a limit of 3, and the
// fourth is reported. In the Characters cases each paragraph has just its ten characters and
// together they make 20, so the "x" in the third is the 21st and only the total is passed. The
// Formats case alternates between two formats only, so it is the runs that count (four against a
// limit of 3), not the different formats.
TEST(RtfReader, ReadingStopsAtTheFirstLimitPassed) {
  PageLimits small;
  small.paragraphs = 3;
  small.characters = 20;
  small.paragraphCharacters = 10;
  small.formats = 3;
  small.cells = 2;
  struct Case {
    QByteArray bytes;
    // Empty when the page must be read whole.
    std::optional<PageMeasure> passed;
  } cases[] = {
      {"{\\rtf1 a\\par b\\par c}", std::nullopt},  // each limit reached, none passed
      {"{\\rtf1 a\\par b\\par c\\par d}", PageMeasure::Paragraphs},
      {"{\\rtf1 0123456789\\par 0123456789\\par x}", PageMeasure::Characters},
      {"{\\rtf1 0123456789x}", PageMeasure::ParagraphCharacters},
      {"{\\rtf1 a\\b b\\b0 c\\b d}", PageMeasure::Formats},
      {"{\\rtf1 \\intbl a\\cell b\\cell\\row\\intbl c\\cell\\row}", PageMeasure::Cells},
      {"a\nb\nc", std::nullopt},
      {"a\nb\nc\nd", PageMeasure::Paragraphs},  // plain text
      {"0123456789x", PageMeasure::ParagraphCharacters},
      {"0123456789\n0123456789\nx", PageMeasure::Characters},
  };
  for (const Case& c : cases) {
    const RtfReadResult r = ReadRtf(c.bytes, small);
    // An assertion and not an expectation, because tooLarge is dereferenced next.
    ASSERT_EQ(r.tooLarge.has_value(), c.passed.has_value()) << c.bytes.constData();
    if (c.passed) {
      EXPECT_EQ(r.tooLarge->measure, *c.passed) << c.bytes.constData();
    }
    // Without limits the same bytes read whole.
    EXPECT_FALSE(ReadRtf(c.bytes).tooLarge) << c.bytes.constData();
  }
  // The reader stops where the limit is passed: five million paragraphs cost what the first few do.
  const QByteArray many = "{\\rtf1 " + QByteArray("\\par ").repeated(5000000) + "}";
  // The input is about 25 MB, five bytes for each paragraph.
  const RtfReadResult r = ReadRtf(many, small);
  ASSERT_TRUE(r.tooLarge);
  // The three paragraphs allowed and at most the one that passed the limit.
  EXPECT_LE(r.document.paragraphs.size(), 4);
}

// A page of the things that are easily lost on a round trip: runs that start with a blank, which
// must not be taken for the end of a control word, changes of size and colour within a paragraph,
// characters that need escaping, and an empty paragraph between full ones.
RtfPage SamplePage() {
  RtfPage page;
  Paragraph p1;
  p1.runs = {{QStringLiteral("Verdana ten "), Fmt("Verdana", 20)},
             {QStringLiteral("big"), Fmt("Verdana", 28)},
             {QStringLiteral(" bold"), Bold(Fmt("Verdana", 20))},
             {QStringLiteral(" under"), Underlined(Fmt("Verdana", 20))}};
  Paragraph p2;
  // The literal with the accented letters is broken before the "d" because a \x escape takes every
  // hex digit that follows, and "d" is one.
  p2.runs = {{QStringLiteral("red"), Coloured(Fmt("Arial", 20), 255, 0, 0)},
             {QStringLiteral(" blue"), Coloured(Fmt("Arial", 20), 0, 0, 255)},
             {QString::fromUtf8(" \xc3\xa9t\xc3\xa9 \xe2\x82\xac \xc5\x81\xc3\xb3""d\xc5\xba {x} \\ \ttab"), Fmt("Verdana", 20)}};
  // No runs at all, which is how an empty paragraph is expected back. It still counts as one of
  // the page's four paragraphs.
  Paragraph empty;
  Paragraph p4;
  p4.runs = {{QStringLiteral("italic struck"), Struck(Italic(Fmt("Times New Roman", 24)))},
             {QString::fromUtf8("\xf0\x9f\x98\x80 black"), Coloured(Fmt("Verdana", 20), 0, 0, 0)}};
  page.paragraphs = {p1, p2, empty, p4};
  return page;
}

TEST(RtfWriter, PagesReadBackAsWritten) {
  RtfPage empty, escaped;
  // The smallest page here is one paragraph without runs, not a page without paragraphs.
  empty.paragraphs = {Paragraph{}};
  // Text that looks like RTF controls. If a backslash or brace went out unescaped, the reader
  // would act on it and the text would come back changed.
  escaped.paragraphs = {Paragraph{{{QStringLiteral("\\par {\\b not a control}"), Fmt("Verdana", 20)}}, {}}};
  const RtfPage pages[] = {SamplePage(), empty, escaped};
  for (const RtfPage& page : pages) {
    const QByteArray bytes = WriteRtf(page);
    EXPECT_TRUE(bytes.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    // Every byte is 7-bit: characters beyond ASCII are escaped.
    for (char c : bytes) ASSERT_LT(uchar(c), 0x80) << bytes.constData();
    const RtfReadResult r = ReadRtf(bytes);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(Describe(r.document), Describe(page)) << bytes.constData();
  }
}

TEST(RichTextDocument, ADocumentKeepsTheFormatsOfItsPage) {
  QTextDocument doc;
  // No run of the sample is eight points high, so a run that fell back to the document's default
  // font could not pass for the right one.
  const QFont times(QStringLiteral("Times New Roman"), 8);
  doc.setDefaultFont(times);
  const RtfPage page = SamplePage();
  FillDocument(doc, page, times);
  // A new QTextDocument already holds one empty block. Filling must use it for the first
  // paragraph, or there would be five blocks for the four paragraphs.
  EXPECT_EQ(doc.blockCount(), 4);
  EXPECT_EQ(Describe(PageFromDocument(doc)), Describe(page));
  // Saved and loaded again into another document, the page is the same.
  QTextDocument again;
  again.setDefaultFont(times);
  LoadRtf(again, SaveRtf(doc), times);
  EXPECT_EQ(Describe(PageFromDocument(again)), Describe(page));
  // Loading must not be a step that can be undone, or the first undo in an editor would take the
  // loaded page away.
  EXPECT_FALSE(again.isUndoAvailable());
}

// A page with fonts, 10 and 14 points, bold, underline, red, blue and letters beyond ASCII.
QByteArray PeerPage() {
  // Each format has a word of its own, such as Boldword or Redword, so that the tests can look for
  // that word right behind the tag or colour the other program writes. Only Blueword is in Courier
  // New, which shows that a second font gets through.
  RtfPage page;
  Paragraph p;
  p.runs = {{QStringLiteral("Ten points "), Fmt("Verdana", 20)},
            {QStringLiteral("Fourteen"), Fmt("Verdana", 28)},
            {QStringLiteral(" Boldword"), Bold(Fmt("Verdana", 20))},
            {QStringLiteral(" Underword"), Underlined(Fmt("Verdana", 20))},
            {QStringLiteral(" Redword"), Coloured(Fmt("Verdana", 20), 255, 0, 0)},
            {QStringLiteral(" Blueword"), Coloured(Fmt("Courier New", 20), 0, 0, 255)},
            {QString::fromUtf8(" caf\xc3\xa9 \xe2\x82\xac \xc5\x81\xc3\xb3""d\xc5\xba"), Fmt("Verdana", 20)}};
  page.paragraphs = {p};
  return WriteRtf(page);
}

// Returns what the program wrote to standard output. The arguments go to it directly, without a
// shell, so paths need no quoting.
QString RunPeer(const QString& program, const QStringList& args, const QString& dir) {
  QProcess proc;
  proc.setWorkingDirectory(dir);
  proc.start(program, args);
  // False when the program could not be started as well as when it ran for more than three
  // minutes, so an empty result covers both. The exit code is not looked at; callers judge by the
  // output or by the file that should have been written.
  if (!proc.waitForFinished(180000)) return QString();
  return QString::fromUtf8(proc.readAllStandardOutput());
}

// The text of an HTML page with its entities resolved.
QString HtmlText(QString html) {
  QTextDocument doc;
  doc.setHtml(html);
  return doc.toPlainText();
}

TEST(RtfPeers, UnrtfReadsOurPageWithItsFormats) {
  // The other programs are optional on a build machine, so their absence skips the test and does
  // not fail it.
  if (!test::HaveCommand(QStringLiteral("unrtf"))) GTEST_SKIP() << "unrtf not installed";
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("page.rtf")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(PeerPage());
  // Closing writes out what QFile still buffers; unrtf must not start before that.
  f.close();
  const QString html = RunPeer(QStringLiteral("unrtf"), {QStringLiteral("--html"), f.fileName()}, dir.path());
  ASSERT_FALSE(html.isEmpty());
  // The letters are looked for in the resolved text, since unrtf may write them as entities, but
  // the formats in the HTML itself, because the plain text has no tags left.
  const QString text = HtmlText(html);
  EXPECT_TRUE(text.contains(QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac \xc5\x81\xc3\xb3""d\xc5\xba"))) << text.toStdString();
  EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<b>\\s*Boldword")))) << html.toStdString();
  EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<u>\\s*Underword")))) << html.toStdString();
  EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("#ff0000\">\\s*Redword"), QRegularExpression::CaseInsensitiveOption))) << html.toStdString();
  EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("#0000ff\">\\s*Blueword"), QRegularExpression::CaseInsensitiveOption))) << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("Verdana")));
  EXPECT_TRUE(html.contains(QStringLiteral("Courier New")));
}

TEST(RtfPeers, LibreOfficeReadsOurPageAndWritesOnesWeRead) {
  if (!test::HaveCommand(QStringLiteral("soffice"))) GTEST_SKIP() << "soffice not installed";
  QTemporaryDir dir;
  // A profile of its own in the temporary directory keeps the conversion apart from the user's
  // settings and from a LibreOffice that is already running on the default profile. The path is
  // absolute, so the URL gets its third slash from there.
  const QString profile = QStringLiteral("-env:UserInstallation=file://") + dir.path() + QStringLiteral("/profile");
  {
    // The block ends the file's life, and with it closes and flushes it, before soffice opens the
    // page.
    QFile f(dir.filePath(QStringLiteral("page.rtf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(PeerPage());
  }
  // The output is not used: soffice names the result after the input and puts it in --outdir, so
  // whether page.html can be opened tells if the conversion worked.
  RunPeer(QStringLiteral("soffice"),
          {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("html"),
           QStringLiteral("--outdir"), dir.path(), dir.filePath(QStringLiteral("page.rtf"))},
          dir.path());
  QFile out(dir.filePath(QStringLiteral("page.html")));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << "soffice wrote no HTML";
  const QString html = QString::fromUtf8(out.readAll());
  QTextDocument doc;
  doc.setHtml(html);
  const QString text = doc.toPlainText();
  EXPECT_TRUE(text.contains(QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac \xc5\x81\xc3\xb3""d\xc5\xba"))) << text.toStdString();
  // A format tag, then perhaps other tags, then the word.
  auto tagged = [&](const char* tag, const char* word) {
    // With "b" and "Boldword" the pattern is <b>(\s|<[^>]*>)*Boldword, which also matches <b><span
    // lang="fr">Boldword. Only blanks and tags may stand between, so other text in front of the
    // word fails the match.
    return html.contains(QRegularExpression(QStringLiteral("<%1>(\\s|<[^>]*>)*%2").arg(tag, word),
                                            QRegularExpression::CaseInsensitiveOption));
  };
  EXPECT_TRUE(tagged("b", "Boldword")) << html.toStdString();
  EXPECT_TRUE(tagged("u", "Underword")) << html.toStdString();
  // Fourteen points are the 28 half-points PeerPage gave this word.
  EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("font-size: 14pt\">(\\s|<[^>]*>)*Fourteen"))));
  EXPECT_TRUE(html.contains(QStringLiteral("#ff0000"), Qt::CaseInsensitive));
  EXPECT_TRUE(html.contains(QStringLiteral("#0000ff"), Qt::CaseInsensitive));

  // RTF written by LibreOffice from an HTML page loads with its formats.
  {
    QFile f(dir.filePath(QStringLiteral("fixture.html")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The other direction: bold covers only the first word, underline only the second and red only
    // the third, while font and size cover them all. The checks below can thus tell whether a
    // format ends where it should.
    f.write("<html><head><meta charset=\"utf-8\"></head><body><p><span style=\"font-family:Verdana; font-size:14pt\">"
            "<b>Strong</b> <u>Under</u> <font color=\"#ff0000\">Red</font> caf\xc3\xa9 \xe2\x82\xac \xc5\x81</span></p>"
            "<p>Second</p></body></html>");
  }
  // The import filter is named so that the HTML is opened as a Writer text document, from which
  // RTF can be written.
  RunPeer(QStringLiteral("soffice"),
          {profile, QStringLiteral("--headless"), QStringLiteral("--infilter=HTML (StarWriter)"),
           QStringLiteral("--convert-to"), QStringLiteral("rtf"),
           QStringLiteral("--outdir"), dir.path(), dir.filePath(QStringLiteral("fixture.html"))},
          dir.path());
  QFile rtf(dir.filePath(QStringLiteral("fixture.rtf")));
  ASSERT_TRUE(rtf.open(QIODevice::ReadOnly)) << "soffice wrote no RTF";
  const RtfReadResult r = ReadRtf(rtf.readAll());
  EXPECT_TRUE(r.wasRtf);
  EXPECT_TRUE(r.complete);
  const QString read = r.document.plainText();
  // The words lie in several runs; the plain text joins them, so how LibreOffice splits the runs
  // does not matter here.
  EXPECT_TRUE(read.contains(QString::fromUtf8("Strong Under Red caf\xc3\xa9 \xe2\x82\xac \xc5\x81"))) << read.toStdString();
  EXPECT_TRUE(read.contains(QStringLiteral("Second")));
  bool strong = false, under = false, red = false, big = false;
  // In the inner loop the run type is written in full because inside a TEST body the plain name
  // finds the member function testing::Test::Run first.
  for (const Paragraph& p : r.document.paragraphs)
    for (const kf::rtf::Run& run : p.runs) {
      // The comma makes both assignments depend on the condition; with a semicolon the size would
      // be taken from every run and the last one would win.
      if (run.text.contains(QStringLiteral("Strong"))) strong = run.format.bold, big = run.format.halfPoints == 28;
      // Also checks that the bold of the word before has ended.
      if (run.text.contains(QStringLiteral("Under"))) under = run.format.underline && !run.format.bold;
      if (run.text.contains(QStringLiteral("Red"))) red = run.format.hasColour && run.format.colour == Colour{255, 0, 0};
    }
  EXPECT_TRUE(strong);
  EXPECT_TRUE(big);
  EXPECT_TRUE(under);
  EXPECT_TRUE(red);
}

// ---- Tables ---------------------------------------------------------------------------------------

QByteArray LibreOfficeTable() {
  // The path is built from the source directory set at compile time, so the test does not depend
  // on the directory it is run from.
  QFile f(QStringLiteral(KF_SOURCE_DIR "/tests/data/richtext/libreoffice-table.rtf"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Cells are parted by a tab, rows and paragraphs by a line break. The break at the end stands for
// the empty paragraph that closes the page.
const char kTableText[] = "Nom\tLieu\nH\xc3\xa9l\xc3\xa8ne\tBesan\xc3\xa7on\nFran\xc3\xa7ois\tZ\xc3\xbcrich\nFin de la page.\n";

// The cells of a page, row by row ("a|b" for the cells of a row), each table after "#", and the
// paragraphs outside tables on their own.
QStringList Layout(const RtfPage& page) {
  // Paragraphs of one row are joined with "|" whether they are cells or several paragraphs of one
  // cell: "a" and "b" in one cell followed by an empty cell give "a|b|". Where that difference
  // matters, Describe shows the column of each paragraph.
  QStringList out;
  int table = -1, row = -1;
  for (const Paragraph& p : page.paragraphs) {
    if (!p.inTable()) {
      out << p.text();
      // A table after this paragraph starts with "#" again.
      table = -1;
      continue;
    }
    if (p.cell.table != table) out << QStringLiteral("#");
    // The table is compared as well as the row, because rows are numbered from 0 in each table.
    if (p.cell.table != table || p.cell.row != row)
      out << p.text();
    else
      out.back() += QStringLiteral("|") + p.text();
    table = p.cell.table;
    row = p.cell.row;
  }
  return out;
}

// A 2x3 table written by LibreOffice (Writer, Rich Text Format filter) from tests/data/richtext/
// libreoffice-table.fodt, then a paragraph.
TEST(RtfTables, ALibreOfficeTableKeepsItsCellsAndTheParagraphAfterIt) {
  const QByteArray bytes = LibreOfficeTable();
  ASSERT_FALSE(bytes.isEmpty());
  const RtfReadResult r = ReadRtf(bytes);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.document.plainText(), QString::fromUtf8(kTableText));
  EXPECT_EQ(Layout(r.document), (QStringList{"#", "Nom|Lieu", QString::fromUtf8("Hélène|Besançon"),
                                             QString::fromUtf8("François|Zürich"), "Fin de la page.", ""}));
  ASSERT_EQ(r.document.tables.size(), 1);
  // Widths and not edges: two equal columns of about 85 mm, at 1440 twips to the inch.
  EXPECT_EQ(r.document.tables[0].columnTwips, (QVector<int>{4819, 4819}));
}

// Where a layout ends in an empty string, the body stops after \pard, which leaves one empty
// paragraph outside the table. In the case of "x" and "y" no \pard follows \row, and "z" must
// still land outside the table. A \page right after \par finds no text to end and adds no empty
// paragraph.
TEST(RtfTables, TheReaderTellsCellsRowsAndTablesApart) {
  struct Case {
    const char* body;
    QStringList layout;
  } cases[] = {
      // Two paragraphs in one cell, an empty cell, a row of its own width.
      {"\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\par b\\cell\\pard\\intbl\\cell\\row"
       "\\trowd\\cellx3000\\pard\\intbl c\\cell\\row\\pard after",
       {"#", "a|b|", "c", "after"}},
      // Text after the last \cell is a cell of its own; \row ends the paragraph.
      {"\\trowd\\cellx1000\\intbl x\\cell y\\row z", {"#", "x|y", "z"}},
      // Two tables apart: the paragraph between ends the first.
      {"\\intbl 1\\cell\\row\\pard between\\par\\intbl 2\\cell\\row\\pard", {"#", "1", "between", "#", "2", ""}},
      // A table inside a cell: its cells apart by tabs.
      {"\\intbl in\\nestcell out\\cell\\row\\pard", {"#", "in\tout", ""}},
      // Breaks of sections and pages end a paragraph that holds text.
      {"one\\sect two\\page three\\par\\page four", {"one", "two", "three", "four"}},
      // A row end with no cell before it starts no table.
      {"\\row plain", {"plain"}},
  };
  for (const Case& c : cases) {
    const RtfReadResult r = ReadRtf(QByteArray(kHeader) + c.body + "}");
    EXPECT_TRUE(r.complete) << c.body;
    EXPECT_EQ(Layout(r.document), c.layout) << c.body;
  }
  // Column widths come from the widest row's \cellx.
  const RtfReadResult w = ReadRtf(QByteArray(kHeader) +
                                  "\\trowd\\cellx1000\\pard\\intbl a\\cell\\row\\trowd\\cellx500\\cellx2500\\pard\\intbl b\\cell c\\cell\\row}");
  ASSERT_EQ(w.document.tables.size(), 1);
  // \cellx gives the right edge of a cell, so a width is the distance from the edge before: 500 -
  // 0 and 2500 - 500. The first row, with its single edge at 1000, has no say.
  EXPECT_EQ(w.document.tables[0].columnTwips, (QVector<int>{500, 2000}));
}

Paragraph Cell(const char* text, int table, int row, int column) {
  Paragraph p;
  // An empty text gets no run, because an empty cell is read back without one; a run with empty
  // text would be printed by Describe and make the pages differ.
  if (*text) p.runs.push_back({QString::fromUtf8(text), Fmt("Verdana", 20)});
  p.cell = {table, row, column};
  return p;
}
// Table -1 marks a paragraph outside any table.
Paragraph Para(const char* text) { return Cell(text, -1, 0, 0); }

// Pages with tables first, last, side by side and with cells of several paragraphs.
QVector<RtfPage> TablePages() {
  RtfPage middle;
  // "d" and "d2" have the same row and column, so they are two paragraphs of one cell and must not
  // become two cells.
  middle.paragraphs = {Para("before"), Cell("a", 0, 0, 0), Cell("b", 0, 0, 1), Cell("c", 0, 1, 0),
                       Cell("d", 0, 1, 1), Cell("d2", 0, 1, 1), Para("after")};
  // The columns differ in width, so swapped or evened out widths would be noticed. Their sum of
  // 9638 twips is that of the two 4819 columns in the LibreOffice table.
  middle.tables = {TableLayout{{2000, 7638}}};
  RtfPage first;
  // The empty paragraph keeps the two tables apart. It must survive, or "x" and "y" could end up
  // in one table.
  first.paragraphs = {Cell("x", 0, 0, 0), Cell("", 0, 0, 1), Para(""), Cell("y", 1, 0, 0), Para("end")};
  RtfPage last;
  // A QTextDocument always has a block after a table, so each of these pages ends in a paragraph
  // outside one; a page that ended in a cell would come back with a paragraph more.
  last.paragraphs = {Para("top"), Cell("\xc5\x81\xc3\xb3""d\xc5\xba {x} \\", 0, 0, 0), Para("")};
  return {middle, first, last};
}

TEST(RtfTables, TablesReadBackAsWritten) {
  for (const RtfPage& page : TablePages()) {
    const QByteArray bytes = WriteRtf(page);
    const RtfReadResult r = ReadRtf(bytes);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(Describe(r.document), Describe(page)) << bytes.constData();
    // Only the first of the pages sets column widths; for the others there is nothing to compare
    // with.
    if (!page.tables.isEmpty()) {
      ASSERT_FALSE(r.document.tables.isEmpty());
      EXPECT_EQ(r.document.tables[0], page.tables[0]);
    }
  }
}

TEST(RtfTables, ADocumentShowsATableAsATableAndSavesItAgain) {
  const QFont times(QStringLiteral("Times New Roman"), 8);
  QTextDocument doc;
  doc.setDefaultFont(times);
  LoadRtf(doc, LibreOfficeTable(), times);
  // The editor holds a table of three rows of two cells, then the paragraph.
  QTextTable* table = nullptr;
  // Tables are child frames of the root frame in Qt, next to other kinds of frames, so the cast
  // picks them out.
  for (QTextFrame* f : doc.rootFrame()->childFrames())
    if (auto* t = qobject_cast<QTextTable*>(f)) table = t;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rows(), 3);
  EXPECT_EQ(table->columns(), 2);
  auto cellText = [&](int r, int c) {
    // Selects from the first to the last cursor position of the cell, which takes in all its text
    // and nothing of its neighbours.
    QTextCursor from = table->cellAt(r, c).firstCursorPosition();
    from.setPosition(table->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return from.selectedText();
  };
  EXPECT_EQ(cellText(0, 0), QStringLiteral("Nom"));
  EXPECT_EQ(cellText(1, 1), QString::fromUtf8("Besançon"));
  EXPECT_EQ(cellText(2, 1), QString::fromUtf8("Zürich"));
  // The last block is the empty paragraph at the end of the page, so the text is in the one before
  // it.
  EXPECT_EQ(doc.lastBlock().previous().text(), QStringLiteral("Fin de la page."));
  // Saved and read again, the cells are apart, and the page again the same.
  const QByteArray saved = SaveRtf(doc);
  // The two words side by side would mean that the border between the cells was lost in saving.
  EXPECT_FALSE(saved.contains("NomLieu"));
  const RtfReadResult again = ReadRtf(saved);
  const RtfReadResult read = ReadRtf(LibreOfficeTable());
  // The page that went through a document is compared with the file read directly, so the document
  // is the only thing that can make a difference.
  EXPECT_EQ(Layout(again.document), Layout(read.document));
  EXPECT_EQ(again.document.plainText(), QString::fromUtf8(kTableText));
  ASSERT_EQ(again.document.tables.size(), 1);
  // Describe and Layout do not show column widths, so they are compared here.
  EXPECT_EQ(again.document.tables[0], read.document.tables[0]);
  // Every page of tables goes through a document unchanged.
  for (const RtfPage& page : TablePages()) {
    QTextDocument d;
    d.setDefaultFont(times);
    FillDocument(d, page, times);
    EXPECT_EQ(Layout(PageFromDocument(d)), Layout(page)) << WriteRtf(page).constData();
    // The stricter check: formats, columns and paragraphs within cells must also survive saving to
    // RTF and reading it back, not just the way into the document and out.
    EXPECT_EQ(Describe(ReadRtf(SaveRtf(d)).document), Describe(page));
  }
}

TEST(RtfPeers, OurTablesAreTablesForUnrtfAndLibreOffice) {
  const QFont times(QStringLiteral("Times New Roman"), 8);
  QTextDocument doc;
  doc.setDefaultFont(times);
  LoadRtf(doc, LibreOfficeTable(), times);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("page.rtf"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(SaveRtf(doc));
  }
  // This part comes before the check for soffice because GTEST_SKIP leaves the test at once; in
  // the other order unrtf would go unused wherever LibreOffice is not installed.
  if (test::HaveCommand(QStringLiteral("unrtf"))) {
    // unrtf gives each row its line, the cells apart (its letters beyond ASCII are in the page's
    // code page: any character matches them).
    const QString text = RunPeer(QStringLiteral("unrtf"), {QStringLiteral("--text"), path}, dir.path());
    // Each pattern is anchored to line breaks at both ends, so nothing but blanks may stand before
    // the first cell or after the last, and \s+ demands space between the cells.
    for (const char* row : {"Nom\\s+Lieu", "H.l.ne\\s+Besan.on", "Fran.ois\\s+Z.rich", "Fin de la page\\."})
      EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*%1\\s*(\\n|$)").arg(QLatin1String(row)))))
          << row << "\n" << text.toStdString();
  }
  if (!test::HaveCommand(QStringLiteral("soffice"))) GTEST_SKIP() << "soffice not installed";
  RunPeer(QStringLiteral("soffice"),
          {QStringLiteral("-env:UserInstallation=file://") + dir.path() + QStringLiteral("/profile"),
           QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("html"),
           QStringLiteral("--outdir"), dir.path(), path},
          dir.path());
  QFile out(dir.filePath(QStringLiteral("page.html")));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << "soffice wrote no HTML";
  QTextDocument html;
  html.setHtml(QString::fromUtf8(out.readAll()));
  QTextTable* table = nullptr;
  // The HTML is loaded into a QTextDocument so that the same search as for our own document finds
  // the table.
  for (QTextFrame* f : html.rootFrame()->childFrames())
    if (auto* t = qobject_cast<QTextTable*>(f)) table = t;
  ASSERT_NE(table, nullptr) << "LibreOffice read no table";
  EXPECT_EQ(table->rows(), 3);
  EXPECT_EQ(table->columns(), 2);
  EXPECT_TRUE(html.toPlainText().contains(QStringLiteral("Fin de la page.")));
}

}  // namespace
}  // namespace kf::rtf
