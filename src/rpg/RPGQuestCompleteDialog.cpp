/*
 * Fills the completion box from one quest and then leads the player back to the quest board.
 * Preparation writes the title and rewards and connects the buttons. A button click and any other
 * way of closing take separate paths, and both offer the quest again before the board is shown.
 * The quest pointer is borrowed, not owned, so the quest must outlive the dialog.
 */
#include "rpg/RPGQuestCompleteDialog.h"

#include <string>

#include "app/Localization.h"
#include "gui/JButton.h"
#include "gui/Label.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGQuest.h"
#include "utils/SafeFormat.h"

namespace rpg {

namespace {

std::string completeDialogText(const std::string& key) {
    Localization* localization = Localization::instance();
    // Without a Localization instance the key itself is shown.
    return localization ? localization->getString(key) : key;
}

void completeDialogShow(Widget* root, const char* name, bool visible) {
    if (Widget* widget = root->findChild(name, true)) widget->setVisible(visible);
}

void completeDialogNumber(Widget* root, const char* name, int value) {
    if (Label* label = Widget::findLabel(root, name, true)) label->setText(false, std::to_string(value));
}

}  // namespace

void RPGQuestCompleteDialog::prepare() {
    const Watch self = watch();
    JMessageBox::prepare();
    if (!self) return;
    showTitle();
    attachButtons();
    showRewards();
}

void RPGQuestCompleteDialog::showTitle() {
    if (!quest_) return;
    Label* title = findLabel(this, "title", true);
    if (!title) return;
    // The quest's title is a key too: it is translated first and then put into the translated
    // pattern.
    title->setText(false, safeFormat(completeDialogText("RPG_QUEST_COMPLETE"),
                                     {completeDialogText(quest_->getTitle())}));
    title->prepare();
}

void RPGQuestCompleteDialog::attachButtons() {
    for (const char* name : {"close_button", "button"})
        if (auto* button = dynamic_cast<JButton*>(findChild(name, true))) button->setDelegate(this);
}

void RPGQuestCompleteDialog::showRewards() {
    if (!quest_) return;
    completeDialogNumber(this, "xp_value", quest_->experienceReward);
    switch (quest_->rewardType) {
        case RPGQuest::kHealthBottles:
        case RPGQuest::kPowerBottles: {
            const bool health = quest_->rewardType == RPGQuest::kHealthBottles;
            // Money is hidden first and comes back only for a remainder. Three health bottles with
            // remainder 0 show the red group with 3 and nothing else; with remainder 15 the money
            // group returns with 15.
            completeDialogShow(this, "money", false);
            completeDialogShow(this, "redbottle", health);
            completeDialogShow(this, "bluebottle", !health);
            completeDialogNumber(this, health ? "redbottle_value" : "bluebottle_value", quest_->rewardAmount);
            if (quest_->remainderGold <= 0) return;
            completeDialogShow(this, "money", true);
            completeDialogNumber(this, "money_value", quest_->remainderGold);
            return;
        }
        // Any reward type without bottles lands here, and its gold is in rewardAmount, not in
        // remainderGold.
        default:
            completeDialogShow(this, "redbottle", false);
            completeDialogShow(this, "bluebottle", false);
            completeDialogShow(this, "money", true);
            completeDialogNumber(this, "money_value", quest_->rewardAmount);
            return;
    }
}

void RPGQuestCompleteDialog::onButtonClicked(JButton* button) {
    if (!button || (button->getName() != "close_button" && button->getName() != "button")) {
        JMessageBox::onButtonClick(button);
        return;
    }
    const Watch self = watch();
    // This must come before dismiss: dialogClosed tests the completed flag to tell whether the
    // quest still has to be offered again, and would otherwise open the board as well.
    if (quest_) quest_->offerAgain();
    dismiss();
    // Dismissing can end the dialog, so nothing of it is used after this point unless the watch
    // still holds.
    if (!self) return;
    RPGGame::instance().showQuestBoard();
}

void RPGQuestCompleteDialog::dialogClosed(Dialog* dialog, int value) {
    // closed without its buttons (the back key): the quest is offered again all the same
    if (quest_ && quest_->completed) reopenBoard();
}

// quest_ must not be null here; dialogClosed tests it before calling.
void RPGQuestCompleteDialog::reopenBoard() {
    quest_->offerAgain();
    RPGGame::instance().showQuestBoard();
}

}  // namespace rpg
