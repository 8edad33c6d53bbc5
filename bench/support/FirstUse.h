// The first pass of a benchmark's loop timed alone, as the counter "first_ms": the first use of a
// step after the open, which may pay for work the open left for later, beside the mean of all passes.
//
//   kf::bench::FirstUse first(state);
//   for (auto _ : state) { first.Start(); ...the step...; first.Stop(); }
#pragma once
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

namespace kf::bench {

class FirstUse {
 public:
  explicit FirstUse(benchmark::State& state) : state_(state) {}
  ~FirstUse() { state_.counters["first_ms"] = first_; }
  void Start() {
    if (first_ < 0) clock_.start();
  }
  void Stop() {
    if (first_ < 0 && clock_.isValid()) first_ = double(clock_.nsecsElapsed()) / 1e6;
  }

 private:
  benchmark::State& state_;
  QElapsedTimer clock_;
  double first_ = -1;
};

}  // namespace kf::bench
