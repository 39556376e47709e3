#pragma once
// A picture that covers the whole screen (tag "BkgImage"): on every axis for which its layout
// gives no size it is scaled to cover the logical screen and centred on it; on an axis with
// a size it keeps the picture's own size at position 0. It fits itself when prepared, when
// its picture is set and on every "event_screen_resized" from preparation until unloading.
// Message boxes keep one as their darkening backdrop.
#include "core/EventListener.h"
#include "online/DynamicImage.h"

class BkgImage : public DynamicImage, public EventListener {
public:
    BkgImage();
    ~BkgImage() override;

    void prepare() override;
    void unload() override;
    // Sets the picture, then fits to the screen.
    void setImage(ScalingImage* image) override;
    // "event_screen_resized": fits to the screen; never consumed.
    bool onEvent(Event* event) override;

    void fitToScreen();
};
