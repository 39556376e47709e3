/*
 * Lets the player mark a language, asks before switching and carries out the switch. prepare()
 * makes the stored and the chosen language equal, a click moves only the chosen one, and
 * "language_change" compares the two. The switch itself waits for dialogClosed(), so nothing is
 * saved while the player is still choosing. runLanguageChange() stands outside the class and works
 * on the application's settings, texts and cached pages, in an order that matters.
 */
#include "screens/LayoutLanguage.h"

#include "app/Application.h"
#include "app/ChangeWidgetController.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/JMessageBox.h"
#include "gui/LayoutManager.h"
#include "utils/StringUtils.h"

namespace {

std::string storedLanguageSetting() {
    Application* app = Application::instance();
    return app && app->getConfig() ? app->getConfig()->getString("options_language") : std::string();
}

}  // namespace

void runLanguageChange(Layout* sender, const std::string& code, LanguageChangeFrom from) {
    Application* app = Application::instance();
    if (!app) return;
    Config* config = app->getConfig();
    // Read before the new code is stored below, as the event text needs both, for example
    // "EN->DE". The event also goes out before the setting is written, so a listener that reads
    // the setting during the dispatch still finds the old language.
    const std::string old = config ? config->getString("options_language") : std::string();
    const std::string change = old + "->" + code;
    // The event carries a pointer to a local string; a listener that needs the text later has to
    // copy it.
    Event event("event_change_language", sender, &change);
    EventDispatcher::instance().dispatch(&event);
    if (config) config->setString("options_language", code);
    LayoutManager* layouts = app->getLayoutManager();
    if (from == LanguageChangeFrom::Options && layouts) layouts->purgeAllExcept(sender);
    app->applyLanguage();
    app->loadQuotesAndMessages();
    app->reloadFonts();
    if (from == LanguageChangeFrom::Page && layouts) layouts->purgeUnused();
    // the options page stays, built again in the new language: the player ends on the options
    // in every window shape (from the language page too, which goes back to them)
    if (from == LanguageChangeFrom::Options) app->reloadScreens();
}

LayoutLanguage::LayoutLanguage() = default;
LayoutLanguage::~LayoutLanguage() = default;

void LayoutLanguage::prepare() {
    const Watch self = watch();
    Layout::prepare();
    if (!self) return;
    if (Widget* field = findChild("field", false)) field->setButtonDelegate(this, false);
    storedLanguage_ = languageInUse(storedLanguageSetting());
    markLanguage(storedLanguage_);
}

std::string languageInUse(const std::string& setting, const std::function<bool(const std::string&)>& offered) {
    // Button names are compared exactly, so a stored "de" matches a button named "DE" only through
    // this conversion.
    const std::string stored = toUpper(setting);
    if (!stored.empty() && offered(stored)) return stored;
    // a setting that names no language offered ("AUTO", or a code without texts): the
    // language whose texts are shown
    Localization* texts = Localization::instance();
    const std::string shown = texts ? texts->resolveLanguage(texts->currentLanguage()) : std::string();
    // With the setting "AUTO" and texts shown in "FR", the result is "FR" if that is offered;
    // otherwise "AUTO" comes back with its spelling unchanged.
    return !shown.empty() && offered(shown) ? shown : setting;
}

std::string LayoutLanguage::languageInUse(const std::string& setting) {
    Widget* field = findChild("field", false);
    // The leading "::" picks the free function; the member of the same name would hide it. Without
    // a "field" child nothing counts as offered, so the setting itself is returned.
    return ::languageInUse(setting, [field](const std::string& code) {
        if (!field) return false;
        for (Widget* child : field->children())
            if (dynamic_cast<JButton*>(child) && child->getName() == code) return true;
        return false;
    });
}

void LayoutLanguage::markLanguage(const std::string& code) {
    // Stored before the search for "field", so the choice holds even when there are no buttons to
    // mark. A code that matches no button turns every button to "OFF".
    chosenLanguage_ = code;
    Widget* field = findChild("field", false);
    if (!field) return;
    for (Widget* child : field->children()) {
        if (!dynamic_cast<JButton*>(child)) continue;
        const bool chosen = child->getName() == code;
        if (Widget* on = child->findChild("ON", false)) on->setVisible(chosen);
        if (Widget* off = child->findChild("OFF", false)) off->setVisible(!chosen);
    }
}

void LayoutLanguage::buttonClicked(JButton* button) {
    if (button) markLanguage(button->getName());
}

bool LayoutLanguage::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    (void)params;
    if (name != "language_change") return false;
    Application* app = Application::instance();
    if (!app) return true;
    // Only the final choice counts: with "EN" stored, a click on "DE" and then on "EN" goes back
    // without a question.
    if (chosenLanguage_ != storedLanguage_) {
        app->showMessageBox(this, kConfirmTag, "MESSAGEBOX_LANG_CONFIRM", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    } else {
        app->changeLayout("back", "crossfade");
    }
    return true;
}

void LayoutLanguage::dialogClosed(Dialog* dialog, int value) {
    (void)value;
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    Application* app = Application::instance();
    if (!app) return;
    // The left button is the yes. The change runs before the page goes back, so the previous page
    // is shown after the new texts and fonts are loaded.
    if (box && box->result == JMessageBox::ResultLeft) runLanguageChange(this, chosenLanguage_, LanguageChangeFrom::Page);
    if (!app->getChangeWidgetController().history.empty()) app->changeLayout("back", "crossfade");
}
