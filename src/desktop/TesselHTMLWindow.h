#pragma once
// The social login, run in the player's own web browser with a loopback redirect.
//
// open() starts a small HTTP listener on 127.0.0.1 (an ephemeral port) and opens the network's
// OAuth dialog through the launcher with "client_id", "redirect_uri" (the listener, path
// "/tesselzorvan/"), "state" (random) and a PKCE challenge (SHA-256 of a random verifier,
// Base64url). The steps of the login:
//  - navigateComplete: a request reached the listener. Only the redirect path with the state
//    of this login counts; its "error" ends the login (the player refused), its "code" is
//    exchanged at the token address by a POST form (the code, the verifier, the redirect, the
//    application id, and the client secret only when one is set).
//  - documentComplete: the exchange's answer. The token is the text after "access_token=" up
//    to "&" (or the end); it is stored (app/SocialAccount.h) and the handler's completeLogin
//    runs. An answer without a usable token ends the login.
//  - onClose: the login ended; without a token the handler's disconnect runs (which finishes
//    its request; cancelLogin instead when the player cancelled it); the game window comes
//    back.
// A login that neither ends nor is closed within the time-out closes.
//
// While a login waits, the game shows it (desktop/SocialLoginBox.h, when an application
// runs): the box opens the same dialog in the browser again (openAgain: the same listener,
// state and challenge) or cancels the login (cancel, which ends it as a closed window does).
// A login asked for again while one of the same network waits brings that one forward
// (bringForward): its box comes back and the browser opens its dialog again.
//
// The listener reads every connection on one thread of its own, none of them blocking: a connection
// is closed Options::requestTimeout after the listener takes it from the system's queue (its wait
// there not counted), so its request must arrive whole and its answer leave within that time (a
// connection that sends nothing, or a byte now and then, is closed then). Past kMaxConnections open
// ones a connection is closed to make room for the next, never one with bytes waiting unread nor
// one opened less than kSendGrace ago (its wait in the system's queue counts): a new connection is
// read as soon as it is taken, and the one to close is read first (answered ones go first, then the
// oldest of those past their grace); while none can go, the next waits in the system's queue. So no
// number of slow, idle or half-sent connections holds the redirect back, and no flood of them
// closes the browser's connection before it has had its time to send. The listener tells this
// login's redirect apart (its path and state) and keeps every
// one; any other request is answered and only counted, however many come between two frames.
// Stopping the listener waits for its thread, so it is stopped on a thread of its own; its
// requests reach the inbox only while the login lives (a weak link), and closeAll waits for
// every listener still stopping.
//
// Everything that reaches the handler runs on the main thread, in update(): the listener and
// the HTTP worker only leave their news in an inbox. The token never appears in a log line.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ofxHttpTypes.h"
#include "base/Mutex.h"
#include "core/Lifetime.h"
#include "desktop/SocialLoginBox.h"

class Launcher;
class SocialHandler;
class ofxHttpUtils;

class TesselHTMLWindow {
public:
    static constexpr const char* kRedirectPath = "/tesselzorvan/";
    // the time a request has to arrive whole, from its connection's opening
    static constexpr std::chrono::seconds kRequestTimeout{3};
    static constexpr std::size_t kMaxConnections = 64;
    // the time a connection has to send, from its opening, before it may be closed to make room
    static constexpr std::chrono::milliseconds kSendGrace{1000};
    // a request (line and headers) longer than this is not read on
    static constexpr std::size_t kMaxRequestBytes = 16 * 1024;

    struct Options {
        std::string tokenAddress;   // the code exchange (POST)
        std::string appId;
        std::string clientSecret;   // empty: none is sent
        std::chrono::milliseconds timeout{std::chrono::minutes(5)};
        std::chrono::milliseconds requestTimeout{kRequestTimeout};
        Launcher* launcher = nullptr;      // opens the dialog; required
        ofxHttpUtils* http = nullptr;      // null: the process-wide client
        std::function<void()> restoreGameWindow;  // may be empty
    };

    // dialogAddress: the dialog with its own query so far ("...?client_id=...").
    TesselHTMLWindow(const std::string& dialogAddress, SocialHandler* handler, const std::string& title,
                     Options options);
    ~TesselHTMLWindow();
    TesselHTMLWindow(const TesselHTMLWindow&) = delete;
    TesselHTMLWindow& operator=(const TesselHTMLWindow&) = delete;

    // Starts the listener and opens the dialog; false (and closed, the handler disconnected)
    // when either fails.
    bool open();
    // Main thread: runs the steps the listener and the exchange brought, and the time-out.
    void update();
    bool isClosed() const { return closed_; }
    bool isLoginDone() const { return loginDone_; }
    // The handler's network ("facebook").
    const std::string& network() const { return network_; }

    // The player's answers to the waiting box (main thread). openAgain opens the same dialog
    // in the browser again (false when the login is closed or the browser did not open);
    // cancel ends the login without a token.
    bool openAgain();
    void cancel();
    // The waiting box, unless one is up or queued; nothing without an application.
    void showWaitingBox();

    // The steps (main thread).
    void navigateComplete(const std::string& target);
    void documentComplete(int status, const std::string& body);
    void onClose();

    std::string redirectUri() const;
    std::string dialogUrl() const { return dialogUrl_; }
    const std::string& state() const { return state_; }

    // The value of a query field of a request target ("" when absent), percent-decoded; a
    // "#" fragment is never part of it.
    static std::string queryValue(const std::string& target, const std::string& name);
    // The text after "access_token=" up to "&" (or the end); "" when there is none.
    static std::string tokenFromAnswer(const std::string& body);
    // Base64url (no padding) of the SHA-256 digest of the verifier.
    static std::string pkceChallenge(const std::string& verifier);

    // --- the open logins of the program ------------------------------------------------------
    // Keeps a new login and opens it.
    static TesselHTMLWindow* start(const std::string& dialogAddress, SocialHandler* handler,
                                   const std::string& title, Options options);
    // Runs update() of every open login and deletes the closed ones (the main loop calls it).
    static void updateAll();
    static std::size_t openCount();
    // An open login of the network: its box again, and its dialog in the browser again while
    // no code has come back yet; false when none is open.
    static bool bringForward(const std::string& network);
    // Closes every open login and waits for every listener still stopping (the program ends:
    // the game window is not brought back).
    static void closeAll();

    class Listener;

private:
    friend class Listener;
    struct Inbox {
        Mutex lock;
        std::vector<std::string> targets;  // this login's redirects that reached the listener
        std::size_t refused = 0;           // the other requests since the last frame
        bool answered = false;             // the exchange's answer arrived
        int status = 0;
        std::string body;
    };

    // Whether the target is this login's redirect: its path, and its state exactly.
    static bool isRedirect(const std::string& target, const std::string& state);
    void stopListener();
    void exchange(const std::string& code);

    SocialHandler* handler_;
    std::string network_;
    std::string title_;
    Options options_;
    std::string dialogUrl_;
    std::string state_;
    std::string verifier_;
    bool loginDone_ = false;
    bool closed_ = false;
    bool exchanging_ = false;
    bool cancelled_ = false;  // by the player's answer to the waiting box
    std::chrono::steady_clock::time_point deadline_;
    std::shared_ptr<Inbox> inbox_;
    std::unique_ptr<Listener> listener_;
    unsigned short port_ = 0;
    std::unique_ptr<ofxHttpEventListener> exchange_;
    // the box's answers reach this login through a weak link to this
    std::shared_ptr<SocialLoginBox::Answers> boxAnswers_;
    Ref<SocialLoginBox> box_;
};
