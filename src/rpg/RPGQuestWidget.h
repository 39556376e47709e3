#pragma once
// One entry of the quest board (class-factory name "RPGQuestWidget"), laid out by
// "rpg/quest/quest.xml" and named by its quest's id. Children (all optional, found by name):
//   "button" (JButton with a state "skip", and a further "button" inside it): accepts the
//   quest; while the quest runs it shows "skip" and finishes the quest at once for gold;
//   "button_text" (Label): the skip text, "RPG_QUEST_SKIP" and the price, in the layout's
//   frame (beside the skip's gold coin); the accept's text is centred across the button;
//   "frame", "quest_image" (JImage, direct children): the frame of a running
//   ("frame_active") or offered ("frame_normal") quest and the quest's picture
//   ("quest_image_" + quest id), image files named by the layout's properties;
//   "title", "description" (Label); "xp_amount", "bottle_amount", "money_amount" (Label);
//   "bottle_reward", "money_reward" (groups); "img_red", "img_blue" (the bottle kind).
// While another quest runs the accept button is hidden. A skip asks first, naming the price
// ("RPG_QUEST_ARE_YOU_SURE" with the price as its one "%s", tag 1); short of gold it says so,
// offering the bank when the device sells gold (tag 2, "RPGBank"). A click on the skip within
// kDoubleClickMs of frames after the accept is the second half of a double click on "Accept"
// and does nothing.
//
// The entry hears "e_rpg_quest_complete" and consumes the event of its own quest. An entry
// made by the class factory without a quest touches no quest. Main thread only.
#include <string>

#include "core/EventListener.h"
#include "gui/DialogDelegate.h"
#include "gui/JButton.h"
#include "gui/Widget.h"

class Label;

namespace rpg {

class RPGQuest;

class RPGQuestWidget : public Widget, public JButtonDelegate, public EventListener, public DialogDelegate {
public:
    static constexpr const char* kLayout = "rpg/quest/quest.xml";
    static constexpr double kDoubleClickMs = 500.0;
    enum Tag { kTagNotice = 0, kTagSkip = 1, kTagBank = 2 };

    RPGQuestWidget() = default;
    ~RPGQuestWidget() override;

    // Takes the quest (named by its id, laid out by the entry's layout) and hears its
    // completion.
    void bindQuest(RPGQuest* quest);
    // Draws the quest's rewards (when offered and not drawn), loads the layout, refreshes.
    void prepare() override;
    void refresh();
    void update(double& elapsed) override;
    void updateImages();
    void showTexts();
    void showRewards();
    void buttonClicked(JButton* button) override { onButtonClicked(button); }
    void onButtonClicked(JButton* button);
    // Whether the purse holds the price.
    bool canAfford(uint32_t price) const;
    // Takes the price and completes the quest when the purse still holds it.
    void payAndComplete(uint32_t price);
    void dialogClosed(Dialog* dialog, int value) override { onDialogClosed(dialog, value); }
    void onDialogClosed(Dialog* dialog, int tag);
    bool onEvent(Event* event) override;

    RPGQuest* getQuest() const { return quest_; }

private:
    // The button's text in the frame of the button's state: the layout's for the skip, the
    // button's whole width otherwise.
    void placeButtonText(JButton* button, Label* text);
    // Shows the image file a property names in the direct child (none: no picture).
    void showImage(const char* child, const std::string& property);

    RPGQuest* quest_ = nullptr;
    // the accept button's text as the layout gave it
    std::string acceptText_;
    double sinceAcceptMs_ = kDoubleClickMs;  // frames since this entry accepted its quest
};

}  // namespace rpg
