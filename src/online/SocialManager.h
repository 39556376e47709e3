#pragma once
// The process-wide queue of social-network requests and the texts the game shares.
//
// Every request is one SocialHandler (made by network name, Device::createSocialHandler) with
// one SocialAction. Requests run strictly one at a time: a handler runs (execute) when it
// reaches the head of the queue and stays current until it finishes (SocialHandler::finish,
// which lands in finish here): the manager deletes it and runs the next one. A handler that
// waits for an answer or for the login stays current, so later requests wait behind it.
//
// A connection asked for while the network's login waits for the player joins that login
// instead of queueing a second one behind it: the device brings the login forward (its box
// and the network's page again), and the callback hears the login's outcome when the waiting
// request finishes, as the login's own connection reports it: action "connect" and success
// while a login is kept, else the logout's record (action "disconnect") and "disconnected".
//
// The lock guards the pending list, the current pointer and the joined connections only;
// execute and the callbacks are always called after it was left, on the thread that
// enqueued or finished. A network without a handler
// ("twitter", "googleplus", "ms_share" in this program) drops its requests without a callback.
//
// Tests of screens may publish a manager of their own (setInstance) that records requests.
#include <deque>
#include <string>
#include <vector>

#include "app/SocialHandler.h"
#include "base/Mutex.h"

class LogicReactionInfo;

class SocialManager {
public:
    SocialManager();
    virtual ~SocialManager();
    SocialManager(const SocialManager&) = delete;
    SocialManager& operator=(const SocialManager&) = delete;

    // The published manager, else the one built-in queue (made on first use, never destroyed).
    static SocialManager& instance();
    // Publishes a manager (null: the built-in one again). Not owned.
    static void setInstance(SocialManager* manager);

    // --- queue ----------------------------------------------------------------------------
    // Takes the handler (owned from now on): runs it at once when idle, else appends it.
    virtual void enqueue(SocialHandler* handler);
    // Deletes the handler and runs the next pending one, if any.
    void finish(SocialHandler* handler);
    bool isIdle();
    std::size_t pendingCount();
    // The current handler, null when idle (tests and the login flow look at it).
    SocialHandler* current();

    // --- requests -------------------------------------------------------------------------
    // A handler of the record's network with the record and callback, enqueued.
    virtual void perform(const SocialAction& action, SocialCallback callback);
    // Action "connect" on the network; joins the network's waiting login when there is one.
    virtual void connect(const std::string& network, SocialCallback callback);
    // A temporary handler's answer; false / empty without a handler.
    virtual bool isConnected(const std::string& network);
    virtual std::string getUserId(const std::string& network);
    // The post of the reaction on the network, without callback.
    virtual void shareReaction(const std::string& network, const LogicReactionInfo& reaction);
    // "facebook" score with the number in decimal.
    virtual void postScore(int score);
    // Open Graph actions on "facebook".
    virtual void postDiscoveredElement(const std::string& elementName);
    virtual void postCompletion(const std::string& type, const std::string& id);
    virtual void postAchievement(const std::string& achievementId);

private:
    static void finishOnInstance(SocialHandler* handler);

    struct Joined {
        std::string network;
        SocialCallback callback;
    };

    Mutex lock_;
    std::deque<SocialHandler*> pending_;
    SocialHandler* current_ = nullptr;
    std::vector<Joined> joined_;
};

// --- texts ------------------------------------------------------------------------------------

// The game's page on the social site, "?post_type=", the short game id, "_", the platform name
// in lower case.
std::string makeSocialPostLink();
// The picture server, "/", short game id, "/elements/", the language (lower case), "/", the
// name in lower case with "_" for blanks, ".png".
std::string makeElementImageUrl(const std::string& elementName);
// The first flagged result (ascending), else the first result, else "".
std::string chooseSharedElement(const LogicReactionInfo& reaction);
// One localized name per distinct source (ascending), "|" marks removed, then the results'
// localized names joined by ", ".
std::vector<std::string> collectReactionTexts(const LogicReactionInfo& reaction);
// The long post: "SOCIAL_TEMPLATE_0".."3" (the low two bits of the generator) for one result,
// "SOCIAL_TEMPLATE_4" otherwise; its "%s" filled with "SOCIAL_USERNAME_DUMMY" by the safe
// formatter, then "{1}".."{3}" with the entries ("" for a missing one); at most 511 bytes, cut
// on a character boundary.
std::string makeReactionPostText(const LogicReactionInfo& reaction);
// The short post from "SOCIAL_TWITTER_TEMPLATE" and the first three entries; false (and the
// log line "reaction parsed wrong") with fewer than three entries.
bool makeShortReactionPostText(const LogicReactionInfo& reaction, std::string& text);
// The record shareReaction performs; false for a network without a post.
bool makeReactionPost(const std::string& network, const LogicReactionInfo& reaction, SocialAction& action);
// The Open Graph record's message: {"action": action, "params": {member: object page address}}.
std::string makeOpenGraphMessage(const std::string& action, const std::string& member, const std::string& query);
// The game's web-site address (the setting "game_site_url").
std::string gameSiteUrl();
// The picture server's base address.
std::string bannerBaseUrl();
