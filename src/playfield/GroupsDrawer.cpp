#include "playfield/GroupsDrawer.h"

#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "playfield/GroupImage.h"

const char* const GroupsDrawer::kName = "groupsdrawer";

GroupsDrawer::GroupsDrawer(GroupsDrawerOwner* owner) : owner_(owner) { setName(kName); }

void GroupsDrawer::drawSelf() {
    if (!owner_) return;
    // The owner keeps its pictures in its own coordinates (the ones its touches come in), while
    // the drawer stands at the field's place: undo the drawer's offset from the owner.
    auto* space = dynamic_cast<Widget*>(owner_);
    const ofPoint origin = space ? Widget::convertPoint(ofPoint(0, 0), space, this) : ofPoint(0, 0);
    if (origin.x == 0 && origin.y == 0) {
        owner_->drawGroups();
        return;
    }
    const float k = ScreenScale::instance().baseFactor;
    ofPushMatrix();
    ofTranslate(origin.x * k, origin.y * k, 0);
    owner_->drawGroups();
    ofPopMatrix();
}

void GroupsDrawer::listDrawnWidgets(std::vector<Widget*>& out, Widget*& space) {
    if (!owner_) return;
    space = dynamic_cast<Widget*>(owner_);
    owner_->listDrawnPictures(out);
}

GroupImage* GroupsDrawer::getGroupImage(int index) const {
    if (!owner_ || index < 0) return nullptr;
    return owner_->groupPictureAt(index);
}

std::string GroupsDrawer::groupNameAt(int index) const {
    GroupImage* picture = getGroupImage(index);
    return picture ? picture->getGroup() : std::string();
}
