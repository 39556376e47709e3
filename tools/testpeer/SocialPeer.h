#pragma once
// A social network's Graph API and OAuth dialog, spoken by a TestPeer for tests (and by
// qz_testpeer_run --social). Paths:
//   /dialog/oauth            GET: redirects at once (302) to its "redirect_uri" (only a
//                            http://127.0.0.1 one) with "code" and the "state" it was given
//   /graph/oauth/access_token POST: "grant_type=authorization_code" with the code it issued
//                            gives "access_token=<token>&expires=5183999"; "fb_exchange_token"
//                            gives {"access_token": <extended token>}; anything else 400
//   /graph/me                GET: {"id": <user id>, "name": ...}
//   /graph/me/feed           POST: {"id": ...}
//   /graph/me/scores         POST: {"success": true}
//   /graph/me/<action>       POST for the three Open Graph actions: {"id": ...}
// Tests may answer a path differently through the peer (queue, on, respond) before these.
#include <string>
#include <utility>
#include <vector>

#include "TestPeer.h"

namespace testpeer {

class SocialPeer {
public:
    static constexpr const char* kCode = "code-4711";
    static constexpr const char* kToken = "tok-login-1";
    static constexpr const char* kExtendedToken = "tok-extended-2";
    static constexpr const char* kUserId = "10001";

    explicit SocialPeer(TestPeer& peer);

    std::string graphBase() const;      // peer.url("/graph/")
    std::string dialogAddress() const;  // peer.url("/dialog/oauth")
    std::string tokenAddress() const;   // peer.url("/graph/oauth/access_token")
    std::string openGraphBase() const;  // peer.url("/og")
    std::string pictureBase() const;    // peer.url("/pictures")

    // The fields of a query or form body, decoded, in order.
    static std::vector<std::pair<std::string, std::string>> fields(const std::string& text);
    // The first field of that name ("" when absent).
    static std::string field(const std::string& text, const std::string& name);

private:
    TestPeer& peer_;
};

}  // namespace testpeer
