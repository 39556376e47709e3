#include "utils/json/JsonNumber.h"

#include <cmath>

namespace {
// Exponents beyond this already give infinity or zero in single precision; the cap keeps
// a long run of exponent digits from turning into a long loop.
constexpr int kMaxExponent = 64;
}

const char* parseJsonInt(const char* begin, const char* end, int32_t* out) {
    const char* it = begin;
    bool negative = false;
    if (it < end && (*it == '-' || *it == '+')) {
        negative = *it == '-';
        ++it;
    }
    uint32_t value = 0;
    while (it < end && *it >= '0' && *it <= '9') {
        value = value * 10u + static_cast<uint32_t>(*it - '0');
        ++it;
    }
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
        value = (value << 4) | digit;
    }
    *out = value;
    return it;
}

const char* parseJsonFloat(const char* begin, const char* end, float* out) {
    const char* it = begin;
    float sign = 1.0f;
    if (it < end && (*it == '-' || *it == '+')) {
        if (*it == '-') sign = -1.0f;
        ++it;
    }
    float value = 0.0f;
    while (it < end && *it >= '0' && *it <= '9') {
        value = value * 10.0f + static_cast<float>(*it - '0');
        ++it;
    }
    if (it < end && *it == '.') {
        ++it;
        float fraction = 0.1f;
        while (it < end && *it >= '0' && *it <= '9') {
            value += static_cast<float>(*it - '0') * fraction;
            fraction *= 0.1f;
            ++it;
        }
    }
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
            if (exponent < kMaxExponent) exponent = exponent * 10 + (*it - '0');
            ++it;
        }
        if (exponent > kMaxExponent) exponent = kMaxExponent;
        if (exponent != 0 && value != 0.0f) {
            float power = 1.0f;
            for (int i = 0; i < exponent && !std::isinf(power); ++i) power *= 10.0f;
            if (negativeExponent) value /= power;
            else value *= power;
        }
    }
    *out = value;
    return it;
}
