#pragma once
// In-game notifications: records with a time, a message key, an icon and an optional click
// command, kept oldest first by the notification manager and saved to
// "notifications_save.xml". At most the three newest records wait unshown for their pop-up.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/IReload.h"
#include "game/GameDataFiles.h"

class TiXmlElement;

class NotificationInfo {
public:
    NotificationInfo();
    NotificationInfo(const std::string& msg, const std::string& icon, const std::string& clickCmd,
                     const std::string& clickParam);
    virtual ~NotificationInfo() = default;

    virtual const char* getTypeName() const { return "Notification"; }
    // The display text: the translated message, for the subclasses filled with the translated
    // values through the safe formatter.
    virtual std::string toString() const;
    virtual void save(TiXmlElement& element) const;
    virtual void load(const TiXmlElement& element);

    int64_t time = 0;
    std::string msg;
    std::string icon;
    std::string clickCmd;
    std::string clickParam;
    std::string paramKey;
    std::string clickHandler;
    bool shown = false;
    std::vector<std::string> values;  // val1.. of the subclasses

protected:
    explicit NotificationInfo(size_t valueCount);
};

class NotificationInfo2 : public NotificationInfo {
public:
    NotificationInfo2() : NotificationInfo(1) {}
    NotificationInfo2(const std::string& msg, const std::string& icon, const std::string& val1);
    const char* getTypeName() const override { return "Notification2"; }
};

class NotificationInfo3 : public NotificationInfo {
public:
    NotificationInfo3() : NotificationInfo(2) {}
    NotificationInfo3(const std::string& msg, const std::string& icon, const std::string& val1,
                      const std::string& val2);
    const char* getTypeName() const override { return "Notification3"; }
};

class NotificationInfo4 : public NotificationInfo {
public:
    NotificationInfo4() : NotificationInfo(3) {}
    const char* getTypeName() const override { return "Notification4"; }
};

// The text of the layouts dictionary's element named key; empty when none.
std::string lookupLayoutsDictionary(const std::string& key);
// The name of the first element of the layouts dictionary holding text; empty when none.
std::string findLayoutsDictionaryKey(const std::string& text);

class NotificationMng : public IReload {
public:
    static constexpr int kMaxUnshown = 3;
    static constexpr const char* kFileName = "notifications_save.xml";

    NotificationMng();
    ~NotificationMng() override;
    NotificationMng(const NotificationMng&) = delete;
    NotificationMng& operator=(const NotificationMng&) = delete;

    static NotificationMng* instance();
    static void setInstance(NotificationMng* manager);

    // Takes ownership; a null or already listed record is ignored.
    void add(NotificationInfo* info);
    NotificationInfo* firstUnshown() const;
    void markShown(NotificationInfo* info);
    const std::vector<std::unique_ptr<NotificationInfo>>& getNotifications() const { return notifications_; }
    int32_t newInLogCount = 0;

    bool save() const;
    // A file that is there but cannot be read or parsed is kept aside before anything
    // replaces it (see gamedata::BadFileGuard).
    void load();
    // IReload: reads the list again from the writable folder (after a cloud restore or a
    // change of user).
    void reload() override { load(); }
    std::string saveText() const;
    void loadText(const std::string& text);

private:
    std::vector<std::unique_ptr<NotificationInfo>> notifications_;
    mutable gamedata::BadFileGuard fileGuard_;
};
