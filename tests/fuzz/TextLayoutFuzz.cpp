// Fuzz target for wrapping and laying out marked-up text. The first bytes choose the wrap
// width, the layout flags and the base factor; the rest is the text. Wrapping must keep every
// visible character in order, give lines no wider than the width (unless a line holds one
// character that alone is wider), and report a height of lines x line height; layout must give
// back every picture it acquires.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "../utils/MonospaceFont.h"
#include "graphics/ScalingImage.h"
#include "utils/TextImageSource.h"
#include "utils/TextLayout.h"
#include "utils/TextRenderer.h"

namespace {

class SizedPicture : public ScalingImage {
public:
    float w = 0, h = 0;
    float getWidth() override { return w; }
    float getHeight() override { return h; }
    void draw(float, float) override {}
};

// Any name gives a picture sized by its length; uses are counted.
class Pictures : public TextImageSource {
public:
    ScalingImage* acquire(const std::string& name) override {
        if (name.size() % 5 == 0) return nullptr;   // some pictures are missing
        ++uses;
        picture.w = static_cast<float>(name.size() * 7 % 60);
        picture.h = static_cast<float>(name.size() * 13 % 90);
        return &picture;
    }
    void release(const std::string&) override { --uses; }
    SizedPicture picture;
    int uses = 0;
};

bool visible(char c) { return c != ' ' && c != '_' && c != '\n' && c != '|' && c != '-'; }

std::string visibleBytes(const std::string& s) {
    std::string out;
    for (char c : s)
        if (visible(c)) out += c;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int32_t width = data[0];
    const uint32_t flags = static_cast<uint32_t>(data[1]) | (static_cast<uint32_t>(data[2] & 0x3) << 8);
    const float base = (data[2] & 0x4) ? 2.0f : 1.0f;
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);

    MonospaceFont font(10, 20, base);
    font.setWidth("W", 75);
    font.setWidth("\xD0\x96", 45);   // Ж

    int32_t widest = -1, height = -1;
    const std::string wrapped = wrapText(text, font, width, 0, &widest, &height);
    if (width <= 0) {
        if (wrapped != text || widest != -1 || height != -1) __builtin_trap();
    } else {
        std::string plain, wrappedPlain;
        std::vector<MarkupSpan> spans, wrappedSpans;
        TextRenderer::parseMarkup(text, plain, spans);
        TextRenderer::parseMarkup(wrapped, wrappedPlain, wrappedSpans);
        if (plain.find_first_of("{}") == std::string::npos) {
            if (visibleBytes(plain) != visibleBytes(wrappedPlain)) __builtin_trap();
            if (wrappedSpans.size() > spans.size()) __builtin_trap();
            // lines split at line feeds that start a character, as the wrapping reads them
            std::vector<std::string> lines(1);
            for (size_t i = 0; i < wrappedPlain.size();) {
                // (in the font's own steps: a broken form is one byte, so a line feed after it
                // stays a line feed)
                const size_t len = std::max<size_t>(1, std::min<size_t>(
                    static_cast<size_t>(font.glyphLength(wrappedPlain.data() + i, wrappedPlain.data() + wrappedPlain.size())),
                    wrappedPlain.size() - i));
                if (wrappedPlain[i] == '\n') lines.emplace_back();
                else lines.back().append(wrappedPlain, i, len);
                i += len;
            }
            // a last line of only marks counts as a line but shows as nothing after the feed
            bool emptyLast = false;
            if (lines.back().empty() && lines.size() > 1) {
                lines.pop_back();
                emptyLast = true;
            }
            for (const std::string& line : lines) {
                const float w = font.getTextWidth(line.data(), line.data() + line.size(), false);
                const bool single = font.glyphLength(line.data(), line.data() + line.size()) >= static_cast<int>(line.size());
                if (static_cast<int32_t>(w) > width && !single) __builtin_trap();
                if (static_cast<int32_t>(w) > widest) __builtin_trap();
            }
            if (height % 20 != 0 || height < 0) __builtin_trap();
            const size_t reported = static_cast<size_t>(height / 20);
            if (reported > text.size()) __builtin_trap();
            if (!plain.empty() && reported < text.size() && reported != lines.size() &&
                !(emptyLast && reported == lines.size() + 1)) __builtin_trap();
        }
    }

    Pictures pictures;
    TextImageSource::setCurrent(&pictures);
    const ofRectangle rect(5, 7, static_cast<float>(width), 120);
    TextRunList runs = layoutText(flags, font, rect, text, (data[2] & 0x8) != 0, 0xFFFFFFFFu,
                                  (data[2] & 0x10) ? 0 : 25);
    drawTextRuns(0, font, 0xFF000000u, runs);
    removeImageRuns(runs);
    for (const TextRun& run : runs)
        if (run.isImage() || run.text.size() > text.size()) __builtin_trap();
    TextImageSource::setCurrent(nullptr);
    if (pictures.uses != 0) __builtin_trap();
    return 0;
}
