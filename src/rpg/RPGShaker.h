#pragma once
// The shake of the mini game's world: small random offsets around a resting position for a
// while. The shaker moves nothing; its owner asks it every frame for the position to use.
//
// Configuration (a JSON object; a missing member or one that is no finite number reads 0):
//   {"timeout": 50, "duration": 600, "xmin": -4, "xmax": 4, "ymin": -3, "ymax": 3}
// "timeout": time between two offsets (its absolute value; 0 = a new offset every update);
// "duration": length of the shake, where a value whose integer part is 0 lasts until stop;
// "xmin"/"xmax", "ymin"/"ymax": the ranges of the offsets (either order). Times are in the
// unit of the frame times given to update (milliseconds).
#include <string>

#include "ofTypes.h"

namespace rpg {

class RPGShaker {
public:
    RPGShaker() = default;
    virtual ~RPGShaker() = default;

    // Reads the settings; the running shake goes on with them.
    virtual void configure(const std::string& json);
    // Starts shaking around `position`; the first update already moves away from it.
    virtual void start(const ofPoint& position);
    // Ends the shake; the resting position.
    virtual ofPoint stop();
    virtual bool isActive() const { return active_; }
    // The position for this frame: an offset from the resting position while active (changed
    // every |timeout|), the resting position when inactive or once the duration is over.
    virtual ofPoint update(double frameTime);

    float getTimeout() const { return timeout_; }
    float getDuration() const { return duration_; }
    bool hasDuration() const { return hasDuration_; }

private:
    float xmin_ = 0, ymin_ = 0, xmax_ = 0, ymax_ = 0;
    float timeout_ = 0.1f;
    float duration_ = 0;
    ofPoint current_;
    ofPoint base_;
    double stepElapsed_ = 0;
    double stepTime_ = 0;
    double elapsed_ = 0;
    bool active_ = false;
    bool hasDuration_ = false;
};

}  // namespace rpg
