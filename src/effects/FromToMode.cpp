/*
 * Turns mode letters into the two end points of an effect, testing them in a fixed order whatever
 * their order in the string.
 */
#include "effects/FromToMode.h"

void resolveFromToMode(const std::string& mode, const ofPoint& current, ofPoint& from, ofPoint& to,
                       ofPoint& offset, bool& offsetKept) {
    if (mode.find('f') == std::string::npos) from = current;
    if (mode.find('t') == std::string::npos) to = current;
    if (mode.find('o') != std::string::npos) {
        if (!offsetKept) {
            // Saved before `to` is overwritten below: with from 10 and offset 5 a replay gives 15
            // again, not 25.
            offset = to;
            offsetKept = true;
        }
        to = offset + from;
    }
    if (mode.find('x') != std::string::npos) from.y = to.y = current.y;
    if (mode.find('y') != std::string::npos) from.x = to.x = current.x;
}
