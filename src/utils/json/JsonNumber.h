#pragma once
// Number readers of the JSON parser, usable on any character range [begin, end).
// Each reads as far as it can and returns where it stopped; the caller decides whether
// the whole range had to be consumed.
#include <cstdint>

// Optional "-" or "+", then decimal digits, accumulated in 32 bits (wrapping on overflow).
const char* parseJsonInt(const char* begin, const char* end, int32_t* out);
// Hex digits 0-9, a-f, A-F (wrapping on overflow).
const char* parseJsonHex(const char* begin, const char* end, uint32_t* out);
// Optional sign, digits, optional "." and digits, optional exponent ("e" or "E", optional
// sign, digits). Accumulated in single precision.
const char* parseJsonFloat(const char* begin, const char* end, float* out);
