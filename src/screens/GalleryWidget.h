#pragma once
// A horizontal carousel of its visible children (tag "GalleryWidget"): dragged, flicked,
// scrolled with the wheel or stepped through with showNext / showPrevious. It does not wrap:
// pulled past either end it stretches (the overshoot is drawn as distance^0.7) and springs
// back. Items shrink and fade with their distance from the centre (cos^6), the one nearest
// the centre is drawn on top, and children named "rays" or "rays_down" of an item fade too.
// A tap (a drag under 10 units) on the centre item clicks it; on a side item it glides that
// item to the centre. Only a touch inside the gallery starts a drag.
//
//   <GalleryWidget base_dist="380" base_width="-1" base_height="-1" def_element="-1"
//                  def_disableclip="0"> ...items... </GalleryWidget>
//
// Children marked replaceable="1" join at a random place that is never the first. The shown
// item is kept in the settings under the gallery's full path followed by "selectedElement";
// after a change of the program's version the gallery glides back to its first item once.
// The index is written when the gallery unloads and whenever the shown item changes (a
// program that ends from the gallery's page never unloads it). The gallery does not own its
// items beyond the ordinary ownership of children.
#include <string>
#include <utility>
#include <vector>

#include "gui/Widget.h"
#include "screens/IParallaxSource.h"

class GalleryWidget : public Widget, public IParallaxSource {
public:
    GalleryWidget();
    ~GalleryWidget() override;

    void removeChild(Widget* child) override;
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void unload() override;
    void draw() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    bool mouseScrolled(const ofPoint& amounts) override;
    void layoutChildren() override;
    void update(double& elapsed) override;

    // Positions, scales and fades the items for the current offset and rebuilds the draw list.
    virtual void placeItems();
    // Rebuilds the item list from the visible children.
    virtual void collectItems();

    // The index of the item nearest the centre (the drag not counted), clamped to the items;
    // -1 for an empty gallery, 0 when the items have no spacing.
    int currentIndex() const;
    void showNext();
    void showPrevious();
    void scrollToItem(Widget* item);

    // IParallaxSource: (-(offset + drag) / extent, 0.5); x is 0 while the extent is 0.
    ofPoint getParallaxPoint() override;

    const std::vector<Widget*>& getItems() const { return items_; }
    const std::vector<std::pair<Widget*, float>>& getDrawList() const { return drawList_; }
    float getOffset() const { return offset_; }
    void setOffset(float offset) { offset_ = offset; }
    float getDragDelta() const { return dragDelta_; }
    float getSpacing() const { return spacing_; }
    float getExtent() const { return extent_; }
    float getTargetOffset() const { return targetOffset_; }
    bool isTargetSet() const { return targetSet_; }
    bool isDragging() const { return dragging_; }
    const ofPoint& getVelocity() const { return velocity_; }
    float getWheelImpulse() const { return wheelImpulse_; }
    float getLastStep() const { return lastStep_; }
    // The settings key of the shown item.
    std::string selectedKey();

protected:
    enum class Approach { Weighted, Fixed };
    // Moves the offset a step toward the goal; answers the distance left.
    float approach(float goal, Approach mode);
    // Where a replaceable child joins a list of n items.
    virtual std::size_t replaceableIndex(std::size_t n) const;
    // The offset of the item at index k.
    float offsetOf(float k) const;
    // Writes the current index to the settings.
    void storeIndex();

    std::vector<std::pair<Widget*, float>> drawList_;
    std::vector<Widget*> items_;
    ofPoint touchStart_;
    ofPoint lastTouch_;
    ofPoint velocity_;
    float damping_ = 1.0f;
    float lastStep_ = 0;
    float easeDivisor_ = 12.0f;
    float snapThreshold_ = 5.0f;
    float targetOffset_ = 0;
    float spacing_ = -1;
    float itemWidth_ = -1;
    float itemHeight_ = -1;
    float extent_ = 0;
    float offset_ = 0;
    float dragDelta_ = 0;
    int defaultElement_ = -1;
    bool dragging_ = false;
    bool targetSet_ = false;
    float wheelMultiplier_ = 1.0f;
    float wheelImpulse_ = 0;
    bool clipOff_ = false;
    int storedIndex_ = -1;  // the index last written to the settings
};
