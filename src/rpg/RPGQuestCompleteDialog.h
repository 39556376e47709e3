#pragma once
// The dialog shown when a quest completes: a message box of "rpg/quest/quest_complete.xml"
// that is its own dialog delegate. The quest manager makes, owns and presents it.
//
// Children (each used only when present): "title" (Label: "RPG_QUEST_COMPLETE" filled with
// the quest's title), "xp_value" (the experience paid), the groups "money", "redbottle",
// "bluebottle" with their labels "money_value", "redbottle_value", "bluebottle_value" (gold
// or the bottles of the reward type, gold beside bottles only with a remainder), and the
// buttons "close_button" and "button". Either button, and closing the box any other way,
// offers the quest again and opens the quest board anew.
// Main thread only.
#include "gui/DialogDelegate.h"
#include "gui/JMessageBox.h"

namespace rpg {

class RPGQuest;

class RPGQuestCompleteDialog : public JMessageBox, public DialogDelegate {
public:
    static constexpr const char* kLayout = "rpg/quest/quest_complete.xml";

    explicit RPGQuestCompleteDialog(RPGQuest* quest) : JMessageBox(kLayout), quest_(quest) {}

    void prepare() override;
    void showTitle();
    void attachButtons();
    void showRewards();
    void onButtonClick(JButton* button) override { onButtonClicked(button); }
    void onButtonClicked(JButton* button);
    void dialogClosed(Dialog* dialog, int value) override;

    RPGQuest* getQuest() const { return quest_; }

private:
    // Offers the quest again and presents the quest board.
    void reopenBoard();

    RPGQuest* quest_;
};

}  // namespace rpg
