#pragma once
// Presents of commodities, described in "present.xml" of the resource folder (read once per
// process): a present is given every "openedNumber" times its "event" is posted while a game
// of its "gameType" is current, or, with "gameID", once when that game's groups screen is
// prepared. Counts live in the settings ("reward_commodity_<rewards>" or
// "reward_commodity_<rewards>_for_game_<gameID>"). A present with "format", "icon", "title"
// and "name" also shows a notification.
//
// The presenter is an invisible widget (name "CommodityPresenter") that every groups screen
// holds (ensureIn); it listens to the presents' events while the screen is prepared. Main
// thread only.
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "gui/Widget.h"

struct Present {
    std::string infoID;
    int enabled = 1;
    std::string gameType;
    std::string format;
    std::string icon;
    std::string name;
    std::string title;
    int quantity = 0;
    std::string rewards;
    int openedNumber = 0;
    std::string event;
    std::string gameID;

    // The settings key of the present's count.
    std::string countKey() const;
};

class CommodityPresenter : public Widget, public EventListener {
public:
    // Presents read from one file at most.
    static constexpr std::size_t kMaxPresents = 1000;

    CommodityPresenter();
    ~CommodityPresenter() override;

    // Adds a presenter to the screen unless it holds one already (at any depth).
    static void ensureIn(Widget* screen);

    // The list, read on the first call.
    static const std::vector<Present>& presents();
    // Reads a list from the text of a presents file; tests replace the process-wide list.
    static std::vector<Present> parsePresents(const std::string& text);
    static void setPresents(const std::vector<Present>& list);

    // Subscribes to the enabled presents' events and tests the one-time presents.
    void prepare() override;
    void unload() override;
    bool onEvent(Event* event) override;

    // Gives the present when it is due (see the class comment).
    static void checkPresent(const Present& present);
};
