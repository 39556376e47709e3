/*
 * Shows the hero's current quest during play, asking the hero and the quest afresh each time
 * instead of keeping a copy of their state. Preparation finds the children, sets the picture,
 * visibility and bar, and subscribes last; events then go through the same update methods. The
 * button and goal label are looked up once per preparation and tested before use, since a layout
 * may lack them.
 */
#include "rpg/RPGQuestControl.h"

#include "app/Localization.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/JImage.h"
#include "gui/JImageFile.h"
#include "gui/Label.h"
#include "gui/ProgressBarWidget.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGGoal.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGQuest.h"
#include "rpg/RPGQuestManager.h"

namespace rpg {

namespace {
const char* const kQuestControlEvents[] = {"e_rpg_quest_accepted", "e_rpg_quest_complete", "e_rpg_quest_progress",
                                           "e_hero_change_quest", "e_rpg_boss_fight_starts"};
}

RPGQuestControl::~RPGQuestControl() { stopListening(); }

void RPGQuestControl::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    button_ = dynamic_cast<JButton*>(findChild("btn", true));
    if (JButton* button = button_) button->setDelegate(this);
    goal_ = dynamic_cast<Label*>(findChild("goal", true));
    if (Label* goal = goal_) goal->setVisible(false);
    updateQuestImage();
    if (!self) return;
    updateVisibility();
    updateProgressBar();
    for (const char* name : kQuestControlEvents) EventDispatcher::instance().addListener(name, this);
}

void RPGQuestControl::deactivate() {
    // The call names no event, so it covers the whole list subscribed in prepare.
    EventDispatcher::instance().removeListener(this);
    Widget::deactivate();
}

void RPGQuestControl::updateQuestImage() {
    auto* image = dynamic_cast<JImage*>(findChild("quest_image", false));
    if (!image) return;
    // For quest "hunt" the property read is "quest_image_hunt"; if it is not set, an empty file
    // name is passed on.
    showImageFile(image, getOr("quest_image_" + RPGGame::instance().getHeroLogic().quest(), std::string()));
    image->prepare();
}

void RPGQuestControl::updateVisibility() {
    RPGGame& game = RPGGame::instance();
    const RPGPlayerLogic& hero = game.getHeroLogic();
    // live is compared with 1 exactly, so any other value, not just 0, hides the control.
    setVisible(!hero.quest().empty() && game.live == 1 && hero.getState() != RPGEntityLogic::kBossFighting);
}

std::pair<double, double> RPGQuestControl::currentGoalProgress() const {
    RPGQuest* quest = currentQuest();
    if (!quest) return {-1.0, -1.0};
    const std::vector<RPGGoal*> goals = quest->currentStageGoals();
    if (goals.empty()) return {-1.0, -1.0};
    return {goals.front()->progress(), goals.front()->target()};
}

void RPGQuestControl::updateProgressBar() {
    auto* bar = dynamic_cast<ProgressBarWidget*>(findChild("quest", true));
    if (!bar) return;
    const std::pair<double, double> progress = currentGoalProgress();
    // A negative target is currentGoalProgress's mark for no quest or no goal, and the bar then
    // keeps its values. Progress 3 of 10 gives a maximum of 10 and a value of 3.
    if (progress.second < 0.0) return;
    bar->setMax(progress.second);
    bar->setValue(progress.first);
}

bool RPGQuestControl::onEvent(Event* event) {
    const Watch self = watch();
    updateQuestImage();
    // Preparing the picture can end this control, so the watch is tested before the other updates.
    if (!self) return false;
    updateVisibility();
    updateGoalText();
    return false;
}

void RPGQuestControl::onButtonClicked(JButton* button) {
    // The toggle comes before the text update because updateGoalText writes only to a visible
    // label. If the stage has no goals, that call hides the label again.
    if (Label* goal = goal_) goal->setVisible(!goal->isVisible());
    updateGoalText();
}

void RPGQuestControl::updateGoalText() {
    Label* goal = goal_;
    RPGQuest* quest = currentQuest();
    if (!goal || !quest) return;
    if (quest->currentStageGoals().empty()) {
        goal->setVisible(false);
        return;
    }
    // A hidden label may hold old text; the click that shows it brings it up to date.
    if (!goal->isVisible()) return;
    Localization* localization = Localization::instance();
    const std::string text = quest->text();
    goal->setText(false, localization ? localization->getString(text) : text);
}

}  // namespace rpg
