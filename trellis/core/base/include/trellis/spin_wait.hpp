#pragma once

#include <chrono>

namespace trellis {

// Tells the core that the thread is polling, so that a sibling hardware thread runs on.
inline void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Polls `ready` for at most `budget`; returns whether it became true. A thread that blocks costs a
// kernel wake-up on both sides, several microseconds each; one that polls for a partner that
// answers within the budget costs neither. Callers fall back to their blocking wait afterwards.
template <class Ready>
bool spin_until(Ready&& ready, std::chrono::nanoseconds budget) {
  const auto deadline = std::chrono::steady_clock::now() + budget;
  for (unsigned round = 1;; ++round) {
    if (ready()) return true;
    cpu_relax();
    // Reading the clock costs more than a poll, so it is read every few dozen polls only.
    if (round % 64 == 0 && std::chrono::steady_clock::now() >= deadline) return false;
  }
}

}  // namespace trellis
