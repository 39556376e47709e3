#pragma once
// The one pseudo-random generator of the program. It reproduces the sequence of the
// Windows C library's rand(): 15-bit values (0..32767), seed 1 by default, so formulas
// written against that generator (value / 32768, value % n) keep their results.
// Process-wide and thread-safe; tests seed it.

constexpr int QZ_RAND_MAX = 32767;

// Next value in 0..QZ_RAND_MAX.
int qzRand();
// Restarts the sequence; qzSrand(1) gives 41, 18467, 6334, ...
void qzSrand(unsigned seed);

// A generator of the same sequence with a state of its own, for a place that seeds its own
// series (from the time, say) without touching the process-wide one. Not locked: one owner.
class QzRandom {
public:
    explicit QzRandom(unsigned seed = 1) : state_(seed) {}
    void seed(unsigned seed) { state_ = seed; }
    // Next value in 0..QZ_RAND_MAX.
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7fffu);
    }

private:
    unsigned state_;
};

// A number between a and b from the generator above: a when they are equal, otherwise
// lo + value x (hi - lo) / 32768 with lo, hi the smaller and larger bound, so in [lo, hi).
// randomBetween(0, 1) is the uniform value / 32768 of the formulas that call for it.
float randomBetween(float a, float b);
