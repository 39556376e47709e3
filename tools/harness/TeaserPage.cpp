/*
 * Plays the "Teaser" layout and logs the text of each skip event. Setup needs the application
 * first, since the element images are loaded through it before the layout starts.
 */
#include "TeaserPage.h"

#include "HarnessScreen.h"
#include "app/Application.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "graphics/ofGraphics.h"
#include "playfield/PlayfieldModule.h"

TeaserPage::~TeaserPage() {
    EventDispatcher::instance().removeListener(this);
    releaseApplication();
}

void TeaserPage::setup() {
    ofBackground(0, 0, 0);
    createApplication();
    // the scene's element pictures
    PlayfieldModule::of(*app_).loadElementImages();
    EventDispatcher::instance().addListener("event_teaser_skip", this);
    startLayouts("Teaser", true);
}

bool TeaserPage::onEvent(Event* event) {
    // A null event or one without text logs nothing.
    const std::string* text = event ? event->text() : nullptr;
    if (text) logLine("teaser skip " + *text);
    return false;
}
