#pragma once
// A page of keyframe and frame animations from the demo layout "harness_keyframes.xml": a box
// that slides in, changes colour and blinks, a star that turns past a full turn and grows, a
// windmill and a four-colour signal from exported scene files, and the demo hero, whose walk,
// turn and idling come from skeleton keyframes. The animations' events are logged ("harness:
// keyframes event NAME {json}", the hero's footsteps as "harness: keyframes event footstep
// step"); a click sends "e_keyframes_play" with
// {"name":"spin","loop":true}, which sets the star spinning for ever.
#include "LayoutFilePage.h"
#include "core/EventListener.h"

class KeyframesPage : public LayoutFilePage, public EventListener {
public:
    KeyframesPage();

    void setup() override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override {}

    bool onEvent(Event* event) override;
};
