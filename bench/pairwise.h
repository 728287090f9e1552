// Comparing a piece of work with its floor: both run in interleaved pairs,
// so load that comes and goes touches both sides of a pair alike, and the
// pairs alternate which side goes first, so neither always finds the caches
// warmed (or spoiled) by the other.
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
    double a = 0, b = 0;
    if (i % 2 == 0) {
      a = Seconds(work);
      b = Seconds(floor);
    } else {
      b = Seconds(floor);
      a = Seconds(work);
    }
    ratios.push_back(a / b);
  }
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}
