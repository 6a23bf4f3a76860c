// Console reporter that also prints the ratio of named benchmark pairs at the end.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

struct Ratio {
  std::string measured, reference, label;
  double target;  // the ratio to stay at or below (or above, when higherIsBetter); 0: reported only
  bool higherIsBetter = false;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colour only on a terminal: files and pipes get plain text.
  explicit RatioReporter(std::vector<Ratio> ratios)
      : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular),
        ratios_(std::move(ratios)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions, each side's median repetition (load from elsewhere moves single ones).
    for (const auto& r : runs) {
      if (r.run_type == Run::RT_Aggregate) continue;
      double v = r.GetAdjustedRealTime();
      auto it = r.counters.find("bytes_per_second");
      if (it != r.counters.end()) v = it->second;
      samples_[r.run_name.str()].push_back(v);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (auto& [name, all] : samples_) {
      std::sort(all.begin(), all.end());
      values_[name] = all[all.size() / 2];
    }
    for (const auto& ratio : ratios_) {
      auto m = values_.find(ratio.measured), ref = values_.find(ratio.reference);
      if (m == values_.end() || ref == values_.end() || ref->second == 0) continue;
      double x = m->second / ref->second;
      if (ratio.target <= 0) {
        std::printf("ratio %-50s %.3f (reported)\n", ratio.label.c_str(), x);
        continue;
      }
      bool ok = ratio.higherIsBetter ? x >= ratio.target : x <= ratio.target;
      std::printf("ratio %-50s %.3f (target %s %.2f) %s\n", ratio.label.c_str(), x,
                  ratio.higherIsBetter ? ">=" : "<=", ratio.target, ok ? "met" : "NOT MET");
    }
  }

 private:
  std::vector<Ratio> ratios_;
  std::map<std::string, std::vector<double>> samples_;
  std::map<std::string, double> values_;
};

inline int RunWithRatios(int argc, char** argv, std::vector<Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(ratios));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchsupport
