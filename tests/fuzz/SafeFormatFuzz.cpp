// Formats arbitrary bytes as a format text with the safe formatter, against arguments of
// every kind, including the numbers a conversion cannot hold (NaN, infinities, values far
// beyond 64 bits). The first byte of the input picks how the arguments are ordered; the
// rest is the format.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "utils/SafeFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<FormatArg> pool = {
        FormatArg(-1), FormatArg(2147483647), FormatArg(-9223372036854775807LL - 1),
        FormatArg(18446744073709551615ULL), FormatArg(0.5), FormatArg(1e300),
        FormatArg(-1e300), FormatArg(inf), FormatArg(-inf),
        FormatArg(std::numeric_limits<double>::quiet_NaN()), FormatArg("text"),
        FormatArg(std::string(300, 'w')), FormatArg(3.4e38f), FormatArg(0u),
    };
    std::vector<FormatArg> args;
    const unsigned seed = data[0];
    for (std::size_t i = 0; i < pool.size(); ++i) args.push_back(pool[(i + seed) % pool.size()]);
    const std::string format(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string out = safeFormat(format, args);
    // a fixed bound: every conversion adds at most its field (512) or a printed number
    if (out.size() > format.size() * 1024 + 1024) __builtin_trap();
    return 0;
}
