#pragma once
// The entry of one episode in the episode menus (tags "EpisodeButton" and "EpisodeControl"):
// a container named after its game that shows or hides its parts to match the game's state,
// on preparation and whenever a game is unlocked ("e_game_unlocked").
//
//   part                lookup            shown when
//   "play" (button)     anywhere below    unlocked; state "ready" when completed and it has
//                                         such a state picture, else the default state
//   "statsElements"     child of "play"   always: "TITLE_EPISODE_ELEMENTS" with the opened
//                                         and the shown element counts
//   "ready"             anywhere below    completed
//   "locked"            direct child      not unlocked
//   "icon_locked"       direct child      not unlocked
//   "icon"              direct child      unlocked (only when "icon_locked" exists)
//   "unloced_progress"  anywhere below    unlocked and, with "hide_progress" 1 (default), not
//                                         completed
//   "unloced_reset"     anywhere below    unlocked
//   "anim_click_me"     anywhere below    played when this is the first unlocked, unfinished
//                                         episode of the main chain
//   "icon_buy"          anywhere below    unless the game is hidden from the kids mode
//
// An adult game counts as locked while the kids mode ("options_kids_safe") is on. A name that
// is no game's shows the locked state and leaves "statsElements" as it is.
#include <string>

#include "core/EventListener.h"
#include "gui/Widget.h"

class Game;

class EpisodeButton : public Widget, public EventListener {
public:
    EpisodeButton();
    ~EpisodeButton() override;

    // Widget's loading, then "hide_progress" (default 1).
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void deactivate() override;
    // "e_game_unlocked" refreshes; never consumed.
    bool onEvent(Event* event) override;
    // A tap on a locked entry that no part of it takes (released inside the entry) clicks its
    // "unlock" button, whose box says the game is closed and how it opens.
    bool touchDown(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void touchCancelled(const ofPoint& point) override;

    void refresh();
    // Whether "anim_click_me" plays: the game is unlocked, unfinished, of type "main" and the
    // first such game of the main chain.
    bool shouldShowClickMe() const;
    bool hidesProgress() const { return hideProgress_; }

private:
    bool hideProgress_ = true;
    bool lockedTap_ = false;
};
