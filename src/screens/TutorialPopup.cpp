#include "screens/TutorialPopup.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "app/Application.h"
#include "graphics/ScreenScale.h"
#include "gui/JButton.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "gui/PressedWidget.h"
#include "gui/DrawnCaption.h"
#include "gui/GuiServices.h"
#include "gui/Label.h"
#include "gui/TipRegion.h"
#include "gui/Widget.h"
#include "gui/WidgetTreeDump.h"
#include "gui/XmlDocumentCache.h"
#include "ofLog.h"
#include "playfield/BaseElementImage.h"
#include "playfield/ElementImage.h"
#include "playfield/GroupImage.h"
#include "screens/TutorialArrow.h"
#include "utils/ResourcePath.h"
#include "utils/XmlUtils.h"

namespace {

struct DirectionRow {
    const char* name;
    int code;
};

// The direction table; its order is the order of the arrow files.
const DirectionRow kDirectionRows[] = {
    {"up", TutorialPopup::kUp},
    {"left", TutorialPopup::kLeft},
    {"right", TutorialPopup::kRight},
    {"down", TutorialPopup::kDown},
    {"down_left", TutorialPopup::kDownLeft},
    {"down_right", TutorialPopup::kDownRight},
    {"up_left", TutorialPopup::kUpLeft},
    {"up_right", TutorialPopup::kUpRight},
    {"left_up", TutorialPopup::kLeftUp},
    {"left_down", TutorialPopup::kLeftDown},
    {"right_up", TutorialPopup::kRightUp},
    {"right_down", TutorialPopup::kRightDown},
};

const char* const kNoShow = "tut_no_show";
const char* const kFileProperty = "tutorial_file";
const char* const kDirectionProperty = "tutorial_direction";
const char* const kOffsetProperty = "tut_offset";
const char* const kKeepClear = "tut_keep_clear";

Layout* currentPage() {
    Application* app = Application::instance();
    LayoutManager* layouts = app ? app->getLayoutManager() : nullptr;
    return layouts ? layouts->findLayout(app->getCurrentLayoutName()) : nullptr;
}

ofPoint extraOffset(Widget* propertyWidget) {
    if (!propertyWidget || !propertyWidget->has(kOffsetProperty)) return ofPoint(0, 0, 0);
    return parsePointOr(propertyWidget->getOr(kOffsetProperty, "0,0"), ofPoint(0, 0, 0));
}

ofPoint centreOf(const ofRectangle& r) { return ofPoint(r.x + r.width / 2, r.y + r.height / 2, 0); }

bool meets(const ofRectangle& a, const ofRectangle& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool contains(const ofRectangle& r, const ofPoint& p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// The screen rectangles of what a player presses on the page (shown buttons, group and element
// pictures, widgets pressed as a whole) and of what must stay in sight (widgets carrying
// "tut_keep_clear": a health bar, a goal's text) outside the arrow, other than those that hold
// the target (a pane, a whole-page button), and of the texts shown (a counter, an element's
// caption): a tip's plate keeps clear of them. Pictures a widget
// draws outside the tree (the portrait field's groups and elements) count as its children, as
// in the widget listing.
void collectPressables(Widget* widget, const Widget* arrow, const ofPoint& target, const WidgetMatrix& outer,
                       std::vector<ofRectangle>& out, bool inTip = false) {
    if (!widget || widget == arrow || !widget->isVisible() || widget->getAlpha() <= 0.05f) return;
    // (another tip's words are no text of the page)
    inTip = inTip || dynamic_cast<TutorialArrow*>(widget) != nullptr;
    const WidgetMatrix placed = outer * Widget::globalTransform(widget);
    if (dynamic_cast<JButton*>(widget) || dynamic_cast<BaseElementImage*>(widget) ||
        dynamic_cast<PressedWidget*>(widget) || widget->has(kKeepClear)) {
        const ofRectangle r = WidgetTransform::transformRect(widget->getBounds(), placed);
        if (r.width > 0 && r.height > 0 && !contains(r, target)) out.push_back(r);
    }
    // the texts a player reads: a text widget's drawn lines (else its box), the caption a
    // widget draws itself (an element picture's name, below its picture), the target's too
    const auto text = [&](const ofRectangle& local) {
        const ofRectangle r = WidgetTransform::transformRect(local, placed);
        if (!inTip && r.width > 0 && r.height > 0) out.push_back(r);
    };
    if (auto* label = dynamic_cast<Label*>(widget)) {
        const ofRectangle ink = label->drawnTextBox();
        if (!label->getText().empty() || !label->getResolvedText().empty())
            text(ink.width > 0 && ink.height > 0 ? ink : label->getBounds());
    }
    if (auto* captioned = dynamic_cast<DrawnCaption*>(widget)) text(captioned->captionBox());
    for (Widget* child : widget->children()) collectPressables(child, arrow, target, outer, out, inTip);
    if (auto* source = dynamic_cast<DrawnWidgetSource*>(widget)) {
        std::vector<Widget*> drawn;
        Widget* space = nullptr;
        source->listDrawnWidgets(drawn, space);
        const WidgetMatrix placed = outer * Widget::globalTransform(space ? space : widget);
        for (Widget* picture : drawn) collectPressables(picture, arrow, target, placed, out, inTip);
    }
}

// The screen rectangles an arrow's picture keeps clear of: shown texts (a text widget's drawn
// lines once it has drawn them, else its box; an element picture's caption), the target's own
// among them, and widgets carrying "tut_keep_clear" other than those that hold the target's
// centre, outside the arrow; and the centres of what is pressed, the target left out (the
// arrow may reach over the edge of a button, never over its middle), as single points.
void collectArrowObstacles(Widget* widget, const Widget* arrow, const ofPoint& target, const WidgetMatrix& outer,
                           std::vector<ofRectangle>& boxes, std::vector<ofPoint>& middles) {
    if (!widget || widget == arrow || !widget->isVisible() || widget->getAlpha() <= 0.05f) return;
    // (another tip is no part of the page it keeps clear of)
    if (dynamic_cast<TutorialArrow*>(widget)) return;
    const WidgetMatrix placed = outer * Widget::globalTransform(widget);
    const auto keep = [&](const ofRectangle& local, bool evenAtTarget) {
        const ofRectangle r = WidgetTransform::transformRect(local, placed);
        if (r.width > 0 && r.height > 0 && (evenAtTarget || !contains(r, target))) boxes.push_back(r);
    };
    if (widget->has(kKeepClear)) {
        keep(widget->getBounds(), false);
    } else if (auto* label = dynamic_cast<Label*>(widget)) {
        const bool shows = !label->getText().empty() || !label->getResolvedText().empty();
        const ofRectangle ink = label->drawnTextBox();
        if (shows) keep(ink.width > 0 && ink.height > 0 ? ink : label->getBounds(), true);
    }
    if (auto* element = dynamic_cast<ElementImage*>(widget)) {
        const ofRectangle caption = element->captionBox();
        if (caption.width > 0 && caption.height > 0) keep(caption, true);
    }
    if (dynamic_cast<JButton*>(widget) || dynamic_cast<BaseElementImage*>(widget) ||
        dynamic_cast<PressedWidget*>(widget)) {
        const ofRectangle r = WidgetTransform::transformRect(widget->getBounds(), placed);
        // (a group's or an element's picture it does not point at: all of it, as for a text)
        const bool picture = dynamic_cast<GroupImage*>(widget) || dynamic_cast<BaseElementImage*>(widget);
        if (r.width > 0 && r.height > 0 && !contains(r, target)) {
            if (picture)
                boxes.push_back(r);
            else
                middles.push_back(centreOf(r));
        }
    }
    for (Widget* child : widget->children()) collectArrowObstacles(child, arrow, target, outer, boxes, middles);
    if (auto* source = dynamic_cast<DrawnWidgetSource*>(widget)) {
        std::vector<Widget*> drawn;
        Widget* space = nullptr;
        source->listDrawnWidgets(drawn, space);
        const WidgetMatrix inner = outer * Widget::globalTransform(space ? space : widget);
        for (Widget* picture : drawn) collectArrowObstacles(picture, arrow, target, inner, boxes, middles);
    }
}

// Whether the arrow's picture (`picture`, in the arrow's units) with the tip at `at`, swept by
// its swing, keeps clear of the boxes and the middles and inside the window (an empty one: no
// bound); a picture of no size is always free.
bool arrowFree(const ofRectangle& picture, const ofPoint& at, float swing, const std::vector<ofRectangle>& boxes,
               const std::vector<ofPoint>& middles) {
    if (picture.width <= 0 || picture.height <= 0) return true;
    const ofRectangle drawn(at.x + picture.x - swing, at.y + picture.y - swing, picture.width + 2 * swing,
                            picture.height + 2 * swing);
    const ScreenScale& screen = ScreenScale::instance();
    const float width = static_cast<float>(screen.logicalWidth), height = static_cast<float>(screen.logicalHeight);
    if (width > 0 && height > 0 &&
        (drawn.x < 0 || drawn.y < 0 || drawn.x + drawn.width > width || drawn.y + drawn.height > height))
        return false;
    for (const ofRectangle& box : boxes)
        if (meets(drawn, box)) return false;
    for (const ofPoint& p : middles)
        if (contains(drawn, p)) return false;
    return true;
}

// The box of the child "arrow" (the pointing picture) of an arrow layout file, in the arrow's
// own units (its tip at the origin); empty when the file or the child cannot be read.
ofRectangle arrowPartOf(const std::string& file, const char* part) {
    std::string canonical;
    if (file.empty() || !normalizeResourcePath(file, canonical)) return ofRectangle();
    TiXmlDocument* document = cachedXmlDocument(GuiServices::get().aspectPath(canonical));
    const TiXmlElement* root = document ? document->FirstChildElement() : nullptr;
    for (const TiXmlElement* e = root ? root->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        if (getXmlAttribute(e, "name", std::string()) != part) continue;
        return ofRectangle(getXmlAttributeFloat(e, "x", 0), getXmlAttributeFloat(e, "y", 0),
                           getXmlAttributeFloat(e, "width", 0), getXmlAttributeFloat(e, "height", 0));
    }
    return ofRectangle();
}

ofRectangle arrowPictureOf(const std::string& file) { return arrowPartOf(file, "arrow"); }

constexpr float kPlateReach = TutorialPopup::kPlateReach;

// How far apart two rectangles lie (0 where they meet), the larger of the two axes' gaps.
float gapBetween(const ofRectangle& a, const ofRectangle& b) {
    const float dx = std::max(0.0f, std::max(a.x - (b.x + b.width), b.x - (a.x + a.width)));
    const float dy = std::max(0.0f, std::max(a.y - (b.y + b.height), b.y - (a.y + a.height)));
    return std::max(dx, dy);
}

// Where a plate laid out at `home` goes beside the arrow's picture `tip` pointing at `target`:
// the first of these places that lies inside `bounds` (moved inside it where it reaches past an
// edge), no farther than kPlateReach from the picture, and clear (swept by the swing) of the
// target, the picture and the obstacles: beyond the arrow's tail as laid out; below, above,
// right and left of the arrow and its target together; below, above, right and left of the
// picture, centred on it, then each lined up with either end of it; then the nearest free place
// of the obstacles' sides within the reach. `free` tells whether one was found (else the
// laid-out place moved inside the bounds).
ofRectangle choosePlate(const ofRectangle& home, const ofRectangle& tip, const ofRectangle& target,
                        const std::vector<ofRectangle>& obstacles, const ofRectangle& bounds, float swing, bool& free,
                        float reach = kPlateReach) {
    free = false;
    const float gap = 4;
    const float w = home.width, h = home.height;
    const float left = std::min(tip.x, target.x), right = std::max(tip.x + tip.width, target.x + target.width);
    const float top = std::min(tip.y, target.y), bottom = std::max(tip.y + tip.height, target.y + target.height);
    const float midX = tip.x + tip.width / 2 - w / 2, midY = tip.y + tip.height / 2 - h / 2;
    const float tipRight = tip.x + tip.width, tipBottom = tip.y + tip.height;
    std::vector<ofRectangle> places{
        home,
        ofRectangle(midX, bottom + gap, w, h),
        ofRectangle(midX, top - gap - h, w, h),
        ofRectangle(right + gap, midY, w, h),
        ofRectangle(left - gap - w, midY, w, h),
        ofRectangle(midX, tipBottom + gap, w, h),
        ofRectangle(midX, tip.y - gap - h, w, h),
        ofRectangle(tipRight + gap, midY, w, h),
        ofRectangle(tip.x - gap - w, midY, w, h),
    };
    for (float y : {tipBottom + gap, tip.y - gap - h}) {
        places.emplace_back(tip.x, y, w, h);
        places.emplace_back(tipRight - w, y, w, h);
    }
    for (float x : {tipRight + gap, tip.x - gap - w}) {
        places.emplace_back(x, tip.y, w, h);
        places.emplace_back(x, tipBottom - h, w, h);
    }
    const bool bounded = bounds.width > 0 && bounds.height > 0;
    const float minX = bounds.x + swing, maxX = bounds.x + bounds.width - swing - w;
    const float minY = bounds.y, maxY = bounds.y + bounds.height - h;
    const auto inside = [&](ofRectangle place) {
        if (bounded) {
            place.x = std::max(minX, std::min(place.x, maxX));
            place.y = std::max(minY, std::min(place.y, maxY));
        }
        return place;
    };
    const auto isFree = [&](const ofRectangle& place) {
        if (bounded && (place.x < bounds.x || place.y < bounds.y || place.x + w > bounds.x + bounds.width ||
                        place.y + h > bounds.y + bounds.height))
            return false;
        if (gapBetween(place, tip) > reach) return false;
        const ofRectangle swept(place.x - swing, place.y - swing, place.width + 2 * swing, place.height + 2 * swing);
        if (meets(swept, target) || meets(swept, tip)) return false;
        for (const ofRectangle& r : obstacles)
            if (meets(swept, r)) return false;
        return true;
    };
    for (const ofRectangle& candidate : places) {
        const ofRectangle place = inside(candidate);
        if (!isFree(place)) continue;
        free = true;
        return place;
    }
    // none of those: a corner touching an obstacle's, the target's or the picture's side (a gap
    // off it) or the bounds' edge, within the reach, nearest the laid-out place first
    std::vector<float> xs{minX, maxX, home.x}, ys{minY, maxY, home.y};
    const auto addSides = [&](const ofRectangle& r) {
        xs.push_back(r.x + r.width + swing + gap);
        xs.push_back(r.x - swing - gap - w);
        ys.push_back(r.y + r.height + swing + gap);
        ys.push_back(r.y - swing - gap - h);
    };
    addSides(target);
    addSides(tip);
    for (const ofRectangle& r : obstacles)
        if (gapBetween(r, tip) <= reach + std::max(w, h)) addSides(r);
    std::vector<std::pair<float, ofRectangle>> corners;
    for (float x : xs)
        for (float y : ys) {
            const ofRectangle place(x, y, w, h);
            if (gapBetween(place, tip) > reach) continue;
            const float dx = x - home.x, dy = y - home.y;
            corners.emplace_back(dx * dx + dy * dy, place);
        }
    std::stable_sort(corners.begin(), corners.end(),
                     [](const std::pair<float, ofRectangle>& a, const std::pair<float, ofRectangle>& b) {
                         return a.first < b.first;
                     });
    for (const auto& corner : corners) {
        if (!isFree(corner.second)) continue;
        free = true;
        return corner.second;
    }
    return inside(home);
}

// The family of a direction: the plain direction whose side of the target the arrow stands on.
int familyOf(int direction) {
    switch (direction) {
        case TutorialPopup::kLeft:
        case TutorialPopup::kLeftUp:
        case TutorialPopup::kLeftDown:
            return TutorialPopup::kLeft;
        case TutorialPopup::kRight:
        case TutorialPopup::kRightUp:
        case TutorialPopup::kRightDown:
            return TutorialPopup::kRight;
        case TutorialPopup::kDown:
        case TutorialPopup::kDownLeft:
        case TutorialPopup::kDownRight:
            return TutorialPopup::kDown;
        default:
            return TutorialPopup::kUp;
    }
}

// The screen rectangle of the innermost shown region (TipRegion) below the widget that holds
// the target's centre; false when none does.
bool findRegion(Widget* widget, const ofPoint& target, ofRectangle& out) {
    if (!widget || !widget->isVisible()) return false;
    bool found = false;
    if (auto* sides = dynamic_cast<TipSides*>(widget)) {
        ofRectangle side;
        if (sides->tipSideOf(target, side)) {
            out = side;
            found = true;
        }
    }
    if (dynamic_cast<TipRegion*>(widget)) {
        const ofRectangle r = WidgetTransform::transformRect(widget->getBounds(), Widget::globalTransform(widget));
        if (!contains(r, target)) return false;
        out = r;
        found = true;
    }
    for (Widget* child : widget->children())
        if (findRegion(child, target, out)) return true;
    return found;
}

// Widens `out` to hold the rectangle (an empty one adds nothing).
void widen(ofRectangle& out, const ofRectangle& r) {
    if (r.width <= 0 || r.height <= 0) return;
    const float left = std::min(out.x, r.x), top = std::min(out.y, r.y);
    const float right = std::max(out.x + out.width, r.x + r.width);
    const float bottom = std::max(out.y + out.height, r.y + r.height);
    out = ofRectangle(left, top, right - left, bottom - top);
}

// The caption the widget draws itself (an element picture's name, reaching below its box).
void addCaption(Widget* widget, ofRectangle& out) {
    if (auto* captioned = dynamic_cast<DrawnCaption*>(widget))
        widen(out, WidgetTransform::transformRect(captioned->captionBox(), Widget::globalTransform(widget)));
}

// Widens `out` by the screen rectangles of the widget's shown descendants and the captions they
// draw (an arrow put on it left out): what they draw belongs to the widget's picture.
void addDescendants(Widget* widget, ofRectangle& out) {
    for (Widget* child : widget->children()) {
        if (!child || !child->isVisible() || child->getAlpha() <= 0.05f || dynamic_cast<TutorialArrow*>(child))
            continue;
        widen(out, WidgetTransform::transformRect(child->getBounds(), Widget::globalTransform(child)));
        addCaption(child, out);
        addDescendants(child, out);
    }
}


// The plate's region as keepPlateClear bounds it: the pane holding the target's centre, less a
// margin, cut to the window; the window without a pane (or with no room left in it).
ofRectangle plateBounds(Widget* root, const ofRectangle& target) {
    const ScreenScale& screen = ScreenScale::instance();
    const ofRectangle window(0, 0, static_cast<float>(screen.logicalWidth), static_cast<float>(screen.logicalHeight));
    ofRectangle region;
    if (!findRegion(root, centreOf(target), region)) return window;
    const float margin = 4;
    const float left = std::max(region.x + margin, window.x), top = std::max(region.y + margin, window.y);
    const float right = std::min(region.x + region.width - margin, window.x + window.width);
    const float bottom = std::min(region.y + region.height - margin, window.y + window.height);
    if (right <= left || bottom <= top) return window;
    return ofRectangle(left, top, right - left, bottom - top);
}

Widget* rootOf(const Widget* widget) {
    auto* root = const_cast<Widget*>(widget);
    while (root && root->getParent()) root = root->getParent();
    return root;
}

}  // namespace

int tutorialDirectionFromName(const std::string& name) {
    static const std::map<std::string, int> table = [] {
        std::map<std::string, int> map;
        for (const DirectionRow& row : kDirectionRows) map[row.name] = row.code;
        return map;
    }();
    auto it = table.find(name);
    return it == table.end() ? TutorialPopup::kLeft : it->second;
}

TutorialPopup::TutorialPopup() { setArrowFiles({}); }

TutorialPopup::~TutorialPopup() {
    // arrows that never got a parent have nobody else to delete them
    for (const Ref<TutorialArrow>& ref : arrows_) {
        TutorialArrow* a = ref.get();
        if (a && !a->getParent()) Widget::destroy(a);
    }
}

void TutorialPopup::setArrowFiles(const std::vector<std::string>& files) {
    files_ = files;
    if (!files_.empty()) return;
    for (const DirectionRow& row : kDirectionRows)
        files_.push_back(std::string("tutorial/tutorial_arrow_") + row.name + ".xml");
}

std::string TutorialPopup::arrowFileFor(int direction) const {
    if (files_.empty()) return std::string();
    size_t row = 0;
    for (const DirectionRow& entry : kDirectionRows) {
        if (entry.code == direction) return row < files_.size() ? files_[row] : files_.front();
        ++row;
    }
    return files_.front();
}

ofPoint TutorialPopup::shiftFor(int direction, const ofRectangle& target) {
    switch (direction) {
        case kLeft:
        case kLeftUp:
        case kLeftDown:
            return ofPoint(target.width / 2.2f, 0, 0);
        case kRight:
        case kRightUp:
        case kRightDown:
            return ofPoint(-target.width / 2.2f, 0, 0);
        case kDown:
        case kDownLeft:
        case kDownRight:
            return ofPoint(0, -target.height / 2.2f, 0);
        default:
            return ofPoint(0, target.height / 2.2f, 0);
    }
}

ofRectangle TutorialPopup::screenRectOf(Widget* widget) {
    if (!widget) return ofRectangle();
    const WidgetMatrix m = Widget::globalTransform(widget);
    const ofRectangle size = widget->getBounds();
    const ofPoint a = WidgetTransform::apply(m, ofPoint(0, 0, 0));
    const ofPoint b = WidgetTransform::apply(m, ofPoint(size.width, size.height, 0));
    return ofRectangle(a.x, a.y, std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

TutorialArrow* TutorialPopup::arrow(const std::string& name) {
    for (const Ref<TutorialArrow>& ref : arrows_) {
        TutorialArrow* a = ref.get();
        if (a && a->getName() == name) return a;
    }
    auto* created = new TutorialArrow(name);
    created->setVisible(false);
    arrows_.emplace_back(created);
    return created;
}

std::vector<TutorialArrow*> TutorialPopup::arrows() const {
    std::vector<TutorialArrow*> out;
    for (const Ref<TutorialArrow>& ref : arrows_)
        if (TutorialArrow* a = ref.get()) out.push_back(a);
    return out;
}

void TutorialPopup::chooseFile(TutorialArrow* a, int direction, Widget* propertyWidget) {
    std::string file;
    if (propertyWidget) file = propertyWidget->getOr(kFileProperty, std::string());
    if (file.empty()) file = arrowFileFor(direction);
    // an arrow turned another way within one step: the new file's children replace the old
    // ones (loaded on top of them, the arrow would carry two plates, one of them without text)
    if (a->setXmlFile(file)) {
        const Watch alive = a->watch();
        a->removeAllChildren();
        if (!alive) return;
    }
    if (!a->getXmlFile().empty()) a->loadPendingXml();
}

ofRectangle TutorialPopup::pictureRectOf(Widget* widget) {
    ofRectangle out = screenRectOf(widget);
    if (widget) {
        addCaption(widget, out);
        addDescendants(widget, out);
    }
    return out;
}

void TutorialPopup::showAtRect(const std::string& name, const std::string& textKey, int direction,
                               const ofRectangle& rect, const ofPoint& offset, Widget* propertyWidget) {
    show(name, textKey, direction, rect, offset, propertyWidget, rect);
}

void TutorialPopup::show(const std::string& name, const std::string& textKey, int direction, const ofRectangle& rect,
                         const ofPoint& offset, Widget* propertyWidget, const ofRectangle& plateTarget) {
    TutorialArrow* a = arrow(name);
    if ((propertyWidget && propertyWidget->has(kNoShow)) ||
        (rect.x == 0 && rect.y == 0 && rect.width == 0 && rect.height == 0)) {
        a->setVisible(false);
        return;
    }
    const ofPoint shift = shiftFor(direction, rect);
    const ofPoint extra = extraOffset(propertyWidget);
    // where the layout's direction and the offsets put it, unless its picture would lie over a
    // text, over what the page keeps in sight or over the middle of something pressed, or
    // leave the window: then backed off to the edge of the target's picture, else on the
    // opposite side of it or beside it (pointing at it), the first place free; else as laid out
    Layout* page = currentPage();
    int turned = direction;
    ofPoint restAt = centreOf(rect) + offset + extra + shift;
    ofPoint ownOffset = offset + extra;
    // what the tip is on, across from where it points: the rectangle, or where it has no size
    // (a world object's box at its pivot) the target's picture
    const ofRectangle on = rect.width > 1 && rect.height > 1 ? rect : plateTarget;
    {
        // the offsets slide the tip along the target's side, never off it: across its pointing
        // the tip stays on the target (a text's offset past its last letter pointed at nothing)
        const ofPoint tipAt = restAt + ownOffset;
        const int family = familyOf(direction);
        const float inX = on.width / 10, inY = on.height / 10;
        if (family == kUp || family == kDown)
            restAt.x += std::max(on.x + inX, std::min(tipAt.x, on.x + on.width - inX)) - tipAt.x;
        else
            restAt.y += std::max(on.y + inY, std::min(tipAt.y, on.y + on.height - inY)) - tipAt.y;
    }
    if (page) {
        const ofPoint tip = restAt + ownOffset;
        const bool ownFile = propertyWidget && !propertyWidget->getOr(kFileProperty, std::string()).empty();
        const float gap = 3;
        const float left = plateTarget.x, right = plateTarget.x + plateTarget.width;
        const float top = plateTarget.y, bottom = plateTarget.y + plateTarget.height;
        const ofPoint middle = centreOf(plateTarget);
        // the tip just off the middle of the target's side an arrow of that family stands on
        const auto atSide = [&](int family) {
            switch (family) {
                case kDown: return ofPoint(middle.x, top - gap, 0);
                case kLeft: return ofPoint(right + gap, middle.y, 0);
                case kRight: return ofPoint(left - gap, middle.y, 0);
                default: return ofPoint(middle.x, bottom + gap, 0);
            }
        };
        const int family = familyOf(direction);
        ofPoint backed = tip;
        if (family == kUp) backed.y = std::max(tip.y, bottom + gap);
        if (family == kDown) backed.y = std::min(tip.y, top - gap);
        if (family == kLeft) backed.x = std::max(tip.x, right + gap);
        if (family == kRight) backed.x = std::min(tip.x, left - gap);
        std::vector<std::pair<int, ofPoint>> places{{direction, tip}, {direction, backed}};
        if (!ownFile) {
            const bool upright = family == kUp || family == kDown;
            const int others[] = {family == kUp ? kDown : family == kDown ? kUp : family == kLeft ? kRight : kLeft,
                                  upright ? kLeft : kUp, upright ? kRight : kDown};
            for (int other : others) places.emplace_back(other, atSide(other));
            // then the tip slid along each side from its middle towards its ends, nearest first
            // (an arrow below a button in a corner, clear of a picture's middle beside it)
            const int sides[] = {family, others[0], others[1], others[2]};
            for (int step = 1; step <= 4; ++step)
                for (int side : sides)
                    for (int sign : {-1, 1}) {
                        ofPoint at = atSide(side);
                        const float along = static_cast<float>(sign * step) / 8.0f;
                        if (side == kUp || side == kDown)
                            at.x += along * plateTarget.width;
                        else
                            at.y += along * plateTarget.height;
                        places.emplace_back(side, at);
                    }
        }
        // every place keeps the tip across from the target itself (its picture may reach wider:
        // a text widget's box past its letters, a world object's picture)
        for (auto& place : places) {
            const int side = familyOf(place.first);
            const float inX = on.width / 10, inY = on.height / 10;
            if (side == kUp || side == kDown)
                place.second.x = std::max(on.x + inX, std::min(place.second.x, on.x + on.width - inX));
            else
                place.second.y = std::max(on.y + inY, std::min(place.second.y, on.y + on.height - inY));
        }
        Widget* root = page;
        while (root->getParent()) root = root->getParent();
        std::vector<ofRectangle> boxes;
        std::vector<ofPoint> middles;
        collectArrowObstacles(root, a, centreOf(rect), WidgetMatrix(), boxes, middles);
        std::vector<ofRectangle> pressables;
        collectPressables(root, a, centreOf(plateTarget), WidgetMatrix(), pressables);
        const ofRectangle bounds = plateBounds(root, plateTarget);
        const float swing = std::fabs(a->getAmplitude());
        const auto fileFor = [&](int towards) {
            return ownFile ? propertyWidget->getOr(kFileProperty, std::string()) : arrowFileFor(towards);
        };
        const auto isFree = [&](int towards, const ofPoint& at) {
            return arrowFree(arrowPictureOf(fileFor(towards)), at, swing, boxes, middles);
        };
        // whether its plate has a free place beside it there, inside the target's region
        const auto plateFits = [&](int towards, const ofPoint& at) {
            const std::string file = fileFor(towards);
            const ofRectangle plate = arrowPartOf(file, "plate");
            if (plate.width <= 0 || plate.height <= 0) return true;
            const ofRectangle picture = arrowPictureOf(file);
            bool fits = false;
            choosePlate(ofRectangle(plate.x + at.x, plate.y + at.y, plate.width, plate.height),
                        ofRectangle(picture.x + at.x, picture.y + at.y, picture.width, picture.height), plateTarget,
                        pressables, bounds, swing, fits);
            return fits;
        };
        // the first place where the arrow and its plate are both free, else the first where the
        // arrow is
        size_t chosen = places.size();
        for (size_t i = 0; i < places.size() && chosen == places.size(); ++i)
            if (isFree(places[i].first, places[i].second) && plateFits(places[i].first, places[i].second)) chosen = i;
        for (size_t i = 0; i < places.size() && chosen == places.size(); ++i)
            if (isFree(places[i].first, places[i].second)) chosen = i;
        if (chosen > 0 && chosen < places.size()) {
            turned = places[chosen].first;
            restAt = places[chosen].second;
            ownOffset = ofPoint(0, 0, 0);
        }
        // at each frame the arrow keeps to its own place, or backs off its target, as the
        // page's texts change (the direction it points in stays)
        TutorialArrow::Places kept;
        kept.rest = restAt;
        kept.offset = ownOffset;
        kept.backed = turned == direction ? backed : restAt;
        kept.target = centreOf(rect);
        kept.file = fileFor(turned);
        kept.textKey = textKey;
        for (size_t i = 2; i < places.size(); ++i)
            if (i != chosen) kept.others.emplace_back(fileFor(places[i].first), places[i].second);
        a->setPlaces(kept);
        a->setPointedAt(on);
    }
    const Watch alive = a->watch();
    chooseFile(a, turned, propertyWidget);
    if (!alive) return;
    a->setText(true, textKey);
    a->setOffset(ownOffset);

    if (!page) return;
    Widget* container = page->findChild("animated_area", true);
    if (container) {
        Application* app = Application::instance();
        LayoutManager* layouts = app ? app->getLayoutManager() : nullptr;
        Widget* parent = container->getParent();
        if (layouts && !layouts->isLandscape() && parent && container->getZ() != kAnimatedAreaZ) {
            container->detachFromParent();
            parent->addChild(container, kAnimatedAreaZ, true);
        }
    } else {
        container = page;
    }
    if (!a->getParent()) {
        a->setOwned(true);
        container->addChild(a, kArrowZ, true);
    }
    a->prepare();
    if (!alive) return;
    a->setPosition(restAt);
    // the plate beyond the arrow's tail, unless it would cover the target or what else a player
    // presses on the page, or leave the window: then below, above or beside the arrow and its
    // target, the first place free of them, else the free place nearest (else where it was);
    // again at each of the arrow's frames, as what the page shows comes and goes
    a->setPlateTarget(plateTarget);
    keepPlateClear(a, plateTarget);
    a->setVisible(true);
}

void TutorialPopup::keepArrowClear(TutorialArrow* arrow) {
    if (!arrow || !arrow->hasPlaces()) return;
    Widget* picture = arrow->findChild("arrow", false);
    if (!picture) return;
    const TutorialArrow::Places& places = arrow->getPlaces();
    const ofRectangle shape = picture->getXmlRect();
    const float swing = std::fabs(arrow->getAmplitude());
    const ofPoint now = arrow->getBasePosition() + arrow->getOffset();
    const ofPoint own = places.rest + places.offset;
    Widget* root = arrow;
    while (root->getParent()) root = root->getParent();
    std::vector<ofRectangle> boxes;
    std::vector<ofPoint> middles;
    collectArrowObstacles(root, arrow, places.target, WidgetMatrix(), boxes, middles);
    const bool atOwn = std::fabs(now.x - own.x) < 0.01f && std::fabs(now.y - own.y) < 0.01f;
    // the arrow layout of a side (its plate and text loaded anew), the text shown again
    const auto use = [&](const std::string& file) {
        if (file.empty() || file == arrow->getXmlFile()) return true;
        const Watch alive = arrow->watch();
        if (arrow->setXmlFile(file)) {
            arrow->removeAllChildren();
            if (!alive) return false;
        }
        arrow->loadPendingXml();
        if (!alive) return false;
        arrow->setText(true, places.textKey);
        return true;
    };
    const ofRectangle ownShape = places.file.empty() ? shape : arrowPictureOf(places.file);
    if (arrowFree(ownShape, own, swing, boxes, middles)) {
        if (atOwn && (places.file.empty() || places.file == arrow->getXmlFile())) return;
        if (!use(places.file)) return;
        arrow->setOffset(places.offset);
        arrow->setPosition(places.rest);
    } else if (arrowFree(ownShape, places.backed, swing, boxes, middles)) {
        if (!use(places.file)) return;
        arrow->setOffset(ofPoint(0, 0, 0));
        arrow->setPosition(places.backed);
    } else if (!arrowFree(shape, now, swing, boxes, middles)) {
        // where it stands now is taken too (a text that came under it): the first other side
        // free, pointing at its target from there
        for (const auto& other : places.others) {
            if (!arrowFree(arrowPictureOf(other.first), other.second, swing, boxes, middles)) continue;
            if (!use(other.first)) return;
            arrow->setOffset(ofPoint(0, 0, 0));
            arrow->setPosition(other.second);
            break;
        }
    }
}


ofRectangle TutorialPopup::plateRegionOf(const Widget* arrow, const ofRectangle& target) {
    return plateBounds(rootOf(arrow), target);
}

void TutorialPopup::keepPlateClear(TutorialArrow* arrow, const ofRectangle& target) {
    if (!arrow) return;
    Widget* root = rootOf(arrow);
    std::vector<ofRectangle> pressables;
    collectPressables(root, arrow, centreOf(target), WidgetMatrix(), pressables);
    // beside the arrow inside the target's region (a pane), else beside it in the window; where
    // nothing beside it is free (show turns the arrow where its plate finds room), the free place
    // nearest the laid-out one, in the region, else in the window; else laid out in the region
    const ScreenScale& screen = ScreenScale::instance();
    const ofRectangle window(0, 0, static_cast<float>(screen.logicalWidth), static_cast<float>(screen.logicalHeight));
    const ofRectangle region = plateBounds(root, target);
    for (const float reach : {kPlateReach, std::numeric_limits<float>::infinity()})
        for (const ofRectangle& bounds : {region, window}) {
            bool free = false;
            placePlate(arrow, target, pressables, bounds, &free, reach);
            if (free) return;
        }
    placePlate(arrow, target, pressables, region);
}

ofRectangle TutorialPopup::placePlate(TutorialArrow* arrow, const ofRectangle& target,
                                      const std::vector<ofRectangle>& pressables, const ofRectangle& window,
                                      bool* free, float reach) {
    if (free) *free = false;
    Widget* plate = arrow->findChild("plate", false);
    Widget* text = arrow->findChild("text", false);
    Widget* picture = arrow->findChild("arrow", false);
    if (!plate) return ofRectangle();
    // where the arrow rests (its offset counts twice: the wobble adds it to the base position)
    const ofPoint origin = arrow->getBasePosition() + arrow->getOffset();
    const float swing = std::fabs(arrow->getAmplitude());
    const auto onScreen = [&origin](const ofRectangle& r) {
        return ofRectangle(r.x + origin.x, r.y + origin.y, r.width, r.height);
    };
    const ofRectangle home = onScreen(plate->getXmlRect());
    const ofRectangle tip = picture ? onScreen(picture->getXmlRect()) : ofRectangle(origin.x, origin.y, 0, 0);
    bool found = false;
    const ofRectangle chosen = choosePlate(home, tip, target, pressables, window, swing, found, reach);
    if (free) *free = found;
    const ofPoint move(chosen.x - home.x, chosen.y - home.y, 0);
    const ofRectangle plateXml = plate->getXmlRect();
    plate->setPosition(plateXml.x + move.x, plateXml.y + move.y);
    if (text) {
        const ofRectangle textXml = text->getXmlRect();
        text->setPosition(textXml.x + move.x, textXml.y + move.y);
    }
    return chosen;
}

void TutorialPopup::showAtWidget(const std::string& name, const std::string& textKey, int direction, Widget* widget,
                                 const ofPoint& offset) {
    if (!widget) {
        arrow(name)->setVisible(false);
        return;
    }
    // the arrow points at the widget's own rectangle (a text's at its drawn lines); the plate
    // keeps clear of all it draws (a world object's picture lies around its pivot, outside its
    // own empty rectangle)
    ofRectangle rect = screenRectOf(widget);
    // (a text, or a counter whose text fills it: its letters)
    auto* label = dynamic_cast<Label*>(widget);
    for (Widget* child : widget->children()) {
        // (a button is pointed at whole, its caption with it)
        if (label || dynamic_cast<JButton*>(widget)) break;
        const ofRectangle r = screenRectOf(child);
        if (child->isVisible() && std::fabs(r.x - rect.x) <= 1 && std::fabs(r.y - rect.y) <= 1 &&
            std::fabs(r.width - rect.width) <= 1 && std::fabs(r.height - rect.height) <= 1)
            label = dynamic_cast<Label*>(child);
    }
    if (label) {
        const ofRectangle ink = label->drawnTextBox();
        if (ink.width > 0 && ink.height > 0) rect = WidgetTransform::transformRect(ink, Widget::globalTransform(label));
    }
    show(name, textKey, direction, rect, offset, widget, pictureRectOf(widget));
}

void TutorialPopup::showByProperty(const std::string& name, const std::string& textKey, Widget* widget,
                                   const ofPoint& offset) {
    if (!widget) return;
    // a step of the tutorial, not a fault: shown only in a verbose log
    ofLog(OF_VERBOSE, "arrowId: %s", name.c_str());
    ofLog(OF_VERBOSE, "target: %s", widget->getName().c_str());
    const int direction = tutorialDirectionFromName(widget->getOr(kDirectionProperty, std::string()));
    showAtWidget(name, textKey, direction, widget, offset);
}

void TutorialPopup::attachToWidget(const std::string& name, const std::string& textKey, int direction, Widget* widget,
                                   const ofPoint& offset) {
    if (!widget) return;
    TutorialArrow* a = arrow(name);
    if (widget->has(kNoShow)) {
        a->setVisible(false);
        return;
    }
    const Watch alive = a->watch();
    const Watch target = widget->watch();
    chooseFile(a, direction, widget);
    if (!alive || !target) return;
    if (widget->has(kDirectionProperty))
        direction = tutorialDirectionFromName(widget->getOr(kDirectionProperty, std::string()));
    const ofRectangle rect = screenRectOf(widget);
    const ofPoint shift = shiftFor(direction, rect);
    const ofPoint extra = extraOffset(widget);
    a->setText(true, textKey);
    if (!a->getParent()) {
        a->setOwned(true);
        widget->addChild(a, kArrowZ, true);
    }
    a->prepare();
    if (!alive) return;
    const ofPoint local(rect.width / 2, rect.height / 2, 0);
    a->setPosition(local + offset + extra + a->getOffset() + shift);
    a->setVisible(true);
}

void TutorialPopup::removeAll() {
    std::vector<Ref<TutorialArrow>> list;
    list.swap(arrows_);
    for (const Ref<TutorialArrow>& ref : list) {
        TutorialArrow* a = ref.get();
        if (!a) continue;  // its page was deleted with it
        if (a->getParent())
            a->setRemoveLater(true);
        else
            Widget::destroy(a);
    }
}
