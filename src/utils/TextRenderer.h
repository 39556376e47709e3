#pragma once
// Colour and picture markup inside UTF-8 texts. A tag is "{{", its content and the first
// "}}" after it; each tag is cut out of the text, and the next search for "{{" starts where
// the cut tag stood (so text that closes up around a cut tag can form a new tag). A "{{"
// without a "}}" after it ends the reading and stays in the text with everything after it.
//
//   {{color=AARRGGBB}}   a colour span (the whole rest hexadecimal; an empty rest gives 0)
//   {{/color...}}        a closing span with the closing colour
//   {{img=name}}         a picture span (parseRichMarkup only; the name must not be empty
//                        and, normalised as a resource path, must stay below the root)
//   anything else        cut out without effect
//
// Keeps no state; safe from any thread.
#include <cstdint>
#include <string>
#include <vector>

// One tag found in a text.
struct MarkupSpan {
    // Byte index into the plain text; the span takes effect before the byte at that index.
    uint32_t position = 0;
    // 0xAARRGGBB; 0 for a picture span.
    uint32_t color = 0;
    // Empty for a colour span; the picture's name for a picture span.
    std::string imageName;

    MarkupSpan() = default;
    MarkupSpan(uint32_t position_, uint32_t color_, const std::string& imageName_ = std::string())
        : position(position_), color(color_), imageName(imageName_) {}
    bool isImage() const { return !imageName.empty(); }
    bool operator==(const MarkupSpan& o) const {
        return position == o.position && color == o.color && imageName == o.imageName;
    }
};

class TextRenderer {
public:
    // Colour tags only: closing tags give 0xFFFFFFFF, picture tags are cut out without a span.
    static void parseMarkup(const std::string& text, std::string& plain,
                            std::vector<MarkupSpan>& spans);
    // Colour and picture tags; closing tags give closingColor.
    static void parseRichMarkup(const std::string& text, uint32_t closingColor,
                                std::string& plain, std::vector<MarkupSpan>& spans);

    // Length in bytes of the UTF-8 character that starts with this lead byte: below 0x80 one,
    // 110xxxxx two, 1110xxxx three, 11110xxx four, 111110xx five, exactly 0xFC six, any other
    // byte one. Callers clamp it to the bytes that remain.
    static int characterLength(unsigned char leadByte);
};
