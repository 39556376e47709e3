#pragma once
// A widget that plays keyframe animations over the widgets of the current screen (layout tag
// "AnimPlayer"):
//
//   <AnimPlayer auto="intro" loop="0" event="e_play_anim">
//     <Anim name="intro">
//       <Target name="panel/title">
//         <PositionFrame time="0" pos="0, 0"/>
//         <PositionFrame time="1" pos="100, 50"/>
//         <EventFrame time="1" id="e_intro_done">{"from":"intro"}</EventFrame>
//       </Target>
//     </Anim>
//   </AnimPlayer>
//
// Each activation binds every animation's targets to the widgets of the page the application
// shows (the player's own root widget when the application shows none), restarts the "auto"
// animation and subscribes to "event". That event's JSON payload {"name":"...","loop":true}
// makes the named animation current and restarts it (an unknown or missing name plays
// nothing). The player plays one animation at a time, after updating its own children, with
// the frame time of its update. Of two animations of one name the first counts.
//
// "loop" (attribute "loop"="1", or the event member "loop":true) repeats the current
// animation from 0 each time its clock reaches its last keyframe; without it the last
// keyframes stay applied after the end.
//
// Unloading or destroying the player takes it off the event bus. Main thread only.
#include <map>
#include <memory>
#include <string>

#include "core/EventListener.h"
#include "gui/Widget.h"

class JAnim;

class JAnimPlayer : public Widget, public EventListener {
public:
    JAnimPlayer();
    ~JAnimPlayer() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void activate() override;
    void unload() override;
    void update(double& elapsed) override;
    bool onEvent(Event* event) override;

    // Makes the named animation current and restarts it; none when the name is unknown.
    void play(const std::string& name);
    // Takes the animation unless one of its name is there (then it is deleted); answers
    // whether it was kept.
    bool addAnim(JAnim* anim);

    JAnim* getCurrent() const { return current_; }
    JAnim* findAnim(const std::string& name) const;
    bool isLoop() const { return loop_; }
    const std::string& getEventName() const { return eventName_; }
    const std::string& getAutoName() const { return autoName_; }

    // Animation and keyframe classes for the class factory ("AnimPlayer", "Anim", "Target"
    // and the frame tags).
    static void registerClasses();

private:
    // The widget the targets' paths start from.
    Widget* bindingRoot();

    JAnim* current_ = nullptr;  // one of anims
    bool loop_ = false;
    std::map<std::string, std::unique_ptr<JAnim>> anims_;
    std::string eventName_;
    std::string autoName_;
};
