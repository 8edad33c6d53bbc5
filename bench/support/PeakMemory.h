// The peak resident memory of a benchmark: the kernel's high-water mark of the process (VmHWM),
// brought down to the current resident size when the benchmark starts (clear_refs 5), so that each
// benchmark reports its own peak, in megabytes, as the counter "peak_MB".
#pragma once
#include <benchmark/benchmark.h>

#include <QFile>

namespace kf::bench {

inline double StatusMegabytes(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

inline void ResetPeakMemory() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

inline void ReportPeakMemory(benchmark::State& state) { state.counters["peak_MB"] = StatusMegabytes("VmHWM:"); }

}  // namespace kf::bench
