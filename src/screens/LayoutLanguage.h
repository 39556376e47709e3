#pragma once
// The language page (class "LayoutLanguage"): the buttons of its direct child "field" are
// named with language codes and hold "ON" and "OFF" children that mark the one chosen. The
// command "language_change" (normally the Click command of a confirm button) asks
// "MESSAGEBOX_LANG_CONFIRM" when the choice differs from the language in use and, after a
// yes, switches the program to the new language; every answer, and a confirm without a
// change, goes back. The language in use is the stored setting's, or, when the setting names
// no button (the first start's "AUTO"), the language the texts are shown in: one button is
// always marked.
//
// The change itself (runLanguageChange) is shared with the landscape options page:
// "event_change_language" with old + "->" + new, "options_language" = new, then the texts,
// quotes and messages and fonts of the new language; the page variant then deletes the
// cached pages not in use, the options variant deletes every cached page but the options
// page before loading the texts and at the end prepares the options page again (in the new
// language), which stays shown.
#include <functional>
#include <string>

#include "gui/DialogDelegate.h"
#include "gui/JButton.h"
#include "gui/Layout.h"

enum class LanguageChangeFrom { Page, Options };

// Switches the program to `code`; `sender` is the page that asks (kept when from Options).
void runLanguageChange(Layout* sender, const std::string& code, LanguageChangeFrom from);

// The code, among those a page offers, of the language in use for the language setting: the
// setting's own in upper case when offered; for a setting none is offered for ("AUTO" follows
// the system, a code without texts falls back to the default), the language the texts are
// shown in; the setting itself when neither is offered.
std::string languageInUse(const std::string& setting, const std::function<bool(const std::string&)>& offered);

class LayoutLanguage : public Layout, public JButtonDelegate, public DialogDelegate {
public:
    static constexpr int kConfirmTag = 0;

    LayoutLanguage();
    ~LayoutLanguage() override;

    void prepare() override;
    void buttonClicked(JButton* button) override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    void dialogClosed(Dialog* dialog, int value) override;

    // Marks the code's button ("ON" shown) and makes it the chosen language.
    void markLanguage(const std::string& code);
    // languageInUse over the codes of the page's buttons.
    std::string languageInUse(const std::string& setting);
    const std::string& getChosenLanguage() const { return chosenLanguage_; }
    const std::string& getStoredLanguage() const { return storedLanguage_; }

private:
    std::string chosenLanguage_;
    std::string storedLanguage_;
};
