/*
 * Builds a four-colour test picture in memory and draws it in four ways side by side. Setup
 * encodes the picture as PNG and decodes the same bytes into a plain image and a ScalingImage, so
 * drawing needs no file. The load status printed is that of the plain image only.
 */
#include "TexturePage.h"

#include <FreeImage.h>

#include <cstdio>
#include <vector>

#include "graphics/ScalingImage.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "graphics/ofImage.h"

namespace {

// the page's picture as PNG bytes
std::vector<char> quadrantsPng(int size) {
    FIBITMAP* bmp = FreeImage_Allocate(size, size, 24);
    for (int y = 0; y < size; ++y) {
        BYTE* line = FreeImage_GetScanLine(bmp, size - 1 - y);  // rows are stored bottom-up
        for (int x = 0; x < size; ++x) {
            const bool right = x >= size / 2, bottom = y >= size / 2;
            // For size 64, pixel (40, 10) is right but not bottom, which gives 0, 255, 0: green.
            // The bottom right quadrant sets all three channels and is white.
            const BYTE r = (!bottom && !right) || (bottom && right) ? 255 : 0;
            const BYTE g = (!bottom && right) || (bottom && right) ? 255 : 0;
            const BYTE b = bottom ? 255 : 0;
            // The FI_RGBA constants give each channel's byte offset in FreeImage's pixel order,
            // which differs between platforms.
            line[x * 3 + FI_RGBA_RED] = r;
            line[x * 3 + FI_RGBA_GREEN] = g;
            line[x * 3 + FI_RGBA_BLUE] = b;
        }
    }
    FIMEMORY* mem = FreeImage_OpenMemory();
    FreeImage_SaveToMemory(FIF_PNG, bmp, mem, 0);
    BYTE* data = nullptr;
    DWORD bytes = 0;
    FreeImage_AcquireMemory(mem, &data, &bytes);
    // The acquired bytes belong to the memory stream, so they are copied before it is closed.
    std::vector<char> out(reinterpret_cast<char*>(data), reinterpret_cast<char*>(data) + bytes);
    FreeImage_CloseMemory(mem);
    FreeImage_Unload(bmp);
    return out;
}

}  // namespace

TexturePage::TexturePage() = default;

TexturePage::~TexturePage() = default;

void TexturePage::setup() {
    ofBackground(kClearR, kClearG, kClearB);
    const std::vector<char> png = quadrantsPng(kSize);
    image_ = std::make_unique<ofImage>();
    status_ = image_->loadImageFromMemory("quadrants", png, true);
    auto scaling = std::make_unique<ScalingImage>();
    scaling->loadImageFromMemory("quadrants", png, true);
    scaling_ = std::move(scaling);
    std::printf("harness: texture page image status %d\n", status_);
    std::fflush(stdout);
}

void TexturePage::draw(int width, int height) {
    if (!image_) return;
    ofDisableAlphaBlending();
    ofSetColor(255, 255, 255);
    const float s = static_cast<float>(kSize), d = static_cast<float>(kDrawn);
    image_->draw(kLeft, kTop, d, d);
    // A negative source size reads backwards: starting at x = 64 with width -64 mirrors left to
    // right, and the next call does the same with y.
    image_->drawSubsection(kLeft + kStep, kTop, d, d, s, 0, -s, s);
    image_->drawSubsection(kLeft + 2 * kStep, kTop, d, d, 0, s, s, -s);
    // logical units at base factor 2: half the window-pixel numbers
    ScreenScale& screen = ScreenScale::instance();
    // The factor is shared by the whole screen, so it is put back after this one draw.
    const float base = screen.baseFactor;
    screen.baseFactor = 2;
    // The fourth copy lands at (100 + 600) / 2 = 350 logical units, which is 700 window pixels.
    scaling_->draw((kLeft + 3 * kStep) / 2.0f, kTop / 2.0f, d / 2, d / 2);
    screen.baseFactor = base;
}
