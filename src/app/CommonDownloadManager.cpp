/*
 * Fetches files over HTTP into the document folder of the player who asked. download turns a
 * source and a destination into a DownloadTask in tasks_ and sends one request for tasks that
 * share an address. The answer arrives on a worker thread, where onResponse or onError hands it to
 * finish. finish moves the matching tasks to delivering_, writes the body for each and has tell
 * report to the delegates. lock_ guards both lists and the record of running calls, but is free
 * during file work and delegate calls.
 */
#include "app/CommonDownloadManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "app/Application.h"
#include "app/Device.h"
#include "ofLog.h"
#include "ofxHttpUtils.h"
#include "utils/StringUtils.h"

namespace {

bool startsWithNoCase(const std::string& text, const char* head) {
    std::size_t i = 0;
    for (; head[i]; ++i) {
        if (i >= text.size()) return false;
        if (std::tolower(static_cast<unsigned char>(text[i])) != head[i]) return false;
    }
    return text.size() > i;
}

bool hasControlOrBlank(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Through unsigned char, the bytes of UTF-8 letters count as 0x80 and above and pass; as
        // negative values of a signed char they would be refused.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f || u == ' ';
    });
}

bool isExtension(const std::string& text) {
    if (text.empty() || text.size() > 16) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// The destination as a clean relative path ("a/b/c"), or false when it would leave the
// writable folder or is no plain path. A trailing "/" is kept (an empty name).
bool normaliseDestination(const std::string& destination, std::string& out) {
    if (destination.empty() || hasControlOrBlank(destination)) return false;
    // A leading slash, a backslash or a drive colon could make the path mean a place outside the
    // root on some platform.
    if (destination[0] == '/' || destination.find('\\') != std::string::npos) return false;
    if (destination.find(':') != std::string::npos) return false;
    std::string clean;
    std::size_t start = 0;
    while (start <= destination.size()) {
        std::size_t slash = destination.find('/', start);
        const bool last = slash == std::string::npos;
        if (last) slash = destination.size();
        const std::string part = destination.substr(start, slash - start);
        // "a//b/./c" becomes "a/b/c", but ".." is refused outright, even in "a/../b", which would
        // stay inside.
        if (part == "..") return false;
        if (!part.empty() && part != ".") {
            if (!clean.empty()) clean += '/';
            clean += part;
        }
        if (last) break;
        start = slash + 1;
    }
    if (clean.empty()) return false;
    // makeTask sees the kept slash as an empty file name and refuses the destination.
    if (destination.back() == '/') clean += '/';
    out = clean;
    return true;
}

}  // namespace

// --- tasks ---------------------------------------------------------------------------------------

std::string CommonDownloadManager::DownloadTask::address() const { return sourceFolder + name + "." + extension; }

std::string CommonDownloadManager::DownloadTask::relativeDestination() const {
    return destFolder + destName + "." + extension;
}

std::string CommonDownloadManager::DownloadTask::destination() const {
    return joinPath(root, relativeDestination());
}

// Splits both texts at the last slash and the last dot. A source file "cat.png" with the
// destination "pics/tom.jpg" is stored as "pics/tom.png": the extension comes from the source. A
// failed call may leave the task half filled.
bool CommonDownloadManager::makeTask(const std::string& source, const std::string& destination,
                                     DownloadTask& task) {
    if (!(startsWithNoCase(source, "http://") || startsWithNoCase(source, "https://"))) return false;
    if (hasControlOrBlank(source)) return false;
    const std::size_t dot = source.rfind('.');
    if (dot == std::string::npos) return false;
    task.extension = source.substr(dot + 1);
    const std::string before = source.substr(0, dot);
    const std::size_t slash = before.rfind('/');
    task.sourceFolder = slash == std::string::npos ? std::string() : before.substr(0, slash + 1);
    task.name = slash == std::string::npos ? before : before.substr(slash + 1);
    // A last dot in the host, or a query after the extension, leaves a "/" or "?" in this text,
    // and the source is refused.
    if (!isExtension(task.extension)) return false;

    std::string path;
    if (!normaliseDestination(destination, path)) return false;
    const std::size_t cut = path.rfind('/');
    task.destFolder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    const std::string rest = cut == std::string::npos ? path : path.substr(cut + 1);
    const std::size_t point = rest.rfind('.');
    task.destName = point == std::string::npos ? rest : rest.substr(0, point);
    return !task.sourceFolder.empty() && !task.name.empty() && !task.destName.empty();
}

// --- manager -------------------------------------------------------------------------------------

CommonDownloadManager::CommonDownloadManager(ofxHttpUtils* httpClient) : client_(httpClient) {}

CommonDownloadManager::~CommonDownloadManager() {
    // no answer may arrive while the lists go
    cancelHttpRequests();
    clear();
}

ofxHttpUtils& CommonDownloadManager::http() { return client_ ? *client_ : theHttpUtils(); }

// Drops waiting tasks without telling their delegates. Those in delivering_ stay, since finish
// holds plain pointers to them; an answer whose tasks are gone finds no match and does nothing.
void CommonDownloadManager::clear() {
    ScopedLock guard(lock_);
    tasks_.clear();
}

void CommonDownloadManager::configure(unsigned) {}
bool CommonDownloadManager::queryFlag() { return false; }
void CommonDownloadManager::start() {}

bool CommonDownloadManager::download(const std::string& source, const std::string& destination,
                                     DownloadManagerDelegate* delegate) {
    Device* device = Device::instance();
    Application* app = Application::instance();
    if (!device || !device->canDownload() || !app) return false;
    std::unique_ptr<DownloadTask> task(new DownloadTask());
    if (!makeTask(source, destination, *task)) {
        ofLog(OF_WARNING, "download refused: %s to %s", source.c_str(), destination.c_str());
        return false;
    }
    if (delegate) task->delegates.push_back(delegate);
    // the file goes to the folder of the player who asked, whoever is active when it arrives
    task->root = app->getDocumentRoot();
    const std::string address = task->address();
    const std::string target = task->relativeDestination();
    ScopedLock guard(lock_);
    bool requested = false;
    // Only tasks_ is searched: a task in delivering_ has had its answer, so its address needs a
    // new request.
    for (const auto& other : tasks_) {
        if (other->address() != address) continue;
        if (other->relativeDestination() == target && other->root == task->root) return false;
        requested = true;
    }
    // Listed before the request goes out, with the lock held through addUrl, so a quick answer on
    // the worker thread waits in finish and then finds the task.
    tasks_.push_back(std::move(task));
    // one answer ends every task of its address: a request under way serves this one too
    if (!requested) http().addUrl(address, this, kMaxFileBytes);
    return true;
}

// The folder must have the form kept in destFolder, such as "pics/" with its slash, or be empty
// for the root. Tasks being delivered do not count.
bool CommonDownloadManager::isDownloadingTo(const std::string& folder) {
    ScopedLock guard(lock_);
    return std::any_of(tasks_.begin(), tasks_.end(), [&](const auto& task) { return task->destFolder == folder; });
}

std::size_t CommonDownloadManager::taskCount() {
    ScopedLock guard(lock_);
    return tasks_.size();
}

void CommonDownloadManager::forgetDelegate(DownloadManagerDelegate* delegate) {
    if (!delegate) return;
    std::unique_lock<Mutex> guard(lock_);
    for (auto* list : {&tasks_, &delivering_}) {
        // Nulled rather than erased: tell walks the list by index and lets the lock go between
        // entries, so an erased one would make it skip the next.
        for (auto& task : *list) std::replace(task->delegates.begin(), task->delegates.end(), delegate,
                                              static_cast<DownloadManagerDelegate*>(nullptr));
    }
    const std::thread::id self = std::this_thread::get_id();
    // Waits until no other thread is inside a call to this delegate. A call on this thread is left
    // out, because a delegate that leaves from its own callback would wait for itself forever.
    callEnded_.wait(guard, [&] {
        return std::none_of(calls_.begin(), calls_.end(),
                            [&](const auto& call) { return call.first == delegate && call.second != self; });
    });
}

// --- answers (HTTP worker thread) ----------------------------------------------------------------

void CommonDownloadManager::onResponse(ofxHttpResponse& response) {
    // Any other status fails, even another 2xx; the delegate gets a text such as "404 Not Found".
    if (response.status != 200) {
        std::string reason = std::to_string(response.status);
        if (!response.reasonForStatus.empty()) reason += " " + response.reasonForStatus;
        finish(response.url, nullptr, reason);
        return;
    }
    if (response.responseBody.size() > kMaxFileBytes) {
        finish(response.url, nullptr, "file too large");
        return;
    }
    // A null pointer stands for failure, so an empty body still counts as a file. The pointer is
    // needed only during this call, in which finish does all its work.
    finish(response.url, &response.responseBody, std::string());
}

void CommonDownloadManager::onError(ofxHttpResponse& response) {
    finish(response.url, nullptr, response.reasonForStatus.empty() ? "download failed" : response.reasonForStatus);
}

void CommonDownloadManager::finish(const std::string& address, const std::string* body, const std::string& reason) {
    std::vector<DownloadTask*> mine;
    {
        ScopedLock guard(lock_);
        for (auto it = tasks_.begin(); it != tasks_.end();) {
            if ((*it)->address() == address) {
                mine.push_back(it->get());
                auto next = std::next(it);
                // splice moves the node itself, so the pointer in mine stays good. The next
                // position is taken first, because the iterator then belongs to delivering_, where
                // forgetDelegate can still reach the task.
                delivering_.splice(delivering_.end(), tasks_, it);
                it = next;
            } else {
                ++it;
            }
        }
    }
    Device* device = Device::instance();
    for (DownloadTask* task : mine) {
        if (!body) {
            tell(*task, false, reason);
            continue;
        }
        std::error_code error;
        // The error_code form does not throw on a file system error; a folder that cannot be
        // examined counts as missing.
        if (!device || task->root.empty() || !std::filesystem::is_directory(task->root, error)) {
            // the player's folder went away (the player was removed) while the file came
            if (device)
                ofLog(OF_WARNING, "download of %s dropped: the folder it was asked for is gone",
                      task->address().c_str());
            tell(*task, false, "no writable folder");
            continue;
        }
        const std::string path = task->destination();
        const std::size_t slash = path.rfind('/');
        if (slash != std::string::npos && slash > 0) device->createFolder(path.substr(0, slash));
        if (device->writeDownloadFile(path, *body)) {
            tell(*task, true, path);
        } else {
            ofLog(OF_ERROR, "download of %s not written to %s", task->address().c_str(), path.c_str());
            tell(*task, false, "cannot write " + task->relativeDestination());
        }
    }
    ScopedLock guard(lock_);
    // Removes this call's tasks alone, since another answer may have its own in the list.
    delivering_.remove_if([&](const std::unique_ptr<DownloadTask>& task) {
        return std::find(mine.begin(), mine.end(), task.get()) != mine.end();
    });
}

void CommonDownloadManager::tell(DownloadTask& task, bool finished, const std::string& detail) {
    const std::string address = task.address();
    for (std::size_t i = 0;; ++i) {
        DownloadManagerDelegate* delegate;
        {
            ScopedLock guard(lock_);
            if (i >= task.delegates.size()) return;
            delegate = task.delegates[i];
            if (!delegate) continue;
            // Recorded under the same lock that read the delegate: otherwise forgetDelegate could
            // come in between, see no call and return just before one starts.
            calls_.emplace_back(delegate, std::this_thread::get_id());
        }
        if (finished)
            delegate->onDownloadFinished(address, detail);
        else
            delegate->onDownloadFailed(address, detail);
        {
            ScopedLock guard(lock_);
            auto it = std::find(calls_.begin(), calls_.end(), std::make_pair(delegate, std::this_thread::get_id()));
            if (it != calls_.end()) calls_.erase(it);
        }
        // Wakes every waiter, as several threads may wait in forgetDelegate for different
        // delegates; each tests its own condition again.
        callEnded_.notify_all();
    }
}
