/*
 * Shows the opened groups of the current game as pictures on one of up to three pages and posts an
 * event when one is pressed. loadXml records the page files and the chosen page, prepare reads the
 * group names, and layoutChildren picks the page's template for that number of names and builds
 * the pictures anew. The pictures sit in container_, which is a child of this widget only between
 * prepare and unload and is anchored to suit the page.
 */
#include "playfield/GroupPortraitWidgetGroups.h"

#include <tinyxml.h>

#include <algorithm>

#include "app/Application.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "core/EventDispatcher.h"
#include "gui/WidgetLookup.h"
#include "ofLog.h"
#include "playfield/GroupImage.h"
#include "playfield/GroupImagesManager.h"
#include "playfield/LandscapeGridMath.h"
#include "utils/ResourcePath.h"
#include "utils/XmlUtils.h"
#include "playfield/PlayfieldModule.h"

GroupPortraitWidgetGroups::GroupPortraitWidgetGroups() : container_(new Widget()) {
    // This widget holds the container itself: unload takes it out of the tree and prepare puts the
    // same one back.
    container_->setOwned(false);
}

GroupPortraitWidgetGroups::~GroupPortraitWidgetGroups() {
    clearPictures();
    // Members are destroyed before the Widget base, so the container leaves the child list while
    // it still exists.
    if (container_ && container_->getParent() == this) removeChild(container_.get());
}

Widget* GroupPortraitWidgetGroups::getPage(int key) const {
    auto it = pages_.find(key);
    return it == pages_.end() ? nullptr : it->second.get();
}

void GroupPortraitWidgetGroups::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    static const struct {
        const char* attribute;
        int key;
    } kPages[] = {{"left", PageLeft}, {"middle", PageMiddle}, {"right", PageRight}};
    for (const auto& p : kPages) {
        const std::string file = getXmlAttribute(element, p.attribute, std::string());
        if (file.empty()) continue;
        std::string resolved;
        // A missing or unresolvable file leaves the page from an earlier load as it was.
        if (!resolveResourcePath(basePath, file, resolved)) continue;
        std::unique_ptr<Widget>& page = pages_[p.key];
        if (!page) page.reset(new Widget());
        if (page->getXmlFile() != resolved) page->setXmlFile(resolved);
    }
    const std::string chosen = getXmlAttribute(element, "page", std::string());
    if (chosen == "left") currentPage_ = PageLeft;
    else if (chosen == "right") currentPage_ = PageRight;
    else if (chosen == "middle") currentPage_ = PageMiddle;
    else if (!chosen.empty()) ofLog(OF_WARNING, "group selector: unknown page \"%s\", keeping the left one", chosen.c_str());
}

void GroupPortraitWidgetGroups::prepare() {
    if (container_->getParent() != this) addChild(container_.get(), 0, true);
    layoutDirty_ = true;
    Widget::prepare();
    for (auto& page : pages_) page.second->prepare();
    // Without a game the list stays empty, and layoutChildren then looks for a template named "0".
    names_.clear();
    GameFlow* flow = GameFlow::instance();
    Game* game = flow ? flow->getCurrentGame() : nullptr;
    if (!game) return;
    for (const auto& entry : game->getOpenedGroups()) names_.push_back(entry.first);
}

void GroupPortraitWidgetGroups::unload() {
    // Taken out first, so Widget::unload runs without the container among the children. The
    // pictures stay inside it until clearPictures.
    if (container_->getParent() == this) removeChild(container_.get());
    Widget::unload();
    for (auto& page : pages_) page.second->unload();
}

void GroupPortraitWidgetGroups::clearPictures() {
    std::vector<GroupImage*> old;
    old.swap(pictures_);
    for (GroupImage* picture : old) Widget::destroy(picture);
}

// Returning early, for want of a page or a template, keeps the pictures of the previous layout.
// Past that point they are all deleted and rebuilt, so pointers to them do not outlive a layout.
void GroupPortraitWidgetGroups::layoutChildren() {
    const Watch self = watch();
    Widget::layoutChildren();
    if (!self) return;
    Widget* page = getPage(currentPage_);
    if (!page) return;
    Widget* templ = page->findChild(std::to_string(names_.size()), false);
    if (!templ) return;

    Application* app = Application::instance();
    GroupImagesManager* manager = app ? PlayfieldModule::of(*app).getGroupImagesManager() : nullptr;
    const ofPoint biggest = manager ? manager->maxGroupSize : ofPoint(0, 0, 0);
    const float scale = templ->transform().getScale().x;
    // The limits keep the conversion to int in range, and the fraction is dropped before scaling:
    // a width of 120.7 at scale 0.5 gives 60. The x scale serves both sides, which keeps the
    // proportions.
    const float w = static_cast<float>(static_cast<int>(std::max(0.0f, std::min(biggest.x, 1e6f)))) * scale;
    const float h = static_cast<float>(static_cast<int>(std::max(0.0f, std::min(biggest.y, 1e6f)))) * scale;

    std::map<int, Widget*> slots;
    for (Widget* child : templ->children()) {
        int index = 0;
        // Children whose names are not numbers of 0 or more are no slots; of two with the same
        // number the first one counts.
        if (child && parseDecimalName(child->getName(), index) && index >= 0) slots.emplace(index, child);
    }

    clearPictures();
    bool missing = false;
    for (size_t i = 0; i < names_.size(); ++i) {
        auto slot = slots.find(static_cast<int>(i));
        if (slot == slots.end()) {
            missing = true;  // no place for this group: it is left out
            continue;
        }
        auto* picture = new GroupImage(names_[i], std::string());
        picture->setShowText(true);  // the group's name in the player's language
        picture->prepare();
        const ofRectangle r = slot->second->getFrame();
        // Slot positions count in cells, not pixels: slot (2, 1) with w 60 and h 80 puts the
        // picture at (120, 80).
        picture->setFrame(ofRectangle(r.x * w, r.y * h, w, h));
        container_->addChild(picture, 100, true);
        pictures_.push_back(picture);
        picture->setDelegate(this);
    }
    if (missing) {
        ofLog(OF_WARNING, "group selector: the template \"%zu\" lacks a slot for some group", names_.size());
    }
    // The container takes its size from the new pictures before it is anchored; the second base
    // layout below then works with both.
    container_->fitToChildren(false);
    switch (currentPage_) {
    case PageLeft: container_->setAnchor(parseAnchor("W")); break;
    case PageRight: container_->setAnchor(parseAnchor("E")); break;
    case PageMiddle: container_->setAnchor(parseAnchor("C")); break;
    default: break;
    }
    Widget::layoutChildren();
}

// The group is not opened here: the event carries this widget and the pressed picture, and a
// listener decides. Buttons that are not group pictures are ignored.
void GroupPortraitWidgetGroups::buttonClicked(JButton* button) {
    auto* picture = dynamic_cast<GroupImage*>(button);
    if (!picture || !EventDispatcher::exists()) return;
    EventDispatcher::instance().post("closed_group_pressed", this, static_cast<im::FactoryObject*>(picture));
}
