/*
 * Shows the active user's name in a label and keeps it current. prepare() registers this widget
 * for the profile store's change event and fills the label once; each such event then runs
 * refresh() again, which reads the name afresh.
 */
#include "app/UserName.h"

#include "app/Application.h"
#include "app/Localization.h"
#include "app/ProfileStore.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/Label.h"
#include "tinyxml.h"
#include "utils/SafeFormat.h"

UserName::UserName() = default;

// prepare() gave the dispatcher a pointer to this object, so listening has to end before the
// object does.
UserName::~UserName() { stopListening(); }

void UserName::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    // Without the attribute the default label name stays.
    if (const char* name = element->Attribute("widget")) labelName_ = name;
}

void UserName::prepare() {
    Widget::prepare();
    EventDispatcher::instance().addListener(ProfileStore::kChangeEvent, this);
    refresh();
}

bool UserName::onEvent(Event* event) {
    if (event && event->name() == ProfileStore::kChangeEvent) refresh();
    return false;
}

void UserName::refresh() {
    Label* label = Widget::findLabel(this, labelName_, true);
    if (!label) return;
    Application* app = Application::instance();
    ProfileStore* store = app ? app->getProfileStore() : nullptr;
    const std::string name = store ? store->activeName() : std::string();
    if (name.empty() || name == ProfileStore::kDefaultUser) {
        label->setText(true, "USER_DEF_NAME");
        return;
    }
    const Localization* texts = Localization::instance();
    const std::string format = texts ? texts->getString("HELLO_USERNAME") : std::string("HELLO_USERNAME");
    // The user name itself serves as a translation key before it goes into the greeting.
    const std::string shown = texts ? texts->getString(name) : name;
    // the translation is data: filled through the checked formatter, never printf
    label->setText(false, safeFormat(format, {FormatArg(shown)}));
}
