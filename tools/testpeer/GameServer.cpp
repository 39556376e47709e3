/*
 * Answers signed game requests from scripted texts and records them for a test to inspect. The
 * constructor registers a responder on the peer that hands each request to State::answer, which
 * checks the signature, splits the query into fields, logs and stores the call, and then picks the
 * reply by command. The setters and the responder share one State; its mutex guards everything a
 * setter can change, so replies can be altered while the peer is serving. The secret is set once,
 * before the responder exists, and is read without the lock.
 */
#include "GameServer.h"

#include <cstdio>

#include <openssl/evp.h>

#include <Poco/URI.h>

namespace testpeer {

namespace {

// The digest is made here with OpenSSL, independently of the game's own MD5.
std::string md5Hex(const std::string& text) {
    // The buffer fits the largest digest OpenSSL makes; length receives the real size, 16 bytes
    // for MD5, which gives 32 digits.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The empty string returned on failure can never equal a signature, since signatureMatches
    // accepts only 32 characters.
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return std::string();
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

std::string decode(const std::string& text) {
    std::string out;
    try {
        // The last argument turns "+" into a space, as in form encoding. A malformed escape
        // throws, and the catch then returns the raw text in place of whatever was decoded so far.
        Poco::URI::decode(text, out, true);
    } catch (const std::exception&) {
        out = text;
    }
    return out;
}

}  // namespace

GameServer::GameServer(TestPeer& peer, std::string secret) : peer_(peer), state_(std::make_shared<State>()) {
    state_->secret = std::move(secret);
    // The lambda holds this copy of the pointer and not the GameServer itself, so destroying the
    // server object does not take the state away from the responder.
    std::shared_ptr<State> state = state_;
    peer_.respond(kPath, [state](const Request& request) { return state->answer(request); });
}

std::string GameServer::address() const { return peer_.url(kPath); }

void GameServer::setBanners(std::string text) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->banners = std::move(text);
}

void GameServer::setConfig(std::string text) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->config = std::move(text);
}

// Changes only the status of get_config replies; the text from setConfig is still sent as the
// body.
void GameServer::setConfigStatus(int status) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->configStatus = status;
}

void GameServer::setRewardBody(std::string text) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->reward = std::move(text);
}

void GameServer::setCheckEmail(int status, std::string body) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->checkEmailStatus = status;
    state_->checkEmailBody = std::move(body);
}

// Returns a copy made under the lock, so a caller can walk through it while new requests arrive.
std::vector<GameServer::Call> GameServer::calls() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->calls;
}

void GameServer::setOffline(bool value) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->offline = value;
}

void GameServer::setLog(std::function<void(const Call&)> logger) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->log = std::move(logger);
}

// The last "&sig=" splits the query. For "cmd=reward&sig=D" the digest of "?cmd=reward" plus the
// secret must equal D. Any field after the signature makes D longer than 32 characters and fails
// the check, and so do upper-case digits or an empty secret.
bool GameServer::signatureMatches(const std::string& query, const std::string& secret) {
    const std::string marker = "&sig=";
    const std::size_t at = query.rfind(marker);
    if (at == std::string::npos || secret.empty()) return false;
    const std::string given = query.substr(at + marker.size());
    if (given.size() != 32) return false;
    return md5Hex("?" + query.substr(0, at) + secret) == given;
}

std::vector<std::pair<std::string, std::string>> GameServer::fields(const std::string& query) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t start = 0;
    // start may equal the size, so a trailing "&" yields one last field with empty name and value:
    // "cmd=x&" gives "cmd" and then "". An empty query gives no fields.
    while (start <= query.size() && !query.empty()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        // The pair is split at its first "=" and decoded afterwards, so "a=b=c" has the value
        // "b=c", and an escaped "&" or "=" inside a value does not split it.
        const std::size_t eq = pair.find('=');
        if (eq == std::string::npos)
            out.emplace_back(decode(pair), std::string());
        else
            out.emplace_back(decode(pair.substr(0, eq)), decode(pair.substr(eq + 1)));
        if (end == query.size()) break;
        start = end + 1;
    }
    return out;
}

Answer GameServer::State::answer(const Request& request) {
    {
        // An offline request leaves here, before a Call is built, so it is neither logged nor
        // stored.
        std::lock_guard<std::mutex> lock(mutex);
        if (offline) return Answer::reset();
    }
    Call call;
    call.method = request.method;
    call.body = request.body;
    call.signatureValid = signatureMatches(request.query, secret);
    // "cmd" goes to command and is not listed in fields; if it is repeated, the last one counts.
    for (auto& field : fields(request.query)) {
        if (field.first == "cmd")
            call.command = field.second;
        else if (field.first != "sig")
            call.fields.push_back(std::move(field));
    }
    std::function<void(const Call&)> logger;
    {
        // The logger is copied under the lock and called after its release, so it may itself use
        // calls() or the setters without deadlocking on the mutex. The call it sees is not yet in
        // calls.
        std::lock_guard<std::mutex> lock(mutex);
        logger = log;
    }
    if (logger) logger(call);
    std::lock_guard<std::mutex> lock(mutex);
    // Both values are copied out first because the next step moves the call into the list.
    const std::string command = call.command;
    const bool valid = call.signatureValid;
    calls.push_back(std::move(call));
    // This command must be tested before the signature, as it is sent unsigned; below the check it
    // would get 403.
    if (command == "check_email") return Answer::text(checkEmailStatus, checkEmailBody);
    if (!valid) return Answer::text(403, "bad signature");
    if (command == "start_game") return Answer::text(200, banners, "text/xml");
    if (command == "get_config") return Answer::text(configStatus, config);
    if (command == "reward") return Answer::text(200, reward);
    return Answer::text(200, "ok");
}

}  // namespace testpeer
