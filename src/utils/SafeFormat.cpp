/*
 * Expands printf-style texts without letting the text decide what is read from memory. safeFormat
 * walks the format once, copies plain bytes and parses each conversion itself. It then rebuilds a
 * clean conversion and takes its value from the next FormatArg through the accessor that suits the
 * conversion letter. The accessors convert between kinds, so a mismatch between letter and
 * argument still gives a value of the C type that the rebuilt conversion expects. appendFormatted
 * is the single place where a rebuilt conversion meets the C library.
 */
#include "utils/SafeFormat.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A double as the nearest long long: NaN gives 0, values beyond the range its end (a plain
// cast of those is undefined).
long long clampToLongLong(double d) {
    if (std::isnan(d)) return 0;
    // 2^63 is exactly representable; everything below it converts.
    if (d >= 9223372036854775808.0) return LLONG_MAX;
    // Exactly -2^63 passes both range tests and converts, since it is the lowest long long. The
    // cast then drops the fraction, so -1.9 gives -1.
    if (d < -9223372036854775808.0) return LLONG_MIN;
    return static_cast<long long>(d);
}

}  // namespace

// Text counts as 0 here; safeFormat looks at kind() first and writes a text as it is, so that 0
// does not reach its output.
long long FormatArg::asInt() const {
    switch (kind_) {
        case Int: return i_;
        case UInt: return static_cast<long long>(u_);
        case Double: return clampToLongLong(d_);
        case Text: return 0;
    }
    return 0;
}

unsigned long long FormatArg::asUInt() const {
    switch (kind_) {
        case Int: return static_cast<unsigned long long>(i_);
        case UInt: return u_;
        // Goes through the signed clamp, so a negative double wraps as a negative integer does:
        // -1.5 becomes -1 and then 18446744073709551615.
        case Double: return static_cast<unsigned long long>(clampToLongLong(d_));
        case Text: return 0;
    }
    return 0;
}

double FormatArg::asDouble() const {
    switch (kind_) {
        case Int: return static_cast<double>(i_);
        case UInt: return static_cast<double>(u_);
        case Double: return d_;
        case Text: return 0;
    }
    return 0;
}

std::string FormatArg::asText() const {
    // 64 bytes are ample: the longest integers take 20 characters, and %g with its default
    // precision is shorter still.
    char buf[64];
    switch (kind_) {
        case Int: std::snprintf(buf, sizeof buf, "%lld", i_); return buf;
        case UInt: std::snprintf(buf, sizeof buf, "%llu", u_); return buf;
        case Double: std::snprintf(buf, sizeof buf, "%g", d_); return buf;
        case Text: return s_;
    }
    return std::string();
}

namespace {

// Largest width or precision accepted: 512 is used, while a conversion asking for 513 is copied to
// the output as written.
const int kMaxField = 512;

// Formats one checked conversion with the C library; the conversion text holds only flags, digits,
// a point and the conversion letter, so it cannot read anything the caller did not pass.
template <typename T>
void appendFormatted(std::string& out, const std::string& conversion, T value) {
    char small[128];
    // snprintf returns the length the whole result needs, even when it was cut to fit. Results
    // under 128 characters take one pass; longer ones are formatted again into a buffer of the
    // exact size.
    int n = std::snprintf(small, sizeof small, conversion.c_str(), value);
    if (n < 0) return;
    if (n < static_cast<int>(sizeof small)) {
        out.append(small, static_cast<std::size_t>(n));
        return;
    }
    // One byte more than n for the terminating NUL, which is not appended: "%300d" gives n = 300,
    // a 301-byte buffer and 300 characters of output.
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(&big[0], big.size(), conversion.c_str(), value);
    out.append(big.data(), static_cast<std::size_t>(n));
}

}  // namespace

std::string safeFormat(const std::string& format, const std::vector<FormatArg>& args) {
    std::string out;
    // Index of the next unused argument. It moves only when a conversion is really filled, so one
    // that is copied unchanged does not shift the arguments of those after it.
    std::size_t next = 0;
    std::size_t i = 0;
    const std::size_t len = format.size();
    while (i < len) {
        char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < len && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // Parse %[flags][width][.precision][length]conversion
        std::size_t j = i + 1;
        std::string flags;
        while (j < len && std::strchr("-+ #0", format[j])) flags += format[j++];
        // -1 means "not given", which differs from 0: "%.0f" must keep its precision of 0, and a
        // point without digits also counts as 0.
        int width = -1, precision = -1;
        bool bad = false;
        if (j < len && format[j] >= '0' && format[j] <= '9') {
            width = 0;
            // Digits past the limit are still skipped but no longer added up, so a long
            // run of them cannot overflow.
            while (j < len && format[j] >= '0' && format[j] <= '9') {
                if (!bad) width = width * 10 + (format[j] - '0');
                ++j;
                // Tested after each digit, so the sum stops growing just past the limit. For
                // "%99999d" it goes 9, 99, 999, and the last two digits are only skipped.
                if (width > kMaxField) bad = true;
            }
        }
        if (j < len && format[j] == '.') {
            ++j;
            precision = 0;
            while (j < len && format[j] >= '0' && format[j] <= '9') {
                if (!bad) precision = precision * 10 + (format[j] - '0');
                ++j;
                if (precision > kMaxField) bad = true;
            }
        }
        while (j < len && std::strchr("hlLqjzt", format[j])) ++j;
        // Either the text ended inside the conversion, as in "50%", or a number was too large. The
        // piece is copied through its conversion letter, or to the end of the text, and parsing
        // resumes after it.
        if (j >= len || bad) {
            out.append(format, i, (j >= len ? len : j + 1) - i);
            i = (j >= len ? len : j + 1);
            continue;
        }
        char conv = format[j];
        const bool known = std::strchr("diuxXocsfFeEgGaA", conv) != nullptr;
        // "%n" and "*" end here. In "%*d" the star is taken as the conversion letter, so "%*" is
        // copied and the "d" follows as plain text.
        if (!known || next >= args.size()) {
            out.append(format, i, j + 1 - i);
            i = j + 1;
            continue;
        }
        const FormatArg& arg = args[next++];
        // Rebuilt without the length letters of the text. The integer cases add their own "ll",
        // which matches the 64-bit values of asInt and asUInt: "%hd" and "%ld" both become "%lld".
        std::string conversion = "%" + flags;
        if (width >= 0) conversion += std::to_string(width);
        if (precision >= 0) conversion += "." + std::to_string(precision);
        switch (conv) {
            case 'd': case 'i':
                // The precision is left out for a text, because "%s" would read it as a maximum
                // length: "n/a" given to "%.1f" would shrink to "n".
                if (arg.kind() == FormatArg::Text) appendFormatted(out, "%" + flags + (width >= 0 ? std::to_string(width) : "") + "s", arg.asText().c_str());
                else appendFormatted(out, conversion + "lld", arg.asInt());
                break;
            case 'u': case 'x': case 'X': case 'o':
                if (arg.kind() == FormatArg::Text) appendFormatted(out, "%" + flags + (width >= 0 ? std::to_string(width) : "") + "s", arg.asText().c_str());
                else appendFormatted(out, conversion + "ll" + conv, arg.asUInt());
                break;
            case 'c':
                // A text is appended whole, without the width; a number is cut to its low byte, so
                // 321 prints as 65, the letter "A" in ASCII.
                if (arg.kind() == FormatArg::Text) out += arg.asText();
                else appendFormatted(out, conversion + "c", static_cast<int>(arg.asInt() & 0xFF));
                break;
            case 's':
                appendFormatted(out, conversion + "s", arg.asText().c_str());
                break;
            default:  // floating conversions
                if (arg.kind() == FormatArg::Text) appendFormatted(out, "%" + flags + (width >= 0 ? std::to_string(width) : "") + "s", arg.asText().c_str());
                else appendFormatted(out, conversion + conv, arg.asDouble());
                break;
        }
        i = j + 1;
    }
    return out;
}
