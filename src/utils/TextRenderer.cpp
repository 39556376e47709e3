#include "utils/TextRenderer.h"

#include "ofLog.h"
#include "utils/ResourcePath.h"
#include "utils/StringUtils.h"

namespace {

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Tags are cut out one after the other and the search goes on where the cut tag stood.
// Everything before that point is final, so the plain text is built by appending the text
// between tags rather than by erasing each tag from a copy (which made long texts with many
// tags quadratic).
void readMarkup(const std::string& text, bool rich, uint32_t closingColor, std::string& plain,
                std::vector<MarkupSpan>& spans) {
    plain.clear();
    plain.reserve(text.size());
    spans.clear();
    std::string::size_type pos = 0;
    for (;;) {
        const std::string::size_type open = text.find("{{", pos);
        if (open == std::string::npos) break;
        const std::string::size_type close = text.find("}}", open + 2);
        if (close == std::string::npos) break;
        plain.append(text, pos, open - pos);
        const std::string content = text.substr(open + 2, close - open - 2);
        pos = close + 2;
        const uint32_t position = static_cast<uint32_t>(plain.size());
        if (startsWith(content, "color=")) {
            bool whole = false;
            const unsigned value = parseHex(content.substr(6), whole);
            if (whole) spans.emplace_back(position, value);
        } else if (startsWith(content, "/color")) {
            spans.emplace_back(position, closingColor);
        } else if (rich && startsWith(content, "img=") && content.size() > 4) {
            // the name is a picture path below the resource folder, normalised once here
            std::string name;
            if (normalizeResourcePath(content.substr(4), name))
                spans.emplace_back(position, 0u, name);
            else
                ofLog(OF_ERROR, "picture name refused (leaves the resource folder or is no path): %s",
                      content.c_str() + 4);
        }
    }
    plain.append(text, pos, std::string::npos);
}

}  // namespace

void TextRenderer::parseMarkup(const std::string& text, std::string& plain,
                               std::vector<MarkupSpan>& spans) {
    readMarkup(text, false, 0xFFFFFFFFu, plain, spans);
}

void TextRenderer::parseRichMarkup(const std::string& text, uint32_t closingColor,
                                   std::string& plain, std::vector<MarkupSpan>& spans) {
    readMarkup(text, true, closingColor, plain, spans);
}

int TextRenderer::characterLength(unsigned char b) {
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if ((b & 0xF8) == 0xF0) return 4;
    if ((b & 0xFC) == 0xF8) return 5;
    if (b == 0xFC) return 6;
    return 1;
}
