#pragma once
// "ShowNoAds": shows or hides the no-ads offer of a shop page (its descendant "inappNoAds")
// and itself by isNoAdsInappVisible, when prepared and after every purchase and every
// delivery of the no-ads goods; then asks the scroll view around it to lay its content again.
// Without that descendant it leaves the visibility alone and posts nothing.
#include "core/EventListener.h"
#include "gui/Widget.h"

class NoAdsInappControl : public Widget, public EventListener {
public:
    ~NoAdsInappControl() override;
    void prepare() override;
    void unload() override;
    bool onEvent(Event* event) override;
    void refresh();
};
