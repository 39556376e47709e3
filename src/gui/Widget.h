#pragma once
// The node of every screen: pages, dialogs, buttons, images and labels all derive from Widget.
//
// A widget has a frame in its parent's space, a transform placing its local space there, a
// colour whose top byte is its opacity, two visibility switches (its own and its show
// condition), a property bag of texts and a list of children kept in ascending z (stable:
// equal z keep insertion order). Children are drawn in list order and offered input in the
// reverse order.
//
// Ownership: a widget owns exactly the children marked owned (every child created from XML)
// and deletes them when they are removed or when it is destroyed; children added from code
// are only referenced. Deleting a widget detaches it from its parent first.
//
// Life cycle: construction, loadXml (or setXmlFile), optional load steps, prepare, activate,
// update and draw every frame, deactivate, unload; later prepare again or deletion.
//
// Lifetimes: any callback a widget starts (a click, an event, a command, an update of its
// children) may remove or delete the widget or its page. A deletion asked for inside a
// callback of the tree (removeChild of an owned child, destroy) is deferred: the widget leaves
// its parent and turns dead for every watch at once, and is deleted once the outermost
// callback has returned, so code still running on it never touches freed memory. Every
// widget carries a liveness token; code that calls out takes watch() first and stops touching
// the widget's tree when the watch answers false (docs/lifetimes.md).
//
// Logic needs no GL context; only draw() touches the drawing state. Main thread only.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/FactoryObject.h"
#include "core/IUpdatable.h"
#include "core/Lifetime.h"
#include "core/StringStringProperty.h"
#include "gui/IColor.h"
#include "gui/Selector.h"
#include "gui/WidgetTransform.h"
#include "ofTypes.h"

class TiXmlElement;
class JButton;
class JButtonDelegate;
class JImage;
class Label;

class Widget : public im::FactoryObject,
               public IUpdatable,
               public IColor,
               public StringStringProperty,
               public Selector {
public:
    // Touch id -> point, ordered by id.
    typedef std::map<int32_t, ofPoint> TouchMap;
    typedef std::vector<Widget*> ChildList;

    // Clip modes of the subtree.
    enum ClipMode {
        ClipNone = 0,      // the scissor in force is left alone
        ClipOff = 1,       // scissoring off for the subtree
        ClipBounds = 2,    // clip to the box around the bounds in screen space
        ClipRect = 3,      // clip to the box around clipRect in screen space
        ClipScreen = 4     // clip to the whole logical screen
    };

    // Anchor code that aligns nothing (the value every load sets when "anchor" is absent).
    static constexpr int kAnchorNone = 0x200;
    // z of children created from XML without "z".
    static constexpr int kDefaultXmlZ = 100;

    Widget();
    explicit Widget(const std::string& name);
    ~Widget() override;

    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // --- tree ---------------------------------------------------------------------------
    // Appends the child with the given z unless it is null or already has a parent; sorts
    // the list (stable, ascending z) when sortNow, also when nothing was added.
    virtual void addChild(Widget* child, int z, bool sortNow);
    // Detaches a child; an owned (or removeLater) child is deactivated, unloaded and deleted.
    virtual void removeChild(Widget* child);

    // --- XML (WidgetXml.cpp) -----------------------------------------------------------
    virtual void loadXml(const std::string& basePath, TiXmlElement* element);

    // --- life cycle --------------------------------------------------------------------
    virtual void loadStep(std::vector<Widget*>& workList, bool inBackground);
    virtual void prepare();
    virtual void deactivate();
    virtual void activate();
    virtual void unload();

    // --- drawing -----------------------------------------------------------------------
    virtual void drawSelf() {}
    virtual void draw();

    // --- input (WidgetInput.cpp); points are in the parent's space ------------------------
    virtual bool touchDown(const ofPoint& point);
    virtual void touchMoved(const ofPoint& point);
    virtual void touchUp(const ofPoint& point);
    virtual bool mouseMoved(const ofPoint& point);
    virtual bool mouseScrolled(const ofPoint& amounts);
    virtual void touchCancelled(const ofPoint& point);
    virtual void cancelTouches();
    virtual bool touchesBegan(const TouchMap& touches);
    virtual void touchesMoved(const TouchMap& touches);
    virtual void touchesEnded(const TouchMap& touches);
    virtual void touchesCancelled(const TouchMap& touches);
    virtual void keyHook(int key) {}
    virtual void keyPressed(int key);
    virtual void keyReleased(int key);

    // --- geometry ------------------------------------------------------------------------
    virtual void setPosition(const ofPoint& point);
    virtual void setPosition(float x, float y);
    virtual ofPoint getPosition() const;
    virtual void setFrame(const ofRectangle& rect);
    virtual ofRectangle getFrame() const { return frame_; }
    virtual ofRectangle getXmlRect() const { return xmlRect_; }
    virtual ofPoint getXmlScale() const { return xmlScale_; }
    // Only width and height are used.
    virtual void setSize(const ofRectangle& rect);
    virtual ofRectangle getBounds() const { return bounds_; }

    // --- visibility ----------------------------------------------------------------------
    virtual void setVisible(bool visible) { hidden_ = !visible; }
    virtual void setConditionVisible(bool visible) { hiddenByCondition_ = !visible; }
    virtual bool isVisible() const { return !hidden_ && !hiddenByCondition_; }
    // True when showIf is empty, else the condition's value (a syntax error is false).
    virtual bool evaluateShowIf();

    // --- lookup ----------------------------------------------------------------------------
    // The first direct child with that name; then, when recursive, the first match of each
    // child's subtree in child order.
    virtual Widget* findChild(const std::string& name, bool recursive);
    // findChild, then the result when it is a JImage (classes derived from it count).
    static JImage* findImage(Widget* widget, const std::string& name, bool recursive);
    // findChild, then the result when it is a Label.
    static Label* findLabel(Widget* widget, const std::string& name, bool recursive);

    // --- buttons ---------------------------------------------------------------------------
    // Gives every child that is a JButton this delegate; when recursive, repeats the call on
    // every child whatever its class.
    virtual void setButtonDelegate(JButtonDelegate* delegate, bool recursive);
    // Appends every direct child that is a JButton, in child order; then, when recursive,
    // repeats on every child. Answers whether the list is non-empty afterwards.
    bool collectButtons(std::vector<JButton*>& buttons, bool recursive);

    // --- colour ----------------------------------------------------------------------------
    // Clamped to [0, 1]; the top byte becomes the truncated alpha * 255.
    virtual void setAlpha(float alpha);
    virtual float getAlpha() const;

    virtual const ChildList& children() const { return children_; }
    virtual ChildList& children() { return children_; }

    // Sizes the frame to reach the right and bottom edges of the children; answers whether
    // the size changed (false without children).
    virtual bool fitToChildren(bool visibleOnly);
    virtual void childSizeChanged() {}
    // Texture hooks of widgets that hold pictures.
    virtual void loadTextures(bool inBackground) {}
    virtual void releaseTextures() {}
    // Places the children by their anchor codes inside bounds.
    virtual void layoutChildren();
    virtual bool isIntermediate() const { return intermediate_; }
    virtual bool isReplaceable() const { return replaceable_; }
    virtual void setName(const std::string& name) { name_ = name; }
    virtual void pushTransform();
    virtual void popTransform();
    // Removes (and deletes) every child marked removeLater.
    virtual void removeMarkedChildren();

    // --- IUpdatable, IColor, Selector -----------------------------------------------------
    // Updates every child (visible or not), removes marked children, then lays out when dirty.
    void update(double& elapsed) override;
    uint32_t getColor() const override { return colour_; }
    void setColor(uint32_t color) override { colour_ = color; }
    // The widget and every ancestor are visible.
    bool isSelectable() override;
    bool isSelected() override { return false; }
    // A tap at the centre of the bounds, given to this widget.
    void activateSelection() override;

    // --- non-virtual operations -------------------------------------------------------------
    // Schedules a layout file for the next prepare or load step; false when it is the file
    // already set.
    bool setXmlFile(const std::string& path);
    const std::string& getXmlFile() const { return xmlFile_; }
    bool isXmlLoaded() const { return xmlLoaded_; }
    // Loads a layout file (through the document cache, below the aspect folder) into this
    // widget: the root's attributes and children go into this widget.
    void loadXmlFile(const std::string& path);
    // Loads the scheduled file now when one is pending.
    void loadPendingXml();

    // Removes this widget from its parent without deleting it.
    void detachFromParent();
    // Removes every child: owned ones are deleted, others detached.
    void removeAllChildren();
    // fitToChildren(false) here, then on each ancestor while sizes keep changing.
    void fitToChildrenUpwards();

    void setScale(float s);
    void setRotation(float degrees);
    WidgetTransform& transform() { return transform_; }
    const WidgetTransform& transform() const { return transform_; }
    // The product of the matrices from the root down to the widget (local -> screen).
    static WidgetMatrix globalTransform(Widget* widget);

    // Property value from the widget or its nearest ancestor that has the key.
    static std::string inheritedProperty(Widget* widget, const std::string& key);
    static Widget* commonAncestor(Widget* a, Widget* b);
    // Translations only (frame positions): a point of from's space in to's space. A null
    // from means screen space; a null to gives a screen point.
    static ofPoint convertPoint(const ofPoint& point, Widget* from, Widget* to);
    static ofPoint convertPointBack(const ofPoint& point, Widget* to, Widget* from);
    // Names from the root down, each followed by ".".
    static std::string fullPath(Widget* widget);

    // --- liveness and deletion ---------------------------------------------------------------
    // A token that answers false once the widget's deletion was asked for.
    Watch watch() const { return lifetime_.watch(); }
    // A token that answers false only once the destructor has begun (a retired widget still
    // exists): for code that must know whether the memory is still there.
    Watch existence() const { return existence_.watch(); }

    // Deletes a widget made with new (null is ignored). Outside the tree's callbacks at once.
    // Inside one the widget leaves its parent, turns dead for every watch and stops being
    // drawn at once; it is deleted when the outermost callback has returned.
    static void destroy(Widget* widget);
    // True from a deferred deletion's request until the deletion.
    bool isRetired() const { return retired_; }

    // A callback of the widget tree in progress on this thread. Deletions asked for while one
    // is open wait until the outermost one closes. Every callback of Widget opens one, and so
    // does whoever calls into the tree from outside (the application's frame and input).
    class CallScope {
    public:
        CallScope() { ++callDepth_; }
        ~CallScope() {
            if (--callDepth_ == 0 && retiring_ && !retiring_->empty()) flushRetired();
        }
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;
    };
    // True while a CallScope is open on this thread.
    static bool inCallback() { return callDepth_ > 0; }

    // --- plain accessors ------------------------------------------------------------------
    const std::string& getName() const { return name_; }
    Widget* getParent() const { return parent_; }
    Widget* getRoot();
    Widget* getCaptured() const { return captured_; }
    int getZ() const { return z_; }
    // The parent keeps its order until it sorts again (addChild with no child and sortNow).
    void setZ(int z) { z_ = z; }
    bool isOwned() const { return owned_; }
    void setOwned(bool owned) { owned_ = owned; }
    bool isRemoveLater() const { return removeLater_; }
    void setRemoveLater(bool value) { removeLater_ = value; }
    bool isLayoutDirty() const { return layoutDirty_; }
    void setLayoutDirty(bool value) { layoutDirty_ = value; }
    bool isHidden() const { return hidden_; }
    bool isHiddenByCondition() const { return hiddenByCondition_; }
    bool isTouchUpHandled() const { return touchUpHandled_; }
    bool isTexturesReleased() const { return texturesReleased_; }
    bool isHorizontalFlow() const { return horizontalFlow_; }
    void setHorizontalFlow(bool value) { horizontalFlow_ = value; }
    int getAnchor() const { return anchor_; }
    void setAnchor(int anchor) { anchor_ = anchor; }
    int getClipMode() const { return clipMode_; }
    void setClipMode(int mode) { clipMode_ = mode; }
    const ofRectangle& getClipRect() const { return clipRect_; }
    void setClipRect(const ofRectangle& rect) { clipRect_ = rect; }
    bool isAdditiveBlending() const { return additiveBlending_; }
    void setAdditiveBlending(bool value) { additiveBlending_ = value; }
    const std::string& getShowIf() const { return showIf_; }
    void setShowIf(const std::string& condition) { showIf_ = condition; }
    const std::vector<std::string>& getPreload() const { return preload_; }

protected:
    // Calls fn on a snapshot of the children, skipping those that left the list meanwhile;
    // stops when a call destroyed this widget. Answers whether this widget still lives.
    template <class Fn>
    bool forEachChild(Fn fn) {
        const Watch self = watch();
        const bool wasAlive = self.alive();  // false while the destructor runs
        const ChildList copy = children_;
        const std::uint64_t edits = childEdits_;
        for (Widget* child : copy) {
            if (wasAlive && !self) return false;
            if (stillChild(child, edits)) fn(child);
        }
        return !wasAlive || self.alive();
    }

    // Whether a child of a snapshot of the list, taken when childEdits_ was `edits`, is still
    // in the list. While no child has come or gone since, every one is, and the list is not
    // searched: a walk over a snapshot stays linear in the number of children.
    bool stillChild(const Widget* child, std::uint64_t edits) const {
        return childEdits_ == edits || std::find(children_.begin(), children_.end(), child) != children_.end();
    }

    // Converts a point of the parent's space into local space (inverse transform).
    ofPoint toLocal(const ofPoint& point);
    // Strictly inside the bounds: points on the border are outside.
    bool isInside(const ofPoint& local) const;

    bool touchUpHandled_ = false;
    bool layoutDirty_ = true;
    bool removeLater_ = false;
    Widget* parent_ = nullptr;
    Widget* captured_ = nullptr;
    std::string name_;
    ofRectangle frame_;
    ofRectangle xmlRect_;
    ofPoint xmlScale_{0, 0, 0};
    ofRectangle bounds_;
    ChildList children_;
    // children added and removed over the widget's life (stillChild)
    std::uint64_t childEdits_ = 0;
    std::vector<std::string> preload_;
    bool hidden_ = false;
    bool hiddenByCondition_ = false;
    bool horizontalFlow_ = true;
    std::string xmlFile_;
    bool xmlLoaded_ = false;
    bool xmlReloadPending_ = false;
    bool texturesReleased_ = true;
    uint32_t colour_ = 0xFFFFFFFFu;
    bool intermediate_ = false;
    bool replaceable_ = false;
    WidgetTransform transform_;
    bool owned_ = false;
    int z_ = 0;
    bool additiveBlending_ = false;
    int anchor_ = 0;
    std::string showIf_;
    ofRectangle clipRect_;
    int clipMode_ = ClipNone;

private:
    void applyClip();
    // Takes a detached widget out of the running tree: dead for watches, hidden, queued for
    // deletion (after deactivate and unload when tearDown); the queue runs at once when no
    // callback is in progress.
    static void retire(Widget* widget, bool tearDown);
    static void flushRetired();

    struct Retiring {
        Widget* widget;
        bool tearDown;
    };
    static inline thread_local int callDepth_ = 0;
    // Made when a deletion is first queued and freed when the queue has run: a thread-local
    // object with a destructor would be gone before the program's own exit handlers, which
    // still delete widgets (a program ended from inside a callback).
    static inline thread_local std::vector<Retiring>* retiring_ = nullptr;

    Lifetime lifetime_;
    Lifetime existence_;
    bool retired_ = false;
    // an entry of the deletion queue still names this widget
    bool queued_ = false;
};

// createWidget(name): a new widget of the class registered under name through the class
// factory; null for an unknown name or a class that is not a widget.
IM_TYPED_CREATE(Widget, createWidget)
