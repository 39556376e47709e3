// Text wrapping and layout cost against text length: the same kind of text (words with
// colour tags, hyphenation marks and inline pictures) at 10 KB and at 1 MB. The "per_KB"
// column is the time per kilobyte of input; it stays about the same at both sizes when the
// work is linear in the length of the text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "graphics/ScalingImage.h"
#include "ofLog.h"
#include "base/Random.h"
#include "utils/TextFont.h"
#include "utils/TextImageSource.h"
#include "utils/TextLayout.h"
#include "utils/TextRenderer.h"

namespace {

// Every character 10 units wide, lines 20 units high; drawing does nothing.
class FixedFont : public TextFont {
public:
    float baseFactor() const override { return 1; }
    float charWidth(const char* c, const char*, bool, bool) override { return *c == '\n' ? 1 : 10; }
    float stringWidth(const std::string& text, bool) override {
        float widest = 0, line = 0;
        for (std::size_t i = 0; i < text.size(); i += TextRenderer::characterLength(text[i])) {
            if (text[i] == '\n') line = 0;
            else widest = std::max(widest, line += 10);
        }
        return widest;
    }
    float getLineHeight() const override { return lineHeight_; }
    void setLineHeight(float h) override { lineHeight_ = h; }
    ofRectangle getStringBoundingBox(const std::string& text, float x, float y, bool,
                                     int lineHeight) override {
        int lines = 1;
        for (char c : text) lines += c == '\n';
        return ofRectangle(x, y, stringWidth(text, false), static_cast<float>(lines * lineHeight));
    }
    float getTextWidth(const char* begin, const char* end, bool) override {
        return stringWidth(std::string(begin, end), false);
    }
    void drawString(const std::string&, float, float) override {}

private:
    float lineHeight_ = 20;
};

class Picture : public ScalingImage {
public:
    float getWidth() override { return 24; }
    float getHeight() override { return 24; }
    void draw(float, float) override {}
};

class Pictures : public TextImageSource {
public:
    ScalingImage* acquire(const std::string&) override { return &picture; }
    void release(const std::string&) override {}
    Picture picture;
};

// Prose of the given size: words of 2 to 9 letters, some with hyphenation marks, every
// seventh in a colour tag and, with pictures, every eleventh followed by a picture.
std::string prose(std::size_t bytes, bool pictures) {
    qzSrand(7);
    std::string text;
    text.reserve(bytes + 64);
    int word = 0;
    while (text.size() < bytes) {
        const int letters = 2 + qzRand() % 8;
        std::string w;
        for (int i = 0; i < letters; ++i) w += static_cast<char>('a' + qzRand() % 26);
        if (letters > 5) w.insert(3, "|");
        if (word % 7 == 0) w = "{{color=ffcc2200}}" + w + "{{/color}}";
        if (pictures && word % 11 == 0) w += " {{img=coin}}";
        text += w;
        text += (word % 40 == 39) ? '\n' : ' ';
        ++word;
    }
    return text;
}

void perKilobyte(benchmark::State& state, std::size_t bytes) {
    state.counters["per_KB"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(bytes) / 1024.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WrapText(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0));
    const std::string text = prose(bytes, false);
    FixedFont font;
    for (auto _ : state) {
        int32_t widest = 0, height = 0;
        benchmark::DoNotOptimize(wrapText(text, font, 300, 0, &widest, &height));
    }
    perKilobyte(state, bytes);
}
BENCHMARK(BM_WrapText)->Arg(10 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);

void BM_LayoutTextWithPictures(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0));
    const std::string text = prose(bytes, true);
    FixedFont font;
    Pictures pictures;
    TextImageSource::setCurrent(&pictures);
    for (auto _ : state)
        benchmark::DoNotOptimize(layoutText(0x211, font, ofRectangle(0, 0, 300, 1e9f), text, true,
                                            0xFFFFFFFFu, 0));
    TextImageSource::setCurrent(nullptr);
    perKilobyte(state, bytes);
}
BENCHMARK(BM_LayoutTextWithPictures)->Arg(10 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ofSetLogLevel(OF_SILENT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
