// Memory read at the same moment of every round of a long session, and
// whether it keeps rising. An end figure alone passes a leak that a short
// run does not add up, and fails on one late jump of a cache; the trend
// tells a floor that rises round after round from one that settles.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

class MemoryTrend {
 public:
  void Add(long kb) { m_samples.push_back(kb); }
  std::size_t Size() const { return m_samples.size(); }

  // kB a round over the later half of the samples (the earlier half is
  // the caches filling): the median of the slopes between every two of
  // them, which a few outliers (a collection, a burst of allocations just
  // then) do not move. 0 with fewer than four samples.
  double SettledSlopeKbPerRound() const {
    const std::size_t first = m_samples.size() / 2;
    if (m_samples.size() - first < 2 || m_samples.size() < 4) return 0;
    std::vector<double> slopes;
    for (std::size_t i = first; i < m_samples.size(); ++i) {
      for (std::size_t j = i + 1; j < m_samples.size(); ++j) {
        slopes.push_back(static_cast<double>(m_samples[j] - m_samples[i]) / static_cast<double>(j - i));
      }
    }
    return Median(slopes);
  }

  // How far the settled slope may stray from the true one by the samples'
  // scatter alone, in kB a round: three standard errors of a line through
  // the later half, with the scatter read as the median distance from the
  // settled line (which one spike does not move). A short session of noisy
  // readings can only tell a large leak; a long one tells a small one.
  double SlopeAllowanceKbPerRound() const {
    const std::size_t first = m_samples.size() / 2;
    const std::size_t n = m_samples.size() - first;
    if (n < 3 || m_samples.size() < 4) return 0;
    const double slope = SettledSlopeKbPerRound();
    std::vector<double> offsets;
    for (std::size_t i = first; i < m_samples.size(); ++i) {
      offsets.push_back(static_cast<double>(m_samples[i]) - slope * static_cast<double>(i));
    }
    const double offset = Median(offsets);
    std::vector<double> distances;
    for (double o : offsets) distances.push_back(o > offset ? o - offset : offset - o);
    // The median distance times 1.4826 estimates the deviation of a normal
    // scatter; rounds spread as n (n^2 - 1) / 12 about their mean.
    const double deviation = 1.4826 * Median(distances);
    const double spread = static_cast<double>(n) * (static_cast<double>(n) * n - 1) / 12;
    return 3 * deviation / std::sqrt(spread);
  }

  // Every `step`th sample and the last, as "round: kB" for a test's output.
  std::string Listing(std::size_t step) const {
    std::string text;
    for (std::size_t i = 0; i < m_samples.size(); ++i) {
      if (i % std::max<std::size_t>(step, 1) != 0 && i + 1 != m_samples.size()) continue;
      text += (text.empty() ? "" : ", ") + std::to_string(i + 1) + ": " + std::to_string(m_samples[i]);
    }
    return text;
  }

 private:
  static double Median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
  }

  std::vector<long> m_samples;
};

// The unique set of another process in kB: the pages it alone holds, as
// /proc/PID/smaps_rollup counts them; -1 when it cannot be read.
inline long UniqueSetKb(long pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  long kb = -1;
  for (std::string line; std::getline(rollup, line);) {
    long value = 0;
    if (std::sscanf(line.c_str(), "Private_Clean: %ld kB", &value) == 1 ||
        std::sscanf(line.c_str(), "Private_Dirty: %ld kB", &value) == 1) {
      kb = (kb < 0 ? 0 : kb) + value;
    }
  }
  return kb;
}
