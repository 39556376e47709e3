#pragma once
// Number readers of the JSON parser, usable on any character range [begin, end).
// Each reads as far as it can and returns where it stopped; the caller decides whether
// the whole range had to be consumed.
#include <cstdint>
#include <limits>

// Optional "-" or "+", then decimal digits, accumulated in 32 bits (wrapping on overflow).
const char* parseJsonInt(const char* begin, const char* end, int32_t* out);
// Hex digits 0-9, a-f, A-F (wrapping on overflow).
const char* parseJsonHex(const char* begin, const char* end, uint32_t* out);
// Optional sign, digits, optional "." and digits, optional exponent ("e" or "E", optional
// sign, digits). Accumulated in single precision.
const char* parseJsonFloat(const char* begin, const char* end, float* out);

// The steps of the float reader as tables, for the reader and the parser's shortcut. Each
// entry is rounded exactly as the digit-by-digit reading rounds it.
struct JsonFloatSteps {
    // Fraction digits with a weight of their own; later ones are weighed by a running product.
    static constexpr int kFractionDigits = 24;
    // Exponents beyond this already give infinity or zero in single precision; the cap keeps
    // a long run of exponent digits from turning into a long loop.
    static constexpr int kMaxExponent = 64;
    // The largest n for which 10^n built in single precision is finite.
    static constexpr int kLastFinitePower = 38;

    // weight[k]: 0.1f, then each one times 0.1f, rounded to single precision at every step.
    float weight[kFractionDigits];
    // digit[k][d]: d times weight[k], rounded once, as the reader multiplies it.
    float digit[kFractionDigits][10];
    // power[n]: 1.0f times 10.0f n times, rounded at every step (infinity after overflow).
    float power[kMaxExponent + 1];

    constexpr JsonFloatSteps() : weight(), digit(), power() {
        float f = 0.1f;
        for (int k = 0; k < kFractionDigits; ++k) {
            weight[k] = f;
            for (int d = 0; d < 10; ++d) digit[k][d] = static_cast<float>(d) * f;
            f *= 0.1f;
        }
        float p = 1.0f;
        for (int n = 0; n <= kMaxExponent; ++n) {
            if (n > kLastFinitePower) {
                power[n] = std::numeric_limits<float>::infinity();
                continue;
            }
            power[n] = p;
            if (n < kLastFinitePower) p *= 10.0f;
        }
    }

    // The value with the exponent n (n > 0, at most kMaxExponent) applied: divided by 10^n
    // for a negative exponent, multiplied otherwise.
    float scale(float value, int n, bool negative) const {
        return negative ? value / power[n] : value * power[n];
    }
};
inline constexpr JsonFloatSteps kJsonFloatSteps;
