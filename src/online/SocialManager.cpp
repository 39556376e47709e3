/*
 * Runs social-network requests one after another and builds the texts and addresses they carry.
 * perform makes a handler and enqueue either starts it or puts it behind current_; when it ends,
 * the installed finisher leads to finish, which deletes it and starts the next. pending_, current_
 * and joined_ are shared between threads under lock_, while handlers and callbacks run outside it.
 * The functions at the end turn a reaction into a SocialAction, or an Open Graph action into JSON
 * for its message.
 */
#include "online/SocialManager.h"

#include <atomic>
#include <cctype>
#include <memory>
#include <set>

#include "app/Device.h"
#include "app/Localization.h"
#include "app/SocialAccount.h"
#include "game/LogicReactionInfo.h"
#include "ofLog.h"
#include "base/Random.h"
#include "utils/SafeFormat.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonNode.h"

namespace {

// Atomic because instance() reads it from whichever thread enqueues or finishes. Null selects the
// built-in manager.
std::atomic<SocialManager*> gPublishedSocialManager{nullptr};

// Counted in bytes, not characters, so text outside ASCII reaches the limit with fewer characters.
const std::size_t kMaxPostBytes = 511;

// Without a localization the key itself is the text.
std::string localized(const std::string& key) {
    Localization* localization = Localization::instance();
    return localization ? localization->getString(key) : key;
}

std::string lowerCase(std::string text) {
    // The cast to unsigned char is needed: tolower is undefined for negative values, which bytes
    // of UTF-8 text can have where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string blanksToUnderscores(std::string text) {
    for (char& c : text)
        if (c == ' ') c = '_';
    return text;
}

// At most max bytes, never ending inside a UTF-8 character.
std::string cutOnCharacter(const std::string& text, std::size_t max) {
    if (text.size() <= max) return text;
    // text[end] is the first byte left out. If it is a continuation byte, the cut lies inside a
    // character and end moves back to that character's first byte. For a two-byte character at
    // offsets 510 and 511 and max 511, end becomes 510 and the whole character goes.
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Every "{n}" replaced by its entry (nothing for a missing one). The scan goes on after the
// inserted text, so an entry that holds a placeholder is never expanded again.
std::string fillPlaceholders(std::string text, const std::vector<std::string>& entries) {
    for (int n = 1; n <= 3; ++n) {
        const std::string mark = "{" + std::to_string(n) + "}";
        // Marks count from 1 and entries from 0. With two entries, "{3}" is replaced by nothing
        // instead of staying in the text.
        const std::string entry = static_cast<std::size_t>(n) <= entries.size() ? entries[n - 1] : std::string();
        std::size_t at = 0;
        while ((at = text.find(mark, at)) != std::string::npos) {
            text.replace(at, mark.size(), entry);
            at += entry.size();
        }
    }
    return text;
}

// Drops repeats and sorts: fire, water, fire becomes fire, water. The texts below depend on this
// count and order.
std::set<std::string> distinct(const std::multiset<std::string>& names) {
    return std::set<std::string>(names.begin(), names.end());
}

SocialAction openGraphAction(const std::string& message) {
    SocialAction action;
    action.network = "facebook";
    action.message = message;
    action.action = "opengraph";
    return action;
}

std::string openGraphPage(const std::string& query) {
    return SocialAccount::address(SocialAccount::kOpenGraphServerKey) + "/release/assets/open_graph.php?" + query;
}

}  // namespace

// --- queue ------------------------------------------------------------------------------------

SocialManager::SocialManager() = default;

// The pending handlers are taken out under the lock but deleted after it, since a handler's
// destructor may wait for another thread. The running handler is not deleted here: it goes to
// finish of the current instance() when it ends, and that deletes any handler it is given.
SocialManager::~SocialManager() {
    std::deque<SocialHandler*> pending;
    {
        ScopedLock guard(lock_);
        pending.swap(pending_);
        current_ = nullptr;
    }
    for (SocialHandler* handler : pending) delete handler;
}

SocialManager& SocialManager::instance() {
    // made once and kept to the end of the process: handlers still waiting for an answer at
    // exit hand themselves back to it
    static SocialManager* builtIn = [] {
        // Part of the static's initializer, so it runs once even if several threads make the first
        // call.
        SocialHandler::setFinisher(&SocialManager::finishOnInstance);
        return new SocialManager();
    }();
    SocialManager* published = gPublishedSocialManager.load();
    return published ? *published : *builtIn;
}

void SocialManager::setInstance(SocialManager* manager) {
    instance();  // the finisher is installed before any handler runs
    // The pointer is not owned, so a published manager must be replaced, for example with null,
    // before it is destroyed; otherwise instance() would return a dangling reference.
    gPublishedSocialManager.store(manager);
}

// The manager is looked up when the handler ends, so the handler goes to the one published then,
// which need not be the one that started it.
void SocialManager::finishOnInstance(SocialHandler* handler) { instance().finish(handler); }

void SocialManager::enqueue(SocialHandler* handler) {
    if (!handler) return;
    instance();  // installs the finisher
    {
        ScopedLock guard(lock_);
        if (current_) {
            pending_.push_back(handler);
            return;
        }
        // Claimed under the lock and before execute, so that a request enqueued meanwhile, from
        // another thread or from execute itself, is appended and not started beside this one.
        current_ = handler;
    }
    // The lock must be free here: a handler may end inside execute, and finish takes the lock
    // again. The handler may therefore be deleted already when execute returns.
    handler->execute();
}

void SocialManager::finish(SocialHandler* handler) {
    SocialHandler* next = nullptr;
    std::vector<Joined> answered;
    {
        ScopedLock guard(lock_);
        // Only the current handler frees the place and answers those who joined it. Any other
        // handler is just deleted below, and null merely starts a pending one if nothing is
        // running.
        if (handler && current_ == handler) {
            current_ = nullptr;
            // the connections that joined this request's login hear how it ended
            const std::string network = handler->getName();
            for (auto it = joined_.begin(); it != joined_.end();) {
                if (it->network == network) {
                    // Moved out under the lock so that the callbacks can run without it; entries
                    // for other networks stay for their own login.
                    answered.push_back(*it);
                    it = joined_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // The next handler becomes current in the same locked section that freed the place, so no
        // enqueue from another thread can get in ahead of the queue.
        if (!current_ && !pending_.empty()) {
            next = pending_.front();
            pending_.pop_front();
            current_ = next;
        }
    }
    // Has to be asked before the delete, and is only asked when somebody joined.
    const bool connected = !answered.empty() && handler->isConnected();
    // deleted without the lock: a handler's destructor may wait for an answer being delivered
    // on another thread, which may itself be about to finish
    delete handler;
    // as the login's own connection reports: "connect" on success, else the logout's record
    for (const Joined& joined : answered) {
        // Requests may come without a callback, as the posts below do.
        if (!joined.callback) continue;
        SocialAction action(joined.network);
        if (connected) action.action = "connect";
        joined.callback(action, 0, connected ? std::string() : std::string("disconnected"));
    }
    // Started after the callbacks. It is already current_, so requests made by those callbacks
    // line up behind it; with nothing pending, such a request starts at once from within the
    // callback.
    if (next) next->execute();
}

// A snapshot: another thread may change the answer as soon as the lock is left. The same holds for
// pendingCount.
bool SocialManager::isIdle() {
    ScopedLock guard(lock_);
    return current_ == nullptr;
}

std::size_t SocialManager::pendingCount() {
    ScopedLock guard(lock_);
    return pending_.size();
}

// The pointer is good only until that handler finishes, because finish deletes it.
SocialHandler* SocialManager::current() {
    ScopedLock guard(lock_);
    return current_;
}

// --- requests ---------------------------------------------------------------------------------

void SocialManager::perform(const SocialAction& action, SocialCallback callback) {
    SocialHandler* handler = Device::createSocialHandler(action.network);
    if (!handler) return;
    // Must come before enqueue, which may run the handler at once and leave it deleted.
    handler->setAction(action, callback);
    enqueue(handler);
}

void SocialManager::connect(const std::string& network, SocialCallback callback) {
    // a second login of a network that waits for the player would only queue behind it
    Device* device = Device::instance();
    // The device is called without the lock, so the waiting login may end before the lock is
    // taken. Hence the second check: only while that network's handler is still current will
    // finish find the joined entry and answer it. Otherwise an ordinary connect follows.
    if (device && device->bringSocialLoginForward(network)) {
        ScopedLock guard(lock_);
        if (current_ && current_->getName() == network) {
            joined_.push_back(Joined{network, callback});
            return;
        }
    }
    SocialAction action;
    action.network = network;
    action.action = "connect";
    perform(action, callback);
}

bool SocialManager::isConnected(const std::string& network) {
    // Never enqueued, so the answer does not wait for running requests, and the handler is deleted
    // on return without passing through finish. getUserId works the same way.
    std::unique_ptr<SocialHandler> handler(Device::createSocialHandler(network));
    return handler && handler->isConnected();
}

std::string SocialManager::getUserId(const std::string& network) {
    std::unique_ptr<SocialHandler> handler(Device::createSocialHandler(network));
    return handler ? handler->getUserId() : std::string();
}

void SocialManager::shareReaction(const std::string& network, const LogicReactionInfo& reaction) {
    SocialAction action;
    // A network without a post, or a reaction with too few entries for the short text, sends
    // nothing.
    if (makeReactionPost(network, reaction, action)) perform(action, nullptr);
}

void SocialManager::postScore(int score) {
    SocialAction action;
    action.network = "facebook";
    action.action = "score";
    // The number travels in result; message stays unset.
    action.result = std::to_string(score);
    perform(action, nullptr);
}

void SocialManager::postDiscoveredElement(const std::string& elementName) {
    // Only blanks change and the case is kept, unlike in the picture address: "Red Wine" gives
    // "type=element&id=Red_Wine".
    const std::string query = "type=element&id=" + blanksToUnderscores(elementName);
    perform(openGraphAction(makeOpenGraphMessage("tessel-zorvan:discover_elements", "element", query)), nullptr);
}

void SocialManager::postCompletion(const std::string& type, const std::string& id) {
    // The type is used twice, in the query and as the member name under "params": "group" and "5"
    // give the member "group" and the query "type=group&id=5".
    const std::string query = "type=" + type + "&id=" + id;
    perform(openGraphAction(makeOpenGraphMessage("tessel-zorvan:complete", type, query)), nullptr);
}

void SocialManager::postAchievement(const std::string& achievementId) {
    // Here the two differ: the query's type is "game.achievement", the member is "achievement".
    const std::string query = "type=game.achievement&id=" + achievementId;
    perform(openGraphAction(makeOpenGraphMessage("achievements", "achievement", query)), nullptr);
}

// --- texts ------------------------------------------------------------------------------------

std::string bannerBaseUrl() { return SocialAccount::address(SocialAccount::kPictureServerKey); }
std::string gameSiteUrl() { return SocialAccount::setting("game_site_url"); }

// A short id "ab" on the platform "Android" ends the link with "?post_type=ab_android". Without a
// device both parts are empty and only the "_" remains.
std::string makeSocialPostLink() {
    Device* device = Device::instance();
    const std::string game = device ? device->getShortGameID() : std::string();
    const std::string platform = device ? lowerCase(device->getPlatform()) : std::string();
    return SocialAccount::address(SocialAccount::kAppPageKey) + "?post_type=" + game + "_" + platform;
}

std::string makeElementImageUrl(const std::string& elementName) {
    Device* device = Device::instance();
    Localization* localization = Localization::instance();
    const std::string language =
        localization ? lowerCase(localization->resolveLanguage(localization->currentLanguage())) : std::string();
    // For the short id "ab", the language "EN" and the element "Red Wine" the path is
    // "/ab/elements/en/red_wine.png". A missing device or localization leaves its part empty.
    return bannerBaseUrl() + "/" + (device ? device->getShortGameID() : std::string()) + "/elements/" + language +
           "/" + lowerCase(blanksToUnderscores(elementName)) + ".png";
}

std::string chooseSharedElement(const LogicReactionInfo& reaction) {
    const std::set<std::string> results = distinct(reaction.result.names);
    for (const std::string& name : results) {
        // A result without an entry in flags counts as not flagged. With results a, b and c, of
        // which b and c are flagged, b is chosen; with none flagged, a.
        auto flag = reaction.result.flags.find(name);
        if (flag != reaction.result.flags.end() && flag->second) return name;
    }
    return results.empty() ? std::string() : *results.begin();
}

std::vector<std::string> collectReactionTexts(const LogicReactionInfo& reaction) {
    std::vector<std::string> entries;
    // Sorted by the unlocalized names, so the order is the same in every language.
    for (const std::string& source : distinct(reaction.sources.names))
        entries.push_back(stripPipeMarks(localized(source)));
    std::string results;
    for (const std::string& result : distinct(reaction.result.names)) {
        if (!results.empty()) results += ", ";
        results += stripPipeMarks(localized(result));
    }
    // Added even when empty, so the results are the last entry and their position depends on the
    // number of distinct sources. Fire and water give three entries, with the results third; fire
    // with fire gives two, with the results second.
    entries.push_back(results);
    return entries;
}

std::string makeReactionPostText(const LogicReactionInfo& reaction) {
    const std::vector<std::string> entries = collectReactionTexts(reaction);
    std::string key = "SOCIAL_TEMPLATE_4";
    // The mask gives 0 to 3, so template 4 is never drawn by chance; it is kept for no result or
    // several.
    if (distinct(reaction.result.names).size() == 1) key = "SOCIAL_TEMPLATE_" + std::to_string(qzRand() & 3);
    // the user name goes in first, through the safe formatter: the element names that follow
    // are never part of a format
    const std::string withName =
        safeFormat(stripPipeMarks(localized(key)), {stripPipeMarks(localized("SOCIAL_USERNAME_DUMMY"))});
    // Cut last, so the limit holds for the finished text with its names filled in.
    return cutOnCharacter(fillPlaceholders(withName, entries), kMaxPostBytes);
}

bool makeShortReactionPostText(const LogicReactionInfo& reaction, std::string& text) {
    const std::vector<std::string> entries = collectReactionTexts(reaction);
    // Guards the indexes 0 to 2 below. Fewer than three entries means fewer than two distinct
    // sources, as when an element reacts with itself; text is then left untouched.
    if (entries.size() < 3) {
        ofLog(OF_ERROR, "reaction parsed wrong");
        return false;
    }
    text = cutOnCharacter(safeFormat(localized("SOCIAL_TWITTER_TEMPLATE"), {entries[0], entries[1], entries[2]}),
                          kMaxPostBytes);
    return true;
}

bool makeReactionPost(const std::string& network, const LogicReactionInfo& reaction, SocialAction& action) {
    // Cleared first, so nothing from the caller's earlier use remains and a false return leaves a
    // default record.
    action = SocialAction();
    if (network == "facebook" || network == "ms_share") {
        action.network = network;
        action.message = makeReactionPostText(reaction);
        // The text names all the results, but the picture shows just one.
        action.picture = makeElementImageUrl(chooseSharedElement(reaction));
        // For "ms_share" the link stays unset.
        if (network == "facebook") action.link = makeSocialPostLink();
        action.action = "share";
        return true;
    }
    if (network == "twitter" || network == "googleplus") {
        std::string text;
        // Built into a local text before the record is filled, so a failure leaves action in its
        // cleared state.
        if (!makeShortReactionPostText(reaction, text)) return false;
        action.network = network;
        action.message = text;
        action.picture = makeElementImageUrl(chooseSharedElement(reaction));
        action.link = makeSocialPostLink();
        action.action = "share";
        return true;
    }
    return false;
}

std::string makeOpenGraphMessage(const std::string& action, const std::string& member, const std::string& query) {
    JsonDocument document("{}");
    document.getOrAddMember("action", JSON_STRING).setString(action);
    // params refers into document, so the member set through it appears in the text made below.
    // For "achievements" and "achievement" that is {"action": "achievements", "params":
    // {"achievement": page address}}.
    JsonValue params = document.getOrAddMember("params", JSON_OBJECT);
    params.getOrAddMember(member, JSON_STRING).setString(openGraphPage(query));
    return document.toJson();
}
