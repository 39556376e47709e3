/*
 * Shows its visible children as a row of cards that can be dragged, wheeled or stepped, with the
 * middle card largest and in front. The whole position is one number, offset_: 0 centres the first
 * item and each further item lies one spacing_ lower, while dragDelta_ holds a drag that is not
 * yet released. Input methods change only these numbers and the target; update() moves the offset
 * and placeItems() turns it into frames, scales, opacities and the back-to-front drawList_. That
 * list also decides which card a tap hits. The index reached is written to the settings and read
 * back at preparation.
 */
#include "screens/GalleryWidget.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "gui/Label.h"
#include "screens/TutorialPopup.h"
#include "graphics/ofGraphics.h"
#include "base/Random.h"
#include "utils/XmlUtils.h"

namespace {

Config* galleryConfig() {
    Application* app = Application::instance();
    return app ? app->getConfig() : nullptr;
}

// Keeps a NaN or an infinity out of the offsets; once inside, it would spread to each later
// position.
float galleryFinite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// Nearest whole number, halves away from zero.
float galleryRound(float value) { return std::round(value); }

// Items closer than this to the drag start count as a tap.
constexpr float kTapDistance = 10.0f;
constexpr float kGalleryPi = 3.14159265358979f;

}  // namespace

GalleryWidget::GalleryWidget() {
    if (Config* config = galleryConfig()) {
        const std::string text = config->hasKey("scroll_moved_mult") ? config->getString("scroll_moved_mult") : "1.0";
        // Text that is no number parses to 0, which switches the wheel off; only an infinite or
        // NaN value falls back to 1.
        wheelMultiplier_ = galleryFinite(static_cast<float>(std::atof(text.c_str())), 1.0f);
    }
}

GalleryWidget::~GalleryWidget() = default;

void GalleryWidget::removeChild(Widget* child) {
    // Removing the child may end with this gallery deleted, and then its lists must not be
    // rebuilt.
    const Watch self = watch();
    // the item lists must not keep the pointer of a child that is about to be deleted
    items_.erase(std::remove(items_.begin(), items_.end(), child), items_.end());
    drawList_.erase(std::remove_if(drawList_.begin(), drawList_.end(),
                                   [child](const std::pair<Widget*, float>& e) { return e.first == child; }),
                    drawList_.end());
    Widget::removeChild(child);
    if (!self) return;
    collectItems();
    placeItems();
}

void GalleryWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    spacing_ = galleryFinite(static_cast<float>(getXmlAttributeInt(element, "base_dist", -1)), -1);
    itemWidth_ = static_cast<float>(getXmlAttributeInt(element, "base_width", -1));
    itemHeight_ = static_cast<float>(getXmlAttributeInt(element, "base_height", -1));
    defaultElement_ = getXmlAttributeInt(element, "def_element", -1);
    clipOff_ = getXmlAttributeInt(element, "def_disableclip", 0) != 0;
}

// The key contains the widget's path, so galleries at different places remember their items
// separately.
std::string GalleryWidget::selectedKey() { return Widget::fullPath(this) + "selectedElement"; }

void GalleryWidget::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    dragging_ = false;
    // Only an unset distance of -1 is replaced: a frame 600 wide gives 300. This has to come
    // before any offsetOf() call, which multiplies by it.
    if (spacing_ == -1) spacing_ = getFrame().width / 2;
    collectItems();
    if (defaultElement_ >= 0) {
        // With a default item the gallery glides there from its present offset, and the stored
        // index is not read.
        targetOffset_ = offsetOf(static_cast<float>(defaultElement_));
        targetSet_ = true;
        return;
    }
    Config* config = galleryConfig();
    const int saved = config ? config->getInt(selectedKey()) : 0;
    // The saved item is taken up at once, without a glide. Recording it as stored as well keeps
    // update() from writing the same value back.
    offset_ = offsetOf(static_cast<float>(saved));
    storedIndex_ = saved;
    if (!config) return;
    Device* device = Device::instance();
    const std::string version = device ? device->getVersion() : std::string();
    // On the first preparation under another program version the gallery glides back to the first
    // item, as the saved index may no longer mean the same card.
    if (config->getString("config_gallery_version") != version) {
        config->setString("config_gallery_version", version);
        targetOffset_ = 0;
        targetSet_ = true;
    }
}

void GalleryWidget::unload() {
    // Done before the base unload, while the items and the offset still stand as they were shown.
    storeIndex();
    Widget::unload();
}

void GalleryWidget::storeIndex() {
    Config* config = galleryConfig();
    // An empty gallery has index -1, which is stored as 0 so that the next start reads a valid
    // position.
    const int index = std::max(currentIndex(), 0);
    if (config) config->setInt(selectedKey(), index);
    storedIndex_ = index;
}

// Later items lie at more negative offsets: with a spacing of 200, item 3 is centred at -600.
float GalleryWidget::offsetOf(float k) const { return galleryFinite(-k * spacing_, 0); }

std::size_t GalleryWidget::replaceableIndex(std::size_t n) const {
    if (n == 0) return 0;
    // Gives 1 to n, so a replaceable item is never drawn in front of the first fixed one. With n =
    // 4 a random 10 gives 10 % 4 + 1 = 3, the place after the third item.
    return static_cast<std::size_t>(qzRand()) % n + 1;
}

// Builds the row in two passes: first the fixed children in their order, then each replaceable one
// inserted at its place. Hidden children are left out, so an index counts visible items only.
void GalleryWidget::collectItems() {
    items_.clear();
    for (Widget* child : children_)
        if (child->isVisible() && !child->isReplaceable()) items_.push_back(child);
    Config* config = galleryConfig();
    for (Widget* child : children_) {
        if (!child->isVisible() || !child->isReplaceable()) continue;
        // a replaceable item's place is drawn once and kept in the settings, so the stored
        // index brings back the same item at the next start
        const std::string key = Widget::fullPath(this) + child->getName() + ".place";
        const std::string kept = config ? config->getString(key) : std::string();
        std::size_t at = 0;
        // At most five digits are accepted, which keeps atoi() within the range of int; an empty
        // or damaged value is drawn anew.
        const bool digits = !kept.empty() && kept.size() < 6 &&
                            kept.find_first_not_of("0123456789") == std::string::npos;
        // A kept place may equal the size, which means the end of the row. If the row has become
        // shorter, say place 5 with 3 items, a new place is drawn and saved.
        if (digits && static_cast<std::size_t>(std::atoi(kept.c_str())) <= items_.size()) {
            at = static_cast<std::size_t>(std::atoi(kept.c_str()));
        } else {
            at = std::min(replaceableIndex(items_.size()), items_.size());
            if (config) config->setString(key, std::to_string(at));
        }
        // The row grows with each insertion, so the place of a later replaceable item counts the
        // earlier ones too.
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), child);
    }
    // The distance from the first to the last centre: five items 200 apart give 800, so resting
    // offsets run from 0 down to -800.
    extent_ = items_.empty() ? 0 : galleryFinite(static_cast<float>(items_.size() - 1) * spacing_, 0);
}

void GalleryWidget::placeItems() {
    if (items_.empty()) return;
    drawList_.clear();
    const float width = getFrame().width;
    const ofPoint pivot = transform_.getPivot();
    const float cx = pivot.x, cy = pivot.y;
    const float p = offset_ + dragDelta_;
    float x = cx + p;
    // Past either end the row follows the finger with growing resistance: 100 units beyond the
    // first item move it only about 25 (100 to the power 0.7). The other end works the same,
    // counted from the extent.
    if (p > 0) {
        x = cx + std::pow(p, 0.7f);
    } else if (p < -extent_) {
        x = cx - (extent_ + std::pow(-extent_ - p, 0.7f));
    }
    const ofRectangle bounds = getBounds();
    const float boxCx = bounds.x + bounds.width / 2, boxCy = bounds.y + bounds.height / 2;
    for (Widget* item : items_) {
        // a gallery without width places every item as if it stood at the centre
        const float a = width > 0 ? galleryFinite((x - cx) / width, 0) : 0;
        // The distance from the centre, in gallery widths, is used as an angle in radians. At the
        // centre the cosine is 1; half a width away it is 0.88, and its sixth power gives a scale
        // and opacity of about 0.46.
        const float c = std::cos(a);
        const float s = std::pow(c, 6.0f);
        const ofPoint loaded = item->getXmlScale();
        // The scale starts from the loaded value each time, not from the current one, otherwise it
        // would shrink further with each call. A loaded scale of 0 counts as 1.
        const float base = loaded.x != 0 ? loaded.x : 1.0f;
        item->setScale(base * s);
        item->setAlpha(s);
        const ofRectangle own = item->getFrame();
        // A fixed size from the page data replaces the item's own; -1 means none was given.
        const float w = itemWidth_ == -1 ? own.width : itemWidth_;
        const float h = itemHeight_ == -1 ? own.height : itemHeight_;
        item->setFrame(ofRectangle(x - w / 2, cy - h / 2, w, h));
        // Half the item plus half the gallery: a card 200 wide in a gallery 600 wide is listed
        // while its centre is less than 400 from the middle. Cards outside are neither drawn nor
        // tapped.
        const float halfW = (w + width) / 2, halfH = width / 2;
        if (x > boxCx - halfW && x < boxCx + halfW && cy > boxCy - halfH && cy < boxCy + halfH)
            drawList_.emplace_back(item, c);
        // The rays fade faster than the card: their opacity is 1 at the centre and has reached 0
        // half a gallery width away.
        const float r = width > 0 ? std::cos(kGalleryPi * galleryFinite((x - cx) / width, 0)) : 1.0f;
        for (Widget* child : item->children())
            if (child->getName() == "rays" || child->getName() == "rays_down") child->setAlpha(r * r);
        x += spacing_;
    }
    // A smaller cosine means farther from the centre, so the middle card comes last: it is drawn
    // on top, and touchUp() takes the back of the list as the front card. Cards equally far away
    // keep their row order.
    std::stable_sort(drawList_.begin(), drawList_.end(),
                     [](const std::pair<Widget*, float>& a, const std::pair<Widget*, float>& b) {
                         return a.second < b.second;
                     });
    // an item's caption (a text of its own) shows only while the whole of it stands inside the
    // gallery's box: a card at the side shows its picture only, not half a word
    const ofRectangle box = TutorialPopup::screenRectOf(this);
    for (Widget* item : items_)
        for (Widget* child : item->children())
            if (dynamic_cast<Label*>(child)) {
                const ofRectangle r = TutorialPopup::screenRectOf(child);
                // One unit of slack on each side keeps a caption flush with the edge from
                // vanishing through rounding.
                child->setVisible(r.x >= box.x - 1 && r.x + r.width <= box.x + box.width + 1);
            }
}

void GalleryWidget::layoutChildren() {
    const Watch self = watch();
    Widget::layoutChildren();
    if (!self) return;
    // The base layout runs first, so that the frames set by placeItems() are the ones that remain.
    // The items are gathered again because children may have been added, hidden or shown.
    collectItems();
    placeItems();
}

// The item nearest the centre, or -1 for an empty gallery. A drag in progress does not count, as
// only offset_ is read: the index changes after the release.
int GalleryWidget::currentIndex() const {
    if (items_.empty()) return -1;
    if (!(spacing_ != 0) || !std::isfinite(spacing_)) return 0;
    // With a spacing of 200, an offset of -390 is -1.95 spacings, rounds to -2 and gives item 2.
    // Offsets pulled past an end are held to the first or last item.
    const float k = -galleryRound(offset_ / spacing_);
    if (!std::isfinite(k) || k < 0) return 0;
    const int count = static_cast<int>(items_.size());
    if (k >= static_cast<float>(count)) return count - 1;
    return static_cast<int>(k);
}

void GalleryWidget::showNext() {
    // The step counts from the item shown now, not from a target still being approached, so a
    // second call aims one further only once the row has passed the halfway point.
    const int index = currentIndex();
    if (index < static_cast<int>(items_.size()) - 1) {
        targetOffset_ = offsetOf(static_cast<float>(index + 1));
        targetSet_ = true;
    }
}

void GalleryWidget::showPrevious() {
    const int index = currentIndex();
    if (index >= 1) {
        targetOffset_ = offsetOf(static_cast<float>(index - 1));
        targetSet_ = true;
    }
}

void GalleryWidget::scrollToItem(Widget* item) {
    if (!item || items_.empty()) return;
    const auto found = std::find(items_.begin(), items_.end(), item);
    // A widget that is not among the items scrolls to the last one.
    const std::size_t k = found == items_.end() ? items_.size() - 1 : static_cast<std::size_t>(found - items_.begin());
    targetOffset_ = offsetOf(static_cast<float>(k));
    targetSet_ = true;
}

ofPoint GalleryWidget::getParallaxPoint() {
    if (!(extent_ != 0) || !std::isfinite(extent_)) return ofPoint(0, 0.5f, 0);
    // Progress along the row, the running drag included: an offset of -200 with an extent of 800
    // gives 0.25. Pulling past an end gives values below 0 or above 1.
    return ofPoint(galleryFinite(-(offset_ + dragDelta_) / extent_, 0), 0.5f, 0);
}

void GalleryWidget::draw() {
    if (!isVisible()) return;
    const CallScope scope;
    pushTransform();
    // the enclosing clip is switched off for the gallery and put back afterwards, so the
    // scissor stack stays balanced
    if (clipOff_) {
        ofPushScissor();
        ofDisableScissor();
    }
    drawSelf();
    const Watch self = watch();
    // Drawing an item can run code that rebuilds drawList_, which would invalidate a loop over the
    // member itself.
    const std::vector<std::pair<Widget*, float>> list = drawList_;
    for (const std::pair<Widget*, float>& entry : list) {
        if (!self) return;
        // an item that left the gallery meanwhile is not drawn
        if (std::find(children_.begin(), children_.end(), entry.first) == children_.end()) continue;
        entry.first->draw();
    }
    if (clipOff_) ofPopScissor();
    popTransform();
}

bool GalleryWidget::touchDown(const ofPoint& point) {
    const CallScope scope;
    // a touch elsewhere on the page starts no drag: its release never comes here, and the
    // gallery would stay held
    if (!isInside(toLocal(point))) return false;
    const Watch self = watch();
    const std::vector<std::pair<Widget*, float>> list = drawList_;
    for (const std::pair<Widget*, float>& entry : list) {
        if (std::find(children_.begin(), children_.end(), entry.first) == children_.end()) continue;
        // Ends whatever press the cards still hold before the new one is handed out. A card may
        // delete the gallery in response, hence the test after each call.
        entry.first->touchCancelled(ofPoint());
        if (!self) return true;
    }
    Widget::touchDown(point);
    if (!self) return true;
    velocity_ = ofPoint();
    touchStart_ = point;
    lastTouch_ = point;
    dragging_ = true;
    // A touch takes over from all other movement: the glide to a target, the wheel impulse and the
    // remaining speed are dropped.
    targetSet_ = false;
    wheelImpulse_ = 0;
    return true;
}

void GalleryWidget::touchMoved(const ofPoint& point) {
    const CallScope scope;
    const Watch self = watch();
    Widget::touchMoved(point);
    if (!self || !dragging_) return;
    // The drag is measured from its start and kept apart from offset_, so rounding does not add up
    // over many moves and the release can still tell a tap from a drag.
    dragDelta_ = galleryFinite(point.x - touchStart_.x, 0);
    // The speed is the step of the latest move alone; update() lets the row coast on with it after
    // the release.
    velocity_ = point - lastTouch_;
    lastTouch_ = point;
}

void GalleryWidget::touchUp(const ofPoint& point) {
    const CallScope scope;
    const Watch self = watch();
    const ofPoint local = toLocal(point);
    // The release is given to a card by the code below, not by the base class, so the capture is
    // ended here.
    captured_ = nullptr;
    if (std::fabs(dragDelta_) < kTapDistance) {
        if (!drawList_.empty()) {
            Widget* hit = nullptr;
            // Searched from the back of the list, which is the front on screen, so where cards
            // overlap the upper one is hit.
            for (auto it = drawList_.rbegin(); it != drawList_.rend(); ++it) {
                const ofRectangle f = it->first->getFrame();
                if (f.x < local.x && local.x < f.x + f.width && f.y < local.y && local.y < f.y + f.height) {
                    hit = it->first;
                    break;
                }
            }
            // Only the middle card receives the release and can act on it; a tap on a card at the
            // side brings that card to the middle instead.
            if (hit && hit == drawList_.back().first) {
                hit->touchUp(local);
                if (!self) return;
            } else if (hit) {
                scrollToItem(hit);
            }
        }
    } else {
        const std::vector<std::pair<Widget*, float>> list = drawList_;
        // The finger travelled far enough to be a drag, so the press on the cards is cancelled and
        // no button under the finger clicks.
        for (const std::pair<Widget*, float>& entry : list) {
            if (std::find(children_.begin(), children_.end(), entry.first) == children_.end()) continue;
            entry.first->touchCancelled(ofPoint());
            if (!self) return;
        }
    }
    dragging_ = false;
    // The drag becomes part of the offset in one step with its reset, so the sum used by
    // placeItems() stays the same and the row does not jump.
    offset_ += dragDelta_;
    dragDelta_ = 0;
}

bool GalleryWidget::mouseScrolled(const ofPoint& amounts) {
    const float v = galleryFinite(amounts.y, 0);
    if (v == 0) return true;
    const float c = -0.75f * v;
    // The impulse is taken when it moves the row within its range or back towards it. At the last
    // item a further negative one is ignored, as is a positive one at the first.
    if ((offset_ > -extent_ && c < 0) || (offset_ < 0 && c > 0) || (offset_ < -extent_ && c > 0) ||
        (offset_ > 0 && c < 0))
        wheelImpulse_ = wheelMultiplier_ * c;
    return true;
}

float GalleryWidget::approach(float goal, Approach mode) {
    const float d = goal - offset_;
    lastStep_ = d;
    // The weighted pull is full at rest and weakens as the speed nears the threshold: at a quarter
    // of it the gain is 0.75. The fixed pull of 2 ignores the speed and brings the row back from
    // beyond its ends.
    const float gain =
        mode == Approach::Weighted ? (snapThreshold_ - std::fabs(velocity_.x)) / snapThreshold_ : 2.0f;
    // Covers a share of the remaining distance per call, so the movement slows down as it arrives.
    // A result that is not finite lands on the goal itself.
    offset_ = galleryFinite(offset_ + gain * d / easeDivisor_, goal);
    return goal - offset_;
}

void GalleryWidget::update(double& elapsed) {
    const Watch self = watch();
    Widget::update(elapsed);
    if (!self) return;
    const float e = galleryFinite(static_cast<float>(elapsed), 0);
    // While the wheel impulse lasts, it alone moves the row: no target, end pull or snapping runs
    // until it has decayed to 0.001.
    if (std::fabs(wheelImpulse_) > 0.001f) {
        wheelImpulse_ = galleryFinite(wheelImpulse_ / (1 + damping_ * e * 0.01f), 0);
        offset_ = galleryFinite(offset_ + wheelImpulse_ * e * 0.05f, offset_);
        placeItems();
        return;
    }
    if (dragging_) {
        placeItems();
        return;
    }
    // Dividing by a sum that grows with the elapsed time slows the row more over a long frame,
    // without a subtraction that could overshoot and reverse it.
    const float k = 1 / (1 + damping_ * e * 0.01f);
    velocity_.x *= k;
    velocity_.y *= k;
    velocity_.z *= k;
    offset_ = galleryFinite(offset_ + velocity_.x * e * 0.05f, offset_);
    // The order sets the priority: a chosen target first, then the way back from beyond an end,
    // and only then the snap to the nearest item.
    if (targetSet_) {
        approach(targetOffset_, Approach::Weighted);
        // The target is dropped within one unit of it; the snapping below covers the rest, as that
        // item is then the nearest.
        if (std::fabs(targetOffset_ - offset_) < 1) targetSet_ = false;
    } else if (offset_ > 0) {
        approach(0, Approach::Fixed);
    } else if (offset_ < -extent_) {
        approach(-extent_, Approach::Fixed);
    } else if (std::fabs(velocity_.x) < snapThreshold_) {
        // With a spacing of 200, an offset of -290 is -1.45 spacings, rounds to -1 and settles at
        // -200. While the row still coasts faster than the threshold it is left to run.
        const float nearest = spacing_ != 0 ? galleryFinite(galleryRound(offset_ / spacing_) * spacing_, 0) : 0;
        approach(nearest, Approach::Weighted);
    }
    placeItems();
    // the shown item is kept as soon as it changes: a program that ends from this page never
    // unloads it
    if (currentIndex() >= 0 && currentIndex() != storedIndex_) storeIndex();
}
