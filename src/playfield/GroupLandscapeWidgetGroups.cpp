/*
 * Shows the current game's opened groups as a grid of pictures that can be clicked, and moves
 * those pictures when a group opens or closes. The index is the link between everything:
 * names_[i], pictures_[i] and the pattern cell i belong together, and clicks and animations look
 * groups up that way. prepare reads the names and builds the pictures, while layoutChildren only
 * positions those that exist. The animations start from or end at the frames the layout has set,
 * and update advances them through effectors_; until that is empty, clicks are ignored.
 */
#include "playfield/GroupLandscapeWidgetGroups.h"

#include <algorithm>
#include <cstdio>

#include "app/Application.h"
#include "ofLog.h"
#include "gui/EffectorChain.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "core/EventDispatcher.h"
#include "playfield/GroupImage.h"
#include "playfield/GroupImagesManager.h"
#include "playfield/GroupLandscapeGameWidget.h"
#include "playfield/LandscapeFx.h"
#include "playfield/LandscapeGridMath.h"
#include "playfield/PlayfieldModule.h"

using namespace landscape_fx;

const char* const GroupLandscapeWidgetGroups::kTemplateFile = "interface/closed_groups_widget.xml";

GroupLandscapeWidgetGroups::GroupLandscapeWidgetGroups() { template_.setXmlFile(kTemplateFile); }

// The effects were made for these pictures and for the grid itself, so they are dropped before the
// pictures are deleted.
GroupLandscapeWidgetGroups::~GroupLandscapeWidgetGroups() {
    stopListening();
    effectors_.clear();
    clearPictures();
}

ofPoint GroupLandscapeWidgetGroups::maxGroupPictureSize() {
    Application* app = Application::instance();
    GroupImagesManager* manager = app ? PlayfieldModule::of(*app).getGroupImagesManager() : nullptr;
    return manager ? manager->maxGroupSize : ofPoint(0, 0, 0);
}

void GroupLandscapeWidgetGroups::setDelegate(BaseGroupLandscapeGameWidget* delegate) { delegate_ = delegate; }

// Only the name list changes here; the pictures still match laidOutNames_ until rebuildPictures
// runs. Without a current game the list ends up empty.
void GroupLandscapeWidgetGroups::refreshNames() {
    names_.clear();
    GameFlow* flow = GameFlow::instance();
    Game* game = flow ? flow->getCurrentGame() : nullptr;
    if (!game) return;
    for (const auto& entry : game->getOpenedGroups()) names_.push_back(entry.first);
}

void GroupLandscapeWidgetGroups::clearPictures() {
    // The list is swapped out first, so pictures_ is already empty while the pictures are being
    // destroyed.
    std::vector<Ref<GroupImage>> pictures;
    pictures.swap(pictures_);
    for (const Ref<GroupImage>& picture : pictures) Widget::destroy(picture.get());
}

std::vector<GroupImage*> GroupLandscapeWidgetGroups::getPictures() const {
    std::vector<GroupImage*> out;
    for (const Ref<GroupImage>& picture : pictures_) out.push_back(picture.get());
    return out;
}

// Adds one picture per name in the same order, which is what keeps pictures_[i] paired with
// names_[i].
void GroupLandscapeWidgetGroups::rebuildPictures() {
    clearPictures();
    for (const std::string& name : names_) {
        auto* picture = new GroupImage(name, std::string());
        picture->setShowText(true);  // the group's name in the player's language
        picture->createPressEffects();
        picture->prepare();
        addChild(picture, 100, true);
        pictures_.push_back(picture);
        picture->setDelegate(this);
    }
    // Remembers which names the pictures stand for; prepare compares against it and keeps the
    // pictures when the same names come in the same order.
    laidOutNames_ = names_;
}

void GroupLandscapeWidgetGroups::prepare() {
    layoutDirty_ = true;
    Widget::prepare();
    template_.prepare();
    refreshNames();
    if (names_ != laidOutNames_) rebuildPictures();
}

void GroupLandscapeWidgetGroups::unload() {
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    Widget::unload();
}

void GroupLandscapeWidgetGroups::update(double& elapsed) {
    // An effect or a child's update may delete this grid, so the liveness token is checked after
    // each of the two calls before a member is touched.
    const Watch self = watch();
    // The effects get a copy of the time, so Widget::update still starts from the caller's value.
    double delta = elapsed;
    effectors_.update(delta);
    if (!self) return;
    Widget::update(elapsed);
    if (!self) return;
    if (names_ != laidOutNames_) layoutDirty_ = true;
}

void GroupLandscapeWidgetGroups::layoutChildren() {
    // The pattern is picked by the number of names: three opened groups use the child "3". Without
    // it the cell size and offsets also keep their earlier values.
    Widget* pattern = template_.findChild(std::to_string(names_.size()), false);
    if (!pattern) return;
    const ClosedGroupsPattern cells = readClosedGroupsPattern(pattern);
    const ofPoint biggest = maxGroupPictureSize();
    const ClosedGroupsFit fit = fitClosedGroups(cells, bounds_.width, bounds_.height, biggest.x, biggest.y);
    cellWidth_ = fit.cellWidth;
    cellHeight_ = fit.cellHeight;
    offsetX_ = fit.offsetX;
    offsetY_ = fit.offsetY;
    bool missing = false;
    for (size_t i = 0; i < pictures_.size(); ++i) {
        GroupImage* picture = pictures_[i].get();
        // A deleted picture keeps its place in the list, so the others do not move up: with
        // picture 1 of three gone, picture 2 still takes cell 2.
        if (!picture) continue;
        auto cell = cells.cells.find(static_cast<int>(i));
        if (cell == cells.cells.end()) {
            // a pattern without this index: the picture is left out rather than stacked at 0, 0
            picture->setVisible(false);
            missing = true;
            continue;
        }
        picture->setFrame(fit.cellRect(cell->second));
        picture->setVisible(true);
        // An open animation leaves the other pictures faded out, so the layout makes each placed
        // picture opaque again.
        picture->setAlpha(1);
    }
    if (missing) {
        ofLog(OF_WARNING, "closed groups: the pattern \"%zu\" of %s lacks a cell for some group", names_.size(),
                        kTemplateFile);
    }
    Widget::layoutChildren();
}

void GroupLandscapeWidgetGroups::buttonClicked(JButton* button) {
    if (!effectors_.empty()) return;
    for (size_t i = 0; i < pictures_.size(); ++i) {
        if (!pictures_[i].get() || static_cast<JButton*>(pictures_[i].get()) != button) continue;
        BaseGroupLandscapeGameWidget* delegate = delegate_.get();
        // The names can be replaced after the pictures were built. With three pictures and only
        // two names left, a click on picture 2 opens nothing.
        if (delegate && i < names_.size()) delegate->openGroup(this, names_[i], false);
        return;
    }
}

void GroupLandscapeWidgetGroups::playOpenAnimation(const std::string& group, const ofRectangle& target,
                                                   double durationMs, double delayMs) {
    if (names_ != laidOutNames_) layoutChildren();
    auto* chain = new EffectorChain();
    // The chain runs in order: the grid is shown after the delay, all picture effects then run
    // side by side, and the grid is hidden last.
    chain->add(visible(this, true, delayMs));
    auto* together = new EffectorGroup();
    const size_t n = std::min(names_.size(), pictures_.size());
    for (size_t i = 0; i < n; ++i) {
        GroupImage* picture = pictures_[i].get();
        if (!picture) continue;
        const ofRectangle r = picture->getFrame();
        if (names_[i] == group) {
            together->add(rectangle(picture, r, target, durationMs), true);
            together->add(alpha(picture, 1, 1, 0), true);
        } else {
            together->add(rectangle(picture, centrePoint(r), centrePoint(r), 0), true);
            together->add(alpha(picture, 1, 0, durationMs), true);
            together->add(alpha(this, 1, 0, durationMs), true);
        }
    }
    chain->add(together);
    chain->add(visible(this, false, 0));
    // Alpha returns to 1 only once the grid is hidden, so nothing flashes. playCloseAnimation
    // makes the grid visible but never sets the grid's own alpha, so without this step it would
    // come back transparent.
    chain->add(alpha(this, 0, 1, 0));
    effectors_.add(chain, true);
    // Called right away, without waiting for delayMs.
    playSound("group_open");
}

void GroupLandscapeWidgetGroups::playCloseAnimation(const std::string& group, const ofRectangle& source,
                                                    double durationMs) {
    // The open animation moved the pictures out of their cells. Laying out first puts them back,
    // so that the frames read below are the resting places to animate to.
    layoutChildren();
    setVisible(true);
    const size_t n = std::min(names_.size(), pictures_.size());
    for (size_t i = 0; i < n; ++i) {
        GroupImage* picture = pictures_[i].get();
        // The layout has just hidden the pictures that have no cell; they get no effect.
        if (!picture || !picture->isVisible()) continue;
        const ofRectangle r = picture->getFrame();
        if (names_[i] == group) {
            effectors_.add(rectangle(picture, source, r, durationMs), true);
            effectors_.add(alpha(picture, 1, 1, 0), true);
        } else {
            effectors_.add(rectangle(picture, centrePoint(r), r, durationMs), true);
            effectors_.add(alpha(picture, 0, 1, durationMs), true);
        }
    }
}
