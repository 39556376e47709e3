#pragma once
// The teaser scene of the demo ("Teaser" of layouts.xml) played through the real page
// machinery: a click or Escape skips to the next stage, each skip is logged with the text key
// of the stage to come ("harness: teaser skip TEASER_SUN_2"), and the scene's end (its last
// stage asks the game to go on, which the harness has none of) leaves the last stage shown.
#include "LayoutsAppPage.h"
#include "core/EventListener.h"

class TeaserPage : public LayoutsAppPage, public EventListener {
public:
    ~TeaserPage() override;
    void setup() override;
    bool onEvent(Event* event) override;
};
