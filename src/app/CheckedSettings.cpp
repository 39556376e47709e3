#include "app/CheckedSettings.h"

#include <array>

#include "utils/Base64.h"

// (a namespace of its own: the build compiles this file in one unit with others)
namespace checked_settings {

std::string hex8(std::uint32_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = digits[value & 15u];
    return out;
}

}  // namespace checked_settings

std::uint32_t settingsLineCheck(const char* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ static_cast<unsigned char>(data[i])) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string checkedSettingsText(const std::string& settingsLines) {
    std::string lines = settingsLines;
    if (!lines.empty() && lines.back() != '\n') lines += '\n';
    std::size_t count = 0;
    std::string entries;
    for (std::size_t at = 0; at < lines.size();) {
        std::size_t lineFeed = lines.find('\n', at);
        if (lineFeed == std::string::npos) lineFeed = lines.size() - 1;
        const std::size_t blank = lines.find(' ', at);
        entries += ' ' + lines.substr(at, (blank < lineFeed ? blank : lineFeed) - at) + '/' +
                   checked_settings::hex8(settingsLineCheck(lines.data() + at, lineFeed + 1 - at));
        ++count;
        at = lineFeed + 1;
    }
    std::string head = "#checked " + checked_settings::hex8(static_cast<std::uint32_t>(count)) + entries;
    // "#end" starts a group of three bytes (its letters are always the same, the only "=" of
    // the letters) and a line of its own letters when they would break over two lines
    const std::size_t bytesPerLine = kBase64LineLetters / 4 * 3;
    while ((head.size() + 1 + lines.size()) % 3 != 0 ||
           (head.size() + 1 + lines.size()) % bytesPerLine == bytesPerLine - 3)
        head += ' ';
    return head + '\n' + lines + "#end\n";
}
