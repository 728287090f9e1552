// Comparing a piece of work with its floor: both run in interleaved pairs,
// so load that comes and goes touches both sides of a pair alike.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

template <typename F>
double Seconds(F work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median of `pairs` ratios work / floor.
template <typename F, typename G>
double MedianRatio(F work, G floor, int pairs) {
  std::vector<double> ratios;
  for (int i = 0; i < pairs; ++i) {
    const double a = Seconds(work);
    ratios.push_back(a / Seconds(floor));
  }
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}
