#include "playfield/GroupsDrawer.h"

#include "playfield/GroupImage.h"

const char* const GroupsDrawer::kName = "groupsdrawer";

GroupsDrawer::GroupsDrawer(GroupsDrawerOwner* owner) : owner_(owner) { setName(kName); }

void GroupsDrawer::drawSelf() {
    if (owner_) owner_->drawGroups();
}

GroupImage* GroupsDrawer::getGroupImage(int index) const {
    if (!owner_ || index < 0) return nullptr;
    return owner_->groupPictureAt(index);
}

std::string GroupsDrawer::groupNameAt(int index) const {
    GroupImage* picture = getGroupImage(index);
    return picture ? picture->getGroup() : std::string();
}
