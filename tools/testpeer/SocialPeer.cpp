/*
 * Imitates a login dialog, a token exchange and a few graph calls with fixed demo values. The
 * constructor registers everything on the peer: responders for the dialog and the token path,
 * whose replies depend on the request, and constant JSON replies for the rest. A login runs from
 * the dialog, which redirects with the code, to the token path, which trades that code for a
 * token. No state is kept between requests, so the steps are tied together only by the constants.
 * The responders capture nothing and use the static field helpers.
 */
#include "SocialPeer.h"

#include <Poco/URI.h>

namespace testpeer {

namespace {

// A malformed escape gives an empty string, so the field then looks the same as an absent one.
std::string socialPeerDecode(const std::string& text) {
    std::string out;
    try {
        Poco::URI::decode(text, out, true);
    } catch (const std::exception&) {
        return std::string();
    }
    return out;
}

Answer socialPeerJson(int status, const std::string& body) { return Answer::text(status, body, "application/json"); }

}  // namespace

SocialPeer::SocialPeer(TestPeer& peer) : peer_(peer) {
    peer_.respond("/dialog/oauth", [](const Request& request) {
        const std::string redirect = field(request.query, "redirect_uri");
        // rfind with position 0 looks at the start only, making this a prefix test. An absent
        // redirect_uri is empty and gets 400 as well.
        if (redirect.rfind("http://127.0.0.1:", 0) != 0) return Answer::text(400, "bad redirect_uri");
        std::string state;
        // field has decoded the state, so it must be encoded again before it goes into the new
        // query. The extra characters are escaped too: "a&b" travels as "a%26b", where a bare "&"
        // would cut it off after "a".
        Poco::URI::encode(field(request.query, "state"), "&=#+?/", state);
        const std::string location = redirect + "?code=" + kCode + "&state=" + state;
        return Answer::redirect(302, location);
    });
    peer_.respond("/graph/oauth/access_token", [](const Request& request) {
        const std::string grant = field(request.body, "grant_type");
        // The code must be the one the dialog gave out, and a non-empty code_verifier must come
        // with it. The parameters are read from the form body, not from the query. This grant is
        // answered as form text, the exchange below as JSON.
        if (request.method == "POST" && grant == "authorization_code" && field(request.body, "code") == kCode &&
            !field(request.body, "code_verifier").empty())
            return Answer::text(200, std::string("access_token=") + kToken + "&expires=5183999");
        if (request.method == "POST" && grant == "fb_exchange_token")
            return socialPeerJson(200, std::string("{\"access_token\":\"") + kExtendedToken + "\",\"expires_in\":5183999}");
        return socialPeerJson(400, "{\"error\":{\"message\":\"bad exchange\",\"code\":100}}");
    });
    peer_.on("/graph/me", socialPeerJson(200, std::string("{\"id\":\"") + kUserId + "\",\"name\":\"Demo Player\"}"));
    peer_.on("/graph/me/feed", socialPeerJson(200, "{\"id\":\"10001_1\"}"));
    peer_.on("/graph/me/scores", socialPeerJson(200, "{\"success\":true}"));
    // These paths share one constant reply, so the id does not tell the actions apart.
    for (const char* action : {"tessel-zorvan:discover_elements", "tessel-zorvan:complete", "achievements"})
        peer_.on(std::string("/graph/me/") + action, socialPeerJson(200, "{\"id\":\"og-1\"}"));
}

std::string SocialPeer::graphBase() const { return peer_.url("/graph/"); }
std::string SocialPeer::dialogAddress() const { return peer_.url("/dialog/oauth"); }
std::string SocialPeer::tokenAddress() const { return peer_.url("/graph/oauth/access_token"); }
// The constructor registers nothing under this address or the picture address, so a test that
// needs replies there sets them on the peer.
std::string SocialPeer::openGraphBase() const { return peer_.url("/og"); }
std::string SocialPeer::pictureBase() const { return peer_.url("/pictures"); }

// Empty pairs are dropped, so "a=1&&b=2" gives two fields. A pair without "=" becomes a name with
// an empty value. After the last pair at passes the end of the text, which ends the loop.
std::vector<std::pair<std::string, std::string>> SocialPeer::fields(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('&', at);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(at, end - at);
        const std::size_t equals = pair.find('=');
        if (!pair.empty())
            out.emplace_back(socialPeerDecode(pair.substr(0, equals)),
                             equals == std::string::npos ? std::string() : socialPeerDecode(pair.substr(equals + 1)));
        at = end + 1;
    }
    return out;
}

// An absent field and an empty one both give "", which lets the code_verifier test above refuse
// both with one check.
std::string SocialPeer::field(const std::string& text, const std::string& name) {
    for (const auto& entry : fields(text))
        if (entry.first == name) return entry.second;
    return std::string();
}

}  // namespace testpeer
