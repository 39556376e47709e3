#pragma once
// The promotion server's script, spoken by a TestPeer for tests (and by qz_testpeer_run
// --promo-server). It answers "/api/?cmd=get_promo&..." with the campaign list set for the
// request's "locale" field (or the default list), and serves the campaigns' files at
// "/promo_files/" followed by their path below the files folder.
//
// The request is signed like the game server's: its query up to "&locale=" must pass the
// game server's check (GameServer::signatureMatches); a request that fails it gets 403 "bad
// signature". In a campaign list the text "{files}" stands for the files address
// (filesAddress()), so the lists name files on this peer whatever its port.
//
// setTrouble makes every later campaign answer go wrong in one way (until set back to None):
// an empty body, an error page, garbage that is no JSON, a slow answer, a body cut short
// (announced longer than sent, then the connection closes), or the list with another status.
// Every campaign request is kept as a Call, in arrival order.
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "TestPeer.h"

namespace testpeer {

class PromoServer {
public:
    static constexpr const char* kApiPath = "/api/";
    static constexpr const char* kFilesPath = "/promo_files/";
    static constexpr const char* kFilesMarker = "{files}";

    enum class Trouble { None, Empty, ErrorPage, Garbage, Slow, Cut, Status };

    struct Call {
        std::string query;  // as sent
        std::vector<std::pair<std::string, std::string>> fields;  // decoded, in order, sig included
        bool signatureValid = false;
    };

    // Answers on the peer from now on; the peer must outlive the use of this object.
    PromoServer(TestPeer& peer, std::string secret);

    // The server's address as the game's setting takes it: "http://127.0.0.1:<port>".
    std::string address() const;
    // Where the files are served: address() + kFilesPath.
    std::string filesAddress() const;

    // The campaign list answered when no list is set for the request's locale.
    void setCampaigns(std::string text);
    void setCampaigns(const std::string& locale, std::string text);
    // Serves the bytes at kFilesPath + relative.
    void addFile(const std::string& relative, std::string bytes);
    // Serves every picture and video file below the folder under its path there; the count.
    int addFolder(const std::string& folder);

    // The demo of a folder: "campaigns.json" as the default list, "campaigns_<LOCALE>.json" as
    // the lists of those locales, and the files below "files/" (addFolder). The number of
    // files served; -1 when the folder has no "campaigns.json".
    int loadDemo(const std::string& folder);

    // slowMs: how long a slow answer waits before it comes.
    void setTrouble(Trouble trouble, int slowMs = 8000);
    static bool troubleNamed(const std::string& name, Trouble& trouble);

    std::vector<Call> calls() const;
    // How many requests reached the file (by its path below the files folder).
    std::size_t fileRequests(const std::string& relative) const;

    // Whether the query (as sent, after "?") carries the game server's signature of its part
    // before "&locale=".
    static bool signatureMatches(const std::string& query, const std::string& secret);
    // The campaign text with the files marker replaced by the address.
    static std::string withFilesAddress(const std::string& text, const std::string& files);

private:
    struct State {
        std::string secret;
        std::string files;
        mutable std::mutex mutex;
        std::string campaigns = "{\"promo\":[]}";
        std::map<std::string, std::string> byLocale;
        Trouble trouble = Trouble::None;
        int slowMs = 8000;
        std::vector<Call> calls;
        Answer answer(const Request& request);
    };

    TestPeer& peer_;
    std::shared_ptr<State> state_;
};

}  // namespace testpeer
