// Memory read at the same moment of every round of a long session, and
// whether it keeps rising. An end figure alone passes a leak that a short
// run does not add up, and fails on one late jump of a cache; the trend
// tells a floor that rises round after round from one that settles.
#pragma once

#include <algorithm>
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
    const auto middle = slopes.begin() + static_cast<std::ptrdiff_t>(slopes.size() / 2);
    std::nth_element(slopes.begin(), middle, slopes.end());
    return *middle;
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
