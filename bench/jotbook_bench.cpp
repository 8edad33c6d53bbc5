// A Jotbook page of 5 MB: loaded from its file into the editor's document and saved back to its
// file, beside what unrtf (to text) and LibreOffice (to HTML) take for the same file; and the
// opening of the largest pages the notepad accepts (many paragraphs, long paragraphs, many
// formats, a table of many cells), up to the first paint of the editor that shows them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include <sys/resource.h>

#include "bench/support/BenchMain.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/system/FileOps.h"

namespace {

using namespace kf::rtf;

const QString& PageFile() {
  static QTemporaryDir tmp;
  static const QString path = [] {
    const QString p = tmp.path() + QStringLiteral("/Jotbook_P.rtf");
    RtfPage page;
    CharFormat plain;
    plain.font = QStringLiteral("Verdana");
    plain.halfPoints = 20;
    CharFormat bold = plain, red = plain;
    bold.bold = true;
    red.hasColour = true;
    red.colour = {255, 0, 0};
    QByteArray bytes;
    for (int i = 0; bytes.size() < 5 * 1024 * 1024; ++i) {
      Paragraph para;
      para.runs = {{QStringLiteral("- 15/12/2026 10:%1:00 -> ").arg(i % 60, 2, 10, QLatin1Char('0')), plain},
                   {QStringLiteral("Dupont"), bold},
                   {QString::fromUtf8(" né à Lyon, voir l'acte %1 ").arg(i), plain},
                   {QStringLiteral("à vérifier"), red},
                   {QStringLiteral(" chez les Archives départementales, cote 3E %1.").arg(i * 7), plain}};
      page.paragraphs.push_back(para);
      if (i % 1000 == 999) bytes = WriteRtf(page);  // the size so far
    }
    QFile f(p);
    if (f.open(QIODevice::WriteOnly)) f.write(WriteRtf(page));
    return p;
  }();
  return path;
}

QFont PageFont() { return QFont(QStringLiteral("Times New Roman"), 8); }

void BM_LoadPage(benchmark::State& state) {
  const QString& path = PageFile();
  for (auto _ : state) {
    QTextDocument doc;
    doc.setDefaultFont(PageFont());
    QByteArray bytes;
    kf::ReadWholeFile(path, bytes);
    LoadRtf(doc, bytes, PageFont());
    benchmark::DoNotOptimize(doc.characterCount());
  }
  state.counters["bytes"] = double(QFile(path).size());
}
BENCHMARK(BM_LoadPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SavePage(benchmark::State& state) {
  const QString& path = PageFile();
  QTextDocument doc;
  doc.setDefaultFont(PageFont());
  QByteArray bytes;
  kf::ReadWholeFile(path, bytes);
  LoadRtf(doc, bytes, PageFont());
  const QString out = path + QStringLiteral(".saved");
  for (auto _ : state) {
    QSaveFile f(out);
    f.open(QIODevice::WriteOnly);
    f.write(SaveRtf(doc));
    f.commit();
  }
}
BENCHMARK(BM_SavePage)->Unit(benchmark::kMillisecond)->Iterations(3);

// The largest pages of each kind the notepad opens: bytes of RTF made for `count` units of the kind.
enum class LargeKind { Paragraphs, LongParagraphs, OneParagraph, Formats, TableCells };

QByteArray LargePage(LargeKind kind, qsizetype count) {
  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Verdana;}}\\f0\\fs20 ";
  switch (kind) {
    case LargeKind::Paragraphs:  // short lines, as dates typed one below the other
      for (qsizetype i = 0; i < count; ++i) out += "x\\par\n";
      break;
    case LargeKind::LongParagraphs:  // `count` characters in paragraphs of 2,000
      for (qsizetype i = 0; i < count / 10; ++i) {
        out += "notes abc ";
        if (i % 200 == 199) out += "\\par\n";
      }
      break;
    case LargeKind::OneParagraph:  // `count` characters in one paragraph
      for (qsizetype i = 0; i < count / 10; ++i) out += "notes abc ";
      break;
    case LargeKind::Formats:  // a change of format every word
      for (qsizetype i = 0; i < count; ++i) out += (i % 2 ? "\\b0 word " : "\\b word ");
      break;
    case LargeKind::TableCells:  // a table of two columns
      for (qsizetype i = 0; i < count / 2; ++i)
        out += "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell\\pard\\intbl b\\cell\\row\n";
      out += "\\pard end";
      break;
  }
  out += "}";
  return out;
}

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

// Opening as Jotbook does: the bytes read within the notepad's limits, the page built in the
// editor's document, the editor shown and painted. The pages are those at the limits.
void BM_OpenLargePage(benchmark::State& state) {
  const auto kind = LargeKind(state.range(0));
  const QByteArray bytes = LargePage(kind, state.range(1));
  for (auto _ : state) {
    QTextEdit editor;
    editor.resize(632, 392);
    editor.document()->setDefaultFont(PageFont());
    const RtfReadResult read = ReadRtf(bytes, kNotepadLimits);
    if (read.tooLarge) {
      state.SkipWithError("the page passes the notepad's limits");
      break;
    }
    FillDocument(*editor.document(), read.document, PageFont());
    editor.show();
    editor.repaint();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(editor.document()->blockCount());
    state.counters["paragraphs"] = double(read.document.paragraphs.size());
  }
  state.counters["bytes"] = double(bytes.size());
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_OpenLargePage)
    ->ArgNames({"kind", "count"})
    ->Args({int(LargeKind::Paragraphs), kNotepadLimits.paragraphs - 1})
    ->Args({int(LargeKind::LongParagraphs), kNotepadLimits.characters})
    ->Args({int(LargeKind::OneParagraph), kNotepadLimits.paragraphCharacters})
    ->Args({int(LargeKind::Formats), kNotepadLimits.formats})
    ->Args({int(LargeKind::TableCells), kNotepadLimits.cells})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The page of five million paragraphs (30 MB, under the size limit): read whole, as before the
// limits, and refused by the notepad's limits, as Jotbook reads it now.
void BM_ReadFiveMillionParagraphs(benchmark::State& state) {
  const QByteArray bytes = LargePage(LargeKind::Paragraphs, 5000000);
  const bool limited = state.range(0) != 0;
  for (auto _ : state) {
    const RtfReadResult read = limited ? ReadRtf(bytes, kNotepadLimits) : ReadRtf(bytes);
    benchmark::DoNotOptimize(read.document.paragraphs.size());
  }
  state.counters["bytes"] = double(bytes.size());
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ReadFiveMillionParagraphs)->ArgName("limited")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

void RunPeer(benchmark::State& state, const QString& program, const QStringList& args) {
  if (QStandardPaths::findExecutable(program).isEmpty()) {
    state.SkipWithError("peer not installed");
    return;
  }
  for (auto _ : state) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    p.waitForFinished(600000);
  }
}

void BM_UnrtfText(benchmark::State& state) {
  RunPeer(state, QStringLiteral("unrtf"), {QStringLiteral("--text"), PageFile()});
}
BENCHMARK(BM_UnrtfText)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SofficeToHtml(benchmark::State& state) {
  static QTemporaryDir out;
  RunPeer(state, QStringLiteral("soffice"),
          {QStringLiteral("-env:UserInstallation=file://") + out.path() + QStringLiteral("/profile"),
           QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("html"),
           QStringLiteral("--outdir"), out.path(), PageFile()});
}
BENCHMARK(BM_SofficeToHtml)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return kf::bench::RunBenchmarks(argc, argv); }
