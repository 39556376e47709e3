/*
 * Shows one open group as a grid of element pictures, with the group's own picture, a sketch and a
 * frame, and animates its opening, closing and reveal. The group name leads to a sorted entry list
 * from the current game, and layoutChildren turns that list into pictures. Every update reads the
 * list again and asks for a new layout when it differs from the one last laid out. Animations run
 * through one effector group and change the frames, scale and visibility of the same widgets, so a
 * layout puts the design frames back. Taps on the group picture go to the play widget, which does
 * the closing.
 */
#include "playfield/GroupLandscapeWidgetElements.h"

#include <string>

#include "app/Application.h"
#include "gui/EffectorChain.h"
#include "game/GameFlow.h"
#include "graphics/ImageManager.h"
#include "core/EventDispatcher.h"
#include "gui/JImage.h"
#include "playfield/ElementImage.h"
#include "playfield/GroupImage.h"
#include "playfield/GroupLandscapeGameWidget.h"
#include "playfield/LandscapeFx.h"
#include "playfield/LandscapeGridMath.h"

using namespace landscape_fx;

BaseGroupLandscapeWidgetElements::BaseGroupLandscapeWidgetElements() = default;

// The effectors go first because they work on the pictures destroyed next. The sketch image is
// released last, and only when sketchPath_ says one is held.
BaseGroupLandscapeWidgetElements::~BaseGroupLandscapeWidgetElements() {
    effectors_.clear();
    clearPictures();
    if (!sketchPath_.empty() && JImage::imageManager()) JImage::imageManager()->releaseImage(sketchPath_);
}

void BaseGroupLandscapeWidgetElements::setDelegate(BaseGroupLandscapeGameWidget* delegate) { delegate_ = delegate; }

// The list is emptied before the early returns, so without a group, flow or game the caller gets
// an empty list, not the previous one. An entry's place after sorting decides its cell.
void BaseGroupLandscapeWidgetElements::readEntries(std::vector<Game::ElementInfo*>& out) const {
    out.clear();
    if (content_.group.empty()) return;
    GameFlow* flow = GameFlow::instance();
    Game* game = flow ? flow->getCurrentGame() : nullptr;
    if (!game) return;
    game->getGroupElements(content_.group, false, out);
    sortGroupEntries(out);
}

// Lays out within the call instead of waiting for a later pass, so the new pictures exist on
// return and an animation can start straight away. The dirty flag is cleared because that layout
// has just been done.
void BaseGroupLandscapeWidgetElements::setGroup(const std::string& group) {
    content_.group = group;
    readEntries(content_.entries);
    layoutChildren();
    layoutDirty_ = false;
}

// The position is converted into this widget's coordinates, while width and height stay as the
// placeholder's own frame has them. Without a placeholder the rectangle is empty.
ofRectangle BaseGroupLandscapeWidgetElements::getPlaceholderRect() {
    Widget* placeholder = findChild("group_placeholder", true);
    if (!placeholder) return ofRectangle();
    ofRectangle r = placeholder->getFrame();
    const ofPoint p = convertPoint(placeholder->getPosition(), placeholder->getParent(), this);
    r.x = p.x;
    r.y = p.y;
    return r;
}

// Both holders are emptied before anything is destroyed, so code that runs during a destruction
// finds no half-cleared list. Pictures that something else has already deleted come out of their
// Ref as null.
void BaseGroupLandscapeWidgetElements::clearPictures() {
    if (GroupImage* group = groupPicture_.get()) {
        groupPicture_ = nullptr;
        Widget::destroy(group);
    }
    std::vector<Ref<Widget>> pictures;
    pictures.swap(pictures_);
    for (const Ref<Widget>& picture : pictures) Widget::destroy(picture.get());
}

// The picture held before is only forgotten here, not destroyed; clearPictures does that.
void BaseGroupLandscapeWidgetElements::setGroupPicture(GroupImage* picture) { groupPicture_ = picture; }

// Leaves out pictures deleted elsewhere, so the result can be shorter than pictures_ and an index
// in it is not a cell number.
std::vector<Widget*> BaseGroupLandscapeWidgetElements::getPictures() const {
    std::vector<Widget*> alive;
    for (const Ref<Widget>& picture : pictures_) {
        if (Widget* w = picture.get()) alive.push_back(w);
    }
    return alive;
}

void BaseGroupLandscapeWidgetElements::addPicture(Widget* picture) {
    if (picture) pictures_.push_back(picture);
}

// Keeps at most one sketch image held: the old path is released before the new one is requested,
// and sketchPath_ is non-empty only while there is an image to give back. Group "Fire" loads
// "groups/sketch/Fire.png".
void BaseGroupLandscapeWidgetElements::loadSketch() {
    ImageManager* images = JImage::imageManager();
    if (!sketchPath_.empty()) {
        if (images) images->releaseImage(sketchPath_);
        sketchPath_.clear();
    }
    JImage* sketch = findImage(this, "group_sketch", true);
    if (!sketch || content_.group.empty()) {
        if (sketch) sketch->setImage(nullptr);
        return;
    }
    // The close animation leaves the sketch shrunk to its centre, so the design rectangle is
    // restored before the next use.
    sketch->setFrame(sketch->getXmlRect());
    sketchPath_ = "groups/sketch/" + content_.group + ".png";
    ScalingImage* picture = images ? images->getImage(sketchPath_) : nullptr;
    // A failed load holds nothing, so the path is dropped and no later release is made for it.
    if (!picture) sketchPath_.clear();
    sketch->setImage(picture);
}

BaseElementImage* BaseGroupLandscapeWidgetElements::findPicture(const std::string& element) {
    // the element name kept with each picture is compared whole: "Fire" never finds "Fire2"
    for (Widget* picture : getPictures()) {
        auto* image = dynamic_cast<BaseElementImage*>(picture);
        if (image && image->getElementName() == element) return image;
    }
    return nullptr;
}

void BaseGroupLandscapeWidgetElements::prepare() {
    readEntries(content_.entries);
    layoutDirty_ = true;
    Widget::prepare();
}

// The event carries the sketch widget, so it is posted before the teardown starts. Entry lists are
// cleared on both the wanted and the laid-out side, leaving no element pointers behind; the group
// name stays, so prepare can read the entries again.
void BaseGroupLandscapeWidgetElements::unload() {
    if (Widget* sketch = findChild("group_sketch", true)) {
        EventDispatcher::instance().post("GROUP_HIDE_AD", sketch, static_cast<im::FactoryObject*>(sketch));
    }
    effectors_.clear();
    clearPictures();
    if (!sketchPath_.empty()) {
        if (JImage::imageManager()) JImage::imageManager()->releaseImage(sketchPath_);
        sketchPath_.clear();
        if (JImage* sketch = findImage(this, "group_sketch", true)) sketch->setImage(nullptr);
    }
    content_.entries.clear();
    laidOut_.entries.clear();
    Widget::unload();
}

void BaseGroupLandscapeWidgetElements::update(double& elapsed) {
    // An effector finishing may lead to this widget's deletion, so the token is checked before any
    // member is touched again. The effectors get a copy of the time, which leaves the children's
    // value unchanged.
    const Watch self = watch();
    double delta = elapsed;
    effectors_.update(delta);
    if (!self) return;
    // the game's entries change with reactions and used-up elements; the pictures follow
    readEntries(content_.entries);
    if (content_ != laidOut_) layoutDirty_ = true;
    Widget::update(elapsed);
}

// Reacts only to the group picture, and ignores taps while an animation is running so that a close
// can't start on top of an open or reveal.
void BaseGroupLandscapeWidgetElements::buttonClicked(JButton* button) {
    if (!button || !groupPicture_.get() || static_cast<Widget*>(groupPicture_.get()) != static_cast<Widget*>(button)) return;
    if (!effectors_.empty()) return;
    if (BaseGroupLandscapeGameWidget* delegate = delegate_.get()) delegate->closeGroup(this, content_.group, false);
}

// Each picture grows from its centre to the frame it has at this moment, so the pictures must be
// laid out at full size beforehand; after a close their frames are still collapsed. The group
// picture is hidden during the growth and shown as the chain's last step.
void BaseGroupLandscapeWidgetElements::playOpenAnimation(const std::string& group, double durationMs) {
    (void)group;
    Widget* groupPicture = static_cast<Widget*>(groupPicture_.get());
    Widget* sketch = findChild("group_sketch", true);
    Widget* frame = findChild("group_frame", false);
    auto* chain = new EffectorChain();
    chain->add(visible(this, true, 0));
    if (groupPicture) chain->add(visible(groupPicture, false, 0));
    auto* together = new EffectorGroup();
    for (Widget* picture : getPictures()) {
        const ofRectangle r = picture->getFrame();
        together->add(rectangle(picture, centrePoint(r), r, durationMs), true);
        together->add(alpha(picture, 0, 1, durationMs), true);
    }
    if (sketch) {
        const ofRectangle r = sketch->getFrame();
        together->add(rectangle(sketch, centrePoint(r), r, durationMs), true);
        together->add(alpha(sketch, 0, 1, durationMs), true);
        together->add(sendEvent(sketch, "SHOW_FRAMED_BANNER", durationMs), true);
    }
    if (frame) {
        // the close animation left the frame at scale 0: it grows back to its design scale
        together->add(scaleToDesign(frame, 0, durationMs), true);
        together->add(alpha(frame, 0, 1, durationMs), true);
    }
    chain->add(together);
    if (groupPicture) chain->add(visible(groupPicture, true, 0));
    effectors_.add(chain, true);
    // A zero-length update starts the chain within this call instead of on the next frame.
    double zero = 0;
    effectors_.update(zero);
    playSound("group_open");
}

// The reverse of the open animation. The widget is hidden only after everything has shrunk, and
// the group picture is made visible again behind it, ready for the next showing. Picture and
// sketch frames stay collapsed until a layout resets them.
void BaseGroupLandscapeWidgetElements::playCloseAnimation(const std::string& group, double durationMs) {
    (void)group;
    Widget* groupPicture = static_cast<Widget*>(groupPicture_.get());
    Widget* sketch = findChild("group_sketch", true);
    Widget* frame = findChild("group_frame", false);
    auto* chain = new EffectorChain();
    if (groupPicture) chain->add(visible(groupPicture, false, 0));
    auto* together = new EffectorGroup();
    for (Widget* picture : getPictures()) {
        const ofRectangle r = picture->getFrame();
        together->add(rectangle(picture, r, centrePoint(r), durationMs), true);
        together->add(alpha(picture, 1, 0, durationMs), true);
    }
    if (frame) {
        together->add(scale(frame, 0, false, durationMs), true);
        together->add(alpha(frame, 1, 0, durationMs), true);
    }
    if (sketch) {
        const ofRectangle r = sketch->getFrame();
        together->add(rectangle(sketch, r, centrePoint(r), durationMs), true);
        together->add(alpha(sketch, 1, 0, durationMs), true);
        together->add(sendEvent(sketch, "HIDE_FRAMED_BANNER", 0), true);
    }
    chain->add(together);
    chain->add(visible(this, false, 0));
    if (groupPicture) chain->add(visible(groupPicture, true, 0));
    effectors_.add(chain, true);
    double zero = 0;
    effectors_.update(zero);
    playSound("group_close");
}

// Fades the whole group in, then fades out all but the pictures of the named element, without
// changing any picture's frame. Each fade takes durationMs: with 700 and no delay, the group is
// fully shown at 700 ms and only the element is left at 1400 ms.
void BaseGroupLandscapeWidgetElements::playRevealAnimation(const std::string& element, double durationMs,
                                                           double delayMs) {
    Widget* groupPicture = static_cast<Widget*>(groupPicture_.get());
    Widget* sketch = findChild("group_sketch", true);
    Widget* frame = findChild("group_frame", false);
    // a close may have left the frame at scale 0; the reveal only fades it in
    if (frame) frame->transform().setScale(designScale(frame));
    auto* chain = new EffectorChain();
    chain->add(visible(this, true, delayMs));
    if (groupPicture) chain->add(visible(groupPicture, true, 0));
    auto* in = new EffectorGroup();
    for (Widget* picture : getPictures()) in->add(alpha(picture, 0, 1, durationMs), true);
    if (sketch) in->add(alpha(sketch, 0, 1, durationMs), true);
    if (frame) in->add(alpha(frame, 0, 1, durationMs), true);
    in->add(sendEvent(sketch, "SHOW_FRAMED_BANNER", durationMs), true);
    chain->add(in);
    auto* out = new EffectorGroup();
    for (Widget* picture : getPictures()) {
        auto* image = dynamic_cast<ElementImage*>(picture);
        // Skipping the fade-out is what keeps the revealed element on show. Empty-cell images fail
        // the cast and fade with the rest.
        if (image && image->isVisible() && image->getElementName() == element) continue;
        out->add(alpha(picture, 1, 0, durationMs), true);
    }
    if (sketch) out->add(alpha(sketch, 1, 0, durationMs), true);
    if (frame) out->add(alpha(frame, 1, 0, durationMs), true);
    out->add(sendEvent(sketch, "SHOW_FRAMED_BANNER", durationMs), true);
    chain->add(out);
    if (groupPicture) chain->add(visible(groupPicture, false, 0));
    effectors_.add(chain, true);
    double zero = 0;
    effectors_.update(zero);
}

// --- GroupLandscapeWidgetElements -------------------------------------------------------------

void GroupLandscapeWidgetElements::layoutChildren() {
    Widget::layoutChildren();
    clearPictures();
    // The layout works from a copy, so the content recorded at the end is exactly what the
    // pictures were built from.
    const Content copy = content_;

    if (Widget* placeholder = findChild("group_placeholder", true)) {
        placeholder->setFrame(placeholder->getXmlRect());
        auto* picture = new GroupImage(copy.group, "group");
        picture->setShowText(true);  // the group's name in the player's language
        picture->prepare();
        placeholder->addChild(picture, 0, true);
        picture->setFrame(placeholder->getBounds());
        picture->setDelegate(this);
        groupPicture_ = picture;
    }
    loadSketch();

    Widget* cells = findChild("elements_placeholder", true);
    if (Widget* frame = findChild("group_frame", false)) {
        frame->setFrame(frame->getXmlRect());
        if (frame->getFrame().width == 0) frame->fitToChildren(false);
    }
    JImage* empty = findImage(this, "empty", true);

    BaseGroupLandscapeGameWidget* delegate = delegate_.get();
    for (size_t i = 0; cells && i < copy.entries.size(); ++i) {
        const std::string index = std::to_string(i);
        Widget* cell = cells->findChild(index, true);
        // Cells are named "0", "1", "2" and so on, and the first missing one ends the loop: five
        // entries over three cells give three pictures.
        if (!cell) break;
        Game::ElementInfo* entry = copy.entries[i];
        Widget* picture = nullptr;
        // A null entry or a count of 0 still fills its cell, with the empty image, so later
        // entries keep their places.
        if (entry && entry->count != 0) {
            // The index makes the widget name differ from cell to cell: "Fire" in cell 2 becomes
            // "Fire2". Lookups by element therefore use getElementName, not the widget name.
            auto* image = new ElementImage(entry, entry->name + index);
            double zero = 0;
            // The picture gets one zero-length update before fitToChildren measures its children.
            image->update(zero);
            image->fitToChildren(false);
            image->setDelegate(delegate ? static_cast<ElementImageDelegate*>(delegate) : nullptr);
            picture = image;
        } else {
            auto* placeholder = new JImage("empty" + index);
            ScalingImage* shown = empty ? empty->getImage() : nullptr;
            placeholder->setImage(shown);
            if (shown) {
                const ofRectangle& tex = placeholder->getTexRect();
                placeholder->setFrame(ofRectangle(0, 0, tex.width, tex.height));
            }
            picture = placeholder;
        }
        picture->prepare();
        picture->activate();
        cell->addChild(picture, 0, true);
        addPicture(picture);
        picture->setPosition(0, 0);
        const ofRectangle bounds = cell->getBounds();
        const ofRectangle own = picture->getFrame();
        // A picture too large in either direction takes the cell's whole bounds, without keeping
        // its proportions: 120x80 in a 100x100 cell becomes 100x100. Smaller ones keep their size.
        if (own.width > bounds.width || own.height > bounds.height) picture->setFrame(bounds);
    }
    // Without this record update would see a difference on each frame and lay out again and again.
    setLaidOutContent(copy);
}

// Compares the copy with each visible element picture in one shared coordinate space, since the
// copy and the pictures have different parents. Empty-cell images are never targets. Without a
// winner the result is null.
BaseElementImage* GroupLandscapeWidgetElements::findDropTarget(Widget* dragCopy, float& overlap) {
    overlap = 0;
    if (!dragCopy) return nullptr;
    Widget* space = findChild("elements_placeholder", true);
    if (!space) space = this;
    // Only positions are converted; widths and heights are used as the frames give them.
    ofRectangle probe = dragCopy->getFrame();
    const ofPoint origin = convertPoint(dragCopy->getPosition(), dragCopy->getParent(), space);
    probe.x = origin.x;
    probe.y = origin.y;
    std::vector<ofRectangle> rects;
    std::vector<BaseElementImage*> candidates;
    for (Widget* picture : getPictures()) {
        auto* image = dynamic_cast<ElementImage*>(picture);
        if (!image || !image->isVisible()) continue;
        ofRectangle r = image->getFrame();
        const ofPoint p = convertPoint(image->getPosition(), image->getParent(), space);
        r.x = p.x;
        r.y = p.y;
        rects.push_back(r);
        candidates.push_back(image);
    }
    // rects and candidates are filled in step, so the winning index serves both; a negative index
    // means no winner.
    const int winner = largestOverlap(probe, rects, overlap);
    return winner >= 0 ? candidates[static_cast<size_t>(winner)] : nullptr;
}
