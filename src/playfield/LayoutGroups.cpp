/*
 * Runs the portrait play field as a state machine: a grid of group pictures, one open panel at the
 * left or right, or both panels. A change builds two full arrangements, from and to, beside the
 * live one; update() blends the live pictures between them, and completeTransition() copies the to
 * side over and takes the new state. Pictures have no parent widget, so the maps and panels answer
 * for their lifetime. Events, commands and base class calls can end this screen, so methods that
 * go on afterwards hold a Watch and check it before touching a member.
 */
#include "playfield/LayoutGroups.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/Application.h"
#include "app/MessageLists.h"
#include "app/SoundTable.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "graphics/ScreenScale.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "gui/JButton.h"
#include "core/JEvent.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "ofLog.h"
#include "game/AdHintListener.h"
#include "game/Notifications.h"
#include "playfield/ElementImagesManager2.h"
#include "playfield/GroupImagesManager.h"
#include "playfield/PortraitArrangement.h"
#include "playfield/PlayfieldReaction.h"
#include "playfield/ScreenAttachments.h"
#include "shop/ActionNotification.h"
#include "shop/CommodityPresenter.h"
#include "utils/CsvParser.h"
#include "playfield/PlayfieldModule.h"

namespace {

// Does not clamp t, which interpolate() has already done. lerp(10, 30, 0.25) is 15.
float lerp(float a, float b, float t) { return a + t * (b - a); }

ofRectangle lerp(const ofRectangle& a, const ofRectangle& b, float t) {
    return ofRectangle(lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.width, b.width, t), lerp(a.height, b.height, t));
}

// Rectangle, then scale, then alpha of w between from and to.
void interpolateWidget(Widget* w, Widget* from, Widget* to, float t) {
    if (!w || !from || !to) return;
    w->setFrame(lerp(from->getFrame(), to->getFrame(), t));
    // Only the x scale is read, so widgets blended here must be scaled evenly on both axes.
    w->setScale(lerp(from->transform().getScale().x, to->transform().getScale().x, t));
    w->setAlpha(lerp(from->getAlpha(), to->getAlpha(), t));
}

// The number must reach to the end of the text: "12px" fails, as do the empty text, "nan" and
// "inf". On failure out keeps its value.
bool readWholeFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
}

// Without an application or a manager the size is 0 by 0, which the arrangements then get as their
// picture size.
ofPoint groupPictureSize() {
    Application* app = Application::instance();
    GroupImagesManager* m = app ? PlayfieldModule::of(*app).getGroupImagesManager() : nullptr;
    return m ? m->maxGroupSize : ofPoint(0, 0, 0);
}

// The badge picture for a count of new log entries ("" for none).
std::string badgeImageFor(int32_t count) {
    if (count <= 0) return std::string();
    if (count == 1) return "interface/new1.png";
    if (count == 2) return "interface/new2.png";
    return "interface/new3.png";
}

ofPoint elementPictureSize() {
    Application* app = Application::instance();
    ElementImagesManager2* m = app ? PlayfieldModule::of(*app).getElementImagesManager() : nullptr;
    return m ? m->maxFrameSize : ofPoint(0, 0, 0);
}

}  // namespace

LayoutGroups::LayoutGroups() {
    auto* title = new Label();
    title->setOwned(true);
    hintTitle_ = Ref<Label>(title);
    addChild(title, 0, true);
    reset();
}

LayoutGroups::~LayoutGroups() {
    // A bus still holding this screen after its end would call a dead object.
    if (EventDispatcher::exists()) EventDispatcher::instance().removeListener(this);
    // the ad hints must not reach a screen that is gone
    if (AdHintListener::instance().delegate == this) AdHintListener::instance().delegate = nullptr;
    // a drawer left under "game" outlives this part of the screen for a moment
    if (auto* drawer = dynamic_cast<GroupsDrawer*>(findChild(GroupsDrawer::kName, true))) drawer->setOwner(nullptr);
    // The maps hold plain pointers to pictures without a parent, so nothing else would delete
    // these.
    deleteGroupPictures(pictures_);
    deleteGroupPictures(fromPictures_);
    deleteGroupPictures(toPictures_);
}

Game* LayoutGroups::currentGame() const {
    GameFlow* flow = GameFlow::instance();
    return flow ? flow->getCurrentGame() : nullptr;
}

// Throws away what belongs to one visit: times, state, live pictures, panels, selection and drag.
// The from and to sets are not touched, since the next transition builds them anew. Runs in the
// constructor as well as at the start of prepare(), so it must cope with a screen that has nothing
// yet.
void LayoutGroups::reset() {
    transitionStart_ = 0;
    transitionEnd_ = 0;
    state_ = StateClosed;
    deleteGroupPictures(pictures_);
    left_.reset();
    right_.reset();
    touchedGroup_.clear();
    touchOnField_ = false;
    closeHintDialog();
    badgeEnabled_ = true;
    fromState_ = 0;
    toState_ = 0;
    // Slots refer to a panel and its pictures, so the three of them are cleared along with the
    // panels emptied above.
    selection_ = PanelSlot();
    selectedName_.clear();
    dragSource_ = PanelSlot();
    dragCopy_.reset();
    dropCandidate_ = PanelSlot();
    if (Label* title = hintTitle_.get()) {
        // Added again only after it has lost its parent, so repeated resets do not add it twice.
        if (!title->getParent()) addChild(title, 0, true);
    }
}

// --- life cycle ---------------------------------------------------------------------------------

std::string LayoutGroups::reactionBackgroundFor(const std::string& background) {
    // "a/b.png" becomes "a/reaction_b.png". A path without a slash comes back unchanged, with no
    // prefix.
    const size_t slash = background.rfind('/');
    if (slash == std::string::npos) return background;
    return background.substr(0, slash + 1) + "reaction_" + background.substr(slash + 1);
}

// A row such as "Fire,10,20,64,64" gives one named rectangle, and fields after the fifth are
// ignored. A bad row is logged and skipped while the others stay. Order and repeated names are
// kept, because arrangeFlyIn() uses the entries up one at a time.
std::vector<std::pair<std::string, ofRectangle>> LayoutGroups::parseInitialRects(const std::string& csv) {
    std::vector<std::pair<std::string, ofRectangle>> out;
    if (csv.empty()) return out;
    CSVReader reader(',', '"');
    reader.parseString(csv);
    for (int row = 0; row < reader.getRowCount(); ++row) {
        float v[4] = {0, 0, 0, 0};
        bool ok = reader.getFieldCount(row) >= 5;
        for (int c = 0; ok && c < 4; ++c) ok = readWholeFloat(reader.getCell(row, c + 1), v[c]);
        if (!ok) {
            ofLog(OF_WARNING, "groups: initial rectangle row %d is not name,x,y,width,height; skipped", row);
            continue;
        }
        out.emplace_back(reader.getCell(row, 0), ofRectangle(v[0], v[1], v[2], v[3]));
    }
    return out;
}

void LayoutGroups::loadXml(const std::string& basePath, TiXmlElement* element) {
    Layout::loadXml(basePath, element);
    attachGlowTutorials(this);
    CommodityPresenter::ensureIn(this);
    ActionNotification::ensureIn(this);
}

// The order counts. The last visit is cleared before the children are prepared, the field is
// measured before anything is arranged in it, and the handed-over rectangles are read before the
// first arrangement needs them. Events go out at the end, when listeners find a finished screen.
// This runs again on a screen in use when the next episode begins, so the steps must bear
// repeating.
void LayoutGroups::prepare() {
    const Watch self = watch();
    reset();
    reactionStarted_ = false;
    forgetReactionRecords();
    Layout::prepare();
    if (!self) return;
    left_.prepare();
    right_.prepare();
    for (GroupPictureMap* map : {&pictures_, &fromPictures_, &toPictures_}) {
        for (auto& kv : *map) kv.second->prepare();
    }
    fromLeft_.prepare();
    fromRight_.prepare();
    toLeft_.prepare();
    toRight_.prepare();

    // the field's rectangle in this screen's coordinates (those of its touches), wherever the
    // field stands in the tree
    Widget* fieldWidget = findChild("field", true);
    // A layout without a "field" uses the whole bounds of the screen.
    field_ = fieldWidget ? fieldWidget->getFrame() : getBounds();
    if (fieldWidget && fieldWidget->getParent() != this) {
        // A field at (10, 20) whose parent starts at (0, 100) on this screen ends up at (10, 120);
        // the size stays as it is.
        const ofPoint origin = Widget::convertPoint(ofPoint(0, 0), fieldWidget->getParent(), this);
        field_.x += origin.x;
        field_.y += origin.y;
    }

    auto* bkg = dynamic_cast<JImage*>(findChild("bkg", true));
    background_ = bkg ? bkg->getImagePath() : std::string();
    reactionBackground_ = getOr("reaction_bkg", std::string());
    // The layout's own attribute wins; the derived name is used only when it is absent or empty.
    if (reactionBackground_.empty()) reactionBackground_ = reactionBackgroundFor(background_);
    if (Game* game = currentGame()) {
        game->set("game_background", background_);
        game->set("reaction_game_background", reactionBackground_);
    }

    createDrawer();
    dragSource_ = PanelSlot();
    touchedGroup_.clear();
    dropCandidate_ = PanelSlot();
    endSelection();
    shakes_.clear();
    // Transitions are timed by this clock, so it starts over before the first one notes its start
    // and end.
    elapsed_ = 0;

    Application* app = Application::instance();
    const std::string initial = app ? app->getMessageLists().pop("GROUPS_INITIAL") : std::string();
    // Kept until arrangeFlyIn() places the pictures, so that those named here start from the given
    // rectangles.
    initialRects_ = parseInitialRects(initial);
    state_ = StateClosed;

    readSelectElementRequest();
    if (!self) return;
    addStep(&LayoutGroups::showInitialArrangement);
    if (!self) return;

    if (Label* title = hintTitle_.get()) {
        title->setAlpha(0);
        title->setFont("author");
        title->setAlign(546);
        title->setText(true, "HINT2_TITLE");
    }
    refreshButtons();
    if (GameFlow* flow = GameFlow::instance()) flow->switchToEpisode();
    if (!self) return;
    // unload() does not unsubscribe, so without the flag a second prepare() would add the same
    // listener again.
    if (!subscribed_ && EventDispatcher::exists()) {
        EventDispatcher& bus = EventDispatcher::instance();
        bus.addListener("e_open_group", this);
        bus.addListener("e_next_episode_after", this);
        bus.addListener("event_kill_hint_dialog", this);
        subscribed_ = true;
    }
    if (Game* game = currentGame()) {
        if (!game->hasLightForReaction()) {
            CommandHandler::dispatch(Command("msg_box", std::vector<std::string>{"no_enough_light"}, std::string()));
            if (!self) return;
        }
    }
    if (app && app->getMessageLists().hasMessages("msg_id_transition_from_revavi")) {
        // Cleared before the events go out, so a prepare() that they set off takes the other
        // branch instead of playing the scene twice.
        app->getMessageLists().clear("msg_id_transition_from_revavi");
        postJson("e_show_scene", "{\"cmd\":\"play\"}");
        if (!self) return;
        postJson("e_ui_show", "{\"cmd\":\"play\"}");
    } else {
        postJson("e_ui_init", "{\"cmd\":\"play\"}");
    }
    if (!self) return;
    // Nothing touches a member after this post, so no Watch check has to follow.
    if (EventDispatcher::exists()) EventDispatcher::instance().post("e_layout_groups_will_appear", this);
}

void LayoutGroups::createDrawer() {
    // unload() removes only a drawer that is a direct child. One under "game" stays, is found here
    // at the next prepare() and is used again.
    if (findChild(GroupsDrawer::kName, true)) return;
    auto* drawer = new GroupsDrawer(this);
    drawer->setOwned(true);
    Widget* parent = findChild("game", true);
    if (!parent) parent = this;
    if (Widget* fieldWidget = findChild("field", false)) {
        // the field's rectangle in the drawer's parent space
        const ofPoint origin = Widget::convertPoint(ofPoint(0, 0), fieldWidget->getParent(), parent);
        const ofRectangle f = fieldWidget->getFrame();
        // This frame gives the drawer its place but does not shift the pictures, because
        // drawSelf() undoes the offset from this screen.
        drawer->setFrame(ofRectangle(f.x + origin.x, f.y + origin.y, f.width, f.height));
    } else {
        drawer->setFrame(ofRectangle(0, 0, getBounds().width, getBounds().height));
    }
    parent->addChild(drawer, 100, true);
}

// Sets up the fly-in and leaves the screen in the state it starts from, StateClosed. A group
// tapped before completeTransition() takes StateField therefore opens no panel.
void LayoutGroups::showInitialArrangement() {
    appear();
    state_ = fromState_;
    applyFrom();
}

void LayoutGroups::activate() {
    const Watch self = watch();
    Layout::activate();
    // Set only after the base call has left the screen alive; onEvent() reads it to know whether
    // to activate the screen again.
    if (self) active_ = true;
}

void LayoutGroups::deactivate() {
    // Cleared before the base call, so no member is touched after it.
    active_ = false;
    Layout::deactivate();
}

// Releases what the pictures have loaded but keeps the pictures themselves; the live ones are
// deleted by the reset() in the next prepare().
void LayoutGroups::unload() {
    active_ = false;
    const Watch self = watch();
    // The dialog goes first, while this screen is still whole, because closing it can run code
    // that ends the screen.
    if (isHintDialogShown()) closeHintDialog();
    if (!self) return;
    if (Widget* drawer = findChild(GroupsDrawer::kName, false)) {
        removeChild(drawer);  // owned: deleted here
    }
    for (auto& kv : pictures_) kv.second->unload();
    left_.unload();
    right_.unload();
    for (auto& kv : fromPictures_) kv.second->unload();
    for (auto& kv : toPictures_) kv.second->unload();
    fromLeft_.unload();
    fromRight_.unload();
    toLeft_.unload();
    toRight_.unload();
    if (dragCopy_) dragCopy_->unload();
    Layout::unload();
}

// Children are updated before the clock moves on, and the clock moves before the blend. The frame
// that reaches the end time thus draws the final positions first and completes the transition
// afterwards.
void LayoutGroups::update(double& elapsed) {
    const Watch self = watch();
    if (GameFlow* flow = GameFlow::instance()) flow->update(elapsed);
    if (badgeEnabled_) {
        NotificationMng* notifications = NotificationMng::instance();
        setBadgeImage(badgeImageFor(notifications ? notifications->newInLogCount : 0));
    }
    Layout::update(elapsed);
    if (!self) return;
    elapsed_ += elapsed;
    if (!isEmpty()) runPending(0);
    if (!self) return;
    interpolate(elapsed);
    // An end time of 0 means that no transition runs.
    if (transitionEnd_ > 0 && transitionEnd_ <= elapsed_) completeTransition();
    if (!self) return;
    updateSelectionAndShakes(elapsed);
}

// --- drawing ------------------------------------------------------------------------------------

GroupImage* LayoutGroups::groupPictureAt(int index) {
    // Index order is the order of the group names in the map. With both panels open the map is
    // empty after the transition, so the answer is null for any index.
    if (index < 0 || static_cast<size_t>(index) >= pictures_.size()) return nullptr;
    auto it = pictures_.begin();
    std::advance(it, index);
    return it->second;
}

GroupImage* LayoutGroups::findGroupPicture(const std::string& group) const {
    if (group.empty()) return nullptr;
    auto it = pictures_.find(group);
    return it == pictures_.end() ? nullptr : it->second;
}

// --- opened groups ------------------------------------------------------------------------------

bool LayoutGroups::getOpenedGroups(std::set<std::string>& out) {
    // Adds to out without clearing it, and leaves it alone when there is no game. The sorted set
    // yields the groups in name order, so the computed places go to the same groups each time.
    Game* game = currentGame();
    if (!game) return false;
    for (const auto& entry : game->getOpenedGroups()) out.insert(entry.first);
    return true;
}

int LayoutGroups::countOpenedGroups() {
    std::set<std::string> groups;
    if (!getOpenedGroups(groups)) return 0;
    return static_cast<int>(groups.size());
}

// --- arrangements -------------------------------------------------------------------------------

GroupImage* LayoutGroups::newGroupPicture(const std::string& group) const {
    // The picture comes back prepared but without a parent; the map that takes it must delete it.
    auto* picture = new GroupImage(group, std::string());
    picture->setShowText(true);  // the group's name in the player's language
    picture->setShowHalo(true);
    picture->createPressEffects();
    picture->prepare();
    return picture;
}

// alignLeft names the side of the grid, not of the panel: openLeft() passes false, because its
// panel takes the left. Without a game the map keeps its old pictures, since the check comes
// before the delete.
void LayoutGroups::arrangeSideGrid(GroupPictureMap& map, bool alignLeft) {
    std::set<std::string> groups;
    if (!getOpenedGroups(groups)) return;
    deleteGroupPictures(map);
    const std::vector<ofRectangle> places =
        portraitSideGrid(static_cast<int>(groups.size()), field_, groupPictureSize(), alignLeft);
    size_t i = 0;
    for (const std::string& g : groups) {
        GroupImage* picture = newGroupPicture(g);
        picture->setFrame(places[i++]);
        map[g] = picture;
    }
}

// Empties both panels as well, so a caller that wants a group in one of them must call
// setPanelGroup() after this, never before.
void LayoutGroups::arrangeFullGrid(GroupPictureMap& map, GroupPanel& a, GroupPanel& b) {
    std::set<std::string> groups;
    if (!getOpenedGroups(groups)) return;
    deleteGroupPictures(map);
    const std::vector<ofRectangle> places = portraitFullGrid(static_cast<int>(groups.size()), field_, groupPictureSize());
    size_t i = 0;
    for (const std::string& g : groups) {
        GroupImage* picture = newGroupPicture(g);
        picture->setFrame(places[i++]);
        map[g] = picture;
    }
    a.reset();
    b.reset();
    refreshButtons();
}

void LayoutGroups::arrangeFlyIn(GroupPictureMap& map, GroupPanel& a, GroupPanel& b) {
    std::set<std::string> groups;
    if (!getOpenedGroups(groups)) return;
    deleteGroupPictures(map);
    const ScreenScale& screen = ScreenScale::instance();
    // The window size is in pixels while the field is in logical units, so it is converted before
    // both go into one calculation.
    const ofRectangle visible = screen.toLogicalRect(
        ofRectangle(0, 0, static_cast<float>(screen.windowWidth), static_cast<float>(screen.windowHeight)));
    const std::vector<ofRectangle> places =
        portraitFlyIn(static_cast<int>(groups.size()), field_, visible, groupPictureSize());
    size_t i = 0;
    for (const std::string& g : groups) {
        GroupImage* picture = newGroupPicture(g);
        ofRectangle r = places[i++];
        // A rectangle handed over by the previous screen replaces the computed place and is then
        // erased. It serves one flight only, and a later disappear() uses the computed places.
        for (auto it = initialRects_.begin(); it != initialRects_.end(); ++it) {
            if (it->first != g) continue;
            r = it->second;
            initialRects_.erase(it);
            break;
        }
        picture->setFrame(r);
        map[g] = picture;
    }
    a.reset();
    b.reset();
}

// Makes the grid's half of a change between one panel and two. The picture of the given group lies
// exactly on the panel's picture and the others are invisible, so the blend moves that one and
// fades the rest. The panel must be filled before, as its frame is read here.
void LayoutGroups::arrangeSideGridWithPanel(GroupPictureMap& map, bool alignLeft, const std::string& group,
                                            const GroupPanel& panel) {
    arrangeSideGrid(map, alignLeft);
    for (auto& kv : map) {
        if (kv.first == group) kv.second->setFrame(panel.picture()->getFrame());
        else kv.second->setAlpha(0);
    }
}

// Only names the group; the element pictures come from the fillPanel() that follows.
void LayoutGroups::setPanelGroup(GroupPanel& panel, const std::string& group) {
    panel.picture()->setGroup(group);
    panel.picture()->setShowHalo(true);
}

// Takes the group from the panel's own picture, so that must be set first by setPanelGroup() or by
// the copy in beginTransition(). A group that is not opened gets its group picture but no
// elements. The scale applies to the elements only; the group picture gets 1.
void LayoutGroups::fillPanel(GroupPanel& panel, bool leftSide, float alpha, float scale) {
    panel.clearPictures();
    Game* game = currentGame();
    const std::string& group = panel.picture()->getGroup();
    if (game && game->getOpenedElementsByGroup().count(group)) {
        std::vector<Game::ElementInfo*> elements;
        game->getGroupElements(group, true, elements);
        const ofPoint size = elementPictureSize();
        for (Game::ElementInfo* info : elements) {
            // Entries with a count of 0 are elements not found yet and get no picture.
            if (!info || info->count <= 0) continue;
            auto* picture = new ElementImage(info);
            picture->setFrame(ofRectangle(0, 0, std::trunc(size.x), std::trunc(size.y)));
            picture->setAlpha(alpha);
            picture->setScale(scale);
            picture->prepare();
            panel.append(info->name, picture);
        }
    }
    // The places depend on how many pictures were really added, so they are computed after the
    // loop and not from the size of the list.
    const PortraitPanelPlaces places =
        portraitPanel(static_cast<int>(panel.size()), field_, elementPictureSize(), leftSide);
    GroupImage* picture = panel.picture();
    picture->setFrame(places.group);
    picture->setScale(1);
    picture->setAlpha(alpha);
    if (picture->transform().getRotation() != 0) picture->setRotation(0);
    for (size_t i = 0; i < panel.size(); ++i) {
        ElementImage* e = panel.pictureAt(static_cast<int>(i));
        const ofRectangle r = e->getFrame();
        // Only the position comes from the arrangement; the size set above stays.
        e->setFrame(ofRectangle(places.elements[i].x, places.elements[i].y, r.width, r.height));
    }
}

// The elements stand at their final places with no size and no alpha, and the group picture is
// pushed out by its own width. At the left, x 5 with a width of 60 becomes -55; at the right, x
// 300 becomes 360. Blended with a filled panel, the picture slides while the elements grow or
// shrink in place.
void LayoutGroups::fillPanelHidden(bool leftSide, GroupPanel& panel) {
    fillPanel(panel, leftSide, 0, 0);
    GroupImage* picture = panel.picture();
    ofRectangle r = picture->getFrame();
    r.x += leftSide ? -r.width : r.width;
    picture->setFrame(r);
}

void LayoutGroups::copyPanel(GroupPanel& target, const GroupPanel& source) {
    if (&target == &source) return;
    target.picture()->assign(source.picture());
    target.copyPictures(source);
}

// --- transitions --------------------------------------------------------------------------------

void LayoutGroups::beginTransition() {
    // Times come from the clock that update() adds up, so a transition stands still while no
    // updates arrive.
    transitionStart_ = elapsed_;
    transitionEnd_ = elapsed_ + kTransitionMs;
    // Besides giving a start, the copy carries the groups of the open panels into the from side.
    // openSecondRight() and others rely on this when they call fillPanel() there without naming a
    // group.
    copyGroupPictures(fromPictures_, pictures_);
    copyPanel(fromLeft_, left_);
    copyPanel(fromRight_, right_);
}

// Called last by the methods that open and close panels. It gives the live set the same pictures
// as the from side, so that interpolate() finds partners to blend.
void LayoutGroups::applyFrom() {
    copyGroupPictures(pictures_, fromPictures_);
    copyPanel(left_, fromLeft_);
    copyPanel(right_, fromRight_);
}

void LayoutGroups::interpolate(double frame) {
    for (auto& kv : pictures_) {
        // update() takes the time by reference, so a fresh copy keeps one picture from changing it
        // for the next.
        double time = frame;
        kv.second->update(time);
    }
    for (GroupPanel* panel : {&left_, &right_}) {
        if (!panel->showsGroup()) continue;
        double time = frame;
        panel->picture()->update(time);
        for (const GroupPanel::Entry& e : panel->entries()) {
            time = frame;
            if (e.picture) e.picture->update(time);
        }
    }
    if (transitionEnd_ <= 0) return;
    const double span = transitionEnd_ - transitionStart_;
    // Start 500, end 800 and a clock at 650 give 0.5. A late frame would go past 1 and is clamped,
    // so nothing overshoots its place.
    float t = span > 0 ? static_cast<float>((elapsed_ - transitionStart_) / span) : 1.0f;
    t = std::min(1.0f, std::max(0.0f, t));
    for (auto& kv : pictures_) {
        auto from = fromPictures_.find(kv.first);
        auto to = toPictures_.find(kv.first);
        // A picture absent from either side stays where it is.
        if (from == fromPictures_.end() || to == toPictures_.end()) continue;
        interpolateWidget(kv.second, from->second, to->second, t);
    }
    const struct {
        GroupPanel* current;
        GroupPanel* from;
        GroupPanel* to;
    } panels[] = {{&left_, &fromLeft_, &toLeft_}, {&right_, &fromRight_, &toRight_}};
    for (const auto& p : panels) {
        if (!p.current->showsGroup()) continue;
        interpolateWidget(p.current->picture(), p.from->picture(), p.to->picture(), t);
        // Pictures are paired by position, and the shortest of the three lists sets how many are
        // blended.
        const size_t n = std::min(p.current->size(), std::min(p.from->size(), p.to->size()));
        for (size_t i = 0; i < n; ++i) {
            const int k = static_cast<int>(i);
            interpolateWidget(p.current->pictureAt(k), p.from->pictureAt(k), p.to->pictureAt(k), t);
        }
    }
}

// Takes over the to side as the live set and then drops what the new state does not show, such as
// a panel that has just slid out.
void LayoutGroups::completeTransition() {
    const Watch self = watch();
    // Cleared before the event goes out, so update() cannot complete the same transition a second
    // time.
    transitionStart_ = 0;
    transitionEnd_ = 0;
    if (EventDispatcher::exists()) EventDispatcher::instance().post("event_group_layout_changed", this);
    if (!self) return;
    state_ = toState_;
    copyGroupPictures(pictures_, toPictures_);
    copyPanel(left_, toLeft_);
    copyPanel(right_, toRight_);
    switch (state_) {
    case StateClosed:
        deleteGroupPictures(pictures_);
        left_.reset();
        right_.reset();
        // The screen is left only now, when the pictures have flown out; disappear() merely
        // started the flight.
        CommandHandler::dispatch(Command("layout", std::vector<std::string>{"back"}, std::string()));
        if (!self) return;
        break;
    case StateField:
        left_.reset();
        right_.reset();
        break;
    case StateLeft: right_.reset(); break;
    case StateRight: left_.reset(); break;
    case StateBoth:
        // No grid is shown beside two panels, so its pictures, already faded or lying on a panel,
        // are deleted.
        deleteGroupPictures(pictures_);
        left_.picture()->setAlpha(1);
        right_.picture()->setAlpha(1);
        break;
    default: break;
    }
    serveRequests();
    if (!self) return;
    refreshButtons();
}

// Both ends are built from the groups opened at this moment, from the flight places to the full
// grid.
void LayoutGroups::appear() {
    beginTransition();
    setStates(StateClosed, StateField);
    arrangeFlyIn(fromPictures_, fromLeft_, fromRight_);
    arrangeFullGrid(toPictures_, toLeft_, toRight_);
    applyFrom();
}

// The fly-in turned round. StateClosed as the goal makes completeTransition() send the command
// that leaves the screen.
void LayoutGroups::disappear() {
    beginTransition();
    setStates(StateField, StateClosed);
    arrangeFullGrid(fromPictures_, fromLeft_, fromRight_);
    arrangeFlyIn(toPictures_, toLeft_, toRight_);
}

// Shows the pattern of the methods below: note the time, name the two states, build the from side,
// build the to side, put the live set at the start. Here the full grid shrinks to a side grid at
// the right while the panel slides in from the left. Both sides name the same group, so its
// element pictures pair up.
void LayoutGroups::openLeft(const std::string& group) {
    beginTransition();
    setStates(StateField, StateLeft);
    arrangeFullGrid(fromPictures_, fromLeft_, fromRight_);
    // Comes after arrangeFullGrid(), which has just emptied this panel.
    setPanelGroup(fromLeft_, group);
    fillPanelHidden(true, fromLeft_);
    arrangeSideGrid(toPictures_, false);
    toRight_.reset();
    setPanelGroup(toLeft_, group);
    fillPanel(toLeft_, true, 255, 1);
    refreshButtons();
    applyFrom();
}

// Mirrors openLeft(): the grid goes to the left and the panel comes in from the right.
void LayoutGroups::openRight(const std::string& group) {
    beginTransition();
    setStates(StateField, StateRight);
    arrangeFullGrid(fromPictures_, fromLeft_, fromRight_);
    setPanelGroup(fromRight_, group);
    fillPanelHidden(false, fromRight_);
    arrangeSideGrid(toPictures_, true);
    toLeft_.reset();
    setPanelGroup(toRight_, group);
    fillPanel(toRight_, false, 255, 1);
    refreshButtons();
    applyFrom();
}

// Adds a right panel to an open left one. The left panel is the same on both sides, so it stays
// still while the side grid fades and the tapped picture flies to its place in the new panel.
void LayoutGroups::openSecondRight(const std::string& group) {
    beginTransition();
    setStates(StateLeft, StateBoth);
    arrangeSideGrid(fromPictures_, false);
    // The group is already in place here, copied from the live panel by beginTransition().
    fillPanel(fromLeft_, true, 255, 1);
    setPanelGroup(fromRight_, group);
    fillPanelHidden(false, fromRight_);
    setPanelGroup(toLeft_, left_.picture()->getGroup());
    fillPanel(toLeft_, true, 255, 1);
    setPanelGroup(toRight_, group);
    fillPanel(toRight_, false, 255, 1);
    // Needs toRight_ filled, because the flying picture takes its frame as the goal.
    arrangeSideGridWithPanel(toPictures_, false, group, toRight_);
    // The grid's picture of this group flies to the same spot, so the panel's own one is faded out
    // to avoid showing the group twice.
    toRight_.picture()->setAlpha(0);
    refreshButtons();
    applyFrom();
}

// Mirrors openSecondRight(), with the right panel staying and the side grid at the left.
void LayoutGroups::openSecondLeft(const std::string& group) {
    beginTransition();
    setStates(StateRight, StateBoth);
    arrangeSideGrid(fromPictures_, true);
    fillPanel(fromRight_, false, 255, 1);
    setPanelGroup(fromLeft_, group);
    fillPanelHidden(true, fromLeft_);
    setPanelGroup(toLeft_, group);
    fillPanel(toLeft_, true, 255, 1);
    setPanelGroup(toRight_, right_.picture()->getGroup());
    fillPanel(toRight_, false, 255, 1);
    arrangeSideGridWithPanel(toPictures_, true, group, toLeft_);
    toLeft_.picture()->setAlpha(0);
    refreshButtons();
    applyFrom();
}

// Runs openSecondRight() backwards: the group's picture leaves the panel for its cell in the side
// grid, the other cells fade in, and the panel's elements shrink.
void LayoutGroups::closeRightOfTwo() {
    beginTransition();
    setStates(StateBoth, StateLeft);
    const std::string group = right_.picture()->getGroup();
    fillPanel(fromLeft_, true, 255, 1);
    fillPanel(fromRight_, false, 255, 1);
    // Reads the frame of fromRight_, so the panel is filled first; its own picture is hidden only
    // afterwards.
    arrangeSideGridWithPanel(fromPictures_, false, group, fromRight_);
    fromRight_.picture()->setAlpha(0);
    arrangeSideGrid(toPictures_, false);
    setPanelGroup(toLeft_, left_.picture()->getGroup());
    fillPanel(toLeft_, true, 255, 1);
    setPanelGroup(toRight_, group);
    fillPanelHidden(false, toRight_);
    // A selection in the panel that stays open is kept; only one in the closing panel ends.
    if (selection_.panel == &right_) endSelection();
    refreshButtons();
    applyFrom();
}

// Mirrors closeRightOfTwo(): the right panel stays and the side grid returns at the left.
void LayoutGroups::closeLeftOfTwo() {
    beginTransition();
    setStates(StateBoth, StateRight);
    const std::string group = left_.picture()->getGroup();
    fillPanel(fromLeft_, true, 255, 1);
    fillPanel(fromRight_, false, 255, 1);
    arrangeSideGridWithPanel(fromPictures_, true, group, fromLeft_);
    fromLeft_.picture()->setAlpha(0);
    arrangeSideGrid(toPictures_, true);
    setPanelGroup(toRight_, right_.picture()->getGroup());
    fillPanel(toRight_, false, 255, 1);
    setPanelGroup(toLeft_, group);
    fillPanelHidden(true, toLeft_);
    if (selection_.panel == &left_) endSelection();
    refreshButtons();
    applyFrom();
}

void LayoutGroups::closeLeft() {
    beginTransition();
    setStates(StateLeft, StateField);
    // A copy, since the live panel is overwritten later in this method.
    const std::string group = left_.picture()->getGroup();
    arrangeSideGrid(fromPictures_, false);
    fillPanel(fromLeft_, true, 255, 1);
    fromRight_.reset();
    arrangeFullGrid(toPictures_, toLeft_, toRight_);
    // The full grid has emptied toLeft_, so the closing group is named again to give the panel
    // something to slide out.
    setPanelGroup(toLeft_, group);
    fillPanelHidden(true, toLeft_);
    if (selection_.panel == &left_) endSelection();
    refreshButtons();
    applyFrom();
}

// Mirrors closeLeft() for the right panel.
void LayoutGroups::closeRight() {
    beginTransition();
    setStates(StateRight, StateField);
    const std::string group = right_.picture()->getGroup();
    arrangeSideGrid(fromPictures_, true);
    fillPanel(fromRight_, false, 255, 1);
    fromLeft_.reset();
    arrangeFullGrid(toPictures_, toLeft_, toRight_);
    setPanelGroup(toRight_, group);
    fillPanelHidden(false, toRight_);
    if (selection_.panel == &right_) endSelection();
    refreshButtons();
    applyFrom();
}

void LayoutGroups::closeBoth() {
    beginTransition();
    setStates(StateBoth, StateField);
    const std::string leftGroup = left_.picture()->getGroup();
    const std::string rightGroup = right_.picture()->getGroup();
    fillPanel(fromLeft_, true, 255, 1);
    fillPanel(fromRight_, false, 255, 1);
    // Only the left group's picture starts on its panel; the right group's fades in from its cell
    // of the side grid, like the rest.
    arrangeSideGridWithPanel(fromPictures_, true, leftGroup, fromLeft_);
    arrangeFullGrid(toPictures_, toLeft_, toRight_);
    setPanelGroup(toRight_, rightGroup);
    fillPanelHidden(false, toRight_);
    setPanelGroup(toLeft_, leftGroup);
    fillPanelHidden(true, toLeft_);
    if (selection_.isSet()) endSelection();
    refreshButtons();
    applyFrom();
}

// A new request replaces one still waiting. While a transition runs the names are only stored,
// because a step chosen now would cut it short.
void LayoutGroups::requestGroups(const std::string& g1, const std::string& g2) {
    requested_[0] = g1;
    requested_[1] = g2;
    if (!isTransitionRunning()) openRequestedGroups();
}

// Takes one step towards the wanted pair and keeps the names until the screen matches. Asked for
// "Air" and "Fire" with "Sea" open at the left, successive calls close Sea, open Air at the left,
// open Fire at the right and then clear both names. It must be called between transitions, as it
// goes by the settled state.
void LayoutGroups::openRequestedGroups() {
    std::string& g1 = requested_[0];
    std::string& g2 = requested_[1];
    const std::string leftGroup = left_.picture()->getGroup();
    const std::string rightGroup = right_.picture()->getGroup();
    switch (state_) {
    case StateField: openLeft(g1); break;
    case StateLeft:
        if (leftGroup == g1) {
            if (!g2.empty()) openSecondRight(g2);
            else g1.clear();
        } else if (leftGroup == g2) {
            openSecondRight(g1);
        } else {
            closeLeft();
        }
        break;
    case StateRight:
        if (rightGroup == g1) openSecondLeft(g2);
        else if (rightGroup == g2) openSecondLeft(g1);
        else closeRight();
        break;
    case StateBoth: {
        if (leftGroup != g1 && leftGroup != g2) {
            closeLeftOfTwo();
            break;
        }
        // The wanted pair may stand either way round: whichever name the left panel shows, the
        // right one must show the other.
        const std::string other = leftGroup == g1 ? g2 : g1;
        if (rightGroup != other) {
            closeRightOfTwo();
        } else {
            g1.clear();
            g2.clear();
        }
        break;
    }
    default: break;
    }
}

// Pause belongs to the plain grid and back to the other states, so the two are never visible
// together. completeTransition() calls this again once it has taken the new state.
void LayoutGroups::refreshButtons() {
    if (Widget* pause = findChild("pause", true)) pause->setVisible(state_ == StateField);
    if (Widget* back = findChild("back", true)) back->setVisible(state_ != StateField);
}

// --- group taps -------------------------------------------------------------------------------

void LayoutGroups::onGroupTapped(const std::string& group, bool leftHalf) {
    // The event below can end the screen before the group is opened.
    const Watch self = watch();
    postJson("e_user_interaction", "{}");
    if (!self) return;
    if (Game* game = currentGame()) game->clearNewCount(group);
    switch (state_) {
    // The tapped half matters only here. With one panel open, the new one takes the free side;
    // with two, nothing opens.
    case StateField:
        if (leftHalf) openLeft(group);
        else openRight(group);
        break;
    case StateLeft: openSecondRight(group); break;
    case StateRight: openSecondLeft(group); break;
    default: break;
    }
    playSound("group_open");
}

// In the plain grid, back acts as a press on the pause button. With a panel open, or without such
// a button, the base class decides. During a transition it does nothing.
void LayoutGroups::onBack() {
    if (isTransitionRunning()) return;
    if (state_ == StateField) {
        if (auto* pause = dynamic_cast<JButton*>(findChild("pause", true))) {
            const Watch self = watch();
            if (isHintDialogShown()) closeHintDialog();
            // The button found above may have been deleted together with the screen.
            if (!self) return;
            pause->press();
            return;
        }
    }
    Layout::onBack();
}

// --- commands and events ------------------------------------------------------------------------

bool LayoutGroups::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name == "2groups") {
        switch (state_) {
        case StateLeft: closeLeft(); return true;
        case StateRight: closeRight(); return true;
        case StateBoth: closeBoth(); return true;
        // Without an open panel the command is not taken, so the caller learns that nothing was
        // closed.
        default: return false;
        }
    }
    if (name == "show_hints") {
        toggleHintDialog();
        return true;
    }
    if (name == "show_way") {
        showHintReaction();
        return true;
    }
    if (name == "back") {
        // Starts the flight out but answers false, so the command does not count as handled here.
        disappear();
        return false;
    }
    if (name == "location") {
        if (GameFlow* flow = GameFlow::instance()) (void)flow->getLocationGame();
        return true;
    }
    return Layout::handleCommand(name, params);
}

bool LayoutGroups::onEvent(Event* event) {
    if (!event) return false;
    const std::string& name = event->name();
    if (name == "e_open_group") {
        const std::vector<std::string>* list = event->stringList();
        // The list must hold the group and the side, in that order; a shorter one is ignored.
        if (!list || list->size() < 2) return false;
        const std::string group = (*list)[0];
        const std::string side = (*list)[1];
        if (side == "left") openLeft(group);
        else if (side == "right") openRight(group);
        return true;
    }
    if (name == "e_next_episode_after") {
        // a screen on its way out (the next button of a game with no next one sent it back)
        // keeps going: building it again would cancel its leaving
        if (isTransitionRunning() && toState_ == StateClosed) return false;
        // leave and come back as a page switch would, so a page on screen is active again
        const Watch self = watch();
        const bool wasActive = active_;
        if (wasActive) deactivate();
        if (!self) return false;
        state_ = StateClosed;
        unload();
        // Leaving and coming back both run code that can end the screen, so self is asked before
        // each further step.
        if (self) prepare();
        if (self && wasActive) activate();
        return false;
    }
    if (name == "event_kill_hint_dialog") {
        if (isHintDialogShown()) closeHintDialog();
        return false;
    }
    return false;
}

// The event lives on this stack, so it is delivered before the return. A listener can end the
// screen meanwhile, which is why callers check their Watch afterwards.
void LayoutGroups::postJson(const std::string& name, const std::string& json) {
    if (!EventDispatcher::exists()) return;
    JEvent event(name, this, json);
    EventDispatcher::instance().dispatch(&event);
}

void LayoutGroups::playSound(const char* name) {
    Application* app = Application::instance();
    if (app && app->getSoundTable()) app->getSoundTable()->playIfEnabled(name);
}

// Answers only while both panels are open; otherwise side is left untouched. With a logical width
// of 320, x 100 gives the half from 0 to 160, and x 160 already belongs to the right one.
bool LayoutGroups::tipSideOf(const ofPoint& point, ofRectangle& side) const {
    if (state_ != StateBoth) return false;
    const ScreenScale& screen = ScreenScale::instance();
    const float width = static_cast<float>(screen.logicalWidth), height = static_cast<float>(screen.logicalHeight);
    const float half = width / 2;
    side = point.x < half ? ofRectangle(0, 0, half, height) : ofRectangle(half, 0, width - half, height);
    return true;
}
