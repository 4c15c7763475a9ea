// GenerateBank timed in WebAssembly, as core_bench's BM_GenerateBank times it
// natively: the same seed, the same bank filled again and again. bench/web.mjs
// runs it in headless Chromium and reads the line it prints.
#include <chrono>
#include <cstdio>

#include "bank/bank.h"
#include "bank/patch_randomizer.h"
#include "runtime/random.h"

int main() {
  using Clock = std::chrono::steady_clock;
  orvanel::Bank bank{};
  orvanel::RandSeed(1);
  // Warm up, then as many banks as fill a second, in rounds of 100: the
  // browser's clock is coarse.
  for (int i = 0; i < 100; ++i) orvanel::GenerateBank(bank);
  long banks = 0;
  unsigned sum = 0;
  const Clock::time_point start = Clock::now();
  Clock::duration spent{};
  while (spent < std::chrono::seconds(1)) {
    for (int i = 0; i < 100; ++i) {
      orvanel::GenerateBank(bank);
      sum += bank[static_cast<std::size_t>(i)];
    }
    banks += 100;
    spent = Clock::now() - start;
  }
  const double us = std::chrono::duration<double, std::micro>(spent).count() / static_cast<double>(banks);
  // The sum keeps the banks from being optimised away.
  std::printf("GenerateBank %.2f us a bank over %ld banks (%u)\n", us, banks, sum);
}
