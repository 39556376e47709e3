/*
 * Keeps the list of notifications, decides which of them still wait to be shown, and carries the
 * list to and from an XML file. Adding a record or marking one shown changes the list in memory
 * and then saves the whole of it. Each record writes and reads its own fields, while the manager
 * uses the element name to choose the class when loading. Page names for click commands pass
 * through the layouts dictionary, so that a save can hold a dictionary key in place of the page
 * name. Reading and writing the file share a guard that remembers whether the file on disk was
 * usable.
 */
#include "game/Notifications.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <tinyxml.h>

#include "app/Application.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "game/Commodity.h"
#include "game/GameDataFiles.h"
#include "ofLog.h"
#include "utils/SafeFormat.h"
#include "utils/XmlUtils.h"

namespace {
// A plain pointer without ownership: whoever creates the manager publishes it with setInstance and
// also keeps it alive.
std::atomic<NotificationMng*> publishedNotifications{nullptr};

std::string translateNotification(const std::string& key) {
    Localization* localization = Localization::instance();
    return localization ? localization->getString(key) : key;
}

// A missing child and a child without text both give an empty string, so callers cannot tell them
// apart.
std::string childText(const TiXmlElement& element, const char* name) {
    const TiXmlElement* child = element.FirstChildElement(name);
    return child && child->GetText() ? std::string(child->GetText()) : std::string();
}

void addChild(TiXmlElement& parent, const char* name, const std::string& text) {
    TiXmlElement child(name);
    // InsertEndChild stores a copy of the node, which is why locals can be passed. The text node
    // escapes markup characters when it is printed.
    child.InsertEndChild(TiXmlText(text));
    parent.InsertEndChild(child);
}

// The dictionary is read and parsed anew on each call. True guarantees a root element, which both
// lookup functions use without a check.
bool readDictionary(TiXmlDocument& document) {
    Application* application = Application::instance();
    if (!application) return false;
    const std::string path = application->resourcePath("layouts_dictionary.xml");
    std::string text;
    Device* device = Device::instance();
    if (!device || !device->readFile(path, text) || text.empty()) return false;
    return gamedata::parseDataXml(text, document, path) && document.RootElement();
}

// Click commands the program itself creates: a page switch through the default handler to a
// page named in the layouts dictionary or to the achievements page. Anything else read from
// a file is dropped, so an edited save cannot run arbitrary commands on a click.
bool isKnownClickCommand(const NotificationInfo& info) {
    if (info.clickCmd.empty()) return true;
    if (info.clickCmd != "layout" || !info.clickHandler.empty()) return false;
    // load sets paramKey only when the dictionary knew the parameter, so a filled key stands for a
    // page the dictionary names.
    return !info.paramKey.empty() || info.clickParam == "Achievements";
}
}  // namespace

// --- records ---------------------------------------------------------------------------------

NotificationInfo::NotificationInfo() : time(Commodity::now()) {}

// The number of values is fixed here and load never changes it: it fills just the slots that
// already exist.
NotificationInfo::NotificationInfo(size_t valueCount) : time(Commodity::now()), values(valueCount) {}

// The key is searched from the page name at construction, which reads the dictionary file, so that
// save can write the key later.
NotificationInfo::NotificationInfo(const std::string& msg, const std::string& icon, const std::string& clickCmd,
                                   const std::string& clickParam)
    : time(Commodity::now()), msg(msg), icon(icon), clickCmd(clickCmd), clickParam(clickParam),
      paramKey(findLayoutsDictionaryKey(clickParam)) {}

// Goes through the constructor that only sizes the values, so the record has no click command. The
// parameters hide the members of the same name, hence "this->".
NotificationInfo2::NotificationInfo2(const std::string& msg, const std::string& icon, const std::string& val1)
    : NotificationInfo(1) {
    this->msg = msg;
    this->icon = icon;
    values[0] = val1;
}

NotificationInfo3::NotificationInfo3(const std::string& msg, const std::string& icon, const std::string& val1,
                                     const std::string& val2)
    : NotificationInfo(2) {
    this->msg = msg;
    this->icon = icon;
    values[0] = val1;
    values[1] = val2;
}

std::string NotificationInfo::toString() const {
    // Without values the message skips the formatter, so any formatting characters in it stay as
    // they are.
    if (values.empty()) return translateNotification(msg);
    std::vector<FormatArg> args;
    // Values are translated too, so a value can itself be a text key.
    for (const std::string& value : values) args.emplace_back(translateNotification(value));
    return safeFormat(translateNotification(msg), args);
}

void NotificationInfo::save(TiXmlElement& element) const {
    static const char* const kValueNames[] = {"Val1", "Val2", "Val3"};
    for (size_t i = 0; i < values.size() && i < 3; ++i) addChild(element, kValueNames[i], values[i]);
    addChild(element, "Msg", msg);
    addChild(element, "Icon", icon);
    addChild(element, "Shown", shown ? "1" : "0");
    if (!clickCmd.empty()) {
        addChild(element, "ClickCmd", clickCmd);
        // The dictionary key is preferred over the page name, so the page is looked up again at
        // the next load and follows a changed dictionary. The parameter and the handler are
        // written only along with a command.
        if (!clickParam.empty()) addChild(element, "ClickParam", paramKey.empty() ? clickParam : paramKey);
        if (!clickHandler.empty()) addChild(element, "ClickHandler", clickHandler);
    }
    // whole seconds (older files hold the low 32 bits, signed: the same text before 2038)
    addChild(element, "Time", std::to_string(time));
}

void NotificationInfo::load(const TiXmlElement& element) {
    static const char* const kValueNames[] = {"Val1", "Val2", "Val3"};
    for (size_t i = 0; i < values.size() && i < 3; ++i) values[i] = childText(element, kValueNames[i]);
    msg = childText(element, "Msg");
    icon = childText(element, "Icon");
    clickCmd = childText(element, "ClickCmd");
    clickHandler = childText(element, "ClickHandler");
    // A missing "Shown" reads as 0, so such a record counts as not yet shown.
    shown = std::atoi(childText(element, "Shown").c_str()) != 0;
    const std::string p = childText(element, "ClickParam");
    if (!p.empty()) {
        // Reverses what save wrote: a known key becomes the page name and is itself kept in
        // paramKey. A parameter the dictionary lacks is taken literally, as the page name.
        const std::string t = lookupLayoutsDictionary(p);
        if (!t.empty()) {
            clickParam = t;
            paramKey = p;
        } else {
            clickParam = p;
        }
    }
    const TiXmlElement* stamp = element.FirstChildElement("Time");
    if (stamp && stamp->GetText()) {
        // strtoll sets errno on failure but does not reset it on success, so an old ERANGE would
        // spoil a good value. With no digits or an overflow, the time given by the constructor
        // stays.
        errno = 0;
        char* end = nullptr;
        const long long parsed = std::strtoll(stamp->GetText(), &end, 10);
        if (end != stamp->GetText() && errno != ERANGE) time = int64_t(parsed);
    }
}

std::string lookupLayoutsDictionary(const std::string& key) {
    if (key.empty()) return std::string();
    TiXmlDocument document;
    if (!readDictionary(document)) return std::string();
    const TiXmlElement* e = document.RootElement()->FirstChildElement(key.c_str());
    // An unknown key, an element without text and an unreadable dictionary all give the same empty
    // result.
    return e && e->GetText() ? std::string(e->GetText()) : std::string();
}

std::string findLayoutsDictionaryKey(const std::string& text) {
    TiXmlDocument document;
    if (!readDictionary(document)) return std::string();
    // Elements are compared in document order and the text must match exactly. If two keys hold
    // the same page, the first one wins.
    for (const TiXmlElement* e = document.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string value = e->GetText() ? e->GetText() : "";
        if (value == text) return e->ValueStr();
    }
    return std::string();
}

// --- manager ---------------------------------------------------------------------------------

NotificationMng::NotificationMng() = default;

NotificationMng::~NotificationMng() {
    // Withdraws the published pointer only if it still names this manager; one published since
    // then stays. The local is needed because a failed exchange writes the current value into it.
    NotificationMng* self = this;
    publishedNotifications.compare_exchange_strong(self, nullptr);
}

NotificationMng* NotificationMng::instance() { return publishedNotifications.load(); }

void NotificationMng::setInstance(NotificationMng* manager) { publishedNotifications.store(manager); }

void NotificationMng::add(NotificationInfo* info) {
    if (!info) return;
    // Listing the same pointer twice would give it two owners and delete it twice.
    for (const auto& existing : notifications_)
        if (existing.get() == info) return;
    notifications_.emplace_back(info);
    ++newInLogCount;
    int unshown = 0;
    // Walks from newest to oldest and lets three unshown records through; older ones are marked
    // shown but stay in the list. With A, B and C waiting, adding D counts D, C and B, and A is
    // marked. Records already shown do not use up a place.
    for (auto it = notifications_.rbegin(); it != notifications_.rend(); ++it) {
        if (unshown >= kMaxUnshown) {
            (*it)->shown = true;
            continue;
        }
        if (!(*it)->shown) ++unshown;
    }
    save();
}

NotificationInfo* NotificationMng::firstUnshown() const {
    // The list runs from oldest to newest, so pop-ups come in the order of arrival. The pointer is
    // good until load or loadText clears the list.
    for (const auto& info : notifications_)
        if (!info->shown) return info.get();
    return nullptr;
}

void NotificationMng::markShown(NotificationInfo* info) {
    for (const auto& existing : notifications_) {
        // Pointers are compared before the record is touched, so one that is no longer listed is
        // ignored and nothing is saved.
        if (existing.get() != info) continue;
        info->shown = true;
        save();
        return;
    }
}

std::string NotificationMng::saveText() const {
    TiXmlElement root("Notifications");
    addChild(root, "NewInLogCount", std::to_string(newInLogCount));
    for (const auto& info : notifications_) {
        // The type name becomes the element name, and loadText picks the class by it. A new record
        // type needs a branch there as well.
        TiXmlElement element(info->getTypeName());
        info->save(element);
        root.InsertEndChild(element);
    }
    return printXmlDocument(root);
}

bool NotificationMng::save() const {
    Application* application = Application::instance();
    Device* device = Device::instance();
    if (!application || !device) return false;
    const std::string path = application->documentPath(kFileName);
    // Asked before writing, so that an unreadable file still in place is not overwritten.
    if (!fileGuard_.mayWrite()) {
        ofLog(OF_ERROR, "notifications: not saved: the unreadable %s is still in the way", path.c_str());
        return false;
    }
    if (!device->writeFile(path, saveText())) {
        ofLog(OF_ERROR, "notifications: %s could not be written", path.c_str());
        return false;
    }
    // The file now holds what was just written, so the guard no longer has anything to protect.
    fileGuard_.usable();
    return true;
}

void NotificationMng::loadText(const std::string& text) {
    // Cleared before parsing: text that cannot be parsed leaves an empty list, not the old one.
    notifications_.clear();
    newInLogCount = 0;
    TiXmlDocument document;
    if (!gamedata::parseDataXml(text, document, kFileName) || !document.RootElement()) return;
    for (const TiXmlElement* e = document.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string name = e->ValueStr();
        std::unique_ptr<NotificationInfo> info;
        if (name == "Notification") info.reset(new NotificationInfo());
        else if (name == "Notification2") info.reset(new NotificationInfo2());
        else if (name == "Notification3") info.reset(new NotificationInfo3());
        else if (name == "Notification4") info.reset(new NotificationInfo4());
        else if (name == "NewInLogCount") {
            newInLogCount = std::atoi(e->GetText() ? e->GetText() : "0");
            continue;
        } else {
            continue;
        }
        info->load(*e);
        // Checked after the record has loaded, because the test relies on the paramKey that load
        // fills in. A dropped command costs the record its click but not its message.
        if (!isKnownClickCommand(*info)) {
            ofLog(OF_WARNING, "notifications: click command \"%s\" from the save dropped", info->clickCmd.c_str());
            info->clickCmd.clear();
            info->clickParam.clear();
            info->paramKey.clear();
            info->clickHandler.clear();
        }
        notifications_.push_back(std::move(info));
    }
}

void NotificationMng::load() {
    notifications_.clear();
    newInLogCount = 0;
    Application* application = Application::instance();
    Device* device = Device::instance();
    if (!application || !device) return;
    const std::string path = application->documentPath(kFileName);
    if (!device->documentFileExists(path)) {
        fileGuard_.usable();  // nothing there to keep
        return;
    }
    std::string text;
    TiXmlDocument document;
    const gamedata::RecordRead read = gamedata::readRecordFile(*device, path, text, gamedata::kMaxFileBytes);
    if (read != gamedata::RecordRead::Read ||
        (!text.empty() && (!gamedata::parseDataXml(text, document, kFileName) || !document.RootElement()))) {
        // The list stays empty, and later saves depend on what the guard allows.
        fileGuard_.unusable(path, "notifications", read);
        return;
    }
    fileGuard_.usable();
    loadText(text);
}
