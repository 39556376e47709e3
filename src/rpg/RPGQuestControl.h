#pragma once
// The quest on the mini game's head-up display (class-factory name "RPGQuestControl"):
//
//   <RPGQuestControl name="quest_control">
//       <Properties><Property key="quest_image_hunt">rpg/quest/hunt.png</Property></Properties>
//       <Image name="quest_image" .../>                   direct child: the quest's picture
//       <ProgressBarWidget name="quest" .../>             the current goal, set at preparation
//       <Button name="btn" .../>                          shows and hides the goal text
//       <Text name="goal" .../>                           hidden at every preparation
//   </RPGQuestControl>
//
// Visible while the hero has a quest, the mini game is live and the hero is not fighting a
// boss. Hears "e_rpg_quest_accepted", "e_rpg_quest_complete", "e_rpg_quest_progress",
// "e_hero_change_quest" and "e_rpg_boss_fight_starts" from preparation until it is
// deactivated; each updates the picture, the visibility and the goal text (the bar keeps
// the values of the preparation). Main thread only.
#include <utility>

#include "core/EventListener.h"
#include "core/Lifetime.h"
#include "gui/JButton.h"
#include "gui/Widget.h"

class Label;

namespace rpg {

class RPGQuestControl : public Widget, public EventListener, public JButtonDelegate {
public:
    ~RPGQuestControl() override;

    void prepare() override;
    void deactivate() override;
    bool onEvent(Event* event) override;
    void buttonClicked(JButton* button) override { onButtonClicked(button); }
    void onButtonClicked(JButton* button);

    void updateQuestImage();
    void updateVisibility();
    void updateProgressBar();
    // (progress, target) of the first goal of the current quest's stage; (-1, -1) for none.
    std::pair<double, double> currentGoalProgress() const;
    void updateGoalText();

    Label* getGoalLabel() const { return goal_; }

private:
    Ref<JButton> button_;
    Ref<Label> goal_;
};

}  // namespace rpg
