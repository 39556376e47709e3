#pragma once
// The mirroring interface of image-like widgets: two flags that mirror a picture left-right
// (flipX) and upside down (flipY). The flags are only read and written here; each widget
// reads them when it draws, so a change shows at the next drawing.
#include "ofTypes.h"

class Flip {
public:
    virtual bool isFlipX() const { return flipX; }
    virtual bool isFlipY() const { return flipY; }
    bool getFlipX() const { return isFlipX(); }
    bool getFlipY() const { return isFlipY(); }
    virtual void setFlip(bool x, bool y) {
        flipX = x;
        flipY = y;
    }
    virtual void setFlipX(bool x) { flipX = x; }
    virtual void setFlipY(bool y) { flipY = y; }

    // The rectangle unchanged when there is no flip object or neither flag is set; otherwise
    // a copy whose x becomes x + width and width -width when flipX is set, and likewise y and
    // height when flipY is set (a source rectangle read backwards).
    static ofRectangle flipRectangle(const ofRectangle& rect, const Flip* flip);

protected:
    Flip() = default;
    // Never deleted through this interface.
    ~Flip() = default;

    bool flipX = false;
    bool flipY = false;
};
