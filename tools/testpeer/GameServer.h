#pragma once
// The game server's script, spoken by a TestPeer at "/tesselzorvan/stats.php" for tests (and
// by qz_testpeer_run --game-server). It checks every request's signature the way the real
// server does: the query up to "&sig=", with "?" in front, followed by the shared secret,
// must have the MD5 digest given after "&sig=" (32 lower-case hexadecimal digits, the last
// field). A request that fails the check gets 403 "bad signature".
//
// Signed requests are answered by their "cmd" field:
//   start_game  200 with the banner list (setBanners)
//   get_config  200 with the configuration text (setConfig), or the status set by
//               setConfigStatus
//   set_token   200 "ok"
//   reward      200 with the reward body (setRewardBody: the total mana granted so far)
//   anything else (statistics forms, posted with a signed action) 200 "ok"
// The e-mail subscription check "check_email" goes unsigned and is answered with the status
// and body set by setCheckEmail (200 "0" until then).
// Every request is kept as a Call, in arrival order, and handed to the log set with setLog
// (on the peer's server thread).
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "TestPeer.h"

namespace testpeer {

class GameServer {
public:
    static constexpr const char* kPath = "/tesselzorvan/stats.php";

    struct Call {
        std::string command;  // the "cmd" field
        std::vector<std::pair<std::string, std::string>> fields;  // decoded, in order, sig left out
        bool signatureValid = false;
        std::string method;
        std::string body;  // of a posted form
    };

    // Answers on peer's kPath from now on; the peer must outlive the server object's use.
    GameServer(TestPeer& peer, std::string secret);

    // peer.url(kPath)
    std::string address() const;

    void setBanners(std::string text);
    void setConfig(std::string text);
    void setConfigStatus(int status);
    void setRewardBody(std::string text);
    void setCheckEmail(int status, std::string body);
    // While offline the script answers every request by resetting the connection and keeps
    // no Call of it, as a server that is not running.
    void setOffline(bool offline);

    std::vector<Call> calls() const;
    // Called with every request as it arrives (from a server thread).
    void setLog(std::function<void(const Call&)> log);

    // Whether the query (as sent, after "?") carries a good signature for the secret.
    static bool signatureMatches(const std::string& query, const std::string& secret);
    // The fields of a query, decoded, in order.
    static std::vector<std::pair<std::string, std::string>> fields(const std::string& query);

private:
    // Shared with the peer's responder, so a request the peer still answers after this
    // object went finds it alive.
    struct State {
        std::string secret;
        std::mutex mutex;
        std::string banners = "<banners/>";
        std::string config;
        int configStatus = 200;
        std::string reward = "0";
        int checkEmailStatus = 200;
        std::string checkEmailBody = "0";
        std::vector<Call> calls;
        std::function<void(const Call&)> log;
        bool offline = false;
        Answer answer(const Request& request);
    };

    TestPeer& peer_;
    std::shared_ptr<State> state_;
};

}  // namespace testpeer
