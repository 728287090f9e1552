// Load beside a measurement: one busy thread per core, for as long as the
// object lives but never past the bound it is given, so a benchmark that
// stops early cannot leave the machine spinning.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

class CpuHog {
 public:
  explicit CpuHog(std::chrono::seconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i) {
      m_threads.emplace_back([this, end] {
        volatile unsigned long spin = 0;
        while (!m_stop.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < end) {
          for (int k = 0; k < 100000; ++k) spin = spin + 1;
        }
      });
    }
  }
  ~CpuHog() {
    m_stop = true;
    for (std::thread& thread : m_threads) thread.join();
  }
  CpuHog(const CpuHog&) = delete;
  CpuHog& operator=(const CpuHog&) = delete;

  size_t Threads() const { return m_threads.size(); }

 private:
  std::atomic<bool> m_stop{false};
  std::vector<std::thread> m_threads;
};
