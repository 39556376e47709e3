#pragma once
// A slider that resets a game (factory name "DragResetWidget"): the player drags the handle
// sideways onto the target; released near it, a box asks "MESSAGEBOX_RESET_CONFIRM", and yes
// resets the game, makes it current and plays it ("play_episode" game, "", "1"). Released
// farther, or answered otherwise, the handle slides home at ten times the remaining distance
// per second and snaps home within one unit.
//
//   <DragResetWidget drag="handle" target="target" alpha="hint" reset="main_game_1"
//                    threshold="0">   (direct children; a threshold of at most 1 becomes
//                                      0.3 x the target's width at prepare)
//
// The alpha child fades as the handle comes near it: its opacity is the horizontal distance
// between the centres divided by its width (1 from one width away). Without a handle or a
// target nothing moves and nothing is asked. A widget deleted while its box waits or shows
// is forgotten by the dialog queue.
#include <string>

#include "gui/DialogDelegate.h"
#include "gui/Widget.h"

class DragResetWidget : public Widget, public DialogDelegate {
public:
    enum Mode { Idle = 0, Dragging = 1, Returning = 2, Confirming = 3 };

    ~DragResetWidget() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void update(double& elapsed) override;
    void dialogClosed(Dialog* dialog, int tag) override;

    Mode getMode() const { return mode_; }
    float getThreshold() const { return threshold_; }
    const ofPoint& getHome() const { return home_; }
    Widget* getHandle() const { return handle_; }
    Widget* getTarget() const { return target_; }
    Widget* getAlphaWidget() const { return alpha_; }

private:
    static float centreDistance(Widget* a, Widget* b);

    Ref<Widget> handle_;
    Ref<Widget> target_;
    Ref<Widget> alpha_;
    std::string resetName_;
    float threshold_ = 0;
    ofPoint home_;
    ofPoint grab_;
    Mode mode_ = Idle;
};
