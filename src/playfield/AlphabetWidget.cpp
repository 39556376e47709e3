/*
 * Shows elements as an alphabetical, scrollable list of pictures with an index of letter buttons.
 * buildIndex() sorts the elements into groups, adds a header for each group and fills AlphabetLine
 * rows with pictures, while index buttons get the number of the header they scroll to. A touch on
 * a picture is settled by its first movement as either a drag, passed to the element delegate, or
 * a scroll. LayoutAlphabetView connects the list to its index and to the game, and has to set the
 * index before it calls rebuild().
 */
#include "playfield/AlphabetWidget.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/Application.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "app/SoundTable.h"
#include "game/GameFlow.h"
#include "game/OpenedElementsManager.h"
#include "core/Command.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "core/FactoryObject.h"
#include "gui/Label.h"
#include "playfield/ElementImage.h"
#include "playfield/ElementImagesManager2.h"
#include "playfield/GroupLandscapeGameWidget.h"
#include "playfield/PlayfieldModule.h"
#include "base/Random.h"
#include "utils/StringUtils.h"
#include "utils/Utf8.h"

const char* const AlphabetWidget::kRebuildEvent = "e_alphabet_rebuild";
const char* const AlphabetWidget::kIndexSound = "select_alphabetical_tab";
const char* const LayoutAlphabetViewPortrait::kSelectList = "SELECT_ELEMENT";

namespace {

constexpr int kItemZ = 100;

// Null when there is no localization; callers then fall back to byte order and lexical grouping.
const AlphabetOrder* currentOrder() {
    const Localization* localization = Localization::instance();
    return localization ? &localization->alphabetOrder() : nullptr;
}

// The alphabet comparison, with keys that tie under it ordered by their bytes, so that every
// distinct key keeps its own entry.
struct AlphabetKeyLess {
    bool operator()(const std::string& a, const std::string& b) const {
        // The order is looked up for every comparison, so the localization must stay the same
        // while a map sorted by it is in use.
        const AlphabetOrder* order = currentOrder();
        if (!order) return a < b;
        if (order->less(a, b)) return true;
        if (order->less(b, a)) return false;
        return a < b;
    }
};

// The largest frame size stands for any picture, so a line can judge the room before a picture
// exists. Without an application or a manager the width counts as 0.
float elementPictureWidth() {
    Application* app = Application::instance();
    ElementImagesManager2* manager = app ? PlayfieldModule::of(*app).getElementImagesManager() : nullptr;
    return manager ? manager->maxFrameSize.x : 0.0f;
}

// The area two rectangles share; rectangles that only touch share nothing.
float sharedArea(const ofRectangle& a, const ofRectangle& b) {
    const float left = std::max(a.x, b.x);
    const float top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float bottom = std::min(a.y + a.height, b.y + b.height);
    // Spans 0 to 10 and 6 to 16 share a width of 4. For 0 to 10 and 12 to 22, right is 10 and left
    // is 12; without this test, two such negative sides would multiply to a positive area.
    if (right >= left && bottom >= top) return (right - left) * (bottom - top);
    return 0.0f;
}

// The widget's rectangle with its position in the space of `space`.
ofRectangle rectIn(Widget* widget, Widget* space) {
    ofRectangle rect = widget->getFrame();
    // A widget's position is relative to its parent, so the conversion starts from the parent's
    // space. The size is taken over unconverted.
    const ofPoint origin = Widget::convertPoint(widget->getPosition(), widget->getParent(), space);
    rect.x = origin.x;
    rect.y = origin.y;
    return rect;
}

}  // namespace

// --- AlphabetWidget ---------------------------------------------------------------------------

AlphabetWidget::AlphabetWidget() = default;

AlphabetWidget::~AlphabetWidget() = default;

void AlphabetWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    ScrollView::loadXml(basePath, element);
    if (!element) return;
    if (const char* value = element->Attribute("header_class")) headerClass_ = value;
    if (const char* value = element->Attribute("header_xml")) headerXml_ = resolveRelativePath(basePath, value);
    if (const char* value = element->Attribute("header_label")) headerLabel_ = value;
    if (const char* value = element->Attribute("index_label_xml"))
        indexLabelXml_ = resolveRelativePath(basePath, value);
    // Only the presence of the attribute counts; its value is not used.
    indexSound_ = element->Attribute("sound") ? kIndexSound : "";
    if (const TiXmlElement* command = element->FirstChildElement("Command")) {
        const char* cmd = command->Attribute("cmd");
        const char* handler = command->Attribute("handler");
        commandName_ = cmd ? cmd : "";
        commandHandler_ = handler ? handler : "";
    }
}

void AlphabetWidget::prepare() {
    // Building the index runs code of other widgets, which might destroy this one. The watch tells
    // whether it still exists before the base class is called.
    const Watch self = watch();
    buildIndex();
    if (!self) return;
    ScrollView::prepare();
}

void AlphabetWidget::unload() {
    clearContent();
    ScrollView::unload();
}

void AlphabetWidget::removeAllItems() {
    // The list holds plain pointers to pictures that the lines own, so it is emptied before the
    // items are removed.
    pictures_.clear();
    ScrollView::removeAllItems();
}

void AlphabetWidget::clearContent() { removeAllItems(); }

bool AlphabetWidget::touchDown(const ofPoint& point) {
    // Reset before the base class handles the press, because elementDown() may set the state to
    // Undecided during that call and a later reset would undo it.
    pictureTouch_ = PictureTouch::None;
    pressPoint_ = toLocal(point);
    return ScrollView::touchDown(point);
}

void AlphabetWidget::touchMoved(const ofPoint& point) {
    const ofPoint local = toLocal(point);
    // The first real movement settles the touch for good: 5 across and 3 down is a drag, 2 across
    // and 6 down is a scroll, and equal amounts count as a drag. An event without movement leaves
    // it undecided.
    if (pictureTouch_ == PictureTouch::Undecided) {
        const float dx = std::fabs(local.x - pressPoint_.x);
        const float dy = std::fabs(local.y - pressPoint_.y);
        if (dx == 0 && dy == 0) return;
        pictureTouch_ = dx >= dy ? PictureTouch::Drag : PictureTouch::None;
    }
    if (pictureTouch_ == PictureTouch::Drag) {
        // The move goes straight to the content, past the scroll view's own handling, so the list
        // does not scroll while a picture is dragged.
        getContent()->touchMoved(local);
        return;
    }
    ScrollView::touchMoved(point);
}

void AlphabetWidget::touchUp(const ofPoint& point) {
    pictureTouch_ = PictureTouch::None;
    ScrollView::touchUp(point);
}

// Replaces the whole content, so pointers to pictures from an earlier build must not be kept. The
// event is posted last, when the new items have been built and fitted.
void AlphabetWidget::rebuild() {
    const Watch self = watch();
    clearContent();
    buildIndex();
    if (!self) return;
    fitToChildren(false);
    EventDispatcher::instance().post(kRebuildEvent, this);
}

void AlphabetWidget::runCommand(const std::string& element) {
    if (commandName_.empty()) return;
    CommandHandler::dispatch(Command(commandName_, {element}, commandHandler_));
}

// The first source present wins: a provider set from outside, then the current game's opened
// elements, then the flow's main list. Without a flow the map is empty.
AlphabetWidget::ElementMap AlphabetWidget::getElementMap() {
    if (elementProvider_) return elementProvider_();
    GameFlow* flow = GameFlow::instance();
    if (!flow) return ElementMap();
    if (Game* game = flow->getGame(flow->getCurrentGameName())) return game->getOpenedElements();
    return flow->getOpenedElementsManager().getVisibleMainList();
}

bool AlphabetWidget::lexicalOrder() {
    const AlphabetOrder* order = currentOrder();
    return order ? order->lexicalOrder() : true;
}

// Groups the elements, collects a label and a heading for each group, then creates the widgets in
// sorted order. Index buttons are hidden first, and setIndexLabel() shows those that get a group,
// so buttons from a longer earlier list do not stay visible.
void AlphabetWidget::buildIndex() {
    clearContent();
    if (index_)
        for (Widget* child : index_->children()) child->setVisible(false);

    const Localization* localization = Localization::instance();
    const AlphabetOrder* order = currentOrder();
    const bool lexical = lexicalOrder();
    std::map<std::string, std::map<std::string, Game::ElementInfo*, AlphabetKeyLess>, AlphabetKeyLess> groups;
    // Plain byte order is enough for these two maps: AlphabetKeyLess treats two keys as equal only
    // when their bytes are, so every group finds its own entry.
    std::map<std::string, std::string> labels;
    std::map<std::string, std::string> letters;
    for (const auto& entry : getElementMap()) {
        if (!entry.second) continue;  // a name without its record has nothing to show
        const std::string display = localization ? localization->getString(entry.first) : entry.first;
        const std::string key = localization ? localization->alphabet().translate(display) : display;
        // Outside lexical order all elements share one group under an empty key; addHeader() then
        // adds nothing and no button is labelled.
        const std::string group = lexical ? (order ? order->sortKey(key) : utf8::firstChar(key)) : std::string();
        // emplace() keeps the record already there, so of several elements with the same
        // translated key just the first is shown.
        groups[group].emplace(key, entry.second);
        const std::string first = utf8::firstChar(display);
        // The label is the single first letter while all names agree on it, otherwise the group's
        // key; the heading lists the different letters. If the order puts E and É together under
        // E, the label is E and the heading "E, É".
        std::string& label = labels[group];
        if (label.empty())
            label = first;
        else if (label != first)
            label = group;
        std::string& heading = letters[group];
        if (heading.empty())
            heading = first;
        else if (heading.find(first) == std::string::npos)
            heading += ", " + first;
    }

    int number = 0;
    for (const auto& group : groups) {
        if (addHeader(letters[group.first])) {
            // Counts headers from 1 in the order they are added. onIndexButton() counts them again
            // in the same way, so both must agree on what a header is.
            ++number;
            setIndexLabel(number, labels[group.first]);
        }
        AlphabetLine* line = nullptr;
        for (const auto& element : group.second) {
            // A line that has no room returns false and a new one is started, which accepts its
            // first element whatever the width. As line starts out null for each group, groups do
            // not share a line.
            if (line && line->tryAddElement(element.second, pictures_)) continue;
            line = new AlphabetLine(this);
            line->setOwned(true);
            addChild(line, kItemZ, false);
            line->tryAddElement(element.second, pictures_);
            line->prepare();
        }
    }
    addChild(nullptr, kItemZ, true);
}

bool AlphabetWidget::addHeader(const std::string& headerLetters) {
    if (!lexicalOrder()) return false;
    Widget* header = headerClass_.empty() ? nullptr : im::FactoryObject::create<Widget>(headerClass_);
    // A plain widget stands in when no class is named or the factory returns none, so the group
    // still gets its header.
    if (!header) header = new Widget();
    header->setXmlFile(headerXml_);
    // The children come from the layout file, so it has to be loaded before the label is searched
    // for. The header may also be the label itself.
    header->loadPendingXml();
    Widget* labelWidget = header->getName() == headerLabel_ ? header : header->findChild(headerLabel_, false);
    if (auto* label = dynamic_cast<Label*>(labelWidget)) label->setText(false, headerLetters);
    header->setOwned(true);
    header->prepare();
    addChild(header, kItemZ, false);
    return true;
}

void AlphabetWidget::setIndexLabel(int number, const std::string& text) {
    if (!lexicalOrder() || !index_) return;
    const std::string name = std::to_string(number);
    JButton* button = nullptr;
    JButton* last = nullptr;
    // Finds the button named after the number and, in the same pass, the last button, which is
    // needed when there are more groups than buttons.
    for (Widget* child : index_->children()) {
        auto* candidate = dynamic_cast<JButton*>(child);
        if (!candidate) continue;
        last = candidate;
        if (!button && candidate->getName() == name) button = candidate;
    }
    if (button) {
        button->setClickSoundOverride(indexSound_);
        button->setVisible(true);
        // A label from an earlier build is used again; a new one is created only if the button has
        // none, so rebuilding does not pile up labels.
        Label* label = nullptr;
        for (Widget* child : button->children())
            if ((label = dynamic_cast<Label*>(child)) != nullptr) break;
        if (!label) {
            label = new Label();
            label->setOwned(true);
            label->setXmlFile(indexLabelXml_);
            label->loadPendingXml();
            button->addChild(label, 0, true);
        }
        label->setText(false, text);
        return;
    }
    // more groups than buttons: the last button stands for the rest, marked once
    if (!last) return;
    for (Widget* child : last->children()) {
        auto* label = dynamic_cast<Label*>(child);
        if (!label) continue;
        const std::string current = label->getText();
        // The mark is added only while the text is one UTF-8 character: "Z" becomes "Z..", and the
        // next surplus group finds three bytes where the first byte announces one, so it adds
        // nothing.
        if (!current.empty() && static_cast<size_t>(utf8::charLength(static_cast<unsigned char>(current[0]))) ==
                                    current.size())
            label->setText(false, current + "..");
        break;
    }
}

BaseElementImage* AlphabetWidget::randomElement() {
    // Besides having nothing to return, an empty list would make the modulo below divide by zero.
    if (pictures_.empty()) return nullptr;
    return pictures_[static_cast<size_t>(qzRand()) % pictures_.size()];
}

// Returns the visible picture that shares the largest area with the widget; on a tie the earlier
// one stays. If nothing overlaps, the result is null and ratio is left untouched, so the caller
// should set it beforehand.
BaseElementImage* AlphabetWidget::findMostOverlapped(Widget* widget, float* ratio) {
    if (!widget) return nullptr;
    Widget* content = getContent();
    const ofRectangle probe = rectIn(widget, content);
    BaseElementImage* best = nullptr;
    float bestArea = 0;
    for (BaseElementImage* picture : pictures_) {
        if (!picture || !picture->isVisible()) continue;
        const ofRectangle rect = rectIn(picture, content);
        const float area = sharedArea(probe, rect);
        if (!(area > bestArea)) continue;
        bestArea = area;
        best = picture;
        if (ratio) {
            // The ratio is the covered part of the picture, not of the widget: 50 by 40 shared
            // with a picture of 100 by 100 gives 0.2.
            const float own = rect.width * rect.height;
            *ratio = own > 0 ? area / own : 0.0f;
        }
    }
    return best;
}

void AlphabetWidget::elementDown(BaseElementImage* picture, const ofPoint& point) {
    // Without a delegate the touch stays None, so a movement over a picture goes to the scroll
    // view.
    if (!elementDelegate_) return;
    pressContentY_ = getContent()->getFrame().y;
    pictureTouch_ = PictureTouch::Undecided;
    elementDelegate_->elementDown(picture, point);
}

void AlphabetWidget::elementMoved(BaseElementImage* picture, const ofPoint& point) {
    if (!elementDelegate_) return;
    // Takes out the scrolling since the press: if the content's y went from 0 to -30, scrolled is
    // 30 and a point at y 200 is reported as 170.
    const float scrolled = pressContentY_ - getContent()->getFrame().y;
    elementDelegate_->elementMoved(picture, ofPoint(point.x, point.y - scrolled, point.z));
}

void AlphabetWidget::elementUp(BaseElementImage* picture, const ofPoint& point) {
    if (!picture) return;
    const Watch self = watch();
    // Bounds and name are copied first, because the delegate's handler may remove the picture or
    // even this widget.
    const ofRectangle bounds = picture->getBounds();
    const std::string name = picture->getName();
    if (elementDelegate_) elementDelegate_->elementUp(picture, point);
    if (!self) return;
    // The command runs only for a release strictly inside the picture; a point exactly on the
    // border does not count.
    if (point.x > bounds.x && point.x < bounds.x + bounds.width && point.y > bounds.y &&
        point.y < bounds.y + bounds.height)
        runCommand(name);
}

void AlphabetWidget::buttonClicked(JButton* button) { onIndexButton(button); }

void AlphabetWidget::onIndexButton(JButton* button) {
    if (!button) return;
    const std::string& name = button->getName();
    // Only names made of digits are numbers of a group. The limit of nine digits keeps the value
    // at most 999999999, which fits even a 32-bit long.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name.size() > 9) return;
    const long wanted = std::strtol(name.c_str(), nullptr, 10);
    long count = 0;
    for (Widget* child : getContent()->children()) {
        // headers only (a line never has a layout file, also when headers have none)
        if (dynamic_cast<AlphabetLine*>(child) || child->getXmlFile() != headerXml_) continue;
        // Headers count from 1, so button "2" scrolls to the second header, and a number without a
        // header does nothing.
        if (++count != wanted) continue;
        scrollToWidget(child);
        Application* app = Application::instance();
        if (SoundTable* sounds = app ? app->getSoundTable() : nullptr)
            sounds->playIfEnabled("encyclopedia_sorting_slide_" + std::to_string(qzRand() % 2));
        return;
    }
}

// --- AlphabetLine -----------------------------------------------------------------------------

bool AlphabetLine::tryAddElement(Game::ElementInfo* record, std::vector<BaseElementImage*>& pictures) {
    if (!owner_ || !record) return false;
    const float width = elementPictureWidth();
    // With 500 units of room and pictures 120 wide, a line at 360 takes a fourth and reaches 480;
    // a fifth would need 600 and is refused.
    if (owner_->getFrame().width < getFrame().width + width) {
        // a line always takes its first element, even one wider than the index
        if (!children().empty()) return false;
    }
    auto* picture = new ElementImage(record, record->name);
    // The picture reports its touches to the owning AlphabetWidget, which passes them on to the
    // element delegate.
    picture->setDelegate(owner_);
    picture->setOwned(true);
    pictures.push_back(picture);
    addChild(picture, kItemZ, false);
    // Updates the line's width at once, since the next call measures the remaining room from it.
    layoutRow();
    return true;
}

// Puts the children side by side from x 0, aligned at the top, and makes the frame as wide as
// their sum and as high as the tallest.
void AlphabetLine::layoutRow() {
    float x = 0;
    float height = 0;
    for (Widget* child : children()) {
        ofRectangle frame = child->getFrame();
        frame.x = x;
        frame.y = 0;
        child->setFrame(frame);
        x += frame.width;
        height = std::max(height, frame.height);
    }
    ofRectangle frame = getFrame();
    frame.x = 0;
    frame.y = 0;
    frame.width = x;
    frame.height = height;
    setFrame(frame);
}

bool AlphabetLine::fitToChildren(bool) {
    // The content alone decides the size, so the argument is ignored.
    layoutRow();
    return true;
}

// --- LayoutAlphabetView -----------------------------------------------------------------------

void LayoutAlphabetView::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    Application* app = Application::instance();
    Layout* page = app ? app->getCurrentLayout() : nullptr;
    auto* game = page ? dynamic_cast<BaseGroupLandscapeGameWidget*>(page->findChild("game", true)) : nullptr;
    auto* search = dynamic_cast<AlphabetWidget*>(findChild("search", false));
    Widget* index = findChild("index", false);
    if (!search) return;
    // The game is optional: without one on the current page the list still works, but dragging
    // pictures has no receiver.
    if (game) search->setElementDelegate(game);
    if (!index) return;
    if (!AlphabetWidget::lexicalOrder()) {
        index->setVisible(false);
        return;
    }
    // The index must be set before the rebuild, because setIndexLabel() does nothing without it.
    // Clicks on its buttons then arrive in buttonClicked().
    search->setIndex(index);
    index->setButtonDelegate(search, false);
    search->rebuild();
}

// --- LayoutAlphabetViewPortrait ---------------------------------------------------------------

bool LayoutAlphabetViewPortrait::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name != "selectElement") return false;
    Application* app = Application::instance();
    // The choice is stored before the page is left, so it is there for whoever reads the list
    // afterwards. Without a parameter nothing is stored, but the page still goes back.
    if (app && !params.empty()) app->getMessageLists().add(kSelectList, params.front());
    CommandHandler::dispatch(Command("layout", {"back"}, ""));
    return true;
}
