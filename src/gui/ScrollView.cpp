/*
 * Scrolls a list of items by moving one content widget that holds them, with drag, throw, wheel
 * and requests to show an item. Input sets a position or a velocity; update lays the items out
 * again when asked, lets runInertia carry the content on and pull it back at the ends, and moves
 * the sliders. drawSelf reads that position, draws the items that meet the view, clipped or
 * squeezed at its edges, and then the slider and the arrow that hints at more below. Tree calls
 * such as addChild go to the content, so an item's parent is the content, not the view.
 */
#include "gui/ScrollView.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "core/Event.h"
#include "gui/GuiServices.h"
#include "core/EventDispatcher.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "utils/ResourcePath.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

const char* const ScrollView::kContentChangedEvent = "event_scrollview_content_changed";
const char* const ScrollView::kScrollRequestList = "q_scroll_to_element";
// The logarithm of the speed left after one second: about -3.51, so a glide keeps 3 percent of its
// speed per second. Since it is negative, a distance times kDecay gives the velocity that moves
// the content back by that distance.
const float ScrollView::kDecay = static_cast<float>(std::log(0.03));
// A point far above the items, passed to the content to end a press without a tap on the item.
const ofPoint ScrollView::kCancelPoint(-1, -100000, 0);

namespace {

// Milliseconds, the unit of the frame times given to update.
const double kSliderShowTime = 500;
// Compared with the summed movement on both axes since the touch began; a sum of up to 10 still
// counts as a tap.
const int kClickMoveLimit = 10;
const char* const kDefaultSlider = "/interface/scroller.png";
const char* const kDefaultArrowUp = "/interface/arrow_shop_up.png";
const char* const kDefaultArrowDown = "/interface/arrow_shop_down.png";

// Exact match only: "True" or "yes" reads as off, and so does a null text.
bool isOnWord(const char* text) {
    if (!text) return false;
    std::string t = text;
    return t == "true" || t == "1";
}

// Strict overlap of two rectangles: the centres are closer than half the summed sizes on both
// axes.
bool overlaps(const ofRectangle& a, const ofRectangle& b) {
    const float dx = std::fabs((a.x + a.width * 0.5f) - (b.x + b.width * 0.5f));
    const float dy = std::fabs((a.y + a.height * 0.5f) - (b.y + b.height * 0.5f));
    return dx < (a.width + b.width) * 0.5f && dy < (a.height + b.height) * 0.5f;
}

ImageManager* images() {
    return GuiServices::get().imageManager();
}

// A picture named by the layout, resolved against its folder; empty (and logged by the
// resolver) when it would leave the resource folder.
std::string picturePath(const std::string& basePath, const char* name) {
    std::string resolved;
    if (!resolveResourcePath(basePath, name, resolved)) return std::string();
    return resolved;
}

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

// --- content ---------------------------------------------------------------------------------

ContentWidgetLocal::ContentWidgetLocal(Widget* view) : Widget("content") { parent_ = view; }

ContentWidgetLocal::~ContentWidgetLocal() = default;

// --- construction ----------------------------------------------------------------------------

ScrollView::ScrollView() : content_(new ContentWidgetLocal(this)) {}

// The listener goes first, so no event reaches a view that is being taken apart. The content was
// made by the constructor and is deleted here.
ScrollView::~ScrollView() {
    EventDispatcher::instance().removeListener(this);
    content_->forgetView();
    delete content_;
    content_ = nullptr;
}

// --- tree ------------------------------------------------------------------------------------

void ScrollView::addChild(Widget* child, int z, bool sortNow) {
    if (child) child->transform().setPivot(ofPoint(0, 0, 0));
    content_->addChild(child, z, sortNow);
}

void ScrollView::removeChild(Widget* child) {
    // The pointer is kept from the last drawing, so it is dropped before the item can be
    // destroyed.
    if (lastItem_ == child) lastItem_ = nullptr;
    content_->removeChild(child);
}

Widget* ScrollView::findChild(const std::string& name, bool recursive) {
    return content_->findChild(name, recursive);
}

void ScrollView::setButtonDelegate(JButtonDelegate* delegate, bool recursive) {
    content_->setButtonDelegate(delegate, recursive);
}

const Widget::ChildList& ScrollView::children() const { return content_->children(); }

Widget::ChildList& ScrollView::children() { return content_->children(); }

void ScrollView::layoutChildren() { content_->layoutChildren(); }

void ScrollView::removeAllItems() {
    lastItem_ = nullptr;
    content_->removeAllChildren();
}

// --- XML -------------------------------------------------------------------------------------

void ScrollView::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;

    const char* slider = element->Attribute("slider");
    // Without the attribute the default picture is used; a refused path leaves the name empty, and
    // loadTextures then loads no slider.
    sliderImagePath_ = slider ? picturePath(basePath, slider) : kDefaultSlider;

    if (const char* mode = element->Attribute("slider_mode")) {
        std::string m = mode;
        // An unknown word falls back to the automatic mode, where the slider fades out after a
        // movement.
        sliderMode_ = m == "none" ? SliderNone : m == "always" ? SliderAlways : SliderAuto;
    }

    if (const char* scroll = element->Attribute("scroll")) {
        std::string s = scroll;
        // Matched by parts of words in this order, so "horizontal" and "hor" are the same. A text
        // with none of the three keeps the axes as they were; a missing attribute means vertical.
        if (s.find("hor") != std::string::npos) {
            scrollHorizontal_ = true;
            scrollVertical_ = false;
        } else if (s.find("ver") != std::string::npos) {
            scrollHorizontal_ = false;
            scrollVertical_ = true;
        } else if (s.find("none") != std::string::npos) {
            scrollHorizontal_ = false;
            scrollVertical_ = false;
        }
    } else {
        scrollHorizontal_ = false;
        scrollVertical_ = true;
    }

    if (const char* layout = element->Attribute("auto_layout")) autoLayout_ = ofToInt(layout) != 0;
    // Without "sliderx" the slider's left edge stands on the view's right edge, just outside it.
    verticalSlider_.position.x = static_cast<float>(
        getXmlAttributeInt(element, "sliderx", static_cast<int>(getFrame().width)));
    if (element->Attribute("y_offset")) yOffset_ = getXmlAttributeInt(element, "y_offset", yOffset_);

    const char* up = element->Attribute("arrow_image_up");
    arrowUpPath_ = up ? picturePath(basePath, up) : kDefaultArrowUp;
    const char* down = element->Attribute("arrow_image_down");
    arrowDownPath_ = down ? picturePath(basePath, down) : kDefaultArrowDown;

    if (const char* show = element->Attribute("arrow_vertical_show")) showHint_ = isOnWord(show);
    if (const char* border = element->Attribute("force_border")) forceBorder_ = isOnWord(border);
    // Takes the number 1 only, unlike the two switches above, which also accept "true".
    if (const char* c = element->Attribute("clip")) clip_ = ofToInt(c) == 1;
}

// --- life cycle ------------------------------------------------------------------------------

void ScrollView::prepare() {
    Widget::prepare();
    content_->prepare();
    // Lets the arrow show again each time the view is prepared; the first vertical drag hides it.
    draggedVertically_ = false;
    // The items must have their places before a scroll request is served, because the distance to
    // the wanted item is taken from its frame.
    fitToChildren(false);
    scrollToRequestedItem();
    EventDispatcher::instance().addListener(kContentChangedEvent, this);
}

void ScrollView::activate() {
    Widget::activate();
    content_->activate();
}

void ScrollView::deactivate() {
    content_->deactivate();
    Widget::deactivate();
}

void ScrollView::unload() {
    // Pairs with the listener added in prepare; deactivate leaves it in place, so a change
    // announced in between is still noted.
    EventDispatcher::instance().removeListenerFrom(kContentChangedEvent, this);
    content_->unload();
    Widget::unload();
}

void ScrollView::loadTextures(bool inBackground) {
    if (ImageManager* manager = images()) {
        if (!sliderImagePath_.empty()) sliderImage_ = manager->getImage(sliderImagePath_, false, false, 0);
        // The arrows are loaded only if the hint is on; without them hintSize is zero and no strip
        // is kept free.
        if (showHint_) {
            if (!arrowDownPath_.empty()) arrowDownImage_ = manager->getImage(arrowDownPath_, false, false, 0);
            if (!arrowUpPath_.empty()) arrowUpImage_ = manager->getImage(arrowUpPath_, false, false, 0);
        }
    }
    content_->loadTextures(inBackground);
}

void ScrollView::releaseTextures() {
    // release exactly what loadTextures acquired, whatever the paths became meanwhile
    if (ImageManager* manager = images()) {
        if (sliderImage_) manager->releaseImage(sliderImagePath_, false);
        if (arrowDownImage_) manager->releaseImage(arrowDownPath_, false);
        if (arrowUpImage_) manager->releaseImage(arrowUpPath_, false);
    }
    sliderImage_ = nullptr;
    arrowDownImage_ = nullptr;
    arrowUpImage_ = nullptr;
    content_->releaseTextures();
}

// --- layout ----------------------------------------------------------------------------------

bool ScrollView::fitToChildren(bool) {
    // Cleared first, as this call is the answer to the notification.
    contentChanged_ = false;
    if (autoLayout_) {
        float cursor = scrollHorizontal_ ? 0.0f : static_cast<float>(yOffset_);
        // A copy of the list, so the loop does not depend on what setPosition does to the
        // original.
        const ChildList items = content_->children();
        for (Widget* item : items) {
            // Hidden items take no room, so the ones after them close up. With an offset of 20,
            // visible rows of 100 and 50 go to y 20 and 120.
            if (!item->isVisible()) continue;
            const ofRectangle frame = item->getFrame();
            if (scrollHorizontal_) {
                item->setPosition(cursor, frame.y);
                cursor += frame.width;
            } else {
                item->setPosition(frame.x, cursor);
                cursor += frame.height;
            }
        }
    }
    content_->fitToChildren(true);
    // Adds the offset once more to the height, which leaves the same margin under the last item;
    // updateEdgeFlags counts on that margin.
    if (yOffset_ > 0) {
        ofRectangle frame = content_->getFrame();
        frame.height += static_cast<float>(yOffset_);
        content_->setFrame(frame);
    }
    return true;
}

// --- frame -----------------------------------------------------------------------------------

void ScrollView::runInertia(float& p, float& v, float contentSize, float viewSize, double elapsed) {
    // Speeds of 1 unit per second or less count as rest. Above that the step is the exact integral
    // of the decaying speed, so the path does not depend on the frame rate: 1000 units per second
    // move the content about 277 in the first second and leave a speed of 30.
    if (std::fabs(v) > 1.0f) {
        const float f = static_cast<float>(std::exp((elapsed / 1000.0) * kDecay));
        p += (f - 1.0f) * v / kDecay;
        v *= f;
    }
    // The content was pulled past its start: half the excess goes at each call and the speed is
    // damped, which looks like a spring.
    if (p > 0) {
        p *= 0.5f;
        v *= 0.7f;
    }
    // The same at the far end: a view of 300 over content of 500 at -240 shows a gap of 40, so the
    // position moves to -220. This needs content at least as large as the view, which update
    // ensures.
    if (viewSize > contentSize + p) {
        p += (viewSize - (contentSize + p)) * 0.5f;
        v *= 0.7f;
    }
    // a non-finite frame time or velocity must not leave the content nowhere
    if (!std::isfinite(p)) p = 0;
    if (!std::isfinite(v)) v = 0;
}

void ScrollView::update(double& elapsed) {
    // Done here and not in onEvent, so several notifications within one frame cost one layout.
    if (contentChanged_) fitToChildren(false);

    ofRectangle frame = content_->getFrame();
    const ofRectangle bounds = getBounds();
    // Stretched to at least the size of the view; otherwise runInertia would take the empty room
    // below a short list for a gap at the end and push the list away from the top.
    frame.width = std::max(frame.width, bounds.width);
    frame.height = std::max(frame.height, bounds.height);
    content_->setFrame(frame);

    Widget::update(elapsed);

    if (dragging_) {
        // While a finger drags, inertia rests and only the time since the last move is counted;
        // touchUp needs it for the throw.
        sinceLastMove_ += elapsed;
    } else {
        ofPoint p = content_->getPosition();
        const ofRectangle size = content_->getFrame();
        if (scrollVertical_) runInertia(p.y, velocityY_, size.height, bounds.height, elapsed);
        if (scrollHorizontal_) runInertia(p.x, velocityX_, size.width, bounds.width, elapsed);
        content_->setPosition(p.x, p.y);
    }

    updateSliders(elapsed);
    content_->update(elapsed);
    // This clock drives the arrow's pulse. It runs while the slider is in the first fifth of its
    // track, and stops further down.
    if (sliderImage_ && sliderFraction() < 0.2f) hintTime_ += elapsed;
}

void ScrollView::updateSliders(double elapsed) {
    if (!sliderImage_) return;
    const ofRectangle bounds = getBounds();
    const ofRectangle size = content_->getFrame();
    auto slide = [&](Slider& slider, float viewSize, float imageSize, float contentSize,
                     float contentPosition, float ofPoint::*axis) {
        // A slider whose time has run out is not moved; the next drag or wheel turn sets the time
        // again.
        if (slider.showTime <= 0) return;
        const float track = std::max(0.0f, viewSize - imageSize);
        const float range = std::max(0.0f, contentSize - viewSize);
        // Maps the content's position onto the slider's track. With a view of 300, a slider of 50
        // and content of 800, the track is 250 and the range 500, so position -250 gives 125. The
        // clamp keeps the slider on its track while the content is sprung past an end.
        slider.position.*axis = range == 0 ? 0.0f
                                           : std::min(std::max(-contentPosition * track / range, 0.0f), track);
        // The time runs down only after the drag has ended, so the slider does not fade under the
        // finger.
        if (!dragging_) slider.showTime = std::max(0.0, slider.showTime - elapsed);
    };
    slide(verticalSlider_, bounds.height, sliderImage_->getHeight(), size.height, size.y, &ofPoint::y);
    slide(horizontalSlider_, bounds.width, sliderImage_->getWidth(), size.width, size.x, &ofPoint::x);
}

float ScrollView::sliderFraction() const {
    if (!sliderImage_) return 0;
    const ofRectangle layout = getXmlRect();
    float fraction;
    if (scrollHorizontal_) {
        const float track = layout.width - sliderImage_->getWidth();
        fraction = track > 0 ? horizontalSlider_.position.x / track : 0;
    } else {
        const float track = layout.height - sliderImage_->getHeight();
        fraction = track > 0 ? verticalSlider_.position.y / track : 0;
    }
    return finiteOr(fraction, 0);
}

bool ScrollView::onEvent(Event* event) {
    // Notes the change and leaves the layout to the next update. The event's contents are not
    // read.
    if (event && event->name() == kContentChangedEvent) contentChanged_ = true;
    return false;
}

// --- scrolling to items ------------------------------------------------------------------------

void ScrollView::scrollToWidget(Widget* widget) {
    // Refused during a drag, where the finger decides the position, and for widgets that are not
    // direct items, since their frames are not in the content's coordinates.
    if (dragging_ || !widget || widget->getParent() != content_) return;
    const ofPoint p = content_->getPosition();
    const ofRectangle frame = widget->getFrame();
    // Sets the speed whose whole glide covers the distance. At position -100, with an item at 500
    // and an offset of 20, the distance is 380 and the speed about -1333, which brings the item to
    // 20 below the view's top. Near the end of the list the spring in runInertia stops it earlier.
    if (scrollVertical_) velocityY_ = kDecay * (p.y + frame.y - static_cast<float>(yOffset_));
    if (scrollHorizontal_) velocityX_ = kDecay * (p.x + frame.x);
}

void ScrollView::scrollToRequestedItem() {
    GuiServices* services = GuiServices::installed();
    if (!services) return;
    const std::string& own = getName();
    // A request this view may take: one naming it, one naming no view, or one that names
    // nothing at all because it is not a JSON object (it can serve no view; taken and
    // dropped). Requests naming other views stay in the list for them.
    auto wanted = [&own](const std::string& text) {
        JsonDocument doc(text.empty() ? std::string("{}") : text);
        JsonValue root = doc.getRoot();
        if (root.getType() != JSON_OBJECT || root.childCount() == 0) return true;
        const std::string view = root.getMember("scrollID").asString();
        return view.empty() || view == own;
    };
    std::string text;
    // Takes at most one request per call and removes it from the list, even if no item of that
    // name is found below.
    if (!services->popFirstMessage(kScrollRequestList, wanted, text)) return;
    JsonDocument doc(text.empty() ? std::string("{}") : text);
    JsonValue root = doc.getRoot();
    if (root.getType() != JSON_OBJECT || root.childCount() == 0) return;
    const std::string item = root.getMember("itemID").asString();
    if (Widget* target = content_->findChild(item, false)) scrollToWidget(target);
}

// --- input -----------------------------------------------------------------------------------

bool ScrollView::touchDown(const ofPoint& point) {
    const ofPoint local = toLocal(point);
    if (!isInside(local)) return false;
    anchor_ = local;
    lastDelta_ = ofPoint(0, 0, 0);
    moveSum_ = 0;
    moveInterval_ = 0;
    sinceLastMove_ = 0;
    // A touch stops a running glide, and a touch that is not followed by a throw leaves the
    // content at rest.
    velocityX_ = 0;
    velocityY_ = 0;
    // Afterwards exactly one of the two flags is set: an item took the press, or the view is being
    // dragged. The touch counts as handled either way.
    childHoldsTouch_ = content_->touchDown(local);
    dragging_ = !childHoldsTouch_;
    return true;
}

void ScrollView::touchMoved(const ofPoint& point) {
    const ofPoint local = toLocal(point);
    if (childHoldsTouch_) {
        const ofPoint d(local.x - anchor_.x, local.y - anchor_.y, 0);
        float moved = 0;
        // Only movement along a scrolling axis takes the touch away from the item; in a vertical
        // list a purely sideways move still goes to it.
        if (scrollHorizontal_) moved += std::fabs(d.x);
        if (scrollVertical_) moved += std::fabs(d.y);
        if (moved > 0) {
            dragging_ = true;
            childHoldsTouch_ = false;
        }
    }
    if (!dragging_) {
        content_->touchMoved(local);
        return;
    }

    lastDelta_ = ofPoint(local.x - anchor_.x, local.y - anchor_.y, 0);
    const double sum = std::fabs(lastDelta_.x) + std::fabs(lastDelta_.y) + moveSum_;
    // The cap keeps the conversion defined, since a double too large for an int, or a NaN, has no
    // valid result in C++.
    moveSum_ = std::isfinite(sum) && sum < 1e9 ? static_cast<int>(sum) : 1000000000;
    if (moveSum_ > kClickMoveLimit) {
        // The item under the finger still believes it is pressed. The move to the far point comes
        // before the release, so it sees the pointer leave first and takes the release for a
        // cancelled press.
        content_->touchMoved(kCancelPoint);
        content_->touchUp(kCancelPoint);
    }
    // The time between the last two moves, as counted by update. Two moves within one frame give
    // 0, and touchUp then adds no throw.
    moveInterval_ = sinceLastMove_;
    sinceLastMove_ = 0;

    const ofPoint p = content_->getPosition();
    float x = p.x, y = p.y;
    if (scrollHorizontal_) {
        x = p.x + lastDelta_.x;
        horizontalSlider_.showTime = kSliderShowTime;
    }
    if (scrollVertical_) {
        y = p.y + lastDelta_.y;
        verticalSlider_.showTime = kSliderShowTime;
        draggedVertically_ = true;
    }
    // Leaves before the content or the anchor changes, so a broken pointer position does no
    // lasting harm.
    if (!std::isfinite(x) || !std::isfinite(y)) return;

    if (!forceBorder_) {
        // Here the content may be dragged past its ends; runInertia pulls it back after the
        // release. Moving the anchor along makes the next difference a single step.
        content_->setPosition(x, y);
        anchor_ = local;
        return;
    }
    // Each axis moves only while the content still covers the view on both of its sides; a
    // refused axis keeps the pointer movement for the next move.
    const ofRectangle size = content_->getFrame();
    const ofRectangle view = getFrame();
    if (scrollHorizontal_) {
        if (x < 0 && x + size.width - view.width > 0) {
            content_->setPosition(x, content_->getPosition().y);
            anchor_ = local;
        } else {
            lastDelta_ = ofPoint(0, 0, 0);
        }
    }
    if (scrollVertical_) {
        // For a view of 300 over content of 500 this allows positions strictly between -200 and 0.
        // On refusal the step is zeroed, so touchUp does not throw the content against the border.
        if (y < 0 && y + size.height - view.height > 0) {
            content_->setPosition(content_->getPosition().x, y);
            anchor_ = local;
        } else {
            lastDelta_ = ofPoint(0, 0, 0);
        }
    }
}

void ScrollView::touchUp(const ofPoint& point) {
    const ofPoint local = toLocal(point);
    // a tap, or a drag short enough to still count as one, releases the item under it
    const bool release = !dragging_ || moveSum_ <= kClickMoveLimit;
    // The throw takes the speed of the last step: 12 units in 16 ms give 750 units per second.
    if (dragging_ && moveInterval_ > 0) {
        if (scrollHorizontal_ && lastDelta_.x != 0)
            velocityX_ = finiteOr(static_cast<float>(lastDelta_.x * 1000.0 / moveInterval_), 0);
        if (scrollVertical_ && lastDelta_.y != 0)
            velocityY_ = finiteOr(static_cast<float>(lastDelta_.y * 1000.0 / moveInterval_), 0);
    }
    moveSum_ = 0;
    dragging_ = false;
    childHoldsTouch_ = false;
    sinceLastMove_ = 0;
    moveInterval_ = 0;
    // last: the item's click may close the page that holds this view
    if (release) content_->touchUp(local);
}

bool ScrollView::mouseScrolled(const ofPoint& amounts) {
    // only the view under the pointer takes the wheel, so two lists on one page each scroll
    if (GuiServices* services = GuiServices::installed()) {
        // The wheel event carries no position, so the last known pointer position is used, brought
        // into the view's own coordinates. Without installed services this test is skipped.
        const ofPoint local =
            WidgetTransform::apply(WidgetTransform::inverse(globalTransform(this)), services->lastTouch());
        if (!isInside(local)) return false;
    }
    const ofPoint p = content_->getPosition();
    const ofRectangle size = content_->getFrame();
    const ofRectangle bounds = getBounds();
    if (scrollVertical_) {
        const float a = finiteOr(amounts.y, 0);
        // At an end, turns that push further are ignored, so no speed builds up against the
        // spring.
        const bool atTop = p.y >= 0 && a < 0;
        const bool atBottom = bounds.height >= size.height + p.y && a > 0;
        if (!atTop && !atBottom && a != 0) {
            // Turns add up. An amount of 10 adds about -35 to the speed, which over the whole
            // glide moves the content about 10 units up.
            velocityY_ += a * kDecay;
            verticalSlider_.showTime = kSliderShowTime;
        }
    }
    if (scrollHorizontal_) {
        const float a = finiteOr(amounts.x, 0);
        const bool atStart = p.x >= 0 && a < 0;
        const bool atEnd = bounds.width >= size.width + p.x && a > 0;
        if (!atStart && !atEnd && a != 0) {
            velocityX_ += a * kDecay;
            horizontalSlider_.showTime = kSliderShowTime;
            // drawSlider goes by the vertical slider's time alone, so that one is set here too.
            verticalSlider_.showTime = kSliderShowTime;
        }
    }
    return true;
}

// --- drawing ---------------------------------------------------------------------------------

WidgetMatrix ScrollView::squeezeOf(const Widget* item) const {
    // No squeeze when the view clips, or for a widget that is not a direct item: the identity
    // matrix leaves the drawing unchanged.
    if (clip_ || !item || item->getParent() != content_) return WidgetMatrix();
    const ofRectangle own = item->getFrame();
    const ofPoint cp = content_->getPosition();
    const ofRectangle bounds = rowsArea();
    ofRectangle r = own;
    r.x += cp.x;
    r.y += cp.y;
    if (!overlaps(r, bounds)) return WidgetMatrix();
    float sx = 1, sy = 1, cx = 0, cy = 0;
    if (scrollHorizontal_ && r.width > 0) {
        const float left = std::max(r.x, 0.0f), right = std::min(r.x + r.width, bounds.width);
        sx = std::max(0.0f, right - left) / r.width;
        if (r.x < 0) cx = r.width;
    }
    if (scrollVertical_ && r.height > 0) {
        const float top = std::max(r.y, 0.0f), bottom = std::min(r.y + r.height, bounds.height);
        // The scale is the visible share of the item. In an area 300 high, a row of 50 at y 280
        // shows 20 units, so it is scaled to 0.4 and keeps its top at 280, ending at 300. A row at
        // -20 is scaled to 0.6 and keeps its bottom at 30.
        sy = std::max(0.0f, bottom - top) / r.height;
        if (r.y < 0) cy = r.height;
    }
    // scaled about the corner it keeps: the item's top or left edge, or its bottom or right
    // edge when it reaches past the view's top or left
    const float ax = own.x + cx + cp.x, ay = own.y + cy + cp.y;
    return WidgetMatrix(sx, 0, 0, sy, (1 - sx) * ax, (1 - sy) * ay);
}

void ScrollView::drawItemSqueezed(Widget* item, const ofPoint& cp, float b) {
    const WidgetMatrix m = squeezeOf(item);
    const float sx = m.a, sy = m.d;
    // the squeeze of a point of the content: cp + q goes to m(cp + q) = (m.tx + sx * cp) + s * q
    ofPushMatrix();
    // The shift is multiplied by b to get physical pixels; the scale is a ratio and needs no
    // factor.
    ofTranslate((m.tx + sx * cp.x) * b, (m.ty + sy * cp.y) * b, 0);
    ofScale(sx, sy, 1);
    // The item fades as it shrinks: at half its size the tint's opacity is 127.
    ofPushTint(255, 255, 255, static_cast<int>(std::min(sx, sy) * 255.0f));
    item->draw();
    ofPopTint();
    ofPopMatrix();
}

void ScrollView::drawSelf() {
    // The results of the last drawing are cleared first, so nothing stale remains when the
    // branches below do not set them.
    atEnd_ = false;
    drawnHint_ = ofRectangle();
    lastItem_ = nullptr;
    const ChildList items = content_->children();
    // Searched from the back for the last item its condition does not hide; updateEdgeFlags
    // compares its place with the view's end.
    for (ChildList::const_reverse_iterator it = items.rbegin(); it != items.rend(); ++it) {
        if (!(*it)->isHiddenByCondition()) {
            lastItem_ = *it;
            break;
        }
    }

    const float b = ScreenScale::instance().baseFactor;
    const ofPoint cp = content_->getPosition();
    // the items are drawn above the arrow's strip while the arrow hints at more below
    const ofRectangle area = rowsArea();
    auto visible = [&](Widget* item) {
        ofRectangle r = item->getFrame();
        r.x += cp.x;
        r.y += cp.y;
        return overlaps(r, area);
    };
    if (clip_) {
        // An extra clip is needed only when the arrow's strip takes room from the items; it is
        // removed again before slider and arrow are drawn.
        const bool narrowed = area.height < getBounds().height;
        if (narrowed) {
            ofPushScissor();
            ScreenScale::instance().setClipRect(WidgetTransform::transformRect(area, globalTransform(this)));
        }
        ofPushMatrix();
        ofTranslate(cp.x * b, cp.y * b, 0);
        for (Widget* item : items)
            if (visible(item)) item->draw();
        ofPopMatrix();
        if (narrowed) ofPopScissor();
    } else {
        for (Widget* item : items)
            if (visible(item)) drawItemSqueezed(item, cp, b);
    }

    if (!content_->children().empty()) updateEdgeFlags();
    // Content no taller than the view needs neither slider nor arrow. Both come after the items,
    // so they lie on top.
    if (content_->getFrame().height > getFrame().height) {
        drawSlider();
        drawScrollHint();
    }
}

void ScrollView::updateEdgeFlags() {
    // There are items, but each is hidden by its condition: nothing is left to scroll to, so this
    // counts as the end.
    if (!lastItem_) {
        atEnd_ = true;
        return;
    }
    const ofPoint cp = content_->getPosition();
    const ofRectangle item = lastItem_->getFrame();
    const ofRectangle bounds = getBounds();
    if (scrollHorizontal_ && item.x + cp.x == bounds.width - item.width) atEnd_ = true;
    if (scrollVertical_ && item.y + cp.y + static_cast<float>(yOffset_) == bounds.height - item.height) atEnd_ = true;
}

void ScrollView::drawSlider() {
    if (!sliderImage_ || sliderMode_ == SliderNone) return;
    int strength = 255;
    if (sliderMode_ != SliderAlways) {
        if (verticalSlider_.showTime <= 0) return;
        // Fades with the time left: 250 of 500 ms give a strength of 127.
        strength = static_cast<int>(verticalSlider_.showTime / kSliderShowTime * 255.0);
    }
    ofSetColor(255, 255, 255, static_cast<int>(getAlpha() * static_cast<float>(strength)));
    sliderImage_->draw(verticalSlider_.position.x, verticalSlider_.position.y);
    // Back to opaque white, so the slider's opacity does not carry over to what is drawn next.
    ofSetColor(255, 255, 255, 255);
}

void ScrollView::drawScrollHint() {
    const ofPoint size = hintSize();
    // A positive size also proves that the arrow picture exists, as hintSize returns zero without
    // it; the draw call below relies on this.
    if (!(size.y > 0) || !hasMoreBelow()) return;
    // Swings between 1 and 0, starting at full strength, with a period of about 1.26 seconds.
    const double pulse = std::cos(hintTime_ / 200.0) * 0.5 + 0.5;
    ofSetColor(255, 255, 255, static_cast<int>(pulse * 255.0 * getAlpha()));
    const ofRectangle at = hintRect(size);
    arrowDownImage_->draw(at.x, at.y);
    drawnHint_ = at;
    ofSetColor(255, 255, 255, 255);
}

bool ScrollView::hasMoreBelow() const {
    if (!scrollVertical_ || !showHint_ || content_->getFrame().height <= getFrame().height) return false;
    const ofPoint cp = content_->getPosition();
    const float height = getBounds().height;
    for (Widget* item : content_->children())
        if (item->isVisible() && item->getFrame().y + item->getFrame().height + cp.y > height + 0.5f) return true;
    return false;
}

ofPoint ScrollView::hintSize() const {
    // Once the user has dragged vertically the hint has done its work and stays away until the
    // next prepare.
    if (!showHint_ || !scrollVertical_ || !arrowDownImage_ || draggedVertically_) return ofPoint(0, 0, 0);
    return ofPoint(arrowDownImage_->getWidth(), arrowDownImage_->getHeight(), 0);
}

ofRectangle ScrollView::itemsArea(const ofPoint& arrowSize) const {
    ofRectangle area = getBounds();
    if (!(arrowSize.y > 0) || !hasMoreBelow()) return area;
    // Takes off the arrow's height and two gaps, one below the arrow, as in hintRect, and one
    // between arrow and items. hasMoreBelow measures against the full bounds, so the smaller area
    // does not affect its own condition.
    area.height = std::max(0.0f, area.height - arrowSize.y - 2 * kHintFootGap);
    return area;
}

ofRectangle ScrollView::rowsArea() const { return itemsArea(hintSize()); }

ofRectangle ScrollView::hintRect(const ofPoint& arrowSize) const {
    const ofRectangle layout = getXmlRect();
    // Centred along the foot of the layout rectangle: a width of 200 and an arrow of 40 give x 80.
    return ofRectangle(layout.width * 0.5f - arrowSize.x * 0.5f, layout.height - arrowSize.y - kHintFootGap, arrowSize.x,
                       arrowSize.y);
}
