// The RTF reader and writer: what the reader makes of the controls a page uses, damaged input, the
// round trip through the writer and through a QTextDocument, and what other RTF programs make of
// our pages (unrtf, LibreOffice).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RtfDocument.h"

namespace kf::rtf {
namespace {

CharFormat Fmt(const char* font, int halfPoints) {
  CharFormat f;
  f.font = QString::fromUtf8(font);
  f.halfPoints = halfPoints;
  return f;
}
CharFormat Coloured(CharFormat f, int r, int g, int b) {
  f.hasColour = true;
  f.colour = {r, g, b};
  return f;
}
CharFormat Bold(CharFormat f) { f.bold = true; return f; }
CharFormat Underlined(CharFormat f) { f.underline = true; return f; }
CharFormat Italic(CharFormat f) { f.italic = true; return f; }
CharFormat Struck(CharFormat f) { f.strike = true; return f; }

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

std::string Describe(const RtfPage& page) {
  std::string out;
  for (const Paragraph& p : page.paragraphs) {
    out += "{";
    for (const Run& r : p.runs) out += "\"" + r.text.toStdString() + "\"" + Describe(r.format);
    out += "}";
  }
  return out;
}

const char kHeader[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}{\\f1\\fswiss Verdana;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

TEST(RtfReader, ReadsTheControlsOfAPage) {
  const CharFormat times = Fmt("Times New Roman", 24);
  const CharFormat verdana20 = Fmt("Verdana", 20);
  struct Case {
    const char* body;  // after the header, before the closing brace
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
    for (const auto& para : c.paragraphs) {
      Paragraph p;
      for (const auto& [text, format] : para) p.runs.push_back({QString::fromUtf8(text), format});
      want.paragraphs.push_back(p);
    }
    EXPECT_EQ(Describe(r.document), Describe(want)) << c.body;
  }
}

TEST(RtfReader, DamagedInputGivesWhatWasRead) {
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
  for (const Case& c : cases) {
    const RtfReadResult r = ReadRtf(c.bytes);
    EXPECT_EQ(r.document.plainText().trimmed(), QString::fromUtf8(c.text).trimmed()) << c.bytes.left(60).constData();
    EXPECT_EQ(r.complete, c.complete) << c.bytes.left(60).constData();
  }
  // Arbitrary bytes are read as Windows-1252 text.
  QByteArray binary;
  for (int i = 0; i < 256; ++i) binary += char(i);
  const RtfReadResult b = ReadRtf(binary);
  EXPECT_FALSE(b.wasRtf);
  EXPECT_TRUE(b.document.plainText().contains(QStringLiteral("ABC")));
}

RtfPage SamplePage() {
  RtfPage page;
  Paragraph p1;
  p1.runs = {{QStringLiteral("Verdana ten "), Fmt("Verdana", 20)},
             {QStringLiteral("big"), Fmt("Verdana", 28)},
             {QStringLiteral(" bold"), Bold(Fmt("Verdana", 20))},
             {QStringLiteral(" under"), Underlined(Fmt("Verdana", 20))}};
  Paragraph p2;
  p2.runs = {{QStringLiteral("red"), Coloured(Fmt("Arial", 20), 255, 0, 0)},
             {QStringLiteral(" blue"), Coloured(Fmt("Arial", 20), 0, 0, 255)},
             {QString::fromUtf8(" \xc3\xa9t\xc3\xa9 \xe2\x82\xac \xc5\x81\xc3\xb3""d\xc5\xba {x} \\ \ttab"), Fmt("Verdana", 20)}};
  Paragraph empty;
  Paragraph p4;
  p4.runs = {{QStringLiteral("italic struck"), Struck(Italic(Fmt("Times New Roman", 24)))},
             {QString::fromUtf8("\xf0\x9f\x98\x80 black"), Coloured(Fmt("Verdana", 20), 0, 0, 0)}};
  page.paragraphs = {p1, p2, empty, p4};
  return page;
}

TEST(RtfWriter, PagesReadBackAsWritten) {
  const RtfPage pages[] = {SamplePage(), RtfPage{{Paragraph{}}},
                           RtfPage{{Paragraph{{{QStringLiteral("\\par {\\b not a control}"), Fmt("Verdana", 20)}}}}}};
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
  const QFont times(QStringLiteral("Times New Roman"), 8);
  doc.setDefaultFont(times);
  const RtfPage page = SamplePage();
  FillDocument(doc, page, times);
  EXPECT_EQ(doc.blockCount(), 4);
  EXPECT_EQ(Describe(PageFromDocument(doc)), Describe(page));
  // Saved and loaded again into another document, the page is the same.
  QTextDocument again;
  again.setDefaultFont(times);
  LoadRtf(again, SaveRtf(doc), times);
  EXPECT_EQ(Describe(PageFromDocument(again)), Describe(page));
  EXPECT_FALSE(again.isUndoAvailable());
}

// A page with fonts, 10 and 14 points, bold, underline, red, blue and letters beyond ASCII.
QByteArray PeerPage() {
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

QString RunPeer(const QString& program, const QStringList& args, const QString& dir) {
  QProcess proc;
  proc.setWorkingDirectory(dir);
  proc.start(program, args);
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
  if (!test::HaveCommand(QStringLiteral("unrtf"))) GTEST_SKIP() << "unrtf not installed";
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("page.rtf")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(PeerPage());
  f.close();
  const QString html = RunPeer(QStringLiteral("unrtf"), {QStringLiteral("--html"), f.fileName()}, dir.path());
  ASSERT_FALSE(html.isEmpty());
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
  const QString profile = QStringLiteral("-env:UserInstallation=file://") + dir.path() + QStringLiteral("/profile");
  {
    QFile f(dir.filePath(QStringLiteral("page.rtf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(PeerPage());
  }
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
    return html.contains(QRegularExpression(QStringLiteral("<%1>(\\s|<[^>]*>)*%2").arg(tag, word),
                                            QRegularExpression::CaseInsensitiveOption));
  };
  EXPECT_TRUE(tagged("b", "Boldword")) << html.toStdString();
  EXPECT_TRUE(tagged("u", "Underword")) << html.toStdString();
  EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("font-size: 14pt\">(\\s|<[^>]*>)*Fourteen"))));
  EXPECT_TRUE(html.contains(QStringLiteral("#ff0000"), Qt::CaseInsensitive));
  EXPECT_TRUE(html.contains(QStringLiteral("#0000ff"), Qt::CaseInsensitive));

  // RTF written by LibreOffice from an HTML page loads with its formats.
  {
    QFile f(dir.filePath(QStringLiteral("fixture.html")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><head><meta charset=\"utf-8\"></head><body><p><span style=\"font-family:Verdana; font-size:14pt\">"
            "<b>Strong</b> <u>Under</u> <font color=\"#ff0000\">Red</font> caf\xc3\xa9 \xe2\x82\xac \xc5\x81</span></p>"
            "<p>Second</p></body></html>");
  }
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
  EXPECT_TRUE(read.contains(QString::fromUtf8("Strong Under Red caf\xc3\xa9 \xe2\x82\xac \xc5\x81"))) << read.toStdString();
  EXPECT_TRUE(read.contains(QStringLiteral("Second")));
  bool strong = false, under = false, red = false, big = false;
  for (const Paragraph& p : r.document.paragraphs)
    for (const kf::rtf::Run& run : p.runs) {
      if (run.text.contains(QStringLiteral("Strong"))) strong = run.format.bold, big = run.format.halfPoints == 28;
      if (run.text.contains(QStringLiteral("Under"))) under = run.format.underline && !run.format.bold;
      if (run.text.contains(QStringLiteral("Red"))) red = run.format.hasColour && run.format.colour == Colour{255, 0, 0};
    }
  EXPECT_TRUE(strong);
  EXPECT_TRUE(big);
  EXPECT_TRUE(under);
  EXPECT_TRUE(red);
}

}  // namespace
}  // namespace kf::rtf
