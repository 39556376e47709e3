/*
 * Fits the logical surface into the usable window area with one scale for both axes, then converts
 * points and rectangles between the two. The conversions read the stored fit scale and offsets, so
 * recalculate has to run after a change of size, base factor or alignment. Clipping works in
 * window pixels, while drawRect applies the base factor alone.
 */
#include "graphics/ScreenScale.h"

#include <algorithm>

#include "graphics/ofGraphics.h"

ScreenScale& ScreenScale::instance() {
    static ScreenScale* record = new ScreenScale();
    return *record;
}

namespace {

// offset of a drawn extent inside the usable one; the bars never go negative
uint32_t place(uint32_t usable, uint32_t drawn, int align) {
    // The subtraction is unsigned, so without this test a drawn extent larger than the usable one
    // would wrap to a huge offset.
    if (drawn >= usable || align == 1) return 0;
    if (align == 3) return usable - drawn;
    return (usable - drawn) / 2;
}

}  // namespace

void ScreenScale::recalculate() {
    if (logicalWidth == 0 || logicalHeight == 0) return;
    const float ratioX = static_cast<float>(usableWidth) / static_cast<float>(logicalWidth);
    const float ratioY = static_cast<float>(usableHeight) / static_cast<float>(logicalHeight);
    // The smaller ratio keeps both axes inside. Usable 1920 x 1080 and logical 1024 x 768 at base
    // factor 1 give ratios 1.875 and 1.40625; the drawn size is 1440 x 1080 and the centred
    // offsetX is 240.
    fitScale = std::min(ratioX, ratioY) / baseFactor;
    const uint32_t drawnWidth = static_cast<uint32_t>(logicalWidth * fitScale * baseFactor);
    const uint32_t drawnHeight = static_cast<uint32_t>(logicalHeight * fitScale * baseFactor);
    offsetX = place(usableWidth, drawnWidth, alignment & 0x0F);
    offsetY = place(usableHeight, drawnHeight, (alignment >> 4) & 0x0F);
}

ofPoint ScreenScale::toLogicalPoint(const ofPoint& p) const {
    // With offsetX 240, fit scale 1.40625 and base factor 1, window x 960 becomes 720 / 1.40625 =
    // 512. A fit scale of 0 would divide by zero.
    return ofPoint((p.x - static_cast<float>(offsetX)) / fitScale / baseFactor,
                   (p.y - static_cast<float>(offsetY)) / fitScale / baseFactor, 0);
}

ofRectangle ScreenScale::toLogicalRect(const ofRectangle& r) const {
    const ofPoint p = toLogicalPoint(ofPoint(r.x, r.y));
    return ofRectangle(p.x, p.y, r.width / fitScale / baseFactor, r.height / fitScale / baseFactor);
}

ofRectangle ScreenScale::toWindowRect(const ofRectangle& r) const {
    const float f = fitScale * baseFactor;
    return ofRectangle(static_cast<float>(offsetX) + r.x * f, static_cast<float>(offsetY) + r.y * f,
                       r.width * f, r.height * f);
}

void ScreenScale::setClipRect(const ofRectangle& logical) const {
    ofRectangle clip = toWindowRect(logical);
    ofRectangle current;
    if (ofGetScissorRect(current)) {
        const float left = std::max(current.x, clip.x);
        const float top = std::max(current.y, clip.y);
        const float right = std::min(current.x + current.width, clip.x + clip.width);
        const float bottom = std::min(current.y + current.height, clip.y + clip.height);
        // Rectangles that don't meet would give a negative width or height, which glScissor
        // rejects.
        clip = (right >= left && bottom >= top) ? ofRectangle(left, top, right - left, bottom - top)
                                                 : ofRectangle();
    }
    ofSetScissor(static_cast<float>(usableHeight), clip);
}

void ScreenScale::drawRect(float x, float y, float w, float h) const {
    ofRect(x * baseFactor, y * baseFactor, w * baseFactor, h * baseFactor);
}
