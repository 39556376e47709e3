#include "playfield/GroupWobble.h"

#include <cmath>

#include "gui/WidgetLookup.h"
#include "playfield/GroupImage.h"
#include "playfield/GroupsDrawer.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Writes the rotation only when it changes, so an unchanged picture keeps its cached transform.
void turnTo(GroupImage* picture, float degrees) {
    if (picture && picture->transform().getRotation() != degrees) picture->setRotation(degrees);
}

}  // namespace

float groupWobbleAngle(double timeMs) {
    if (!std::isfinite(timeMs)) return 0.0f;
    const float angle = normalizeAngle(5.0 * std::sin(timeMs / 1000.0 * 18.0 * kPi));
    // a rounding residue just below 0 comes back as 360, which is upright as well
    return angle >= 360.0f ? 0.0f : angle;
}

void startGroupWobble(int32_t index, GroupsDrawer* drawer, GroupWobble& wobble) {
    wobble.drawer = drawer;
    wobble.index = index;
    wobble.groupName = drawer ? drawer->groupNameAt(index) : std::string();
    if (drawer) turnTo(drawer->getGroupImage(index), 0.0f);
}

void updateGroupWobble(GroupWobble& wobble, double timeMs) {
    if (!wobble.drawer || wobble.index < 0) return;
    GroupImage* picture = wobble.drawer->getGroupImage(wobble.index);
    if (!picture) return;
    turnTo(picture, groupWobbleAngle(timeMs));
}

void stopGroupWobble(GroupWobble& wobble) {
    if (wobble.drawer) turnTo(wobble.drawer->getGroupImage(wobble.index), 0.0f);
    wobble.index = -1;
    wobble.drawer = nullptr;
}
