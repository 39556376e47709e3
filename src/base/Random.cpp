/*
 * Steps one mutex-guarded state by wrapping unsigned arithmetic and scales its values to float
 * ranges.
 */
#include "base/Random.h"

#include <mutex>

namespace {
std::mutex g_randLock;
unsigned g_randState = 1;
}

int qzRand() {
    std::lock_guard<std::mutex> lock(g_randLock);
    // From seed 1 the state becomes 2745024, and 2745024 >> 16 is 41.
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<int>((g_randState >> 16) & 0x7fffu);
}

void qzSrand(unsigned seed) {
    std::lock_guard<std::mutex> lock(g_randLock);
    g_randState = seed;
}

float randomBetween(float a, float b) {
    if (a == b) return a;
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    return lo + static_cast<float>(qzRand()) * (hi - lo) / 32768.0f;
}
