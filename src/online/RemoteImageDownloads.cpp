/*
 * Fetches a set of pictures over HTTP and stores them in their cache files. A pass starts with the
 * map of wanted addresses; the listener callbacks only append answers to a queue, and update later
 * takes the whole queue and handles each answer on its own thread. The lock covers the map and the
 * queue, but is released around requests and file writes, so the HTTP worker does not wait for the
 * disk.
 */
#include "online/RemoteImageDownloads.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "ofLog.h"
#include "ofxHttpUtils.h"
#include "online/FeaturedManager.h"
#include "utils/AtomicFile.h"

RemoteImageDownloads::RemoteImageDownloads(ofxHttpEventListener& owner, const char* logName,
                                           bool (*fallsBack)(int status))
    : owner_(owner), logName_(logName), fallsBack_(fallsBack) {}

ofxHttpUtils& RemoteImageDownloads::http() { return http_ ? *http_ : theHttpUtils(); }

void RemoteImageDownloads::start(const std::map<std::string, std::string>& wanted) {
    std::vector<std::string> requests;
    {
        ScopedLock guard(lock_);
        pending_ = wanted;
        answers_.clear();
        for (const auto& entry : pending_) requests.push_back(entry.first);
    }
    // Asked from a copy of the addresses, without the lock, so an answer arriving meanwhile can be
    // queued.
    for (const std::string& address : requests) http().addUrl(address, &owner_, kMaxImageBytes);
}

void RemoteImageDownloads::queue(const ofxHttpResponse& response) {
    ScopedLock guard(lock_);
    Answer answer;
    answer.url = response.url;
    answer.status = response.status;
    if (response.status == 200) answer.body = response.responseBody;
    answers_.push_back(std::move(answer));
}

void RemoteImageDownloads::onResponse(const ofxHttpResponse& response) { queue(response); }

void RemoteImageDownloads::onError(const ofxHttpResponse& response) {
    if (fallsBack_(response.status)) queue(response);
}

std::map<std::string, std::string> RemoteImageDownloads::pending() {
    ScopedLock guard(lock_);
    return pending_;
}

std::vector<std::string> RemoteImageDownloads::update() {
    std::vector<Answer> answers;
    {
        ScopedLock guard(lock_);
        if (answers_.empty()) return std::vector<std::string>();
        answers.swap(answers_);
    }
    std::vector<std::string> stored;
    for (const Answer& answer : answers) {
        std::string plain = handle(answer);
        if (!plain.empty()) stored.push_back(std::move(plain));
    }
    return stored;
}

std::string RemoteImageDownloads::handle(const Answer& answer) {
    std::string plain;
    {
        ScopedLock guard(lock_);
        const auto found = pending_.find(answer.url);
        if (found == pending_.end()) return std::string();  // not of this pass
        // Copied first, because the erase below destroys the entry.
        plain = found->second;
        if (answer.status == 200) {
            pending_.erase(found);
        } else if (fallsBack_(answer.status) && plain != answer.url) {
            pending_.erase(found);
            pending_.emplace(plain, plain);
        } else {
            return std::string();
        }
    }
    if (answer.status != 200) {
        http().addUrl(plain, &owner_, kMaxImageBytes);
        return std::string();
    }
    // The file is named after the requested address, while the caller gets the plain one. The
    // entry is already gone from pending_, so a picture that cannot be stored is not waited for
    // again in this pass.
    const std::string file = localPathForUrl(answer.url);
    if (file.empty() || answer.body.size() > kMaxImageBytes) return std::string();
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    std::string why;
    if (!writeFileAtomically(file, answer.body, &why)) {
        ofLog(OF_ERROR, "%s: %s not written: %s", logName_, file.c_str(), why.c_str());
        return std::string();
    }
    return plain;
}

// Answers queued after this find no entry in pending_, and update drops them.
void RemoteImageDownloads::clear() {
    ScopedLock guard(lock_);
    pending_.clear();
    answers_.clear();
}
