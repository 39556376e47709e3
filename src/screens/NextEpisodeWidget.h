#pragma once
// The next-episode control of the play pages (factory name "NextEpisodeWidget"): it shows the
// hints part of its content while the current game is not completed and the next-episode
// part once it is (the parts are named by the properties "base", default "hints", and "next",
// default "next_episode", and looked up anywhere below the widget).
//
// Between prepare and unload it is the command handler "next_episode" (command "next") and
// hears "e_next_episode". Both lead on: to the next game of the current game's package chain
// ("play_episode" with "crossfade"), to the page "GameOver" after the last game of the main
// chain, otherwise "back" to the current page (handler "cur_layout"). The event then refreshes
// the parts, announces the episode (GameFlow::switchToEpisode) and posts
// "e_next_episode_after"; it is never consumed, so the play page hears it too.
#include <string>
#include <vector>

#include "core/CommandHandler.h"
#include "core/EventListener.h"
#include "gui/Widget.h"

class NextEpisodeWidget : public Widget, public CommandHandler, public EventListener {
public:
    static const char* const kHandlerName;  // "next_episode"
    static const char* const kEventName;    // "e_next_episode"

    ~NextEpisodeWidget() override;

    void prepare() override;
    void unload() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    bool onEvent(Event* event) override;

    void refresh();
    void goToNextEpisode();
};
