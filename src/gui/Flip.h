#pragma once
// The mirroring interface of image-like widgets: two flags that mirror a picture left-right
// (flipX) and upside down (flipY). The flags are only read and written here; each widget
// reads them when it draws, so a change shows at the next drawing.
#include "ofTypes.h"

class Flip {
public:
    virtual bool isFlipX() const { return flipX_; }
    virtual bool isFlipY() const { return flipY_; }
    bool getFlipX() const { return isFlipX(); }
    bool getFlipY() const { return isFlipY(); }
    virtual void setFlip(bool x, bool y) {
        flipX_ = x;
        flipY_ = y;
    }
    virtual void setFlipX(bool x) { flipX_ = x; }
    virtual void setFlipY(bool y) { flipY_ = y; }

    // The rectangle unchanged when there is no flip object or neither flag is set; otherwise
    // a copy whose x becomes x + width and width -width when flipX is set, and likewise y and
    // height when flipY is set (a source rectangle read backwards).
    static ofRectangle flipRectangle(const ofRectangle& rect, const Flip* flip);

protected:
    Flip() = default;
    // Never deleted through this interface.
    ~Flip() = default;

    bool flipX_ = false;
    bool flipY_ = false;
};
