#pragma once
// The scrolling container (tag "ScrollView"): a content widget holding the items is shown
// through the view's rectangle and moved by dragging, by a fling that goes on with
// exponential inertia, by the mouse wheel and by requests to bring an item into view. Items
// can be laid out in a row or a column by the view itself. A vertical slider image fades out
// after scrolling, a pulsing arrow hints at more content below (only while an item reaches past
// the view's foot, until the player drags the view; in a strip at the foot kept free of items
// meanwhile), and content pulled past either end eases back by half each frame. Items only
// partly inside the part they are drawn in are drawn squeezed and faded into it, or with
// clip="1" drawn whole when they overlap it, cut by its edges, and skipped otherwise.
//
// XML (after the common widget attributes; children become items):
//   scroll="ver" | "hor" | "none"     searched for "hor", then "ver", then "none"; absent:
//                                     vertical only; any other text keeps the current axes
//   auto_layout="1"                   0 switches the row or column layout off
//   y_offset="N"                      first position of a column, extra room below the
//                                     content, and where a scrolled-to item comes to rest
//   slider="pic" slider_mode="auto|none|always" sliderx="N"
//   arrow_image_down="pic" arrow_image_up="pic" arrow_vertical_show="true|1"
//   force_border="true|1"             drags may not uncover the view's background
//   clip="1"                          cull instead of squeeze (and clip the drawing)
//
// A tap that moves the pointer along a scrolling axis starts a drag at once, but the item
// under the pointer still gets its release (and clicks) while the drag has moved at most 10
// units in sum; a longer drag sends the item a release far outside everything instead.
//
// Events: "event_scrollview_content_changed" (any sender) makes every prepared view lay out
// its items again at its next update. Requests: the application's message list
// "q_scroll_to_element" holds {"scrollID": view name, "itemID": item name}; each prepare
// takes the first request that names this view or names no view, and leaves the others.
//
// Time is given to update() in milliseconds; main thread only.
#include <string>

#include "core/EventListener.h"
#include "gui/Widget.h"
#include "gui/WidgetTransform.h"

class ScalingImage;

// The widget that holds a view's items. It is not in the view's child list: the view reaches
// it only through its own forwarding operations.
class ContentWidgetLocal : public Widget {
public:
    explicit ContentWidgetLocal(Widget* view);
    ~ContentWidgetLocal() override;
    // Forgets the view before the view deletes it.
    void forgetView() { parent_ = nullptr; }
};

class ScrollView : public Widget, public EventListener {
public:
    static const char* const kContentChangedEvent;  // "event_scrollview_content_changed"
    static const char* const kScrollRequestList;    // "q_scroll_to_element"
    // ln(0.03) as a single-precision float: inertia decays to 3 % per second.
    static const float kDecay;
    // The point far outside everything at which a cancelled item is released.
    static const ofPoint kCancelPoint;

    enum SliderMode { SliderAuto = 0, SliderNone = 1, SliderAlways = 2 };

    struct Slider {
        ofPoint position{0, 0, 0};
        double showTime = 0;
    };

    ScrollView();
    ~ScrollView() override;

    // --- tree, forwarded to the content -------------------------------------------------------
    // Sets the child's pivot to its top-left corner, then adds it to the content.
    void addChild(Widget* child, int z, bool sortNow) override;
    void removeChild(Widget* child) override;
    Widget* findChild(const std::string& name, bool recursive) override;
    void setButtonDelegate(JButtonDelegate* delegate, bool recursive) override;
    const ChildList& children() const override;
    ChildList& children() override;
    void layoutChildren() override;
    virtual void removeAllItems();

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void deactivate() override;
    void activate() override;
    void unload() override;
    void loadTextures(bool inBackground) override;
    void releaseTextures() override;

    void drawSelf() override;
    virtual void drawSlider();
    virtual void drawScrollHint();

    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    // Wheel amounts: a positive amount moves the content towards its end.
    bool mouseScrolled(const ofPoint& amounts) override;

    // Lays the items out in a row or a column (when automatic layout is on) and fits the
    // content to them; always true, so a refit climbing the ancestors goes on past the view.
    bool fitToChildren(bool visibleOnly) override;
    void update(double& elapsed) override;
    bool onEvent(Event* event) override;

    // Starts the inertia that brings a direct item of the content to rest y_offset below the
    // view's top (or at its left edge). Nothing while dragging or for other widgets.
    void scrollToWidget(Widget* widget);
    // Takes this view's request from "q_scroll_to_element" and scrolls to its item.
    void scrollToRequestedItem();
    // The slider's position along its track (0 top or left, 1 end); 0 without a slider image.
    float sliderFraction() const;

    // --- state, for screens and tests -------------------------------------------------------
    Widget* getContent() const { return content_; }
    bool isDragging() const { return dragging_; }
    bool scrollsVertically() const { return scrollVertical_; }
    bool scrollsHorizontally() const { return scrollHorizontal_; }
    bool isAutoLayout() const { return autoLayout_; }
    bool isForceBorder() const { return forceBorder_; }
    bool isClip() const { return clip_; }
    bool isShowHint() const { return showHint_; }
    bool isAtEnd() const { return atEnd_; }
    bool isDraggedVertically() const { return draggedVertically_; }
    bool isContentChanged() const { return contentChanged_; }
    int getYOffset() const { return yOffset_; }
    int getSliderMode() const { return sliderMode_; }
    int getMoveSum() const { return moveSum_; }
    float getVelocityX() const { return velocityX_; }
    float getVelocityY() const { return velocityY_; }
    // Starts the inertia with this speed (units per second, as a fling leaves it).
    void setVelocity(float x, float y) {
        velocityX_ = x;
        velocityY_ = y;
    }
    // The same along one axis, the other left as it is.
    void setVelocityX(float x) { velocityX_ = x; }
    void setVelocityY(float y) { velocityY_ = y; }
    const Slider& getVerticalSlider() const { return verticalSlider_; }
    const std::string& getSliderImagePath() const { return sliderImagePath_; }
    const std::string& getArrowDownPath() const { return arrowDownPath_; }
    const std::string& getArrowUpPath() const { return arrowUpPath_; }
    ScalingImage* getSliderImage() const { return sliderImage_; }
    Widget* getLastItem() const { return lastItem_; }
    // How an item of the content is drawn, in the view's own units: a point where the item
    // would stand unsqueezed goes to the matrix's image (an item only partly inside the part the
    // rows are drawn in, rowsArea, is squeezed into the part inside, towards the edge it keeps).
    // The identity for an item inside that part, one wholly outside it (not drawn), any other
    // widget, and in a view that clips.
    WidgetMatrix squeezeOf(const Widget* item) const;
    // Where the arrow hinting at more below, of that size, is drawn: at the middle of the view's
    // foot, kHintFootGap above it (in this view's layout size), in the strip kept free for it.
    ofRectangle hintRect(const ofPoint& arrowSize) const;
    // The part of the view (its own units) its items are drawn in while it shows an arrow of that
    // size: all of it, but while items reach past its foot, a strip at the foot as tall as the
    // arrow and kHintFootGap above and below it is kept free for the arrow (the items are cut,
    // or squeezed, above it, never drawn under the arrow).
    ofRectangle itemsArea(const ofPoint& arrowSize) const;
    // The part the items are drawn in now: itemsArea of the arrow the view shows (none once
    // the player dragged it, or without an arrow picture).
    ofRectangle rowsArea() const;
    // Some shown item reaches past the view's foot (a vertical view hinting at more below): the
    // arrow shows only then, so not at the end of the list nor when every item fits.
    bool hasMoreBelow() const;
    // The room between the arrow and the view's foot, in units.
    static constexpr float kHintFootGap = 5.0f;
    // Where the arrow hinting at more below was drawn at the last draw, in the view's own
    // units; empty when it was not drawn.
    const ofRectangle& getDrawnHint() const { return drawnHint_; }
    double getHintTime() const { return hintTime_; }

protected:
    void updateSliders(double elapsed);
    void updateEdgeFlags();
    // The inertia and end easing of one axis: position, velocity, content and view size.
    static void runInertia(float& position, float& velocity, float contentSize, float viewSize,
                           double elapsed);

private:
    void drawItemSqueezed(Widget* item, const ofPoint& contentPosition, float baseFactor);
    // The size of the arrow hinting at more below that the view shows while there is more
    // below; zero when it shows none (hints off, no picture, dragged by the player).
    ofPoint hintSize() const;

    ContentWidgetLocal* content_;
    bool dragging_ = false;
    int yOffset_ = 0;
    bool clip_ = false;
    std::string sliderImagePath_;
    ScalingImage* sliderImage_ = nullptr;
    Slider horizontalSlider_;
    Slider verticalSlider_;
    int sliderMode_ = SliderAuto;
    ofPoint anchor_{-1, -1, 0};
    float velocityX_ = 0, velocityY_ = 0;
    int moveSum_ = 0;
    bool scrollVertical_ = true;
    bool scrollHorizontal_ = true;
    bool autoLayout_ = true;
    bool contentChanged_ = false;
    bool childHoldsTouch_ = false;
    double moveInterval_ = 0;
    double sinceLastMove_ = 0;
    ofPoint lastDelta_{0, 0, 0};
    ScalingImage* arrowUpImage_ = nullptr;
    ScalingImage* arrowDownImage_ = nullptr;
    std::string arrowUpPath_;
    std::string arrowDownPath_;
    double hintTime_ = 0;
    ofRectangle drawnHint_;  // where the arrow hinting at more below was drawn, empty when it was not
    bool draggedVertically_ = false;
    bool showHint_ = true;
    bool forceBorder_ = false;
    Widget* lastItem_ = nullptr;
    bool atEnd_ = false;
};
