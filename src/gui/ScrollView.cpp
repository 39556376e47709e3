#include "gui/ScrollView.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/Application.h"
#include "app/MessageLists.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "graphics/ScreenScale.h"
#include "graphics/ofGraphics.h"
#include "gui/Event.h"
#include "gui/EventDispatcher.h"
#include "gui/JImage.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

const char* const ScrollView::kContentChangedEvent = "event_scrollview_content_changed";
const char* const ScrollView::kScrollRequestList = "q_scroll_to_element";
const float ScrollView::kDecay = static_cast<float>(std::log(0.03));
const ofPoint ScrollView::kCancelPoint(-1, -100000, 0);

namespace {

const double kSliderShowTime = 500;
const int kClickMoveLimit = 10;
const char* const kDefaultSlider = "/interface/scroller.png";
const char* const kDefaultArrowUp = "/interface/arrow_shop_up.png";
const char* const kDefaultArrowDown = "/interface/arrow_shop_down.png";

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
    Application* app = Application::instance();
    return app ? app->getImageManager() : nullptr;
}

// A picture named by the layout, resolved against its folder; empty (and logged) when it would
// leave the resource folder.
std::string picturePath(const std::string& basePath, const char* name) {
    std::string resolved = resolveRelativePath(basePath, name);
    std::vector<std::string> pieces;
    splitString(pieces, resolved, "/\\", true);
    for (const std::string& piece : pieces) {
        if (piece == "..") {
            ofLog(OF_ERROR, "image path leaves the resource folder: %s", name);
            return std::string();
        }
    }
    return resolved;
}

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

// --- content ---------------------------------------------------------------------------------

ContentWidgetLocal::ContentWidgetLocal(Widget* view) : Widget("content") { parent_ = view; }

ContentWidgetLocal::~ContentWidgetLocal() = default;

// --- construction ----------------------------------------------------------------------------

ScrollView::ScrollView() : content(new ContentWidgetLocal(this)) {}

ScrollView::~ScrollView() {
    EventDispatcher::instance().removeListener(this);
    content->forgetView();
    delete content;
    content = nullptr;
}

// --- tree ------------------------------------------------------------------------------------

void ScrollView::addChild(Widget* child, int z, bool sortNow) {
    if (child) child->transform().setPivot(ofPoint(0, 0, 0));
    content->addChild(child, z, sortNow);
}

void ScrollView::removeChild(Widget* child) {
    if (lastItem == child) lastItem = nullptr;
    content->removeChild(child);
}

Widget* ScrollView::findChild(const std::string& name, bool recursive) {
    return content->findChild(name, recursive);
}

void ScrollView::setButtonDelegate(JButtonDelegate* delegate, bool recursive) {
    content->setButtonDelegate(delegate, recursive);
}

const Widget::ChildList& ScrollView::children() const { return content->children(); }

Widget::ChildList& ScrollView::children() { return content->children(); }

void ScrollView::layoutChildren() { content->layoutChildren(); }

void ScrollView::removeAllItems() {
    lastItem = nullptr;
    content->removeAllChildren();
}

// --- XML -------------------------------------------------------------------------------------

void ScrollView::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;

    const char* slider = element->Attribute("slider");
    sliderImagePath = slider ? picturePath(basePath, slider) : kDefaultSlider;

    if (const char* mode = element->Attribute("slider_mode")) {
        std::string m = mode;
        sliderMode = m == "none" ? SliderNone : m == "always" ? SliderAlways : SliderAuto;
    }

    if (const char* scroll = element->Attribute("scroll")) {
        std::string s = scroll;
        if (s.find("hor") != std::string::npos) {
            scrollHorizontal = true;
            scrollVertical = false;
        } else if (s.find("ver") != std::string::npos) {
            scrollHorizontal = false;
            scrollVertical = true;
        } else if (s.find("none") != std::string::npos) {
            scrollHorizontal = false;
            scrollVertical = false;
        }
    } else {
        scrollHorizontal = false;
        scrollVertical = true;
    }

    if (const char* layout = element->Attribute("auto_layout")) autoLayout = ofToInt(layout) != 0;
    verticalSlider.position.x = static_cast<float>(
        getXmlAttributeInt(element, "sliderx", static_cast<int>(getFrame().width)));
    if (element->Attribute("y_offset")) yOffset = getXmlAttributeInt(element, "y_offset", yOffset);

    const char* up = element->Attribute("arrow_image_up");
    arrowUpPath = up ? picturePath(basePath, up) : kDefaultArrowUp;
    const char* down = element->Attribute("arrow_image_down");
    arrowDownPath = down ? picturePath(basePath, down) : kDefaultArrowDown;

    if (const char* show = element->Attribute("arrow_vertical_show")) showHint = isOnWord(show);
    if (const char* border = element->Attribute("force_border")) forceBorder = isOnWord(border);
    if (const char* c = element->Attribute("clip")) clip = ofToInt(c) == 1;
}

// --- life cycle ------------------------------------------------------------------------------

void ScrollView::prepare() {
    Widget::prepare();
    content->prepare();
    draggedVertically = false;
    fitToChildren(false);
    scrollToRequestedItem();
    EventDispatcher::instance().addListener(kContentChangedEvent, this);
}

void ScrollView::activate() {
    Widget::activate();
    content->activate();
}

void ScrollView::deactivate() {
    content->deactivate();
    Widget::deactivate();
}

void ScrollView::unload() {
    EventDispatcher::instance().removeListenerFrom(kContentChangedEvent, this);
    content->unload();
    Widget::unload();
}

void ScrollView::loadTextures(bool inBackground) {
    if (ImageManager* manager = images()) {
        if (!sliderImagePath.empty()) sliderImage = manager->getImage(sliderImagePath, false, false, 0);
        if (showHint) {
            if (!arrowDownPath.empty()) arrowDownImage = manager->getImage(arrowDownPath, false, false, 0);
            if (!arrowUpPath.empty()) arrowUpImage = manager->getImage(arrowUpPath, false, false, 0);
        }
    }
    content->loadTextures(inBackground);
}

void ScrollView::releaseTextures() {
    // release exactly what loadTextures acquired, whatever the paths became meanwhile
    if (ImageManager* manager = images()) {
        if (sliderImage) manager->releaseImage(sliderImagePath, false);
        if (arrowDownImage) manager->releaseImage(arrowDownPath, false);
        if (arrowUpImage) manager->releaseImage(arrowUpPath, false);
    }
    sliderImage = nullptr;
    arrowDownImage = nullptr;
    arrowUpImage = nullptr;
    content->releaseTextures();
}

// --- layout ----------------------------------------------------------------------------------

bool ScrollView::fitToChildren(bool) {
    contentChanged = false;
    if (autoLayout) {
        float cursor = scrollHorizontal ? 0.0f : static_cast<float>(yOffset);
        const ChildList items = content->children();
        for (Widget* item : items) {
            if (!item->isVisible()) continue;
            const ofRectangle frame = item->getFrame();
            if (scrollHorizontal) {
                item->setPosition(cursor, frame.y);
                cursor += frame.width;
            } else {
                item->setPosition(frame.x, cursor);
                cursor += frame.height;
            }
        }
    }
    content->fitToChildren(true);
    if (yOffset > 0) {
        ofRectangle frame = content->getFrame();
        frame.height += static_cast<float>(yOffset);
        content->setFrame(frame);
    }
    return true;
}

// --- frame -----------------------------------------------------------------------------------

void ScrollView::runInertia(float& p, float& v, float contentSize, float viewSize, double elapsed) {
    if (std::fabs(v) > 1.0f) {
        const float f = static_cast<float>(std::exp((elapsed / 1000.0) * kDecay));
        p += (f - 1.0f) * v / kDecay;
        v *= f;
    }
    if (p > 0) {
        p *= 0.5f;
        v *= 0.7f;
    }
    if (viewSize > contentSize + p) {
        p += (viewSize - (contentSize + p)) * 0.5f;
        v *= 0.7f;
    }
    // a non-finite frame time or velocity must not leave the content nowhere
    if (!std::isfinite(p)) p = 0;
    if (!std::isfinite(v)) v = 0;
}

void ScrollView::update(double& elapsed) {
    if (contentChanged) fitToChildren(false);

    ofRectangle frame = content->getFrame();
    const ofRectangle bounds = getBounds();
    frame.width = std::max(frame.width, bounds.width);
    frame.height = std::max(frame.height, bounds.height);
    content->setFrame(frame);

    Widget::update(elapsed);

    if (dragging) {
        sinceLastMove += elapsed;
    } else {
        ofPoint p = content->getPosition();
        const ofRectangle size = content->getFrame();
        if (scrollVertical) runInertia(p.y, velocityY, size.height, bounds.height, elapsed);
        if (scrollHorizontal) runInertia(p.x, velocityX, size.width, bounds.width, elapsed);
        content->setPosition(p.x, p.y);
    }

    updateSliders(elapsed);
    content->update(elapsed);
    if (sliderImage && sliderFraction() < 0.2f) hintTime += elapsed;
}

void ScrollView::updateSliders(double elapsed) {
    if (!sliderImage) return;
    const ofRectangle bounds = getBounds();
    const ofRectangle size = content->getFrame();
    auto slide = [&](Slider& slider, float viewSize, float imageSize, float contentSize,
                     float contentPosition, float ofPoint::*axis) {
        if (slider.showTime <= 0) return;
        const float track = std::max(0.0f, viewSize - imageSize);
        const float range = std::max(0.0f, contentSize - viewSize);
        slider.position.*axis = range == 0 ? 0.0f
                                           : std::min(std::max(-contentPosition * track / range, 0.0f), track);
        if (!dragging) slider.showTime = std::max(0.0, slider.showTime - elapsed);
    };
    slide(verticalSlider, bounds.height, sliderImage->getHeight(), size.height, size.y, &ofPoint::y);
    slide(horizontalSlider, bounds.width, sliderImage->getWidth(), size.width, size.x, &ofPoint::x);
}

float ScrollView::sliderFraction() const {
    if (!sliderImage) return 0;
    const ofRectangle layout = getXmlRect();
    float fraction;
    if (scrollHorizontal) {
        const float track = layout.width - sliderImage->getWidth();
        fraction = track > 0 ? horizontalSlider.position.x / track : 0;
    } else {
        const float track = layout.height - sliderImage->getHeight();
        fraction = track > 0 ? verticalSlider.position.y / track : 0;
    }
    return finiteOr(fraction, 0);
}

bool ScrollView::onEvent(Event* event) {
    if (event && event->name() == kContentChangedEvent) contentChanged = true;
    return false;
}

// --- scrolling to items ------------------------------------------------------------------------

void ScrollView::scrollToWidget(Widget* widget) {
    if (dragging || !widget || widget->getParent() != content) return;
    const ofPoint p = content->getPosition();
    const ofRectangle frame = widget->getFrame();
    if (scrollVertical) velocityY = kDecay * (p.y + frame.y - static_cast<float>(yOffset));
    if (scrollHorizontal) velocityX = kDecay * (p.x + frame.x);
}

void ScrollView::scrollToRequestedItem() {
    Application* app = Application::instance();
    if (!app) return;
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
    if (!app->getMessageLists().popFirst(kScrollRequestList, wanted, text)) return;
    JsonDocument doc(text.empty() ? std::string("{}") : text);
    JsonValue root = doc.getRoot();
    if (root.getType() != JSON_OBJECT || root.childCount() == 0) return;
    const std::string item = root.getMember("itemID").asString();
    if (Widget* target = content->findChild(item, false)) scrollToWidget(target);
}

// --- input -----------------------------------------------------------------------------------

bool ScrollView::touchDown(const ofPoint& point) {
    const ofPoint local = toLocal(point);
    if (!isInside(local)) return false;
    anchor = local;
    lastDelta = ofPoint(0, 0, 0);
    moveSum = 0;
    moveInterval = 0;
    sinceLastMove = 0;
    velocityX = 0;
    velocityY = 0;
    childHoldsTouch = content->touchDown(local);
    dragging = !childHoldsTouch;
    return true;
}

void ScrollView::touchMoved(const ofPoint& point) {
    const ofPoint local = toLocal(point);
    if (childHoldsTouch) {
        const ofPoint d(local.x - anchor.x, local.y - anchor.y, 0);
        float moved = 0;
        if (scrollHorizontal) moved += std::fabs(d.x);
        if (scrollVertical) moved += std::fabs(d.y);
        if (moved > 0) {
            dragging = true;
            childHoldsTouch = false;
        }
    }
    if (!dragging) {
        content->touchMoved(local);
        return;
    }

    lastDelta = ofPoint(local.x - anchor.x, local.y - anchor.y, 0);
    const double sum = std::fabs(lastDelta.x) + std::fabs(lastDelta.y) + moveSum;
    moveSum = std::isfinite(sum) && sum < 1e9 ? static_cast<int>(sum) : 1000000000;
    if (moveSum > kClickMoveLimit) {
        content->touchMoved(kCancelPoint);
        content->touchUp(kCancelPoint);
    }
    moveInterval = sinceLastMove;
    sinceLastMove = 0;

    const ofPoint p = content->getPosition();
    float x = p.x, y = p.y;
    if (scrollHorizontal) {
        x = p.x + lastDelta.x;
        horizontalSlider.showTime = kSliderShowTime;
    }
    if (scrollVertical) {
        y = p.y + lastDelta.y;
        verticalSlider.showTime = kSliderShowTime;
        draggedVertically = true;
    }
    if (!std::isfinite(x) || !std::isfinite(y)) return;

    if (!forceBorder) {
        content->setPosition(x, y);
        anchor = local;
        return;
    }
    // Each axis moves only while the content still covers the view on both of its sides; a
    // refused axis keeps the pointer movement for the next move.
    const ofRectangle size = content->getFrame();
    const ofRectangle view = getFrame();
    if (scrollHorizontal) {
        if (x < 0 && x + size.width - view.width > 0) {
            content->setPosition(x, content->getPosition().y);
            anchor = local;
        } else {
            lastDelta = ofPoint(0, 0, 0);
        }
    }
    if (scrollVertical) {
        if (y < 0 && y + size.height - view.height > 0) {
            content->setPosition(content->getPosition().x, y);
            anchor = local;
        } else {
            lastDelta = ofPoint(0, 0, 0);
        }
    }
}

void ScrollView::touchUp(const ofPoint& point) {
    const ofPoint local = toLocal(point);
    // a tap, or a drag short enough to still count as one, releases the item under it
    const bool release = !dragging || moveSum <= kClickMoveLimit;
    if (dragging && moveInterval > 0) {
        if (scrollHorizontal && lastDelta.x != 0)
            velocityX = finiteOr(static_cast<float>(lastDelta.x * 1000.0 / moveInterval), 0);
        if (scrollVertical && lastDelta.y != 0)
            velocityY = finiteOr(static_cast<float>(lastDelta.y * 1000.0 / moveInterval), 0);
    }
    moveSum = 0;
    dragging = false;
    childHoldsTouch = false;
    sinceLastMove = 0;
    moveInterval = 0;
    // last: the item's click may close the page that holds this view
    if (release) content->touchUp(local);
}

bool ScrollView::mouseScrolled(const ofPoint& amounts) {
    // only the view under the pointer takes the wheel, so two lists on one page each scroll
    if (Application* app = Application::instance()) {
        const ofPoint local =
            WidgetTransform::apply(WidgetTransform::inverse(globalTransform(this)), app->getLastTouch());
        if (!isInside(local)) return false;
    }
    const ofPoint p = content->getPosition();
    const ofRectangle size = content->getFrame();
    const ofRectangle bounds = getBounds();
    if (scrollVertical) {
        const float a = finiteOr(amounts.y, 0);
        const bool atTop = p.y >= 0 && a < 0;
        const bool atBottom = bounds.height >= size.height + p.y && a > 0;
        if (!atTop && !atBottom && a != 0) {
            velocityY += a * kDecay;
            verticalSlider.showTime = kSliderShowTime;
        }
    }
    if (scrollHorizontal) {
        const float a = finiteOr(amounts.x, 0);
        const bool atStart = p.x >= 0 && a < 0;
        const bool atEnd = bounds.width >= size.width + p.x && a > 0;
        if (!atStart && !atEnd && a != 0) {
            velocityX += a * kDecay;
            horizontalSlider.showTime = kSliderShowTime;
            verticalSlider.showTime = kSliderShowTime;
        }
    }
    return true;
}

// --- drawing ---------------------------------------------------------------------------------

void ScrollView::drawItemSqueezed(Widget* item, const ofPoint& cp, float b) {
    const ofRectangle own = item->getFrame();
    const ofRectangle bounds = getBounds();
    ofRectangle r = own;
    r.x += cp.x;
    r.y += cp.y;
    float sx = 1, sy = 1, cx = 0, cy = 0;
    if (scrollHorizontal && r.width > 0) {
        const float left = std::max(r.x, 0.0f), right = std::min(r.x + r.width, bounds.width);
        sx = std::max(0.0f, right - left) / r.width;
        if (r.x < 0) cx = r.width;
    }
    if (scrollVertical && r.height > 0) {
        const float top = std::max(r.y, 0.0f), bottom = std::min(r.y + r.height, bounds.height);
        sy = std::max(0.0f, bottom - top) / r.height;
        if (r.y < 0) cy = r.height;
    }
    ofPushMatrix();
    ofTranslate(((1 - sx) * (own.x + cx) + cp.x) * b, ((1 - sy) * (own.y + cy) + cp.y) * b, 0);
    ofScale(sx, sy, 1);
    ofPushTint(255, 255, 255, static_cast<int>(std::min(sx, sy) * 255.0f));
    item->draw();
    ofPopTint();
    ofPopMatrix();
}

void ScrollView::drawSelf() {
    atEnd = false;
    lastItem = nullptr;
    const ChildList items = content->children();
    for (ChildList::const_reverse_iterator it = items.rbegin(); it != items.rend(); ++it) {
        if (!(*it)->isHiddenByCondition()) {
            lastItem = *it;
            break;
        }
    }

    const float b = ScreenScale::instance().baseFactor;
    const ofPoint cp = content->getPosition();
    const ofRectangle bounds = getBounds();
    auto visible = [&](Widget* item) {
        ofRectangle r = item->getFrame();
        r.x += cp.x;
        r.y += cp.y;
        return overlaps(r, bounds);
    };
    if (clip) {
        ofPushMatrix();
        ofTranslate(cp.x * b, cp.y * b, 0);
        for (Widget* item : items)
            if (visible(item)) item->draw();
        ofPopMatrix();
    } else {
        for (Widget* item : items)
            if (visible(item)) drawItemSqueezed(item, cp, b);
    }

    if (!content->children().empty()) updateEdgeFlags();
    if (content->getFrame().height > getFrame().height) {
        drawSlider();
        drawScrollHint();
    }
}

void ScrollView::updateEdgeFlags() {
    if (!lastItem) {
        atEnd = true;
        return;
    }
    const ofPoint cp = content->getPosition();
    const ofRectangle item = lastItem->getFrame();
    const ofRectangle bounds = getBounds();
    if (scrollHorizontal && item.x + cp.x == bounds.width - item.width) atEnd = true;
    if (scrollVertical && item.y + cp.y + static_cast<float>(yOffset) == bounds.height - item.height) atEnd = true;
}

void ScrollView::drawSlider() {
    if (!sliderImage || sliderMode == SliderNone) return;
    int strength = 255;
    if (sliderMode != SliderAlways) {
        if (verticalSlider.showTime <= 0) return;
        strength = static_cast<int>(verticalSlider.showTime / kSliderShowTime * 255.0);
    }
    ofSetColor(255, 255, 255, static_cast<int>(getAlpha() * static_cast<float>(strength)));
    sliderImage->draw(verticalSlider.position.x, verticalSlider.position.y);
    ofSetColor(255, 255, 255, 255);
}

void ScrollView::drawScrollHint() {
    if (!showHint || !arrowDownImage || draggedVertically || atEnd) return;
    const double pulse = std::cos(hintTime / 200.0) * 0.5 + 0.5;
    ofSetColor(255, 255, 255, static_cast<int>(pulse * 255.0 * getAlpha()));
    const ofRectangle layout = getXmlRect();
    arrowDownImage->draw(layout.width * 0.5f - arrowDownImage->getWidth() * 0.5f,
                         layout.height - arrowDownImage->getHeight() - 5.0f);
    ofSetColor(255, 255, 255, 255);
}
