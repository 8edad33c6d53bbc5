// The first pass of a benchmark's loop timed alone, as the counter "first_ms": the first use of a
// step after the open, which may pay for work the open left for later, beside the mean of all passes.
//
//   kf::bench::FirstUse first(state);
//   for (auto _ : state) { first.Start(); ...the step...; first.Stop(); }
//
// Google Benchmark runs a benchmark's loop several times to find how many passes it needs (1, then
// 10, 100...); only the very first pass of the process is a first use. It is kept, by the benchmark
// function and its size, and every later run of the same benchmark reports it again.
#pragma once
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <map>
#include <string>
#include <utility>

namespace kf::bench {

class FirstUse {
 public:
  explicit FirstUse(benchmark::State& state, const char* benchmark = __builtin_FUNCTION())
      : state_(state), key_(benchmark, state.range(0)) {
    if (const auto kept = Firsts().find(key_); kept != Firsts().end()) first_ = kept->second;
  }
  ~FirstUse() { state_.counters["first_ms"] = first_; }
  void Start() {
    if (first_ < 0) clock_.start();
  }
  void Stop() {
    if (first_ < 0 && clock_.isValid()) Firsts()[key_] = first_ = double(clock_.nsecsElapsed()) / 1e6;
  }

 private:
  static std::map<std::pair<std::string, int64_t>, double>& Firsts() {
    static std::map<std::pair<std::string, int64_t>, double> firsts;
    return firsts;
  }
  benchmark::State& state_;
  std::pair<std::string, int64_t> key_;
  QElapsedTimer clock_;
  double first_ = -1;
};

}  // namespace kf::bench
