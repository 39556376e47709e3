#pragma once
// A button of the mini game's head-up display that buys one bottle for gold:
//
//   <RPGBottleControl bottle="2" event="e_rpg_change_bottle_health" buy_event="">
//       <JButton name="btn" .../><Label name="price" .../><Label .../>   (the unnamed label: the count)
//   </RPGBottleControl>
//
// "bottle" is the stock's type (1 mana, 2 health; -1 by default: none, and the control does
// nothing), "event" the name that refreshes it (besides "e_rpg_change_money"), "buy_event" a
// name posted after every purchase (none when empty). The price is the "price" of the
// bottle's prototype info, compared with the gold as unsigned numbers; a full stock cannot be
// bought. Every click for which the game has the bottle posts "e_bottle_clicked"; a purchase
// then writes the save file at once (RPGGame::saveNow), with what the click did to the
// tutorial's steps. Main thread.
#include <string>

#include "core/EventListener.h"
#include "gui/JButton.h"
#include "gui/Widget.h"

class Label;

namespace rpg {

class RPGBottleControl : public Widget, public JButtonDelegate, public EventListener {
public:
    RPGBottleControl() = default;
    ~RPGBottleControl() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void unload() override;
    void buttonClicked(JButton* button) override;
    bool onEvent(Event* event) override;

    // The button's state and the two labels from the purse and the stock.
    void refresh();
    // The bottle's price in gold (0 without one).
    unsigned price() const;
    // Whether the game has the bottle, the gold covers its price and the stock is not full.
    bool isPurchasable() const;

    int getBottleType() const { return bottle_; }
    const std::string& getRefreshEvent() const { return event_; }
    const std::string& getBuyEvent() const { return buyEvent_; }

private:
    JButton* button_ = nullptr;
    Label* price_ = nullptr;
    Label* count_ = nullptr;
    int bottle_ = -1;
    std::string event_;
    std::string buyEvent_;
};

}  // namespace rpg
