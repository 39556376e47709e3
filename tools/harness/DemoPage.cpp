#include "DemoPage.h"

#include "HarnessScreen.h"
#include "app/Application.h"
#include "app/Localization.h"
#include "utils/Utf8.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ofGraphics.h"
#include "gui/EventDispatcher.h"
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
    releaseApplication();
    if (Localization::instance() == localization_.get()) Localization::setInstance(nullptr);
}

void DemoPage::setup() {
    ofBackground(0, 0, 0);
    fitDesign(ofGetWidth(), ofGetHeight(), 1366, 768);
    createApplication();

    // the texts of the default language, and fonts that hold their characters
    localization_.reset(new Localization(app_->resourcePath("localization"), "EN"));
    utf8::CharacterSet characters;
    localization_->setLanguage(localization_->defaultLanguage(), characters);
    Localization::setInstance(localization_.get());
    GlyphIndexMap* glyphs = new GlyphIndexMap(std::string(GlyphIndexMap::defaultCharacters()) + utf8::join(characters));
    GlyphIndexMap::setCurrent(glyphs);
    glyphs->release();
    std::unique_ptr<FontManager> fonts(new FontManager());
    fonts->loadConfig(app_->resourcePath("fontconfig.xml"));
    fonts->setLanguage(localization_->currentLanguage());
    app_->setFontManager(std::move(fonts));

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
    logLine("message box result " + std::to_string(box ? box->result : 0));
}
