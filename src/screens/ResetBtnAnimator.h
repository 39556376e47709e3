#pragma once
// A widget without drawing of its own (tag "ResetBtnAnim") that slides other widgets of its
// screen, its victims_, in and out of view on the commands "toggle", "show" and "hide" sent to
// its handler name. A command that comes while a slide runs is ignored.
//
//   <ResetBtnAnim handler="reset_anim" showStartup="0">
//       <Victim name="reset_1" name_episode="main_game_1" offset_x="0" offset_y="120"
//               duration="1.0" delayShow="1.0" delayHide="1.0"/>
//   </ResetBtnAnim>
//
// A victim's shown_ position is where its widget stands at the first preparation; hidden is
// that plus the offset. Only victims_ whose game ("name_episode") exists and is unlocked move
// after the first placement. Slides use the "bounce" easing; showing makes a victim visible
// after its delay, hiding makes it invisible at the end.
#include <string>
#include <vector>

#include "gui/EffectorGroup.h"
#include "core/CommandHandler.h"
#include "gui/Widget.h"

class ResetBtnAnimator : public Widget, public CommandHandler {
public:
    struct Victim {
        ofPoint shownPosition{0, 0, 0};
        ofPoint hiddenPosition{0, 0, 0};
        ofPoint offset{0, 0, 0};
        float duration = 1.0f;    // seconds
        float delayShow = 1.0f;   // seconds
        float delayHide = 1.0f;   // seconds
        std::string name;
        std::string episode;
        Ref<Widget> widget;
    };

    ResetBtnAnimator();
    ~ResetBtnAnimator() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void deactivate() override;
    void update(double& elapsed) override;
    // "toggle", "show", "hide": true; anything else false.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    bool isShown() const { return shown_; }
    // Whether a victim's game is unlocked (there is something a reset button can reset).
    bool hasUnlockedVictim() const;
    const std::vector<Victim>& getVictims() const { return victims_; }
    EffectorGroup& getEffectors() { return effectors_; }

private:
    void animate();

    std::string handlerName_;
    bool showAtStart_ = false;
    bool shown_ = false;
    bool positionsCaptured_ = false;
    EffectorGroup effectors_;
    std::vector<Victim> victims_;
};
