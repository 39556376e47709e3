/*
 * Mirrors by moving the origin to the far edge and negating the size: x 10, width 30 becomes x 40,
 * width -30.
 */
#include "gui/Flip.h"

ofRectangle Flip::flipRectangle(const ofRectangle& rect, const Flip* flip) {
    if (!flip) return rect;
    const bool x = flip->isFlipX(), y = flip->isFlipY();
    if (!x && !y) return rect;
    ofRectangle out = rect;
    if (x) {
        out.x = rect.x + rect.width;
        out.width = -rect.width;
    }
    if (y) {
        out.y = rect.y + rect.height;
        out.height = -rect.height;
    }
    return out;
}
