/*
 * Keeps the failure reasons as bits in one atomic word, so clearing one leaves the others set.
 */
#include "exit_status.h"

#include <atomic>

namespace {

std::atomic<ULONG> g_reasons{0};

}  // namespace

void coreSetExitFailure(ULONG reason, bool failed) {
  if (failed)
    g_reasons.fetch_or(reason);
  else
    g_reasons.fetch_and(~reason);
}

int coreExitStatus(void) { return g_reasons.load() ? 1 : 0; }

void coreResetExitStatus(void) { g_reasons.store(0); }
