#pragma once
// The log of the current game: a scrolling list that shows, oldest first, the reactions the
// player made (a row of element pictures, ReactionLogItem) and the notifications that were
// shown (an icon and a text, NotificationLogItem), rebuilt from the game state each time it is
// prepared and scrolled to the newest entry at the bottom.
//
// "ReactionLogWidget" (a ScrollView), XML attributes besides those of the scroll view:
//   reaction_item_xml="file.xml"      layout of one reaction row (children "1" to "5")
//   notification_item_xml="file.xml"  layout of one notification row: JImage "1" (the icon),
//                                     Label "2" (the text), JButton "clicker" (the click area)
// both relative to the file that names them.
//
// Activating the list sets the notifications' new-in-log count to 0 and saves them. A click
// on a reaction row offers sharing that reaction (MessageBoxShareReaction, made on the first
// click and reused) where sharing is possible: "social_net_config_hidden" off, the device
// supports Facebook or Twitter, and its store is not "steam" in any letter case.
//
// Icons: a notification row acquires its icon from the image manager (the saved name through
// the resource-path resolver) and the list gives back exactly what was acquired at the next
// preparation or unload. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "game/LogicReactionInfo.h"
#include "game/Notifications.h"
#include "gui/JButton.h"
#include "gui/ScrollView.h"
#include "gui/Widget.h"

class BaseReactionLogItem;
class MessageBoxShareReaction;

// One notification of the log.
class NotificationLogItem : public Widget {
public:
    NotificationLogItem();
    explicit NotificationLogItem(const NotificationInfo& info);
    ~NotificationLogItem() override;

    // Shows the notification: the click command of its record, its icon fitted to the
    // picture's proportions (the text widened over the icon's place when there is none) and
    // its translated message; the row then ends at the text's right edge.
    void fill(const NotificationInfo& info);
    // Empties the direct children "1" to "5", forgets the notification and gives the icon back.
    void reset();
    // The name the icon was acquired under (empty: none held).
    const std::string& getIconName() const { return iconName_; }
    const NotificationInfo& getNotification() const { return notification_; }

private:
    void releaseIcon();

    NotificationInfo notification_;
    std::string iconName_;
};

class BaseReactionLogWidget : public ScrollView, public JButtonDelegate {
public:
    // An entry of the list in time order: a reaction copy or a notification of the manager.
    struct Entry {
        int64_t time = 0;
        const LogicReactionInfo* reaction = nullptr;  // owned by the list
        const NotificationInfo* notification = nullptr;  // owned by the notification manager
    };

    BaseReactionLogWidget();
    ~BaseReactionLogWidget() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    // Rebuilds the list from the current game and the notifications, scrolled to the bottom.
    void prepare() override;
    // Sets the notifications' new-in-log count to 0 and saves them.
    void activate() override;
    void unload() override;

    // A row for a reaction (nothing for null).
    virtual void addItem(const LogicReactionInfo* reaction) = 0;
    virtual void fillItem(BaseReactionLogItem* item, const LogicReactionInfo& reaction) = 0;

    const std::string& getReactionItemXml() const { return reactionItemXml_; }
    const std::string& getNotificationItemXml() const { return notificationItemXml_; }
    const std::vector<Entry>& getEntries() const { return entries_; }
    MessageBoxShareReaction* getShareBox() const { return shareBox_.get(); }

protected:
    void clearEntries();
    void addNotificationItem(const NotificationInfo& info);

    std::unique_ptr<MessageBoxShareReaction> shareBox_;
    std::string reactionItemXml_;
    std::string notificationItemXml_;
    std::vector<Entry> entries_;
    std::vector<std::unique_ptr<LogicReactionInfo>> reactions_;
};

class ReactionLogWidget : public BaseReactionLogWidget {
public:
    void addItem(const LogicReactionInfo* reaction) override;
    void fillItem(BaseReactionLogItem* item, const LogicReactionInfo& reaction) override;
    // A click on a reaction row offers sharing it.
    void buttonClicked(JButton* button) override;

    // Whether this device and configuration allow sharing a reaction.
    static bool sharingPossible();
};
