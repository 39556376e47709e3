#pragma once
// The wobble of the group picture under a dragged element: the picture turns back and forth
// by up to 5 degrees, nine times a second, while it stays the drop target. Main thread only.
#include <cstdint>
#include <string>

class GroupsDrawer;

struct GroupWobble {
    GroupsDrawer* drawer = nullptr;  // not owned
    std::string groupName;           // the group at index when the wobble started
    int32_t index = -1;              // -1 when nothing wobbles
};

// The wobble angle at a time in milliseconds, in [0, 360).
float groupWobbleAngle(double timeMs);
// Remembers drawer and index and puts the picture at index upright.
void startGroupWobble(int32_t index, GroupsDrawer* drawer, GroupWobble& wobble);
// Turns the picture to the angle for the time; nothing without a drawer, index or picture.
void updateGroupWobble(GroupWobble& wobble, double timeMs);
// Puts the picture upright again and forgets drawer and index (the group name stays).
void stopGroupWobble(GroupWobble& wobble);
