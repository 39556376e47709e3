#pragma once
// Swings its target around a centre: position = centre + amp * sin(s * speed * pi) on each
// axis, s the seconds since the start (a speed of 1 is half a period per second). The centre
// is the target's position at the first update (during the delay as well) and is kept
// across resets. With a positive limit on an axis the motion stops back at the centre once
// s * speed passes it; loaded from XML there is no limit and the motion is endless.
// Class-factory name "EfxMoveSin".
#include "gui/EffectorWidget.h"
#include "ofTypes.h"

class EffectorWidgetMoveSin : public EffectorWidget {
public:
    EffectorWidgetMoveSin() = default;
    EffectorWidgetMoveSin(Widget* widget, const ofPoint& speedXY, const ofPoint& amplitude,
                          const ofPoint& limits);

    void update(double& delta) override;
    // "speed_x", "speed_y", "amp_x", "amp_y" (0); no limit.
    bool load(TiXmlElement* element) override;

    ofPoint speed{0, 0, 0};
    ofPoint amp{0, 0, 0};
    ofPoint centre{-1, -1, -1};   // z < 0: not captured yet
    ofPoint limit{0, 0, 0};
};
