#pragma once
// The landscape play page ("LayoutGroupsLandscape"): it holds the play widget (child "game")
// and a toolbar (child "toolbar" with the buttons "pause", "back", "next_episode", "hint",
// "log" with its image "badge", and the hint item "hint1"). Between prepare and unload it is
// the command handler "layout_groups" and hears "event_artifact_use_hint",
// "event_artifact_need_buy_hint", "event_update_buttons" and "e_next_episode" (consuming them).
// "e_next_episode" builds the page again for the game now current: it leaves (deactivate when
// active, unload) and comes back (prepare, activate when it was active), so the page is in the
// state a normal entry leaves it in (its pop-ups allowed again on a page on screen).
//
// Commands: "grp_layout_changed" (refresh the toolbar), "close_groups", "close_group" (side
// "right"/"1" or left), "left_pane" / "right_pane" (panel, optional transition), "initialize"
// (demonstrate a possible reaction without spending a hint), "show_hints" (the hint dialog),
// "show_way" (show the hint reaction's sources without reacting; the puzzle's hint),
// "next_episode", "layout" (handed to the application), "location". handleCommand answers
// false in every case.
//
// Hints: kind 1 points at a new result element ("HINT_ELEMENT") on the right hint panel, kind 2
// opens the two source groups, kind 3 demonstrates the whole reaction; each then spends one
// hint of its kind. The log badge shows the number of new log entries (1, 2, 3 or more).
//
// Main thread only. A missing child is skipped.
#include <map>
#include <string>
#include <vector>

#include <memory>

#include "core/EventListener.h"
#include "game/HintDialog.h"
#include "game/LogicReactionInfo.h"
#include "gui/Layout.h"
#include "playfield/HintDialogHolder.h"
#include "playfield/PlayfieldReaction.h"

class BaseGroupLandscapeGameWidget;
class JImage;

class LayoutGroupsLandscape : public Layout, public EventListener, public HintDialogDelegate {
public:
    using CommandEntry = bool (LayoutGroupsLandscape::*)(const std::vector<std::string>&);

    LayoutGroupsLandscape();
    ~LayoutGroupsLandscape() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void activate() override;
    void deactivate() override;
    void unload() override;
    void releaseTextures() override;
    void onBack() override;
    void update(double& elapsed) override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    bool onEvent(Event* event) override;
    // An open hint dialog closes at every release (after its buttons had the touch).
    void touchUp(const ofPoint& point) override;

    // The hint dialog ("show_hints"): opened over the page, closed by a second "show_hints",
    // by any release or by "event_kill_hint_dialog". A chosen kind with hints left is used
    // (useHint); with none left the shop opens.
    void toggleHintDialog();
    void closeHintDialog();
    bool isHintDialogShown() const { return hintDialog_.isShown(); }
    HintDialog* getHintDialog() const { return hintDialog_.get(); }
    void onHintChosen(int kind) override;
    // The puzzle's hint ("show_way"): the groups of the hint reaction's two sources open, one
    // on each side, with the first source selected; no reaction is made, nothing is spent.
    void showHintReaction();

    virtual LogicReactionInfo& getHintReaction(LogicReactionInfo& reaction, int kind);
    virtual void markHintElement(const std::string& element, const LogicReactionInfo& reaction);
    virtual void useHint(int kind);

    void refreshToolbar();
    void setBadgeImage(const std::string& name);
    void releaseBadgeImage();
    // The badge picture for a count of new log entries ("" for 0).
    static std::string badgeImageFor(int32_t count);

    BaseGroupLandscapeGameWidget* getGameWidget() const { return gameWidget_; }
    const std::string& getBadgeImage() const { return badge_.name(); }
    // From activate to deactivate (or unload).
    bool isActive() const { return active_; }

private:
    bool cmdLayoutChanged(const std::vector<std::string>& params);
    bool cmdCloseGroups(const std::vector<std::string>& params);
    bool cmdCloseGroup(const std::vector<std::string>& params);
    bool cmdLeftPane(const std::vector<std::string>& params);
    bool cmdRightPane(const std::vector<std::string>& params);
    bool cmdInitialize(const std::vector<std::string>& params);
    bool cmdShowHints(const std::vector<std::string>& params);
    bool cmdShowWay(const std::vector<std::string>& params);
    bool cmdNextEpisode(const std::vector<std::string>& params);
    bool cmdLayout(const std::vector<std::string>& params);
    bool cmdLocation(const std::vector<std::string>& params);
    JImage* findBadge();

    std::map<std::string, CommandEntry> commands_;
    BaseGroupLandscapeGameWidget* gameWidget_ = nullptr;
    LogBadge badge_;
    HintDialogHolder hintDialog_;  // a child of the page while shown, never owned by it
    bool active_ = false;
};
