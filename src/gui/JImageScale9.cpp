/*
 * Draws the picture as a three by three grid in which the corners keep their size while the edges
 * and the middle stretch with the bounds. computePieces cuts texture and bounds with the same
 * corner size, so piece i of one belongs to piece i of the other; when it refuses, drawSelf uses
 * the plain drawing of JImage.
 */
#include "gui/JImageScale9.h"

#include "graphics/ScalingImage.h"
#include "graphics/ofGraphics.h"

void JImageScale9::slice(const ofRectangle& r, float a, float b, ofRectangle out[9]) {
    const float xs[3] = {r.x, r.x + a, r.x + r.width - a};
    const float ws[3] = {a, r.width - 2 * a, a};
    const float ys[3] = {r.y, r.y + b, r.y + r.height - b};
    const float hs[3] = {b, r.height - 2 * b, b};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out[row * 3 + col] = ofRectangle(xs[col], ys[row], ws[col], hs[row]);
}

bool JImageScale9::computePieces(const ofRectangle& bounds, const ofRectangle& texRect,
                                 ofRectangle sources[9], ofRectangle destinations[9]) {
    // A 30 x 30 texture has 10 x 10 corners: bounds of 100 x 50 leave an 80 x 30 middle, while a
    // width of 19 is refused because the middle would be negative.
    const float cw = texRect.width / 3, ch = texRect.height / 3;
    if (bounds.width < 2 * cw || bounds.height < 2 * ch) return false;
    slice(texRect, cw, ch, sources);
    slice(bounds, cw, ch, destinations);
    return true;
}

void JImageScale9::drawSelf() {
    if (!image_ || frame_.width == 0 || frame_.height == 0) return;
    if (texRect_.width == 0 || texRect_.height == 0) return;
    ofRectangle sources[9], destinations[9];
    if (!computePieces(getBounds(), texRect_, sources, destinations)) {
        JImage::drawSelf();
        return;
    }
    ofSetColor(255, 255, 255, 255);
    for (int i = 0; i < 9; ++i) {
        // the middle row and column vanish when the widget is exactly two thirds in size
        if (destinations[i].width == 0 || destinations[i].height == 0) continue;
        drawPicture(destinations[i], sources[i]);
    }
}
