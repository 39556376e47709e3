#pragma once
// The download manager of the game: a locked list of tasks, one GET request per new task
// through the HTTP client, the body of a good answer written into the writable folder and
// the task's delegates told.
//
// A task comes from a source address and a destination path:
//  - the source must be an http or https address whose text after its last "." (the
//    extension) is 1 to 16 letters, digits, "_" or "-"; before that "." lie the source
//    folder (up to its last "/") and the name;
//  - the destination is a relative path below the writable folder: an absolute path, a
//    drive, a back slash, a control character or a ".." step refuse it; "." steps and
//    doubled "/" are dropped. Its folder is the part up to its last "/", its name the rest
//    without the text from its last "." on;
//  - the file is written to documentPath(folder + name + "." + the source's extension) as it
//    was when the download was asked for: a file asked for by one player lands in that
//    player's folder even when another player is active by the time it arrives, and is
//    dropped with a log line (onDownloadFailed) when that folder no longer exists. The
//    destination always takes the source's extension.
// A task is refused (download answers false) when the device may not download, the source
// or destination is refused, a part is empty, or a task with the same address and the same
// destination path is under way.
//
// One request per address is under way at a time, and its answer ends every task of that
// address. A 200 answer is written to each destination
// (its folders made, the file replaced atomically by the device) and reported with
// onDownloadFinished; a body over kMaxFileBytes, a write that fails, any other status and a
// transport failure are reported with onDownloadFailed. Either way the tasks are gone, so
// the same download may be asked for again.
//
// The request takes at most kMaxFileBytes of answer (the HTTP client fails a longer one while
// receiving it) and follows a redirect only to its own scheme, host and port.
//
// Threads: download runs on the main thread (it reads the writable folder); clear and
// isDownloadingTo run on any thread; answers, file writes and
// delegate calls run on the HTTP worker thread without the lock held. forgetDelegate (run by
// a delegate's destructor) stops every later call to that delegate and waits for a running
// one on another thread. The manager must not be deleted from inside a delegate's call.
#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <condition_variable>

#include "app/DownloadManager.h"
#include "ofxHttpTypes.h"
#include "base/Mutex.h"

class ofxHttpUtils;

class CommonDownloadManager : public DownloadManager, public ofxHttpEventListener {
public:
    // The largest file written.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

    struct DownloadTask {
        std::vector<DownloadManagerDelegate*> delegates;  // null: forgotten
        std::string sourceFolder, name, extension;
        std::string destFolder, destName;
        std::string root;  // the writable folder when the download was asked for

        // sourceFolder + name + "." + extension
        std::string address() const;
        // destFolder + destName + "." + extension, below the writable folder
        std::string relativeDestination() const;
        // relativeDestination in root
        std::string destination() const;
    };
    // Makes a task of a source and a destination; false when either is refused.
    static bool makeTask(const std::string& source, const std::string& destination, DownloadTask& task);

    // client: the HTTP client; null uses the process-wide one (reached only by a download).
    explicit CommonDownloadManager(ofxHttpUtils* client = nullptr);
    ~CommonDownloadManager() override;

    void clear() override;
    // Nothing (the value is not used); queryFlag answers false; start does nothing.
    void configure(unsigned value) override;
    bool queryFlag() override;
    void start() override;
    bool download(const std::string& source, const std::string& destination,
                  DownloadManagerDelegate* delegate) override;
    bool isDownloadingTo(const std::string& folder) override;
    void forgetDelegate(DownloadManagerDelegate* delegate) override;

    // Tasks under way.
    std::size_t taskCount();

    void onResponse(ofxHttpResponse& response) override;
    void onError(ofxHttpResponse& response) override;

private:
    // Ends the tasks of the address: writes body (when given) or reports reason.
    void finish(const std::string& address, const std::string* body, const std::string& reason);
    void tell(DownloadTask& task, bool finished, const std::string& detail);
    ofxHttpUtils& http();

    ofxHttpUtils* client_;
    Mutex lock_;
    std::condition_variable_any callEnded_;
    std::list<std::unique_ptr<DownloadTask>> tasks_;       // guarded by lock_
    std::list<std::unique_ptr<DownloadTask>> delivering_;  // taken out, being reported
    std::vector<std::pair<DownloadManagerDelegate*, std::thread::id>> calls_;  // running now
};
