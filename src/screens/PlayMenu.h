#pragma once
// The portrait play menu (page class "PlayMenu"): the entries (the direct children of the
// widget "content_widget", the entry of item X named "widget_" + X, its button named X) fly
// in when the page is prepared and fly out when a button other than "main_game" is clicked;
// the entry chosen last time (the one text of the message list "PLAY_MENU", a one-row CSV
// whose first cell is X) comes back from where it left, the top-left corner.
//
// Fly-in, H the logical screen height, home the entry's XML position:
//   without a chosen entry: from (home x, -300), after (1 - |home y + 100| / H) * 0.7 s;
//   the chosen entry: from (0, 0) after 0.1 s;
//   the others: from above (home x, -300) when they stand higher than the chosen one, else
//   from below (home x, H + 100), after |chosen y - home y| * 0.7 / H + 0.1 s.
// Every move takes 0.1 s. Fly-out: the clicked entry goes to (0, 0), the entries above it to
// (home x, -100), the others to (home x, H + 100), at once, in 0.1 s.
//
// Commands (handler "cur_layout"):
//   "main_game" (layout, transition): the page named when the main game is unlocked, else
//       the main game starts ("play_episode" main game, transition, "1");
//   "play_episode" (game, ...): the game starts; without a game nothing happens.
#include <string>
#include <vector>

#include "gui/EffectorGroup.h"
#include "gui/JButton.h"
#include "gui/Layout.h"

class PlayMenu : public Layout, public JButtonDelegate {
public:
    static const char* const kChosenList;  // "PLAY_MENU"

    PlayMenu();
    ~PlayMenu() override;

    void prepare() override;
    void unload() override;
    void update(double& elapsed) override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    // Fly-out for every button but "main_game".
    void buttonClicked(JButton* button) override;

    EffectorGroup& getEffectors() { return effectors_; }

private:
    Widget* findContent();

    EffectorGroup effectors_;
};
