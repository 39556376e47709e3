/*
 * Plays a promotion server whose campaign replies can be made to fail on demand. Campaign requests
 * go through a responder to State::answer, which records the call, checks command and signature,
 * picks the list for the locale, fills in the files address and finally applies the chosen
 * trouble. Files take another path: addFile registers them directly on the peer, so the trouble
 * setting does not touch them. The object and the responder share one State, whose mutex guards
 * the lists, the trouble and the recorded calls.
 */
#include "PromoServer.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "GameServer.h"

namespace testpeer {

namespace {

// Null means the extension is not a known picture or video: addFolder then skips the file, while
// addFile serves it as plain bytes. The comparison is case-sensitive, so "a.PNG" gives null.
const char* promoServerContentType(const std::string& name) {
    const std::string ext = std::filesystem::path(name).extension().string();
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".webm") return "video/webm";
    if (ext == ".ogv") return "video/ogg";
    return nullptr;
}

}  // namespace

PromoServer::PromoServer(TestPeer& peer, std::string secret) : peer_(peer), state_(std::make_shared<State>()) {
    state_->secret = std::move(secret);
    // The address is stored because State has no access to the peer, yet needs it to fill in the
    // marker when answering.
    state_->files = filesAddress();
    std::shared_ptr<State> state = state_;
    peer_.respond(kApiPath, [state](const Request& request) { return state->answer(request); });
}

std::string PromoServer::address() const { return peer_.url(""); }

std::string PromoServer::filesAddress() const { return peer_.url(kFilesPath); }

void PromoServer::setCampaigns(std::string text) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->campaigns = std::move(text);
}

// Replaces an earlier list for the same locale. The key must equal the decoded "locale" field
// exactly, or the default list is sent.
void PromoServer::setCampaigns(const std::string& locale, std::string text) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->byLocale[locale] = std::move(text);
}

void PromoServer::addFile(const std::string& relative, std::string bytes) {
    const char* type = promoServerContentType(relative);
    peer_.on(kFilesPath + relative, Answer::text(200, std::move(bytes), type ? type : "application/octet-stream"));
}

int PromoServer::addFolder(const std::string& folder) {
    int count = 0;
    std::error_code error;
    // The iterator reports its errors through the code and does not throw: a missing folder gives
    // 0, and an error on the way ends the walk with the count so far.
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file() || !promoServerContentType(it->path().string())) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The path is taken relative to the folder with forward slashes, so "a/b.png" below it is
        // served at kFilesPath + "a/b.png" on any platform.
        addFile(std::filesystem::relative(it->path(), folder).generic_string(), std::move(bytes));
        ++count;
    }
    return count;
}

int PromoServer::loadDemo(const std::string& folder) {
    // Leaves out untouched and returns false when the file cannot be opened.
    auto read = [](const std::filesystem::path& path, std::string& out) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    };
    std::string text;
    // Leaving here changes nothing: no list has been set and no file added yet.
    if (!read(std::filesystem::path(folder) / "campaigns.json", text)) return -1;
    setCampaigns(text);
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::string head = "campaigns_", tail = ".json";
        // The name must be longer than head and tail together, so the locale is never empty.
        // "campaigns_de.json" has 17 characters against 10 + 5, which leaves "de";
        // "campaigns_.json" is skipped.
        if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        if (read(it->path(), text))
            setCampaigns(name.substr(head.size(), name.size() - head.size() - tail.size()), text);
    }
    // Without a "files" folder this gives 0, which is still a success, unlike -1.
    return addFolder((std::filesystem::path(folder) / "files").string());
}

// Both values change under one lock, so a request never sees the new trouble with the old delay.
// The delay matters only for Slow.
void PromoServer::setTrouble(Trouble trouble, int slowMs) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->trouble = trouble;
    state_->slowMs = slowMs;
}

// An unknown name returns false and leaves trouble as it was.
bool PromoServer::troubleNamed(const std::string& name, Trouble& trouble) {
    static const std::pair<const char*, Trouble> kNames[] = {
        {"none", Trouble::None},   {"empty", Trouble::Empty}, {"error-page", Trouble::ErrorPage},
        {"garbage", Trouble::Garbage}, {"slow", Trouble::Slow}, {"cut", Trouble::Cut},
        {"status", Trouble::Status}};
    for (const auto& entry : kNames) {
        if (name == entry.first) {
            trouble = entry.second;
            return true;
        }
    }
    return false;
}

std::vector<PromoServer::Call> PromoServer::calls() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->calls;
}

// Counts by exact path in the peer's own request record, as file requests never reach State and
// are not in calls().
std::size_t PromoServer::fileRequests(const std::string& relative) const {
    std::size_t count = 0;
    for (const Request& request : peer_.requests())
        if (request.path == kFilesPath + relative) ++count;
    return count;
}

bool PromoServer::signatureMatches(const std::string& query, const std::string& secret) {
    // When "&locale=" is absent, find gives npos and substr keeps the whole query, so a request
    // without a locale is checked in full.
    const std::size_t locale = query.find("&locale=");
    return GameServer::signatureMatches(query.substr(0, locale), secret);
}

std::string PromoServer::withFilesAddress(const std::string& text, const std::string& files) {
    std::string out;
    const std::string marker = kFilesMarker;
    std::size_t start = 0;
    // The search resumes behind each marker in the source text, so the inserted address is never
    // scanned again. With files "X", "a{files}b" copies "a", adds "X", continues at 8 and ends as
    // "aXb".
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, start)) {
        out.append(text, start, at - start);
        out += files;
        start = at + marker.size();
    }
    out.append(text, start, std::string::npos);
    return out;
}

Answer PromoServer::State::answer(const Request& request) {
    Call call;
    call.query = request.query;
    call.fields = GameServer::fields(request.query);
    std::string command, locale;
    for (const auto& field : call.fields) {
        // The first non-empty "cmd" counts, but the last "locale".
        if (field.first == "cmd" && command.empty()) command = field.second;
        if (field.first == "locale") locale = field.second;
    }
    std::lock_guard<std::mutex> lock(mutex);
    call.signatureValid = signatureMatches(request.query, secret);
    const bool valid = call.signatureValid;
    // The call is stored before any refusal, so unknown commands and badly signed requests show up
    // in calls() too.
    calls.push_back(std::move(call));
    if (command != "get_promo") return Answer::text(400, "unknown command");
    if (!valid) return Answer::text(403, "bad signature");
    auto own = byLocale.find(locale);
    const std::string list = withFilesAddress(own != byLocale.end() ? own->second : campaigns, files);
    // Trouble reaches only a get_promo request with a good signature; others have already had
    // their 400 or 403. None falls out of the switch to the normal answer at the end.
    switch (trouble) {
    case Trouble::None:
        break;
    case Trouble::Empty:
        return Answer::text(200, std::string(), "application/json");
    case Trouble::ErrorPage:
        return Answer::text(200, "<html><head><title>502 Bad Gateway</title></head><body>Bad Gateway</body></html>",
                            "text/html");
    case Trouble::Garbage:
        return Answer::text(200, "{\"promo\":[{\"id\":1,,\"promo_type\":}", "application/json");
    case Trouble::Slow:
        return Answer::text(200, list, "application/json").after(slowMs);
    case Trouble::Cut: {
        // Half the list is sent while the full size is announced: a list of 101 bytes sends 50 and
        // announces 101.
        Answer cut = Answer::text(200, list.substr(0, list.size() / 2), "application/json");
        cut.announcedLength = list.size();
        return cut;
    }
    case Trouble::Status:
        // The body is the complete, valid list, so a client can tell this trouble only by the
        // status.
        return Answer::text(503, list, "application/json");
    }
    return Answer::text(200, list, "application/json");
}

}  // namespace testpeer
