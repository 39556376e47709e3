#pragma once
// The achievements page ("LayoutAchievements"). Its layout holds one widget per achievement,
// named "a" + the achievement's id, with the labels "atext_name" and "atext" and the picture
// "icon"; the page fills them from the achievements manager (the earned picture, or
// kLockPicture while the achievement is not done), shows "done of total" in "achi_percent"
// (the done count in the label's own colour, through the translated format
// "ACHIEVEMENTS_PROGRESS") and shows "reset" only once something is done.
//
// A click on an achievement opens the box "/message_box/message_box_achievement.xml" (made
// once): a done achievement on a device that can share offers YES/NO with its "sharing"
// selector, everything else one "DISMISS" button. The box's "icon" shows the achievement's
// picture ("2x/" inserted before the file name when the box has the property "use_2x").
// YES shares the achievement on every network checked in the selector.
//
// Commands: "reset" (with a parameter: asks "RESET_ACHIEVEMENTS", YES resets everything),
// "goto_game_center" (posts "event_gamecenter_open"). The event "game_center_appeared" shows
// "game_center" only when the device has a game centre.
//
// Picture names of the achievements come from data: one that would leave the resource root
// is refused and shown as no picture. Main thread only.
#include <map>
#include <string>
#include <utility>

#include "core/EventListener.h"
#include "core/Lifetime.h"
#include "gui/DialogDelegate.h"
#include "gui/JButton.h"
#include "gui/Layout.h"

class Achievement;
class JMessageBox;
class Label;
class ScalingImage;
struct SocialAction;

class AchievementsLayout : public Layout, public DialogDelegate, public EventListener, public JButtonDelegate {
public:
    static const char* const kLockPicture;  // "/achievements/lock_achievement.png"
    static const char* const kBoxLayout;    // "/message_box/message_box_achievement.xml"
    enum Tag { TagReset = 0, TagAchievement = 1 };

    AchievementsLayout();
    ~AchievementsLayout() override;

    void prepare() override;
    void unload() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    void dialogShown(Dialog* dialog, int value) override;
    void dialogClosed(Dialog* dialog, int value) override;
    bool onEvent(Event* event) override;
    void buttonClicked(JButton* button) override { onAchievementClicked(button); }

    void fillList();
    void onAchievementClicked(JButton* button);
    // The request that shares the achievement on the network.
    static void fillShareAction(const std::string& network, const Achievement& achievement, SocialAction& action);
    // "folder/name.png" -> "folder/2x/name.png"; "name.png" -> "2x/name.png".
    static std::string doubleSizePath(const std::string& path);

    JMessageBox* getAchievementBox() const { return achievementBox_; }
    const std::string& getBoxIconPath() const { return boxIconPath_; }
    const std::map<std::string, std::pair<std::string, ScalingImage*>>& getIcons() const { return icons_; }

private:
    void releaseBoxIcon();

    Ref<Label> percentLabel_;
    uint32_t percentColor_ = 0xFFFFFFFF;
    std::string progressKey_;
    std::string boxIconPath_;
    bool boxIconHeld_ = false;
    std::string boxAchievementId_;  // the achievement the box shows
    std::map<std::string, std::pair<std::string, ScalingImage*>> icons_;
    JMessageBox* achievementBox_ = nullptr;  // owned
};
