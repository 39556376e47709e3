/*
 * Queues statistics requests and sends them one at a time, oldest first, trying a failed one again
 * until it is confirmed, refused too often or pushed out by newer ones. sendStat builds the query
 * and appends an entry; update counts down a wait and hands the front entry to the sender;
 * onResponse removes it or failed sets a longer wait. The queue is mirrored in an XML file, read
 * at construction and again when the document folder changes. lock_ guards the queue and its
 * flags, pathLock_ the path, and writeLock_ orders file writes; where locks nest, writeLock_ is
 * taken first.
 */
#include "online/StatisticsManager.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include <tinyxml.h>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/GameServices.h"
#include "app/Localization.h"
#include "app/Networking.h"
#include "game/Commodities.h"
#include "game/GameDataFiles.h"
#include "game/GameFlow.h"
#include "ofLog.h"
#include "utils/AtomicFile.h"
#include "utils/Base64.h"
#include "utils/ResourceAccess.h"
#include "utils/StringUtils.h"
#include "utils/XmlUtils.h"
#include "ofUtils.h"

const char* const StatisticsManager::kFileName = "statistics.xml";
constexpr std::chrono::milliseconds StatisticsManager::kRequestDeadline;

namespace {

const char* const kCloseStat = "STAT_APPLICATION_CLOSE";
// Matches what sendStat writes, where "?cmd=stat" is followed directly by the "&udid=" of
// commonQuery. If that beginning changes, saved requests no longer pass isStatisticsAction.
const char* const kActionHead = "?cmd=stat&";

// A stored action is sent as it stands after the statistics address: only a statistics query
// of printable characters without blanks is taken from the file.
bool isStatisticsAction(const std::string& action) {
    // An action shorter than the head compares as different, so it is refused as well.
    if (action.compare(0, std::char_traits<char>::length(kActionHead), kActionHead) != 0) return false;
    // Bytes from 128 up fail whether char is signed or not: as negative values they fail the first
    // test, as positive ones the second.
    return std::all_of(action.begin(), action.end(), [](char c) { return c > ' ' && c < 127; });
}

// False means that the form must be left out; it may then be partly filled.
bool readForm(const TiXmlElement* element, ofxHttpForm& form) {
    form.name = getXmlAttribute(element, "name", std::string());
    int method = 0;
    // A missing method is allowed and leaves 0, which becomes GET below. One that is present but
    // not a number refuses the form.
    if (element->Attribute("method") && element->QueryIntAttribute("method", &method) != TIXML_SUCCESS) return false;
    if (method < 0 || method > OFX_HTTP_POST) return false;
    form.method = method == 0 ? OFX_HTTP_GET : method;
    form.action = getXmlText(element->FirstChildElement("Action"), std::string());
    if (!isStatisticsAction(form.action)) return false;
    const TiXmlElement* ids = element->FirstChildElement("IDs");
    // A missing IDs element is the same as an empty one. Empty ids are kept as empty texts, so
    // that the pairing by position still holds.
    for (const TiXmlElement* id = ids ? ids->FirstChildElement("ID") : nullptr; id; id = id->NextSiblingElement("ID"))
        form.formIds.push_back(getXmlText(id, std::string()));
    const TiXmlElement* values = element->FirstChildElement("Values");
    for (const TiXmlElement* value = values ? values->FirstChildElement("Val") : nullptr; value;
         value = value->NextSiblingElement("Val"))
        form.formValues.push_back(getXmlText(value, std::string()));
    // names and values go in pairs
    return form.formIds.size() == form.formValues.size();
}

void addTextChild(TiXmlElement& parent, const char* name, const std::string& text) {
    TiXmlElement child(name);
    // an empty text is an element without a text node
    if (!text.empty()) child.InsertEndChild(TiXmlText(text.c_str()));
    // TinyXML inserts a copy, so the local element may go out of scope afterwards.
    parent.InsertEndChild(child);
}

}  // namespace

StatisticsManager::StatisticsManager(Application* app, std::string filePath, Sender sender)
    : app_(app), filePath_(std::move(filePath)), sender_(std::move(sender)) {
    // A path given by the caller is fixed. An empty one means the file in the application's
    // document folder, which followDocumentRoot keeps up to date.
    currentPath_ = filePath_.empty() && app_ ? app_->documentPath(kFileName) : filePath_;
    if (!sender_) {
        // The default sender captures the application and not this object. It returns false when
        // there is no networking, which update treats as not sent and retries.
        sender_ = [app](const ofxHttpForm& form) {
            Networking* networking = app ? app->getNetworking() : nullptr;
            return networking && networking->signForm(form);
        };
    }
    // Comes last because it needs currentPath_.
    loadQueue();
}

StatisticsManager::~StatisticsManager() {
    // no answer may reach this object once its members go
    cancelHttpRequests();
}

// The constructor does all the setting up, so calling this changes nothing.
void StatisticsManager::init() {}

// --- queueing ------------------------------------------------------------------------------------

std::string StatisticsManager::commonQuery() const {
    // Each source may be absent. Its fields are then sent empty or as 0 rather than left out; only
    // the language and the device's extra parameters are omitted.
    Device* device = Device::instance();
    Config* config = app_ ? app_->getConfig() : nullptr;
    auto setting = [config](const char* key) { return std::to_string(config ? config->getUInt(key) : 0u); };
    std::string query;
    query += "&udid=" + (device ? device->getUDID() : std::string());
    query += "&version=" + (device ? device->getVersion() : std::string());
    query += "&platform=" + (device ? device->getPlatform() : std::string());
    query += "&store=" + (device ? device->getStore() : std::string());
    query += "&game_id=" + (device ? device->getGameID() + device->getGameIDSuffix() : std::string());
    if (Localization* texts = Localization::instance())
        query += "&lang=" + texts->resolveLanguage(texts->currentLanguage());
    const int64_t now = app_ ? app_->currentSeconds() : ofGetUnixTime();
    // Seconds reduced to 32 bits, which wrap around in the year 2106.
    query += "&timestamp=" + std::to_string(static_cast<uint32_t>(now));
    query += "&timezone=" + (device ? device->getTimezone() : std::string());
    query += "&mana=" + setting("initgame_params_mana");
    query += "&mana_buy=" + setting("initgame_params_mana_buy");
    std::size_t elements = 0;
    if (GameServices* game = app_ ? app_->getGameServices() : nullptr) elements = game->discoveredElementCount();
    query += "&elements=" + std::to_string(elements);
    GameFlow* flow = GameFlow::instance();
    query += "&episode=" + urlEncode(flow ? flow->getCurrentGameName() : std::string());
    query += "&session=" + setting("social_net_session_number");
    const std::string extra = device ? device->getStatisticsParams() : std::string();
    if (!extra.empty()) query += "&" + extra;
    return query;
}

// The query is fixed when the event happens, so timestamp, mana and episode describe that moment
// even if the request is sent much later or after a restart. The caller's form is changed: its
// fields stay, but action, listener and deadline are overwritten.
void StatisticsManager::sendStat(const std::string& name, const std::string& amount, ofxHttpForm& form) {
    // the name is encoded too (a name of letters, digits and "_" stays as it is), so that a
    // name taken from data cannot add fields
    form.action = std::string("?cmd=stat") + commonQuery() + "&event=" + urlEncode(name) + "&amount=" + urlEncode(amount);
    if (form.method == 0) form.method = OFX_HTTP_GET;
    form.listener = this;
    form.deadline = deadline_;
    bool closing;
    {
        ScopedLock guard(lock_);
        // Makes room for the one added below, so the queue never ends up above kMaxQueue here.
        dropOldestOverLocked(kMaxQueue - 1);
        Entry entry;
        entry.form = form;
        // The id ties an answer to its entry even when the queue has shifted meanwhile. It must
        // not be 0, since 0 in inFlight_ means that nothing is on its way.
        entry.id = nextId_++;
        queue_.push_back(std::move(entry));
        closing = closing_;
    }
    // Called after lock_ is released: it may write the file, which takes writeLock_ and then
    // lock_. Holding lock_ here would reverse that order and could deadlock with another writer.
    afterChange(closing, true);
}

void StatisticsManager::sendStat(const std::string& name, const std::string& amount) {
    ofxHttpForm form;
    sendStat(name, amount, form);
}

// --- sending -------------------------------------------------------------------------------------

void StatisticsManager::countDown(double elapsedMs) {
    // The wait simply runs on below zero while there is nothing to send, as update tests only for
    // 0 or less.
    double current = wait_.load();
    // a reset from the worker between the load and the store makes the exchange fail: the
    // countdown then starts from the new value
    while (!wait_.compare_exchange_weak(current, current - elapsedMs)) {
    }
}

void StatisticsManager::update(double elapsedMs) {
    // (on the main thread, where the player and so the writable folder change)
    followDocumentRoot();
    countDown(elapsedMs);
    sinceSaveMs_ += elapsedMs;
    // Does not block the main thread when another thread holds the queue; sending and saving are
    // left to the next call.
    if (!lock_.tryLock()) return;
    ofxHttpForm next;
    uint64_t id = 0;
    if (inFlight_ == 0 && wait_.load() <= 0.0 && !queue_.empty()) {
        // Copied, because the entry may be moved or removed once the lock is released.
        next = queue_.front().form;
        // Marked as in flight before the sender is called, so an answer that arrives before the
        // sender returns already finds its entry.
        id = inFlight_ = queue_.front().id;
    }
    lock_.unlock();
    if (id != 0 && !sender_(next)) {
        // not sent (no secret, no address): tried again later, the request kept
        ScopedLock guard(lock_);
        // The mark is cleared only if it still belongs to this request, since an answer may have
        // changed it meanwhile.
        if (inFlight_ == id) inFlight_ = 0;
        wait_.store(kRetryWaitMs);
    }
    // Changes are gathered and written at most once per interval, not on each new request.
    if (dirty_.load() && sinceSaveMs_ >= kSaveIntervalMs) {
        sinceSaveMs_ = 0;
        writeFile();
    }
}

// The caller must hold lock_. Gives end() when the entry is gone, for instance after the queue was
// replaced for another player.
std::deque<StatisticsManager::Entry>::iterator StatisticsManager::inFlightEntry() {
    return std::find_if(queue_.begin(), queue_.end(), [this](const Entry& entry) { return entry.id == inFlight_; });
}

void StatisticsManager::onResponse(ofxHttpResponse& response) {
    // Only status 200 confirms a request; any other status, even another success code, keeps it
    // for a retry.
    if (response.status != 200) {
        failed(response.status);
        return;
    }
    bool closing;
    {
        ScopedLock guard(lock_);
        if (inFlight_ != 0) {
            auto entry = inFlightEntry();
            if (entry != queue_.end()) queue_.erase(entry);
        }
        inFlight_ = 0;
        wait_.store(kConfirmedWaitMs);
        closing = closing_;
    }
    afterChange(closing, true);
}

// There is no usable status here, so 0 is passed: it counts as a failure but not as a refusal.
void StatisticsManager::onError(ofxHttpResponse&) { failed(0); }

void StatisticsManager::failed(int status) {
    bool closing;
    bool changed = false;
    {
        ScopedLock guard(lock_);
        auto entry = inFlight_ != 0 ? inFlightEntry() : queue_.end();
        double wait = kRetryWaitMs;
        if (entry != queue_.end()) {
            ++entry->failures;
            // Only 4xx answers count towards the limit, so lost connections and server errors
            // never cause a request to be dropped. Refusals add up over the entry's life and need
            // not follow one another.
            if (status >= 400 && status < 500 && ++entry->refusals >= kMaxRefusals) {
                const std::string& action = entry->form.action;
                // Takes the event name out for the log: at + 7 skips "&event=", and the text runs
                // to the next "&". From "&event=STAT_BANK_OPEN&amount=" it gives "STAT_BANK_OPEN".
                // It is a copy, made before the entry is erased.
                const std::size_t at = action.find("&event=");
                const std::string event =
                    at == std::string::npos ? std::string() : action.substr(at + 7, action.find('&', at + 7) - at - 7);
                ofLog(OF_WARNING, "statistics: the server refused %s %u times (status %d); the request is dropped",
                      event.c_str(), entry->refusals, status);
                queue_.erase(entry);
                wait = kConfirmedWaitMs;
                changed = true;
            } else {
                // Doubles the wait for each failure after the first: one failure waits the base
                // time, two twice and three four times as long. The loop ends at the maximum, so a
                // large failure count costs nothing.
                for (uint32_t i = 1; i < entry->failures && wait < kMaxRetryWaitMs; ++i) wait *= 2;
                wait = std::min(wait, kMaxRetryWaitMs);
            }
        }
        inFlight_ = 0;
        wait_.store(wait);
        closing = closing_;
    }
    // After a plain failure changed is false, because the failure counters are not part of the
    // file and there is nothing new to save.
    afterChange(closing, changed);
}

// --- background ----------------------------------------------------------------------------------

void StatisticsManager::applicationClose() {
    {
        ScopedLock guard(lock_);
        // Set before sendStat below, so that the closing request is written at once instead of
        // waiting for an update that may not come.
        closing_ = true;
    }
    Commodities* commodities = Commodities::instance();
    const std::string amounts = commodities ? commodities->amountsToJson() : std::string("{}");
    sendStat(kCloseStat, urlEncode(amounts));
    // Writes even if a resume cleared the flag before sendStat read it.
    writeFile();
}

void StatisticsManager::applicationResume() {
    ScopedLock guard(lock_);
    // Later changes are again only marked and saved by update; whatever is queued stays queued.
    closing_ = false;
}

// --- the file ------------------------------------------------------------------------------------

void StatisticsManager::queueChanged() { dirty_.store(true); }

void StatisticsManager::afterChange(bool closing, bool changed) {
    // while the application closes, every request and every answer rewrites the file at once
    if (closing)
        writeFile();
    else if (changed)
        queueChanged();
}

bool StatisticsManager::saveQueue() {
    writeFile();
    // True only when writing is allowed and nothing is unsaved, so a failed write or a change made
    // during it gives false.
    return mayWrite_ && !dirty_.load();
}

std::string StatisticsManager::filePath() const {
    ScopedLock guard(pathLock_);
    return currentPath_;
}

void StatisticsManager::followDocumentRoot() {
    // A fixed path never follows the player.
    if (!filePath_.empty() || !app_) return;
    const std::string path = app_->documentPath(kFileName);
    if (path == filePath()) return;
    // another player: no writer may mix the two queues or folders meanwhile
    ScopedLock writer(writeLock_);
    // what the player leaving queued and has not written yet goes to their own folder
    if (dirty_.load()) writeFile();
    {
        ScopedLock guard(pathLock_);
        currentPath_ = path;
    }
    {
        // the request in flight keeps its identity: its answer finds no entry here and changes
        // nothing; the player it belongs to sends it again from their own file
        ScopedLock guard(lock_);
        queue_.clear();
    }
    dirty_.store(false);
    // The ban on writing concerned the previous player's file. loadQueue may set it again for the
    // new one, so this has to come first.
    mayWrite_ = true;
    loadQueue();
}

void StatisticsManager::writeFile() {
    // This lock must allow the same thread to take it twice, because followDocumentRoot holds it
    // while calling here.
    ScopedLock writer(writeLock_);
    const std::string path = filePath();
    // While mayWrite_ is false the file on disk is an unreadable one that could not be kept aside,
    // and writing would destroy it.
    if (path.empty() || !mayWrite_) return;
    // the snapshot is taken under the writer's lock, so the newest one is written last
    dirty_.store(false);
    // Taken after dirty_ is cleared: a change that comes later sets the flag again and is saved
    // next time. In the reverse order such a change could be lost.
    const std::vector<ofxHttpForm> forms = queuedForms();
    // the device keeps this file Base64-encoded
    const std::string text = printQueue(forms);
    Device* device = Device::instance();
    const bool written = device ? device->writeFile(path, text) : writeFileAtomically(path, text);
    if (!written) {
        ofLog(OF_ERROR, "statistics: %s could not be written", path.c_str());
        // Marked again so that update retries at the next interval.
        dirty_.store(true);
    }
}

// Listener, deadline and failure counts are not stored; loadQueue gives each request fresh ones.
std::string StatisticsManager::printQueue(const std::vector<ofxHttpForm>& forms) {
    TiXmlElement root("Queue");
    for (const ofxHttpForm& form : forms) {
        TiXmlElement element("Form");
        element.SetAttribute("name", form.name.c_str());
        element.SetAttribute("method", form.method);
        TiXmlElement ids("IDs");
        for (const std::string& id : form.formIds) addTextChild(ids, "ID", id);
        element.InsertEndChild(ids);
        TiXmlElement values("Values");
        for (const std::string& value : form.formValues) addTextChild(values, "Val", value);
        element.InsertEndChild(values);
        addTextChild(element, "Action", form.action);
        root.InsertEndChild(element);
    }
    return printXmlDocument(root);
}

bool StatisticsManager::readQueue(const std::string& fileText, std::vector<ofxHttpForm>& out) {
    const std::size_t first = fileText.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    TiXmlDocument document;
    // the Base64 form (read without the device) may be wrapped or end with a line break
    std::string decoded;
    // Base64 has no "<", so the first character that is not blank tells plain XML from the encoded
    // form.
    const bool parsed = fileText[first] == '<' ? parseXmlText(fileText, &document)
                                               : decodeWholeBase64(fileText, decoded) && parseXmlText(decoded, &document);
    const TiXmlElement* root = parsed ? document.RootElement() : nullptr;
    if (!root) return false;
    for (const TiXmlElement* element = root->FirstChildElement("Form"); element;
         element = element->NextSiblingElement("Form")) {
        ofxHttpForm form;
        // A form that fails its checks is skipped alone; the rest of the file is still used.
        if (readForm(element, form)) out.push_back(std::move(form));
    }
    return true;
}

void StatisticsManager::loadQueue() {
    const std::string path = filePath();
    if (path.empty()) return;
    std::error_code error;
    // A missing file is the normal first start and leaves the queue empty without a message.
    if (!std::filesystem::exists(path, error)) return;
    // only a regular file is opened, and its size is checked before it is read
    std::string text;
    std::vector<ofxHttpForm> forms;
    gamedata::RecordRead read = gamedata::RecordRead::Unreadable;
    if (Device* device = Device::instance()) {
        read = gamedata::readRecordFile(*device, path, text, kMaxFileBytes);
    } else {
        const resource_access::FileRead outcome = resource_access::readRegularFile(path, text, kMaxFileBytes);
        if (outcome == resource_access::FileRead::Read) read = gamedata::RecordRead::Read;
        if (outcome == resource_access::FileRead::TooLarge) read = gamedata::RecordRead::TooLarge;
    }
    bool bad = read != gamedata::RecordRead::Read;
    // A blank file counts as an empty queue, not as a damaged one.
    if (!bad && text.find_first_not_of(" \t\r\n") != std::string::npos && !readQueue(text, forms)) {
        ofLog(OF_ERROR, "statistics: %s cannot be read", path.c_str());
        bad = true;
    }
    if (bad) {
        // one too large to read is moved aside whole, never copied
        const std::string copy = keepBadFileAside(
            path, read == gamedata::RecordRead::TooLarge ? BadFileKeeping::Move : BadFileKeeping::Copy);
        if (copy.empty()) {
            ofLog(OF_ERROR, "statistics: %s could not be kept aside; it is left as it is", path.c_str());
            // Keeps later writes away from the file that had to stay in place.
            mayWrite_ = false;
        } else {
            ofLog(OF_WARNING, "statistics: the unreadable queue was kept as %s", copy.c_str());
        }
        return;
    }
    ScopedLock guard(lock_);
    for (ofxHttpForm& form : forms) {
        form.listener = this;
        form.deadline = kRequestDeadline;
        Entry entry;
        entry.form = std::move(form);
        // Ids are given anew, so an answer to a request sent before the reload cannot match a
        // loaded entry.
        entry.id = nextId_++;
        queue_.push_back(std::move(entry));
    }
    // the file may hold more than the queue keeps: the bound holds from the start
    const std::size_t dropped = dropOldestOverLocked(kMaxQueue);
    if (dropped > 0)
        ofLog(OF_WARNING, "statistics: %zu of the oldest queued requests of %s dropped (at most %zu are kept)",
              dropped, path.c_str(), kMaxQueue);
}

// The caller must hold lock_. With a bound of 2 and entries 5 (in flight), 6, 7 and 8, it removes
// 6 and 7, leaves 5 and 8 and returns 2.
std::size_t StatisticsManager::dropOldestOverLocked(std::size_t bound) {
    std::size_t dropped = 0;
    while (queue_.size() > bound) {
        // the oldest request goes, unless it is on its way: then the oldest after it
        auto victim = queue_.begin();
        if (victim != queue_.end() && victim->id == inFlight_) ++victim;
        if (victim == queue_.end()) break;
        queue_.erase(victim);
        ++dropped;
    }
    return dropped;
}

// --- state ---------------------------------------------------------------------------------------

std::size_t StatisticsManager::queueSize() const {
    // Includes the request in flight, which stays queued until it is confirmed.
    ScopedLock guard(lock_);
    return queue_.size();
}

std::vector<ofxHttpForm> StatisticsManager::queuedForms() const {
    // Returns copies, so writeFile can print them without holding the queue. The request in flight
    // is among them: if the process ends before its answer, it is sent again from the file.
    ScopedLock guard(lock_);
    std::vector<ofxHttpForm> forms;
    forms.reserve(queue_.size());
    for (const Entry& entry : queue_) forms.push_back(entry.form);
    return forms;
}

bool StatisticsManager::isRequestInFlight() const {
    ScopedLock guard(lock_);
    return inFlight_ != 0;
}

bool StatisticsManager::isClosing() const {
    ScopedLock guard(lock_);
    return closing_;
}
