/*
 * Presents a light-power box over a running layout, feeding it from the page's own light_. Setup
 * installs the texts and the light source before the layouts start, then openBox() queues the box
 * with the page as its delegate. boxOpen_ ties the two ends together: openBox() sets it and
 * dialogClosed() clears it.
 */
#include "PentagramPage.h"

#include "HarnessScreen.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ofGraphics.h"
#include "gui/DialogManager.h"
#include "gui/FontManager.h"
#include "ofAppRunner.h"
#include "utils/Utf8.h"

PentagramPage::PentagramPage() = default;

PentagramPage::~PentagramPage() {
    // the box leaves the overlay before the application goes (the queue drops it by itself)
    if (box_) box_->detachFromParent();
    box_.reset();
    releaseApplication();
    // The global source points at the member light_, so it must be cleared before the page is
    // gone.
    PentagramLightSource::set(nullptr);
    // Cleared only if the current texts are still this page's own.
    if (Localization::instance() == localization_.get()) Localization::setInstance(nullptr);
}

void PentagramPage::setup() {
    ofBackground(0, 0, 0);
    fitDesign(ofGetWidth(), ofGetHeight(), 1366, 768);
    createApplication();
    std::unique_ptr<Config> config(new Config());
    config->setDefaults("harness", "harness");
    app_->setConfig(std::move(config));

    localization_ = installDefaultTexts(*app_);

    PentagramLightSource::set(&light_);
    startLayouts("Demo", true);
    openBox();
}

void PentagramPage::openBox() {
    if (boxOpen_) return;
    boxOpen_ = true;
    // The last box's buttons may have changed the power, so each opening starts from 30 again.
    light_.power_ = 30;
    if (box_) box_->detachFromParent();
    box_.reset(new MessageBoxPentagram());
    app_->getDialogManager().enqueue(box_.get(), app_.get(), this, 0);
}

void PentagramPage::keyPressed(int key) {
    if (key == 'p' || key == 'P') {
        openBox();
        return;
    }
    LayoutsAppPage::keyPressed(key);
}

void PentagramPage::dialogShown(Dialog*, int) { logLine("pentagram box shown"); }

void PentagramPage::dialogClosed(Dialog*, int) {
    boxOpen_ = false;
    logLine("pentagram box closed");
}
