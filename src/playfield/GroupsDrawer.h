#pragma once
// The widget that gives the portrait play field's own drawing (open panels, group pictures,
// the drag copy) its place in the drawing order. The pictures themselves live outside the
// widget tree with the screen that owns them; the drawer asks that owner to draw them, in the
// owner's coordinate space when the owner is a widget (else the drawer's), and to answer for
// its group pictures by index. Always named "groupsdrawer"; it has no children of its own.
// Main thread only.
#include <string>
#include <vector>

#include "gui/Widget.h"
#include "gui/WidgetTreeDump.h"

class GroupImage;

// What the drawer needs of the screen that created it.
class GroupsDrawerOwner {
public:
    virtual ~GroupsDrawerOwner() = default;
    // Draws, in this order, the left panel, the right panel, the group pictures and, while a
    // drag runs, the drag copy.
    virtual void drawGroups() = 0;
    // The group picture at that index of the field's pictures (in group-name order), or null.
    virtual GroupImage* groupPictureAt(int index) = 0;
    // The pictures drawGroups draws now, in its order (for listings of the screen).
    virtual void listDrawnPictures(std::vector<Widget*>& out) { (void)out; }
};

class GroupsDrawer : public Widget, public DrawnWidgetSource {
public:
    static const char* const kName;  // "groupsdrawer"

    explicit GroupsDrawer(GroupsDrawerOwner* owner);
    void drawSelf() override;
    // The owner's pictures, in the owner's coordinates when it is a widget.
    void listDrawnWidgets(std::vector<Widget*>& out, Widget*& space) override;

    // The group picture at index, or null (out of range or without an owner).
    GroupImage* getGroupImage(int index) const;
    // The group name of the picture at index, empty when there is none.
    std::string groupNameAt(int index) const;
    GroupsDrawerOwner* getOwner() const { return owner_; }
    // The owner going away before the drawer leaves it ownerless (it then draws nothing).
    void setOwner(GroupsDrawerOwner* owner) { owner_ = owner; }

private:
    GroupsDrawerOwner* owner_ = nullptr;
};
