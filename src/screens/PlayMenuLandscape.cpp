/*
 * Shows one sub-layout at a time beside a column of item buttons. On activation with nothing
 * shown, the page posts its loaded event, and its own onEvent answers by asking the controller for
 * the remembered or first sub-layout. The controller works through the page's delegate methods,
 * which find, create and release layouts in the application's page list and move the button
 * highlight. The command "on_right" takes the same path, or clears the area when the name is no
 * known page. Unloading reverses this and keeps the name for next time.
 */
#include "screens/PlayMenuLandscape.h"

#include "app/Application.h"
#include "app/MessageLists.h"
#include "core/CommandHandler.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/JButton.h"
#include "gui/LayoutManager.h"

const char* const PlayMenuLandscape::kLoadedEvent = "event_play_menu_left_page_loaded";
const char* const PlayMenuLandscape::kRightList = "PLAY_MENU_RIGHT";
const char* const PlayMenuLandscape::kSublayoutHandler = "cur_sublayout";
const char* const PlayMenuLandscape::kFirstSublayout = "MainGameMenu";

namespace {

LayoutManager* sublayouts() {
    Application* app = Application::instance();
    return app ? app->getLayoutManager() : nullptr;
}

// rfind with start position 0 can match at the beginning alone, so the rest of the text is not
// searched.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

PlayMenuLandscape::PlayMenuLandscape() {
    controller_.setDelegate(this);
    controller_.setHistoryEnabled(false);
}

PlayMenuLandscape::~PlayMenuLandscape() {
    // a sub-layout still on "right" is not owned by the page: it is detached, not deleted, and
    // leaves the handler registry itself when the page list deletes it
    stopListening();
}

void PlayMenuLandscape::prepare() {
    // Taken before the base call, which may run code that deletes this page; once self tests false
    // no member may be touched.
    const Watch self = watch();
    Layout::prepare();
    if (!self) return;
    // Preparation can run again, and without this the same buttons would be listed twice.
    itemButtons_.clear();
    for (Widget* holder : children()) {
        if (!startsWith(holder->getName(), "button_")) continue;
        holder->setVisible(false);
        for (Widget* child : holder->children()) {
            JButton* button = dynamic_cast<JButton*>(child);
            if (button && startsWith(button->getName(), "item_")) itemButtons_.push_back(button);
        }
    }
    EventDispatcher::instance().addListener(kLoadedEvent, this);
}

void PlayMenuLandscape::activate() {
    const Watch self = watch();
    Layout::activate();
    if (!self) return;
    // An empty name means the controller shows nothing, as on the first activation or after
    // unload.
    if (controller_.getCurrentName().empty()) {
        EventDispatcher::instance().post(kLoadedEvent, nullptr);
        if (!self) return;
    }
    Application* app = Application::instance();
    // Taken from the list after the default sub-layout was requested, so a name waiting there has
    // the last word.
    const std::string right = app ? app->getMessageLists().pop(kRightList) : std::string();
    if (!right.empty()) handleCommand("on_right", {right});
}

void PlayMenuLandscape::unload() {
    EventDispatcher::instance().removeListener(this);
    // Must come before clearSublayout, which ends by setting currentName_ to the empty name it is
    // given.
    rememberedName_ = currentName_;
    clearSublayout(std::string());
    double none = 0;
    controller_.update(none);
    Widget::unload();
}

void PlayMenuLandscape::clearSublayout(const std::string& name) {
    // the controller cannot switch to a name it cannot acquire: the shown sub-layout is
    // taken down and released here, and the controller starts again without one
    const std::string shown = controller_.getCurrentName();
    // Takes the old sub-layout through deactivate and unload before it is released. The name is
    // held as a copy because the controller is reset further down.
    if (!shown.empty()) {
        if (Widget* widget = findWidget(&controller_, shown)) {
            const Watch self = watch();
            widget->deactivate();
            widget->unload();
            if (!self) return;
        }
        releaseWidget(&controller_, shown);
    }
    controller_.reset();
    // Set again after the reset, so that the controller keeps no history whatever the reset did to
    // that setting.
    controller_.setHistoryEnabled(false);
    // Calls the delegate method by hand, as no controller change takes place. For an unknown name
    // "X" the handler is unregistered, yet currentName_ becomes "X" and a button "item_X" is
    // selected. With an empty name no sub-layout is current.
    widgetWillChange(&controller_, name);
}

void PlayMenuLandscape::update(double& elapsed) {
    const Watch self = watch();
    Layout::update(elapsed);
    if (!self) return;
    double none = 0;
    controller_.update(none);
}

bool PlayMenuLandscape::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name == "on_right") {
        // Without a sub-layout name the command is refused here and does not go on to the base
        // class.
        if (params.empty()) return false;
        if (params[0] == controller_.getCurrentName()) return true;
        LayoutManager* manager = sublayouts();
        if (manager && manager->hasLayout(params[0]))
            controller_.changeWidget(params[0], std::string());
        else
            clearSublayout(params[0]);  // no such page: the right area stays empty
        return true;
    }
    return Layout::handleCommand(name, params);
}

bool PlayMenuLandscape::onEvent(Event* event) {
    if (!event || event->name() != kLoadedEvent) return false;
    // Nothing is remembered on the first run, nor when unload found no current sub-layout; both
    // cases start with the first one.
    if (rememberedName_.empty()) rememberedName_ = kFirstSublayout;
    controller_.changeWidget(rememberedName_, std::string());
    return false;
}

// --- the sub-layout controller's delegate ------------------------------------------------------

Widget* PlayMenuLandscape::findWidget(ChangeWidgetController*, const std::string& name) {
    LayoutManager* manager = sublayouts();
    return manager ? manager->findLayout(name) : nullptr;
}

Widget* PlayMenuLandscape::createWidget(ChangeWidgetController*, const std::string& name) {
    LayoutManager* manager = sublayouts();
    Layout* layout = manager ? manager->getLayout(name) : nullptr;
    if (!layout) return nullptr;
    if (Widget* right = findChild("right", true)) {
        // A layout that already has a parent is left where it is; a free one joins "right" at its
        // own z.
        if (!layout->getParent()) right->addChild(layout, layout->getZ(), true);
    }
    return layout;
}

int PlayMenuLandscape::releaseWidget(ChangeWidgetController*, const std::string& name) {
    LayoutManager* manager = sublayouts();
    if (!manager) return 0;
    // Detached before the release, since the page list may delete the layout and "right" must not
    // keep a child that is gone.
    if (Layout* layout = manager->findLayout(name)) {
        if (layout->getParent()) layout->detachFromParent();
    }
    manager->releaseLayout(name);
    return 0;
}

// Moves the command handler and the highlight to the new sub-layout. The layout is looked up, not
// created: if the page list does not hold it at this moment, the handler is unregistered and
// "btn_selected" is not consulted.
void PlayMenuLandscape::widgetWillChange(ChangeWidgetController*, const std::string& name) {
    if (name == currentName_) return;
    Layout* layout = nullptr;
    if (LayoutManager* manager = sublayouts()) layout = name.empty() ? nullptr : manager->findLayout(name);
    if (layout)
        CommandHandler::registerHandler(kSublayoutHandler, layout);
    else
        CommandHandler::unregister(kSublayoutHandler, nullptr);
    currentName_ = name;
    std::string selected = "item_" + name;
    if (layout && layout->has("btn_selected")) selected = layout->getOr("btn_selected", selected);
    // For "QuestsMenu" without the property, "item_QuestsMenu" gets "selected" and the other
    // buttons get the empty default state, which also clears the previous highlight.
    for (JButton* button : itemButtons_) button->setState(button->getName() == selected ? "selected" : std::string());
}
