// Font costs: loading a 300-character font at 32 px with its kerning pairs; laying out,
// measuring and drawing 1,000 glyphs; measuring (and wrapping) a text of 3,000 characters the
// glyph map lacks, which the font takes in one build. Drawing needs a GL window: the program opens a
// hidden GLUT window when a display is present (run it under xvfb-run on a machine without
// one) and otherwise skips the drawing benchmark with a message.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "graphics/GlyphIndexMap.h"
#include "graphics/ScalingFont.h"
#include "graphics/ofGraphics.h"
#include "graphics/ofTrueTypeFont.h"
#include "ofLog.h"
#include "utils/TextLayout.h"

namespace {

const std::string kSans = std::string(QZ_SOURCE_DIR) + "/data/fonts/DejaVuSans.ttf";

void appendUtf8(std::string& s, uint32_t c) {
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// 300 characters: the default 90, the Russian alphabet (66) and Latin-1 and Latin
// Extended-A letters.
std::string characters300() {
    std::string s = GlyphIndexMap::defaultCharacters();
    for (uint32_t c = 0x0410; c <= 0x044F; ++c) appendUtf8(s, c);
    appendUtf8(s, 0x0401);
    appendUtf8(s, 0x0451);
    for (uint32_t c = 0x00C0; c < 0x00C0 + 144; ++c) appendUtf8(s, c);
    return s;
}

GlyphIndexMap* map300() {
    static GlyphIndexMap* map = new GlyphIndexMap(characters300());
    return map;
}

// A thousand glyphs of mixed Latin and Cyrillic prose, in lines of about 50.
std::string text1000() {
    const std::string words[] = {"Fire", "water", "\xD0\xBE\xD0\xB3\xD0\xBE\xD0\xBD\xD1\x8C",
                                 "steam", "\xD0\xB2\xD0\xBE\xD0\xB4\xD0\xB0", "AVATAR", "To"};
    std::string text;
    int glyphs = 0, line = 0, i = 0;
    while (glyphs < 1000) {
        const std::string& w = words[i++ % 7];
        text += w;
        for (unsigned char c : w) glyphs += (c & 0xC0) != 0x80;
        line += 5;
        if (glyphs < 1000) {
            text += line > 50 ? "\n" : " ";
            if (line > 50) line = 0;
        }
    }
    return text;
}

std::unique_ptr<ofTrueTypeFont> loadedFont() {
    std::unique_ptr<ofTrueTypeFont> font(new ofTrueTypeFont());
    font->setGlyphMap(map300());
    font->loadFont(kSans, 32);
    return font;
}

bool gHaveWindow = false;

void BM_Load300GlyphsAt32WithKerning(benchmark::State& state) {
    std::size_t pairs = 0;
    for (auto _ : state) {
        std::unique_ptr<ofTrueTypeFont> font = loadedFont();
        if (!font->isLoaded()) {
            state.SkipWithError("DejaVuSans.ttf did not load");
            return;
        }
        pairs = font->getKerningTable().entries().size();
        if (gHaveWindow) glFinish();
    }
    state.counters["kerning_pairs"] = static_cast<double>(pairs);
    state.counters["characters"] = map300()->characterCount();
    state.SetLabel(gHaveWindow ? "with atlas upload" : "no GL context: atlas not uploaded");
}
BENCHMARK(BM_Load300GlyphsAt32WithKerning)->Unit(benchmark::kMillisecond);

void BM_Layout1000Glyphs(benchmark::State& state) {
    std::unique_ptr<ofTrueTypeFont> font = loadedFont();
    const std::string text = text1000();
    for (auto _ : state) {
        std::vector<GlyphQuad> quads = font->layoutString(text, 10, 10);
        benchmark::DoNotOptimize(quads.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Layout1000Glyphs)->Unit(benchmark::kMicrosecond);

void BM_Measure1000Glyphs(benchmark::State& state) {
    std::unique_ptr<ofTrueTypeFont> font = loadedFont();
    const std::string text = text1000();
    for (auto _ : state) benchmark::DoNotOptimize(font->stringBoundingBox(text, 10, 10));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Measure1000Glyphs)->Unit(benchmark::kMicrosecond);

void BM_Draw1000Glyphs(benchmark::State& state) {
    if (!gHaveWindow) {
        state.SkipWithError("no display: drawing needs a GL window (run under xvfb-run)");
        return;
    }
    std::unique_ptr<ofTrueTypeFont> font = loadedFont();
    const std::string text = text1000();
    font->drawString(text, 10, 10);   // makes the pages
    for (auto _ : state) {
        font->drawString(text, 10, 10);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Draw1000Glyphs)->Unit(benchmark::kMicrosecond);

// 3,000 characters the font file draws and the default map lacks, in words of seven.
std::string newCharacters3000() {
    ofTrueTypeFont probe;
    probe.setGlyphMap(new GlyphIndexMap());
    probe.getGlyphMap()->release();
    probe.loadFont(kSans, 8);
    std::string text;
    int count = 0;
    for (uint32_t c = 0x00A1; c < 0x10000 && count < 3000; ++c) {
        if (!probe.fileHasGlyph(c) || probe.getGlyphMap()->lookup(c) != 0) continue;
        if (c >= 0x0300 && c < 0x0370) continue;   // combining marks
        appendUtf8(text, c);
        if (++count % 7 == 0) text += ' ';
    }
    return text;
}

// A new font over the default map for every pass; the pass measures (or wraps) a text of
// 3,000 characters new to it: one build of the font, not one per character.
template <class Measure>
void measureNewCharacters(benchmark::State& state, Measure measure) {
    const std::string text = newCharacters3000();
    int builds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<ScalingFont> font(new ScalingFont());
        font->setGlyphMap(new GlyphIndexMap());
        font->getGlyphMap()->release();
        font->loadFont(kSans, 20);
        const int before = font->getBuildCount();
        state.ResumeTiming();
        measure(*font, text);
        builds = font->getBuildCount() - before;
    }
    state.counters["builds"] = builds;
    state.counters["new_characters"] = 3000;
}

void BM_MeasureTextOf3000NewCharacters(benchmark::State& state) {
    measureNewCharacters(state, [](ScalingFont& font, const std::string& text) {
        benchmark::DoNotOptimize(ScalingFont::getTextWidth(text.data(), &font, text.data() + text.size(), false));
    });
}
BENCHMARK(BM_MeasureTextOf3000NewCharacters)->Unit(benchmark::kMillisecond);

void BM_WrapTextOf3000NewCharacters(benchmark::State& state) {
    measureNewCharacters(state, [](ScalingFont& font, const std::string& text) {
        benchmark::DoNotOptimize(wrapText(text, &font, 300, 0));
    });
}
BENCHMARK(BM_WrapTextOf3000NewCharacters)->Unit(benchmark::kMillisecond);

void noDisplay() {}

void openHiddenWindow(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(1024, 768);
    glutCreateWindow("FontBench");
    glutDisplayFunc(noDisplay);
    glutHideWindow();
    glutMainLoopEvent();
    ofSetupGraphicDefaults();
    ofSetupScreen(1024, 768);
    gHaveWindow = true;
}

}  // namespace

int main(int argc, char** argv) {
    ofSetLogLevel(OF_ERROR);
    openHiddenWindow(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
