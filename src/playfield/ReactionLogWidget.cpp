/*
 * Merges the reactions of the current game and the stored notifications into one list by time and
 * makes a row for each entry. BaseReactionLogWidget::prepare does the rebuild and leaves the
 * reaction rows to the virtual addItem, while addNotificationItem makes the others. The entries
 * hold plain pointers, either to the copies in reactions_ or to records of the notification
 * manager. ReactionLogWidget makes itself the delegate of its reaction rows, so a click arrives in
 * buttonClicked, which fills the one share box and presents it.
 */
#include "playfield/ReactionLogWidget.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "graphics/ImageManager.h"
#include "graphics/ScalingImage.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "playfield/MessageBoxShareReaction.h"
#include "playfield/ReactionLogItem.h"
#include "utils/ResourcePath.h"
#include "utils/StringUtils.h"

namespace {

constexpr int kEntryZ = 100;

}  // namespace

// --- NotificationLogItem ----------------------------------------------------------------------

NotificationLogItem::NotificationLogItem() = default;

// Only keeps the record: showing it is left to fill, which needs the children that the XML brings.
NotificationLogItem::NotificationLogItem(const NotificationInfo& info) : notification_(info) {}

NotificationLogItem::~NotificationLogItem() { releaseIcon(); }

// iconName_ is set exactly while an icon is held. It is cleared first, so a second call, such as
// the destructor's after a reset, gives nothing back twice. The image widget lets go of the
// picture before the manager may drop it.
void NotificationLogItem::releaseIcon() {
    if (iconName_.empty()) return;
    const std::string name = iconName_;
    iconName_.clear();
    if (JImage* icon = Widget::findImage(this, "1", true)) icon->setImage(nullptr);
    if (ImageManager* images = JImage::imageManager()) images->releaseImage(name);
}

// Only the children of the slots go, the slots stay, so releaseIcon can still find the image "1".
void NotificationLogItem::reset() {
    for (int i = 1; i <= 5; ++i)
        if (Widget* slot = findChild(std::to_string(i), false)) slot->removeAllChildren();
    releaseIcon();
    notification_ = NotificationInfo();
}

void NotificationLogItem::fill(const NotificationInfo& info) {
    const Watch self = watch();
    // the text as the record shows it (a subclass fills in its values)
    const std::string text = info.toString();
    reset();
    // The copy keeps just the NotificationInfo part of a subclass, which is why the text was taken
    // from info itself.
    notification_ = info;

    Widget* clickerWidget = findChild("clicker", true);
    if (auto* clicker = dynamic_cast<JButton*>(clickerWidget)) {
        // Without this, filling a row again would add its command to those of the earlier
        // notification.
        clicker->clearClickCommands();
        if (!notification_.clickCmd.empty())
            clicker->addClickCommand(notification_.clickCmd, notification_.clickParam, notification_.clickHandler);
    }

    JImage* icon = Widget::findImage(this, "1", true);
    bool iconMissing = true;
    if (icon) {
        ScalingImage* picture = nullptr;
        std::string name;
        // the icon name comes from the save: it must stay inside the resources
        ImageManager* images = JImage::imageManager();
        if (!notification_.icon.empty() && images && resolveResourcePath("", notification_.icon, name)) {
            picture = images->getImage(name);
            // The name is noted only for a picture really obtained, so that releaseIcon returns no
            // more than was acquired.
            if (picture) iconName_ = name;
        }
        if (picture) {
            ofRectangle rect = icon->getFrame();
            const float pw = picture->getWidth();
            const float ph = picture->getHeight();
            // Shrinks one side of the icon's box to the picture's proportions and centres it. In a
            // box of 80 x 80, a picture of 50 x 100 gets a width of 40 and moves right by 20; one
            // of 100 x 50 gets a height of 40 and moves down by 20. A square picture, or one
            // without a size, leaves the box as it is.
            if (pw > 0 && ph > 0 && pw < ph) {
                const float width = pw / ph * rect.height;
                rect.x += (rect.width - width) / 2;
                rect.width = width;
            } else if (pw > 0 && ph > 0 && pw > ph) {
                const float height = ph / pw * rect.width;
                rect.y += (rect.height - height) / 2;
                rect.height = height;
            }
            icon->setFrame(rect);
            icon->setImage(picture);
            icon->setVisible(true);
            iconMissing = false;
        } else {
            icon->setImage(nullptr);
        }
    }

    // In the row's unscaled coordinates; without a label "2" it stays 0, and so does the row's
    // width.
    float rightEdge = 0;
    if (Label* label = Widget::findLabel(this, "2", true)) {
        ofRectangle rect = label->getFrame();
        // An icon at x 10 with a width of 40 and a label 200 wide give a label at x 10 with a
        // width of 240, so the right edge is 250.
        if (icon && iconMissing) {
            const ofRectangle iconRect = icon->getFrame();
            rect = ofRectangle(iconRect.x, rect.y, rect.width + iconRect.width, rect.height);
            label->setFrame(rect);
        }
        label->setText(false, text);
        label->setVisible(true);
        rightEdge = rect.x + rect.width;
    }

    prepare();
    if (!self) return;
    // The children are measured before the row's scale and the frame after it: a right edge of 250
    // at a scale of 0.5 gives a width of 125.
    const ofPoint scale = transform().getScale();
    ofRectangle frame = getFrame();
    frame.width = rightEdge * scale.x;
    frame.height = frame.height * scale.y;
    setFrame(frame);
    if (Widget* clicker = findChild("clicker", true)) clicker->setFrame(frame);
}

// --- BaseReactionLogWidget --------------------------------------------------------------------

BaseReactionLogWidget::BaseReactionLogWidget() = default;

// release takes the box out of the unique_ptr, which would otherwise delete it as well.
BaseReactionLogWidget::~BaseReactionLogWidget() {
    // the box may still be queued or on screen: the framework deletes it when that is safe
    if (shareBox_) Widget::destroy(shareBox_.release());
}

// The names are resolved here, where the path of the naming file is known. An absent attribute
// leaves the earlier value in place.
void BaseReactionLogWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    ScrollView::loadXml(basePath, element);
    if (!element) return;
    if (const char* value = element->Attribute("reaction_item_xml"))
        reactionItemXml_ = resolveRelativePath(basePath, value);
    if (const char* value = element->Attribute("notification_item_xml"))
        notificationItemXml_ = resolveRelativePath(basePath, value);
}

void BaseReactionLogWidget::clearEntries() {
    // The entries point into reactions_, so they go first.
    entries_.clear();
    reactions_.clear();
}

void BaseReactionLogWidget::prepare() {
    const Watch self = watch();
    // the notification rows give their icons back as they go
    removeAllItems();
    clearEntries();

    GameFlow* flow = GameFlow::instance();
    if (Game* game = flow ? flow->getGame(flow->getCurrentGameName()) : nullptr) {
        for (const LogicReactionInfo& reaction : game->getLastReactions()) {
            // Each copy has its own allocation, so the pointers in the entries stay valid when the
            // vector grows.
            reactions_.emplace_back(new LogicReactionInfo(reaction));
            entries_.push_back(Entry{reaction.getTime(), reactions_.back().get(), nullptr});
        }
    }
    if (NotificationMng* notifications = NotificationMng::instance()) {
        for (const auto& info : notifications->getNotifications())
            if (info) entries_.push_back(Entry{info->time, nullptr, info.get()});
    }
    // Stable, so at equal times reactions stay ahead of notifications, in the order they were
    // added. Reactions at 10 and 20 with notifications at 10 and 15 give reaction 10, notification
    // 10, notification 15, reaction 20.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.time < b.time; });

    // The loop runs over a copy, so a change to entries_ while a row is set up does not upset the
    // iteration.
    const std::vector<Entry> entries = entries_;
    for (const Entry& entry : entries) {
        if (entry.notification)
            addNotificationItem(*entry.notification);
        else
            addItem(entry.reaction);
        if (!self) return;
    }
    // The rows went in with the last argument false; it is true once here, after the last of them,
    // instead of once per row.
    addChild(nullptr, kEntryZ, true);

    ScrollView::prepare();
    if (!self) return;
    fitToChildren(false);
    Widget* content = getContent();
    ofRectangle frame = content->getFrame();
    frame.x = 0;
    // Lines up the bottom edges: in a view 300 high, content of 500 gets y -200 and shows its end,
    // while content of 200 gets y 100 and rests at the bottom.
    frame.y = getFrame().height - frame.height;
    content->setFrame(frame);
}

void BaseReactionLogWidget::addNotificationItem(const NotificationInfo& info) {
    auto* item = new NotificationLogItem(info);
    item->setXmlFile(notificationItemXml_);
    // The XML has to be loaded before fill, which looks up the children "1", "2" and "clicker".
    // The row joins the list only after fill has set its size.
    item->loadPendingXml();
    item->setOwned(true);
    item->fill(info);
    addChild(item, kEntryZ, false);
    item->prepare();
}

void BaseReactionLogWidget::activate() {
    ScrollView::activate();
    if (NotificationMng* notifications = NotificationMng::instance()) {
        notifications->newInLogCount = 0;
        notifications->save();
    }
}

// Deleting the rows gives their icons back. The layout names and the share box stay, so a later
// prepare can build the list again.
void BaseReactionLogWidget::unload() {
    removeAllItems();
    clearEntries();
    ScrollView::unload();
}

// --- ReactionLogWidget ------------------------------------------------------------------------

void ReactionLogWidget::addItem(const LogicReactionInfo* reaction) {
    if (!reaction) return;
    auto* item = new ReactionLogItem();
    if (item->setXmlFile(reactionItemXml_) && !reactionItemXml_.empty()) item->loadPendingXml();
    // The row is a button only to receive clicks; it does not react visibly to a press.
    item->setFlags(item->getFlags() & ~JButton::kPressEffects);
    item->setOwned(true);
    fillItem(item, *reaction);
    addChild(item, kEntryZ, false);
    item->prepare();
}

// A row of another type is left unfilled and without a delegate, so its clicks do not come here.
void ReactionLogWidget::fillItem(BaseReactionLogItem* item, const LogicReactionInfo& reaction) {
    auto* row = dynamic_cast<ReactionLogItem*>(item);
    if (!row) return;
    row->setReaction(reaction);
    row->setDelegate(this);
}

// A missing configuration does not forbid sharing, but a missing device does.
bool ReactionLogWidget::sharingPossible() {
    Application* app = Application::instance();
    Config* config = app ? app->getConfig() : nullptr;
    if (config && config->getBool("social_net_config_hidden")) return false;
    Device* device = Device::instance();
    if (!device || !(device->hasFacebookSupport() || device->hasTwitterSupport())) return false;
    std::string store = device->getStore();
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(store.begin(), store.end(), store.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return store != "steam";
}

void ReactionLogWidget::buttonClicked(JButton* button) {
    auto* row = dynamic_cast<ReactionLogItem*>(button);
    if (!row || !sharingPossible()) return;
    if (!shareBox_) shareBox_.reset(new MessageBoxShareReaction());
    MessageBoxShareReaction* box = shareBox_.get();
    // a box still waiting or on screen is not queued twice
    if (box->isOffered()) return;
    // A copy taken before the box is prepared, so the rest no longer depends on the row.
    const LogicReactionInfo reaction = row->getReaction();
    box->prepare();
    if (BaseReactionLogItem* line = box->getReactionLine()) {
        line->setReaction(reaction);
        // The line in the box is itself a button and serves only as a picture here.
        line->setEnabled(false);
    }
    box->setText(JMessageBox::TextMessage, std::string());
    if (Application* app = Application::instance()) {
        // Set before presenting, so that a change made to the flag during that call is not
        // overwritten.
        box->setOffered(true);
        app->presentMessageBox(box, box, 0, "MESSAGEBOX_YES", "MESSAGEBOX_NO", std::string());
    }
}
