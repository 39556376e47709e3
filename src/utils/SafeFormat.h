#pragma once
// Formatting for texts that come from data files, translations or the network. Such a text
// may hold printf-style conversions ("%d hints", "%s: %.1f"), but it is never handed to
// printf itself: each conversion is checked and filled from a typed argument list.
//  - "%%" gives "%"; flags, a width and a precision (digits only, at most 512) are kept.
//  - A conversion takes the next argument; a number given to "%s" is written as text, a
//    text given to a number conversion is written as it is, a float given to "%d" is
//    truncated, an integer given to "%f" is widened.
//  - A conversion with no argument left, "%n", "*" widths and anything unknown are copied
//    to the output unchanged.
#include <cstdint>
#include <string>
#include <vector>

class FormatArg {
public:
    enum Kind { Int, UInt, Double, Text };

    FormatArg(int v) : kind_(Int), i_(v) {}
    FormatArg(long v) : kind_(Int), i_(v) {}
    FormatArg(long long v) : kind_(Int), i_(v) {}
    FormatArg(unsigned v) : kind_(UInt), u_(v) {}
    FormatArg(unsigned long v) : kind_(UInt), u_(v) {}
    FormatArg(unsigned long long v) : kind_(UInt), u_(v) {}
    FormatArg(float v) : kind_(Double), d_(v) {}
    FormatArg(double v) : kind_(Double), d_(v) {}
    FormatArg(const char* v) : kind_(Text), s_(v ? v : "") {}
    FormatArg(const std::string& v) : kind_(Text), s_(v) {}

    Kind kind() const { return kind_; }
    long long asInt() const;
    unsigned long long asUInt() const;
    double asDouble() const;
    std::string asText() const;

private:
    Kind kind_;
    long long i_ = 0;
    unsigned long long u_ = 0;
    double d_ = 0;
    std::string s_;
};

std::string safeFormat(const std::string& format, const std::vector<FormatArg>& args);
