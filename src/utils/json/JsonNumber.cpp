/*
 * Turns number text into an int32, an unsigned hex value or a float. Each parser reads from begin,
 * never at or past end, stores its result through out and returns the first byte it did not
 * consume. None reports an error: without digits the result is zero, and the caller must judge the
 * returned position.
 */
#include "utils/json/JsonNumber.h"

namespace {
constexpr int kMaxExponent = JsonFloatSteps::kMaxExponent;
constexpr int kFractionDigits = JsonFloatSteps::kFractionDigits;
}

const char* parseJsonInt(const char* begin, const char* end, int32_t* out) {
    const char* it = begin;
    bool negative = false;
    if (it < end && (*it == '-' || *it == '+')) {
        negative = *it == '-';
        ++it;
    }
    // Unsigned arithmetic makes overflow wrap modulo 2^32 instead of being undefined: 4294967297
    // yields 1.
    uint32_t value = 0;
    while (it < end && *it >= '0' && *it <= '9') {
        value = value * 10u + static_cast<uint32_t>(*it - '0');
        ++it;
    }
    // Negating while unsigned also covers the lowest value: 2147483648 keeps its bits and becomes
    // -2147483648.
    if (negative) value = 0u - value;
    *out = static_cast<int32_t>(value);
    return it;
}

const char* parseJsonHex(const char* begin, const char* end, uint32_t* out) {
    const char* it = begin;
    uint32_t value = 0;
    for (; it < end; ++it) {
        char c = *it;
        uint32_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
        else break;
        // Each digit shifts in four bits, so beyond eight digits only the last eight remain.
        value = (value << 4) | digit;
    }
    *out = value;
    return it;
}

namespace {
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

const char* parseJsonFloat(const char* begin, const char* end, float* out) {
    const char* it = begin;
    float sign = 1.0f;
    if (it < end && (*it == '-' || *it == '+')) {
        if (*it == '-') sign = -1.0f;
        ++it;
    }
    // v = v * 10 + digit in single precision is exact while v stays below 2^24, so the
    // first seven digits are gathered as an integer and converted once.
    uint32_t head = 0;
    int headDigits = 0;
    while (it < end && headDigits < 7 && isDigit(*it)) {
        head = head * 10u + static_cast<uint32_t>(*it - '0');
        ++headDigits;
        ++it;
    }
    float value = static_cast<float>(head);
    while (it < end && isDigit(*it)) {
        value = value * 10.0f + static_cast<float>(*it - '0');
        ++it;
    }
    if (it < end && *it == '.') {
        ++it;
        int k = 0;
        while (it < end && isDigit(*it) && k < kFractionDigits) {
            // The table is indexed by decimal place, then digit: ".25" adds digit[0][2], then
            // digit[1][5].
            value += kJsonFloatSteps.digit[k][*it - '0'];
            ++k;
            ++it;
        }
        if (it < end && isDigit(*it)) {
            // Places beyond the table continue from its last weight, a tenth at a time.
            float fraction = kJsonFloatSteps.weight[kFractionDigits - 1] * 0.1f;
            while (it < end && isDigit(*it)) {
                value += static_cast<float>(*it - '0') * fraction;
                fraction *= 0.1f;
                ++it;
            }
        }
    }
    // Applied after the fraction, so that both parts add up as magnitudes: -1.5 is -(1 + 0.5).
    value *= sign;
    if (it < end && (*it == 'e' || *it == 'E')) {
        ++it;
        bool negativeExponent = false;
        if (it < end && (*it == '-' || *it == '+')) {
            negativeExponent = *it == '-';
            ++it;
        }
        int exponent = 0;
        while (it < end && *it >= '0' && *it <= '9') {
            // Growth stops at the limit so a long exponent cannot overflow int, yet its remaining
            // digits are still consumed.
            if (exponent < kMaxExponent) exponent = exponent * 10 + (*it - '0');
            ++it;
        }
        // The last accepted digit can overshoot the limit.
        if (exponent > kMaxExponent) exponent = kMaxExponent;
        if (exponent != 0 && value != 0.0f)
            value = kJsonFloatSteps.scale(value, exponent, negativeExponent);
    }
    *out = value;
    return it;
}
