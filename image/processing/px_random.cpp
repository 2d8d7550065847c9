// The processing operations' random generator (noise, jitter): a linear
// congruential generator with the 15-bit output range of the C library's
// rand, so a seeded run gives the same pixels natively and under Wine.
#include <atomic>

#include "image/processing/px_processing.h"

namespace
{

std::atomic<uint32_t> randomState{1};

} // namespace

int32_t PxRandom15()
{
    uint32_t current = randomState.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        next = current * 214013u + 2531011u;
    } while (!randomState.compare_exchange_weak(current, next, std::memory_order_relaxed));
    return static_cast<int32_t>((next >> 16) & 0x7FFF);
}

void PxSeedRandom(uint32_t seed)
{
    randomState.store(seed, std::memory_order_relaxed);
}
