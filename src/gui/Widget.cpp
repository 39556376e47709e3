/*
 * Keeps the widget tree: its ownership, life cycle, layout, drawing and coordinate conversions.
 * Removal and destroy both lead to retire, which queues the widget; flushRetired empties the queue
 * when the outermost CallScope closes, or at once when none is open. Walks that call into children
 * run over a copy of the list, since those calls may edit it, and many of them use childEdits_ to
 * spot such edits and a watch to notice their own widget's end. Size and child changes only set
 * layoutDirty_, and the next update does the layout.
 */
#include "gui/Widget.h"

#include <algorithm>
#include <cmath>

#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"

Widget::Widget() = default;

Widget::Widget(const std::string& name) : name_(name) {}

Widget::~Widget() {
    // Both tokens end first, so whatever the steps below call already sees this widget as dead.
    lifetime_.end();
    existence_.end();
    if (queued_ && retiring_) {
        // deleted before its turn in the queue came
        for (Retiring& entry : *retiring_) {
            // flushRetired skips null entries, so the widget is not deleted a second time.
            if (entry.widget == this) entry.widget = nullptr;
        }
    }
    if (parent_) {
        bool wasOwned = owned_;
        owned_ = false;
        parent_->removeChild(this);
        owned_ = wasOwned;
    }
    removeAllChildren();
}

// --- tree -----------------------------------------------------------------------------------

void Widget::addChild(Widget* child, int z, bool sortNow) {
    // A retired widget is refused too: it waits for deletion and must not return to the tree. The
    // sort below runs even when nothing was added.
    if (child && !child->parent_ && !child->retired_) {
        children_.push_back(child);
        ++childEdits_;
        child->z_ = z;
        child->parent_ = this;
        layoutDirty_ = true;
    }
    if (sortNow) {
        std::stable_sort(children_.begin(), children_.end(),
                         [](const Widget* a, const Widget* b) { return a->z_ < b->z_; });
    }
}

void Widget::removeChild(Widget* child) {
    if (!child || child->parent_ != this) return;
    ChildList::iterator it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        ++childEdits_;
    }
    child->parent_ = nullptr;
    // Later touches must not go to a child that has left.
    if (captured_ == child) captured_ = nullptr;
    layoutDirty_ = true;
    // With no callback open this deletes the child before returning, so callers must not touch it
    // afterwards.
    if (child->owned_ || child->removeLater_) retire(child, true);
}

void Widget::destroy(Widget* widget) {
    // A second request for a widget already in the queue does nothing. Deletion by this way runs
    // neither deactivate nor unload.
    if (!widget || widget->retired_) return;
    widget->detachFromParent();
    retire(widget, false);
}

void Widget::retire(Widget* widget, bool tearDown) {
    widget->retired_ = true;
    widget->lifetime_.end();
    // A draw in progress may still hold this widget in its copy of the list; being hidden makes
    // its draw return at once.
    widget->hidden_ = true;
    if (!retiring_) retiring_ = new std::vector<Retiring>;
    retiring_->push_back(Retiring{widget, tearDown});
    widget->queued_ = true;
    if (callDepth_ == 0) flushRetired();
}

void Widget::flushRetired() {
    // the scope queues what the deletions below ask for; the loop takes it in turn
    const CallScope scope;
    if (!retiring_) return;
    std::vector<Retiring>& queue = *retiring_;
    // Deletions may append to the queue and move its storage, so entries are reached by index and
    // the size is read again each round.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        Widget* widget = queue[i].widget;
        if (!widget) continue;
        if (queue[i].tearDown) {
            // deactivate and unload see a living widget again; they may call out, and what
            // they call may delete the widget outright
            widget->lifetime_.renew();
            const Watch alive = widget->watch();
            widget->deactivate();
            // A dead token means the destructor has run. It nulled this entry itself, because
            // queued_ was still set.
            if (!alive) continue;
            widget->unload();
            if (!alive) continue;
        }
        // The entry is cleared before the delete, so the destructor has no need to search the
        // queue.
        queue[i].widget = nullptr;
        widget->queued_ = false;
        delete widget;
    }
    // The queue is gone before the scope above closes, so the scope's destructor finds nothing to
    // flush and does not call back in here.
    delete retiring_;
    retiring_ = nullptr;
}

void Widget::removeMarkedChildren() {
    // deleting a child runs its deactivate and unload, which may remove further children
    const Watch self = watch();
    const ChildList copy = children_;
    // the removals made here are expected edits; any other edit means a search
    std::uint64_t edits = childEdits_;
    for (Widget* child : copy) {
        if (!stillChild(child, edits)) continue;
        if (child->removeLater_) {
            removeChild(child);
            if (!self) return;
            // With both counts at 7, one removal makes both 8 and the quick test in stillChild
            // still holds. If that child's unload takes out a sibling, childEdits_ is 9 against 8
            // and the remaining children are looked up in the list.
            ++edits;
        }
    }
}

void Widget::detachFromParent() {
    if (!parent_) return;
    bool wasOwned = owned_;
    owned_ = false;
    parent_->removeChild(this);
    owned_ = wasOwned;
}

void Widget::removeAllChildren() {
    // also runs in the destructor, when the token is already dead
    const Watch self = watch();
    const bool wasAlive = self.alive();
    const ChildList copy = children_;
    // each removal made here is one expected edit; any other edit means a search
    std::uint64_t edits = childEdits_;
    for (Widget* child : copy) {
        if (!stillChild(child, edits)) continue;
        removeChild(child);
        // In the destructor the token was dead from the start and says nothing, so the walk then
        // goes on to the last child.
        if (wasAlive && !self) return;
        ++edits;
    }
}

Widget* Widget::findChild(const std::string& name, bool recursive) {
    for (Widget* child : children_) {
        if (child->name_ == name) return child;
    }
    if (recursive) {
        for (Widget* child : children_) {
            if (Widget* found = child->findChild(name, true)) return found;
        }
    }
    return nullptr;
}

Widget* Widget::getRoot() {
    Widget* w = this;
    while (w->parent_) w = w->parent_;
    return w;
}

void Widget::update(double& elapsed) {
    const CallScope scope;
    // a child may remove itself, a sibling or this widget (with its page) during its update
    const Watch self = watch();
    const ChildList copy = children_;
    const std::uint64_t edits = childEdits_;
    for (Widget* child : copy) {
        if (stillChild(child, edits)) child->update(elapsed);
        if (!self) return;
    }
    // Removal comes before layout: it marks the layout dirty, and the places of the removed
    // children close up in the same frame.
    removeMarkedChildren();
    if (layoutDirty_) {
        layoutChildren();
        layoutDirty_ = false;
    }
}

// --- life cycle -------------------------------------------------------------------------------

void Widget::prepare() {
    const CallScope scope;
    // The pending file goes first, because it brings the children and settings that the steps
    // below work on.
    loadPendingXml();
    if (texturesReleased_) {
        loadTextures(false);
        texturesReleased_ = false;
    }
    if (!forEachChild([](Widget* child) { child->prepare(); })) return;
    captured_ = nullptr;
    if (!showIf_.empty()) setConditionVisible(evaluateShowIf());
    // Comes after the children's own prepare, in which they may have taken their sizes in the same
    // way.
    if (frame_.width == 0 && frame_.height == 0) fitToChildren(false);
}

void Widget::loadStep(std::vector<Widget*>& workList, bool inBackground) {
    loadPendingXml();
    if (texturesReleased_) {
        loadTextures(inBackground);
        // After a background step the flag stays set, so prepare calls loadTextures once more in
        // the foreground.
        texturesReleased_ = inBackground;
    }
    // Pushed in reverse, so a caller that takes work from the back gets the children in list
    // order.
    for (ChildList::reverse_iterator it = children_.rbegin(); it != children_.rend(); ++it)
        workList.push_back(*it);
}

void Widget::activate() {
    const CallScope scope;
    forEachChild([](Widget* child) { child->activate(); });
}

void Widget::deactivate() {
    const CallScope scope;
    forEachChild([](Widget* child) { child->deactivate(); });
}

void Widget::unload() {
    const CallScope scope;
    if (!forEachChild([](Widget* child) { child->unload(); })) return;
    if (!texturesReleased_) {
        // The flag makes a repeated unload skip the release, and tells the next prepare to load
        // again.
        texturesReleased_ = true;
        releaseTextures();
    }
}

bool Widget::setXmlFile(const std::string& path) {
    if (path == xmlFile_) return false;
    xmlFile_ = path;
    xmlReloadPending_ = true;
    // Makes the next prepare load textures for the new file even if the widget had them loaded.
    texturesReleased_ = true;
    xmlLoaded_ = false;
    return true;
}

void Widget::loadPendingXml() {
    if (xmlReloadPending_ && !xmlFile_.empty()) {
        loadXmlFile(xmlFile_);
        xmlReloadPending_ = false;
    }
}

// --- geometry ---------------------------------------------------------------------------------

void Widget::setPosition(float x, float y) {
    // Frame and transform must agree on the position: layout and convertPoint read the frame,
    // drawing reads the transform.
    frame_.x = x;
    frame_.y = y;
    transform_.setPosition(ofPoint(x, y, 0));
}

void Widget::setPosition(const ofPoint& point) {
    frame_.x = point.x;
    frame_.y = point.y;
    transform_.setPosition(point);
}

ofPoint Widget::getPosition() const { return ofPoint(frame_.x, frame_.y, 0); }

void Widget::setFrame(const ofRectangle& rect) {
    // Taken before frame_ is overwritten; a mere move neither dirties the layout nor tells the
    // parent.
    bool sizeChanged = rect.width != frame_.width || rect.height != frame_.height;
    if (rect != frame_) {
        frame_ = rect;
        bounds_ = ofRectangle(0, 0, rect.width, rect.height);
        transform_.setPosition(ofPoint(rect.x, rect.y, 0));
        // An automatic pivot follows the size to the centre, (40, 20) for 80 by 40, while one set
        // by hand stays put.
        if (transform_.isPivotAutomatic())
            transform_.setPivot(ofPoint(rect.width * 0.5f, rect.height * 0.5f, -1));
    }
    if (sizeChanged) {
        layoutDirty_ = true;
        if (parent_) parent_->childSizeChanged();
    }
}

void Widget::setSize(const ofRectangle& rect) {
    // Unlike setFrame, this leaves the pivot alone and does not tell the parent.
    if (rect.width != bounds_.width || rect.height != bounds_.height) layoutDirty_ = true;
    bounds_ = ofRectangle(0, 0, rect.width, rect.height);
    frame_.width = rect.width;
    frame_.height = rect.height;
}

bool Widget::fitToChildren(bool visibleOnly) {
    if (children_.empty()) return false;
    // The edges start at 0, so children wholly at negative positions add nothing. Children
    // spanning x 10 to 60 and 30 to 100 give a width of 100, counted from 0 and not from 10.
    float right = 0, bottom = 0;
    for (const Widget* child : children_) {
        if (visibleOnly && !child->isVisible()) continue;
        right = std::max(right, child->frame_.x + child->frame_.width);
        bottom = std::max(bottom, child->frame_.y + child->frame_.height);
    }
    bool changed = right != frame_.width || bottom != frame_.height;
    setFrame(ofRectangle(frame_.x, frame_.y, right, bottom));
    return changed;
}

void Widget::fitToChildrenUpwards() {
    Widget* w = this;
    while (w && w->fitToChildren(false)) w = w->parent_;
}

void Widget::setScale(float s) { transform_.setScale(ofPoint(s, s, 0)); }

void Widget::setRotation(float degrees) { transform_.setRotation(degrees); }

void Widget::layoutChildren() {
    // The anchor holds three 4-bit codes: horizontal in the lowest, then vertical, then snap. Code
    // 0 keeps the coordinate, 1 is left or top, 2 centre, 3 right or bottom. So 0x212 means
    // centred across, at the top, on whole units. Children line up one after another along the
    // flow direction only; across it they may overlap.
    const bool horizontal = horizontalFlow_;
    float sumWidth = 0, sumHeight = 0;
    auto placed = [](const Widget* child) {
        // Hidden children take no room, and a low byte of 0, as in kAnchorNone, leaves the child
        // where it is.
        return child->isVisible() && (child->anchor_ & 0xFF) != 0;
    };
    for (const Widget* child : children_) {
        if (!placed(child)) continue;
        int h = child->anchor_ & 0xF, v = (child->anchor_ >> 4) & 0xF;
        if (h == 2 && horizontal) sumWidth += child->frame_.width;
        if (v == 2 && !horizontal) sumHeight += child->frame_.height;
    }
    // Centred children form one block. In a width of 300, widths 50 and 70 sum to 120, so the
    // block starts at 90 and the second child stands at 140.
    float centreX = (bounds_.width - sumWidth) * 0.5f;
    float centreY = (bounds_.height - sumHeight) * 0.5f;
    float leftRun = 0, rightRun = 0, topRun = 0, bottomRun = 0;
    // setPosition is virtual, and an override may edit the list.
    ChildList copy = children_;
    for (Widget* child : copy) {
        if (!placed(child)) continue;
        int h = child->anchor_ & 0xF, v = (child->anchor_ >> 4) & 0xF;
        int snap = (child->anchor_ >> 8) & 0xF;
        float w = child->frame_.width, ht = child->frame_.height;
        float x = 0, y = 0;
        switch (h) {
            case 0: x = child->frame_.x; break;
            case 1:
                x = leftRun;
                if (horizontal) leftRun += w;
                break;
            case 2:
                if (horizontal) {
                    x = centreX;
                    centreX += w;
                } else {
                    x = (bounds_.width - w) * 0.5f;
                }
                break;
            case 3:
                // The first right-aligned child is the outermost: in a width of 300, widths 40 and
                // 60 land at x 260 and 200.
                x = bounds_.width - rightRun - w;
                if (horizontal) rightRun += w;
                break;
            default: x = 0; break;
        }
        switch (v) {
            case 0: y = child->frame_.y; break;
            case 1:
                y = topRun;
                if (!horizontal) topRun += ht;
                break;
            case 2:
                if (horizontal) {
                    y = (bounds_.height - ht) * 0.5f;
                } else {
                    y = centreY;
                    centreY += ht;
                }
                break;
            case 3:
                y = bounds_.height - bottomRun - ht;
                if (!horizontal) bottomRun += ht;
                break;
            default: y = 0; break;
        }
        if (snap == 2) {
            // Rounds down, also below zero: 12.7 becomes 12 and -0.5 becomes -1.
            x = std::floor(x);
            y = std::floor(y);
        }
        child->setPosition(x, y);
    }
}

// --- colour -------------------------------------------------------------------------------------

void Widget::setAlpha(float alpha) {
    if (!(alpha >= 0)) alpha = 0;  // NaN too
    if (alpha > 1) alpha = 1;
    // Truncation loses a little: 0.5 gives 127, which getAlpha reads back as about 0.498.
    uint32_t top = static_cast<uint32_t>(alpha * 255.0f);
    colour_ = (colour_ & 0x00FFFFFFu) | (top << 24);
}

float Widget::getAlpha() const { return static_cast<float>(colour_ >> 24) / 255.0f; }

// --- drawing ------------------------------------------------------------------------------------

void Widget::draw() {
    if (!isVisible()) return;
    const CallScope scope;
    pushTransform();
    drawSelf();
    ChildList copy = children_;
    for (Widget* child : copy) child->draw();
    popTransform();
}

void Widget::pushTransform() {
    if (additiveBlending_) ofEnableAdditiveBlending();
    ofPushMatrix();
    const float k = ScreenScale::instance().baseFactor;
    const ofPoint& position = transform_.getPosition();
    const ofPoint& pivot = transform_.getPivot();
    const ofPoint& scale = transform_.getScale();
    // Rotation and scale turn about the pivot: move to position plus pivot, transform, then move
    // back by the pivot. With position 100, pivot 40 and scale 2, local x 40 lands on 140 and
    // local x 0 on 60. Lengths are multiplied by k, angles and scales are not.
    float px = position.x + pivot.x, py = position.y + pivot.y;
    if (px != 0 || py != 0) ofTranslate(px * k, py * k, 0);
    if (transform_.getRotation() != 0) ofRotate(transform_.getRotation(), 0, 0, 1);
    if (scale.x != 1 || scale.y != 1) ofScale(scale.x, scale.y, 1);
    if (pivot.x != 0 || pivot.y != 0) ofTranslate(-pivot.x * k, -pivot.y * k, 0);
    ofPushTintHex(static_cast<int>(colour_));
    applyClip();
}

void Widget::applyClip() {
    if (clipMode_ == ClipNone) return;
    // Pushed for ClipOff as well, so popTransform brings back the scissor that was in force
    // outside.
    ofPushScissor();
    const ScreenScale& screen = ScreenScale::instance();
    switch (clipMode_) {
        case ClipOff: ofDisableScissor(); break;
        case ClipBounds:
            screen.setClipRect(WidgetTransform::transformRect(getBounds(), globalTransform(this)));
            break;
        case ClipRect:
            screen.setClipRect(WidgetTransform::transformRect(clipRect_, globalTransform(this)));
            break;
        case ClipScreen:
            screen.setClipRect(ofRectangle(0, 0, static_cast<float>(screen.logicalWidth),
                                           static_cast<float>(screen.logicalHeight)));
            break;
        default: break;
    }
}

void Widget::popTransform() {
    // Undoes pushTransform in reverse. The clip mode must not change between the two calls, or the
    // scissor pushes and pops no longer pair up.
    if (clipMode_ != ClipNone) ofPopScissor();
    ofPopTint();
    ofPopMatrix();
    if (additiveBlending_) ofEnableAlphaBlending();
}

// --- transforms and coordinates -----------------------------------------------------------------

WidgetMatrix Widget::globalTransform(Widget* widget) {
    WidgetMatrix g;
    // Each parent's matrix goes on the left, so a local point passes through the widget's own
    // matrix first. A null widget gives the default matrix.
    for (Widget* w = widget; w; w = w->parent_) g = w->transform_.getMatrix() * g;
    return g;
}

std::string Widget::inheritedProperty(Widget* widget, const std::string& key) {
    for (Widget* w = widget; w; w = w->parent_) {
        if (w->has(key)) return w->getOr(key, std::string());
    }
    return std::string();
}

Widget* Widget::commonAncestor(Widget* a, Widget* b) {
    if (!a || !b) return nullptr;
    // Walks up from b, so the nearest shared widget is found first. A widget counts as its own
    // ancestor: when a lies inside b, the answer is b.
    for (Widget* wb = b; wb; wb = wb->parent_) {
        for (Widget* wa = a; wa; wa = wa->parent_) {
            if (wa == wb) return wb;
        }
    }
    return nullptr;
}

ofPoint Widget::convertPoint(const ofPoint& point, Widget* from, Widget* to) {
    // Offsets above the common ancestor would cancel, so both walks stop there; without one they
    // run to the root. For siblings at (100, 50) and (30, 10), the point (5, 5) of the first is
    // (75, 45) in the second.
    Widget* ancestor = (from && to) ? commonAncestor(from, to) : nullptr;
    ofPoint p = point;
    for (Widget* w = to; w && w != ancestor; w = w->parent_) {
        p.x -= w->frame_.x;
        p.y -= w->frame_.y;
    }
    for (Widget* w = from; w && w != ancestor; w = w->parent_) {
        p.x += w->frame_.x;
        p.y += w->frame_.y;
    }
    return p;
}

ofPoint Widget::convertPointBack(const ofPoint& point, Widget* to, Widget* from) {
    return convertPoint(point, from, to);
}

std::string Widget::fullPath(Widget* widget) {
    // Collected from the widget upwards and read backwards: "ok" inside the root "page" gives
    // "page.ok.", with the closing dot.
    std::vector<const Widget*> chain;
    for (const Widget* w = widget; w; w = w->parent_) chain.push_back(w);
    std::string path;
    for (std::vector<const Widget*>::reverse_iterator it = chain.rbegin(); it != chain.rend(); ++it) {
        path += (*it)->name_;
        path += ".";
    }
    return path;
}

// --- Selector -------------------------------------------------------------------------------------

bool Widget::isSelectable() {
    for (Widget* w = this; w; w = w->parent_) {
        if (!w->isVisible()) return false;
    }
    return true;
}

void Widget::activateSelection() {
    // The tap through the shell's input path, for a widget on the current page, joins with the
    // page switching of the application; until then the widget is tapped directly.
    ofPoint centre(bounds_.x + bounds_.width * 0.5f, bounds_.y + bounds_.height * 0.5f, 0);
    // Touch points are in the parent's space, so the local centre goes through this widget's own
    // matrix.
    ofPoint point = WidgetTransform::apply(transform_.getMatrix(), centre);
    const Watch self = watch();
    touchDown(point);
    // The press may already have removed this widget, so the release is sent only while it lives.
    if (self) touchUp(point);
}
