/*
 * Builds an application with default config and texts, starts the "Demo" layout and queues a
 * greeting box over it, which G queues again once the last one has closed. The page is passed to
 * the queue as the dialog delegate, so showing and closing are reported here, and a close is then
 * forwarded to the box itself. boxOpen_ holds from queueing until closing, so one box at most is
 * pending.
 */
#include "GreetingPage.h"

#include "HarnessScreen.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ofGraphics.h"
#include "gui/DialogManager.h"
#include "gui/FontManager.h"
#include "ofAppRunner.h"
#include "screens/MessageBoxFacebookGreeting.h"
#include "utils/Utf8.h"

GreetingPage::GreetingPage() = default;

GreetingPage::~GreetingPage() {
    // the box leaves the overlay before the application goes (the queue drops it by itself)
    if (box_) box_->detachFromParent();
    box_.reset();
    releaseApplication();
    // The texts are a member and are freed only after this body, so the global pointer to them is
    // cleared first; the comparison leaves alone texts that something else has installed since.
    if (Localization::instance() == localization_.get()) Localization::setInstance(nullptr);
}

void GreetingPage::setup() {
    ofBackground(0, 0, 0);
    fitDesign(ofGetWidth(), ofGetHeight(), 1366, 768);
    createApplication();
    std::unique_ptr<Config> config(new Config());
    config->setDefaults("harness", "harness");
    app_->setConfig(std::move(config));

    localization_ = installDefaultTexts(*app_);

    startLayouts("Demo", true);
    openBox();
}

void GreetingPage::openBox() {
    // The flag is set at queueing rather than at showing, so a second G before the box appears
    // does nothing.
    if (boxOpen_) return;
    boxOpen_ = true;
    // a box for each showing, as the callers of the greeting do
    if (box_) box_->detachFromParent();
    box_.reset(new MessageBoxFacebookGreeting(std::string()));
    app_->getDialogManager().enqueue(box_.get(), app_.get(), this, 0);
}

void GreetingPage::keyPressed(int key) {
    if (key == 'g' || key == 'G') {
        openBox();
        return;
    }
    LayoutsAppPage::keyPressed(key);
}

void GreetingPage::dialogShown(Dialog*, int) { logLine("greeting box shown"); }

void GreetingPage::dialogClosed(Dialog* dialog, int) {
    boxOpen_ = false;
    // The result is taken before the close is forwarded to the box; a dialog other than the
    // current box is logged as 0.
    const int result = box_ && dialog == box_.get() ? box_->result : 0;
    logLine("greeting box closed " + std::to_string(result));
    if (box_ && dialog == box_.get()) box_->dialogClosed(dialog, 0);
}
