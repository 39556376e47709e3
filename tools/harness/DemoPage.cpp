/*
 * Starts the application's layout page and answers an event with a yes or no question. The page
 * passes itself as the delegate of the message box, so the dialog callbacks come back here and log
 * when it is shown and how it ended.
 */
#include "DemoPage.h"

#include "HarnessScreen.h"
#include "app/Application.h"
#include "app/Localization.h"
#include "utils/Utf8.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ofGraphics.h"
#include "core/EventDispatcher.h"
#include "gui/FontManager.h"
#include "gui/JMessageBox.h"
#include "ofAppRunner.h"

const char* const DemoPage::kStartPage = "Demo";
const char* const DemoPage::kOpenEvent = "e_demo_open_box";

namespace {

const int kQuestionTag = 1;

}  // namespace

DemoPage::DemoPage() = default;

DemoPage::~DemoPage() {
    stopListening();
    // Done in the body, while localization_ is still alive; members are destroyed only afterwards.
    releaseApplication();
    // Cleared only if it still points to this page's object, so texts installed by another owner
    // stay.
    if (Localization::instance() == localization_.get()) Localization::setInstance(nullptr);
}

void DemoPage::setup() {
    ofBackground(0, 0, 0);
    fitDesign(ofGetWidth(), ofGetHeight(), 1366, 768);
    createApplication();

    // the texts of the default language, and fonts that hold their characters
    localization_ = installDefaultTexts(*app_);

    EventDispatcher::instance().addListener(kOpenEvent, this);
    startLayouts(kStartPage, true);
}

bool DemoPage::onEvent(Event*) {
    app_->showMessageBox(this, kQuestionTag, "DEMO_BOX_MESSAGE", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    logLine("message box queued");
    return false;
}

void DemoPage::dialogShown(Dialog*, int) { logLine("message box shown"); }

void DemoPage::dialogClosed(Dialog* dialog, int) {
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    // A dialog of another type is logged as 0.
    logLine("message box result " + std::to_string(box ? box->result : 0));
}
