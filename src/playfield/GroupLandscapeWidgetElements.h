#pragma once
// The element grid of one side of the landscape play field: the elements of one group, each in
// a numbered cell of "elements_placeholder" (a found element as an element picture the player
// can press and drag, one not found yet as a copy of the "empty" picture), the group's picture
// in "group_placeholder" (a click on it closes the group), the group's sketch in
// "group_sketch" ("groups/sketch/<group>.png") and a frame "group_frame". All named children
// come from the grid's XML; a missing one skips its steps.
//
// BaseGroupLandscapeWidgetElements keeps the content (group name and entries), the pictures
// and the open, close and reveal animations; GroupLandscapeWidgetElements (tag
// "GroupLandscapeWidgetElements") lays the cells out and finds drop targets.
//
// The entries are the current game's records of the group (consumable elements once per
// count), placeholders first, then found elements, each part in alphabet order. The pictures
// are rebuilt only when the group or the entry list differs from the one they show.
//
// The play widget (the delegate) is an ancestor of the grid; it is held through its liveness
// token. Main thread only.
#include <string>
#include <vector>

#include "gui/EffectorGroup.h"
#include "game/Game.h"
#include "gui/JButton.h"
#include "core/Lifetime.h"
#include "gui/Widget.h"

class BaseElementImage;
class BaseGroupLandscapeGameWidget;
class GroupImage;

class BaseGroupLandscapeWidgetElements : public Widget, public JButtonDelegate {
public:
    struct Content {
        std::string group;
        std::vector<Game::ElementInfo*> entries;
        bool operator==(const Content& other) const { return group == other.group && entries == other.entries; }
        bool operator!=(const Content& other) const { return !(*this == other); }
    };

    BaseGroupLandscapeWidgetElements();
    ~BaseGroupLandscapeWidgetElements() override;

    // Content name := group; the entries are read again and the grid is laid out at once.
    virtual void setGroup(const std::string& group);
    virtual std::string getGroup() const { return content_.group; }
    virtual const std::vector<Game::ElementInfo*>& getEntries() const { return content_.entries; }
    // "group_placeholder"'s rectangle with its position in the grid's coordinates; the zero
    // rectangle without that child.
    virtual ofRectangle getPlaceholderRect();
    // Pictures grow and fade in, the group picture is hidden meanwhile; sound "group_open".
    virtual void playOpenAnimation(const std::string& group, double durationMs);
    // Pictures shrink and fade out, then the grid hides; sound "group_close".
    virtual void playCloseAnimation(const std::string& group, double durationMs);
    // The hint demonstration: everything fades in after the delay, then everything but the
    // picture of the element fades out again.
    virtual void playRevealAnimation(const std::string& element, double durationMs, double delayMs);
    // The picture under the drag copy with the largest intersection, with the intersection as
    // a share of the picture's own area; null (overlap 0) when none.
    virtual BaseElementImage* findDropTarget(Widget* dragCopy, float& overlap) = 0;
    // The first element picture showing exactly that element; null when none.
    virtual BaseElementImage* findPicture(const std::string& element);
    virtual bool isAnimating() const { return !effectors_.empty(); }
    // Deletes the group picture and every picture of the list.
    virtual void clearPictures();
    virtual void loadSketch();
    virtual const Content& getContent() const { return content_; }
    virtual void setLaidOutContent(const Content& content) { laidOut_ = content; }
    virtual void setGroupPicture(GroupImage* picture);
    virtual GroupImage* getGroupPicture() const { return groupPicture_.get(); }
    // The pictures still alive (data may delete one through its parent).
    virtual std::vector<Widget*> getPictures() const;
    virtual void addPicture(Widget* picture);

    void prepare() override;
    void unload() override;
    void update(double& elapsed) override;
    // A click on the group picture, while no animation runs, closes the group.
    void buttonClicked(JButton* button) override;

    void setDelegate(BaseGroupLandscapeGameWidget* delegate);
    BaseGroupLandscapeGameWidget* getDelegate() const { return delegate_.get(); }
    void setSide(int side) { side_ = side; }
    int getSide() const { return side_; }
    const Content& getLaidOutContent() const { return laidOut_; }
    const std::string& getSketchPath() const { return sketchPath_; }
    EffectorGroup& effectors() { return effectors_; }

protected:
    // Reads the current game's entries of the content's group into `out` (sorted).
    void readEntries(std::vector<Game::ElementInfo*>& out) const;

    Ref<BaseGroupLandscapeGameWidget> delegate_;
    Content content_;
    Content laidOut_;
    // held through their liveness tokens: a picture deleted by its cell is simply gone
    Ref<GroupImage> groupPicture_;
    std::string sketchPath_;
    std::vector<Ref<Widget>> pictures_;
    EffectorGroup effectors_;
    int side_ = -1;
};

class GroupLandscapeWidgetElements : public BaseGroupLandscapeWidgetElements {
public:
    GroupLandscapeWidgetElements() = default;

    // Builds the group picture, the sketch and one picture per entry while cells last.
    void layoutChildren() override;
    BaseElementImage* findDropTarget(Widget* dragCopy, float& overlap) override;
};
