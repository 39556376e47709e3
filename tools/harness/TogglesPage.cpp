/*
 * Hosts a text field, a check button and two radio buttons, and answers their callbacks. Setup
 * readies the application and the font "body", lets the base class build the page, then attaches
 * itself to the widgets found by name. From then on the field asks the page which characters and
 * what length it may take, and the buttons ask it to confirm each toggle.
 */
#include "TogglesPage.h"

#include "HarnessScreen.h"
#include "app/Application.h"
#include "graphics/GlyphIndexMap.h"
#include "graphics/ofGraphics.h"
#include "gui/FontManager.h"

#include <string>

TogglesPage::TogglesPage() : LayoutFilePage("toggles", "harness_toggles.xml", true) {}

TogglesPage::~TogglesPage() {
    if (page_) {
        page_->deactivate();
        page_->unload();
    }
}

void TogglesPage::setup() {
    fitDesign(1024, 768, 1024, 768);
    // An application that is already current is reused, and its font manager is then replaced
    // below.
    if (!Application::instance()) {
        app_ = makeHarnessApplication(true);
        Application::setInstance(app_.get());
    }
    Application* app = Application::instance();
    // the default characters and the braces, which the field shows as typed
    GlyphIndexMap* glyphs = new GlyphIndexMap(std::string(GlyphIndexMap::defaultCharacters()) + "{}");
    std::unique_ptr<FontManager> fonts(new FontManager());
    fonts->createFont("body", app->resourcePath("fonts/DejaVuSans.ttf"), 32, 40, glyphs);
    // The page gives up its own reference only after createFont() has received the map.
    glyphs->release();
    app->setFontManager(std::move(fonts));
    LayoutFilePage::setup();

    if (EditWidget* field = dynamic_cast<EditWidget*>(page_->findChild("field", false)))
        field->setListener(this);
    if (JCheckButton* check = dynamic_cast<JCheckButton*>(page_->findChild("check", false)))
        check->setCheckDelegate(this);
    for (const char* name : {"radio_a", "radio_b"}) {
        if (JRadioButton* radio = dynamic_cast<JRadioButton*>(page_->findChild(name, false)))
            radio->setRadioDelegate(this);
    }
}

void TogglesPage::beginDrawing() {
    ofFill();
    ofEnableAlphaBlending();
}

void TogglesPage::keyPressed(int key) { page_->keyPressed(key); }

void TogglesPage::keyReleased(int key) { page_->keyReleased(key); }

// Accepts printable ASCII, space (32) to tilde (126); control codes such as 127 are refused.
bool TogglesPage::acceptChar(int code) { return code >= 32 && code <= 126; }

int32_t TogglesPage::maxLength() { return 12; }

void TogglesPage::textChanged(EditWidget* edit) { logLine("edit text " + edit->getText()); }

void TogglesPage::enterPressed(EditWidget*) { logLine("edit enter"); }

void TogglesPage::confirmToggle(JCheckButton* button, const ToggleCompletion& completion) {
    // Confirmed before isOn() is read, so the log shows the state after the toggle. A radio button
    // that ends up off logs nothing, while a check button logs both states.
    completion(true);
    if (dynamic_cast<JRadioButton*>(button)) {
        if (button->isOn()) logLine("radio " + button->getName() + " on");
        return;
    }
    logLine(std::string("check ") + (button->isOn() ? "on" : "off"));
}
