#pragma once
// The landscape play menu (page class "PlayMenuLandscape"): a column of item buttons on the
// left and, in the child "right", one sub-layout at a time (the main-game menu "MainGameMenu"
// first, the quests or the puzzles menu), switched by a page controller of its own that keeps
// no history. The item button of the shown sub-layout ("item_" + its name, or the name its
// property "btn_selected" gives) has the state "selected", the others the default state.
//
// Layout data: direct children named "button_..." hold the "item_..." buttons (the holders
// themselves are hidden on preparation); the sub-layouts are pages of the page list.
//
// Commands (handler "cur_layout"): "on_right" (sub-layout name) shows that sub-layout unless
// it is shown already. While a sub-layout is shown, commands sent to the handler
// "cur_sublayout" reach it. The message list "PLAY_MENU_RIGHT" names a sub-layout to show when
// the page is activated. On unload the sub-layout is released and its name remembered: the
// next activation shows it again.
//
// The shown sub-layout is advanced once per frame as a child of "right"; the controller's own
// frame runs with no time (its changes are instant), so nothing is advanced twice.
#include <string>
#include <vector>

#include "app/ChangeWidgetController.h"
#include "core/EventListener.h"
#include "gui/Layout.h"

class JButton;

class PlayMenuLandscape : public Layout, public EventListener, public ChangeWidgetControllerDelegate {
public:
    static const char* const kLoadedEvent;      // "event_play_menu_left_page_loaded"
    static const char* const kRightList;        // "PLAY_MENU_RIGHT"
    static const char* const kSublayoutHandler; // "cur_sublayout"
    static const char* const kFirstSublayout;   // "MainGameMenu"

    PlayMenuLandscape();
    ~PlayMenuLandscape() override;

    void prepare() override;
    void activate() override;
    void unload() override;
    void update(double& elapsed) override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    bool onEvent(Event* event) override;

    // ChangeWidgetControllerDelegate
    void widgetWillChange(ChangeWidgetController* controller, const std::string& name) override;
    void widgetDidChange(ChangeWidgetController* controller, const std::string& name) override {}
    Widget* findWidget(ChangeWidgetController* controller, const std::string& name) override;
    Widget* createWidget(ChangeWidgetController* controller, const std::string& name) override;
    int releaseWidget(ChangeWidgetController* controller, const std::string& name) override;

    const std::string& getCurrentName() const { return currentName_; }
    const std::string& getRememberedName() const { return rememberedName_; }
    const std::vector<JButton*>& getItemButtons() const { return itemButtons_; }
    ChangeWidgetController& getController() { return controller_; }

private:
    // Takes the shown sub-layout down at once and shows none; `name` becomes the current name.
    void clearSublayout(const std::string& name);

    std::string currentName_;
    std::string rememberedName_;
    ChangeWidgetController controller_;
    std::vector<JButton*> itemButtons_;  // not owned; rebuilt on every preparation
};
