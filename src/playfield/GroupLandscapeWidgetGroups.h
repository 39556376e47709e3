#pragma once
// The closed-groups grid of one side of the landscape play field (tag
// "GroupLandscapeWidgetGroups"): one group picture per group the current game has opened. A
// click on a picture asks the play widget to open that group; opening and closing animate the
// pictures toward and back from the element grid's group picture.
//
// The arrangement comes from the template "interface/closed_groups_widget.xml": under its
// root one child per group count ("1", "2", ...), in it one child per group index ("0", "1",
// ...) whose position (x, y) is the column and row of that group. Cells take the largest
// group-picture size, shrunk evenly to fit (never grown), and the grid is centred.
//
// The pictures are built from the names in prepare. A group count without a pattern leaves
// the pictures where they are; a picture without its pattern cell, and a name without a
// picture, are left out of the layout and the animations.
//
// The property "current_group" holds the group the play widget opened from this grid (empty
// while none is open). Main thread only.
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "core/Lifetime.h"
#include "gui/EffectorGroup.h"
#include "gui/JButton.h"
#include "gui/Widget.h"

class BaseGroupLandscapeGameWidget;
class GroupImage;

class GroupLandscapeWidgetGroups : public Widget, public JButtonDelegate, public EventListener {
public:
    static const char* const kTemplateFile;  // "interface/closed_groups_widget.xml"

    GroupLandscapeWidgetGroups();
    ~GroupLandscapeWidgetGroups() override;

    // names := the current game's opened groups, in that set's order.
    void refreshNames();
    void rebuildPictures();
    void clearPictures();

    void prepare() override;
    void unload() override;
    void update(double& elapsed) override;
    void layoutChildren() override;
    // A click on a picture, while no animation runs, opens its group.
    void buttonClicked(JButton* button) override;
    // The grid answers no event.
    bool onEvent(Event* event) override { return false; }

    // The picture of the group flies to the target, the others shrink away and the grid fades
    // out and hides after the delay.
    void playOpenAnimation(const std::string& group, const ofRectangle& target, double durationMs,
                           double delayMs);
    // The picture of the group flies back from the source, the others grow in.
    void playCloseAnimation(const std::string& group, const ofRectangle& source, double durationMs);
    bool isAnimating() const { return !effectors_.empty(); }

    void setDelegate(BaseGroupLandscapeGameWidget* delegate);
    BaseGroupLandscapeGameWidget* getDelegate() const { return delegate_.get(); }
    void setSide(int side) { side_ = side; }
    int getSide() const { return side_; }
    const std::vector<std::string>& getNames() const { return names_; }
    void setNames(const std::vector<std::string>& names) { names_ = names; }
    const std::vector<std::string>& getLaidOutNames() const { return laidOutNames_; }
    // One entry per built picture, in name order; null for a picture data has deleted.
    std::vector<GroupImage*> getPictures() const;
    Widget& getTemplate() { return template_; }
    EffectorGroup& effectors() { return effectors_; }
    float getCellWidth() const { return cellWidth_; }
    float getCellHeight() const { return cellHeight_; }
    float getOffsetX() const { return offsetX_; }
    float getOffsetY() const { return offsetY_; }

    // The largest group-picture size (the application's group-images manager's; 0 x 0
    // without one).
    static ofPoint maxGroupPictureSize();

private:
    Ref<BaseGroupLandscapeGameWidget> delegate_;
    Widget template_;
    std::vector<std::string> names_;
    std::vector<std::string> laidOutNames_;
    std::vector<Ref<GroupImage>> pictures_;
    float cellWidth_ = 0;
    float cellHeight_ = 0;
    float offsetX_ = 0;
    float offsetY_ = 0;
    EffectorGroup effectors_;
    int side_ = -1;
};
