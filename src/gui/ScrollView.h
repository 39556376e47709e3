#pragma once
// The scrolling container (tag "ScrollView"): a content widget holding the items is shown
// through the view's rectangle and moved by dragging, by a fling that goes on with
// exponential inertia, by the mouse wheel and by requests to bring an item into view. Items
// can be laid out in a row or a column by the view itself. A vertical slider image fades out
// after scrolling, a pulsing arrow hints at more content below, and content pulled past
// either end eases back by half each frame. Items only partly inside the view are drawn
// squeezed and faded into the visible part, or with clip="1" drawn whole when they overlap
// the view and skipped otherwise.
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

#include "gui/EventListener.h"
#include "gui/Widget.h"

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
    Widget* getContent() const { return content; }
    bool isDragging() const { return dragging; }
    bool scrollsVertically() const { return scrollVertical; }
    bool scrollsHorizontally() const { return scrollHorizontal; }
    bool isAutoLayout() const { return autoLayout; }
    bool isForceBorder() const { return forceBorder; }
    bool isClip() const { return clip; }
    bool isShowHint() const { return showHint; }
    bool isAtEnd() const { return atEnd; }
    bool isDraggedVertically() const { return draggedVertically; }
    bool isContentChanged() const { return contentChanged; }
    int getYOffset() const { return yOffset; }
    int getSliderMode() const { return sliderMode; }
    int getMoveSum() const { return moveSum; }
    float getVelocityX() const { return velocityX; }
    float getVelocityY() const { return velocityY; }
    const Slider& getVerticalSlider() const { return verticalSlider; }
    const std::string& getSliderImagePath() const { return sliderImagePath; }
    const std::string& getArrowDownPath() const { return arrowDownPath; }
    const std::string& getArrowUpPath() const { return arrowUpPath; }
    ScalingImage* getSliderImage() const { return sliderImage; }
    Widget* getLastItem() const { return lastItem; }
    double getHintTime() const { return hintTime; }

protected:
    void updateSliders(double elapsed);
    void updateEdgeFlags();
    // The inertia and end easing of one axis: position, velocity, content and view size.
    static void runInertia(float& position, float& velocity, float contentSize, float viewSize,
                           double elapsed);

private:
    void drawItemSqueezed(Widget* item, const ofPoint& contentPosition, float baseFactor);

    ContentWidgetLocal* content;
    bool dragging = false;
    int yOffset = 0;
    bool clip = false;
    std::string sliderImagePath;
    ScalingImage* sliderImage = nullptr;
    Slider horizontalSlider;
    Slider verticalSlider;
    int sliderMode = SliderAuto;
    ofPoint anchor{-1, -1, 0};
    float velocityX = 0, velocityY = 0;
    int moveSum = 0;
    bool scrollVertical = true;
    bool scrollHorizontal = true;
    bool autoLayout = true;
    bool contentChanged = false;
    bool childHoldsTouch = false;
    double moveInterval = 0;
    double sinceLastMove = 0;
    ofPoint lastDelta{0, 0, 0};
    ScalingImage* arrowUpImage = nullptr;
    ScalingImage* arrowDownImage = nullptr;
    std::string arrowUpPath;
    std::string arrowDownPath;
    double hintTime = 0;
    bool draggedVertically = false;
    bool showHint = true;
    bool forceBorder = false;
    Widget* lastItem = nullptr;
    bool atEnd = false;
};
