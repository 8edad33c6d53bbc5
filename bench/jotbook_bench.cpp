// A Jotbook page of 5 MB: loaded from its file into the editor's document and saved back to its
// file, beside what unrtf (to text) and LibreOffice (to HTML) take for the same file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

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
