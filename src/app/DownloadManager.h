#pragma once
// Downloads of files into the writable folder: the interface, its delegate and the one
// process-wide manager (installed by the application's set-up; CommonDownloadManager is the
// implementation).
//
// A delegate is told once per download it asked for, on the HTTP worker thread. A delegate
// that goes away first is forgotten by the installed manager (its destructor sees to it), so
// no call reaches a destroyed delegate; it may also be destroyed from inside its own call.
#include <memory>
#include <string>

class DownloadManagerDelegate {
public:
    DownloadManagerDelegate() = default;
    // Forgets this delegate in the installed manager (waits for a call to it running on
    // another thread).
    virtual ~DownloadManagerDelegate();
    DownloadManagerDelegate(const DownloadManagerDelegate&) = delete;
    DownloadManagerDelegate& operator=(const DownloadManagerDelegate&) = delete;

    // The file of the address was written to the destination path (in the writable folder).
    virtual void onDownloadFinished(const std::string& address, const std::string& destination) = 0;
    // The download of the address failed; reason says why (the HTTP layer's failure text, the
    // status line of an answer other than 200, or a failed write).
    virtual void onDownloadFailed(const std::string& address, const std::string& reason) = 0;
};

class DownloadManager {
public:
    // Forgets every task.
    virtual void clear() = 0;
    virtual ~DownloadManager() = default;
    virtual void configure(unsigned value) = 0;
    virtual bool queryFlag() = 0;
    virtual void start() = 0;
    // Starts downloading source into destination (a path below the writable folder); false
    // when refused.
    virtual bool download(const std::string& source, const std::string& destination,
                          DownloadManagerDelegate* delegate) = 0;
    // Whether a task under way writes into this folder (as given to download, with its "/").
    virtual bool isDownloadingTo(const std::string& folder) = 0;
    // Drops the delegate from every task; waits for a call to it running on another thread.
    virtual void forgetDelegate(DownloadManagerDelegate* delegate) = 0;

    // The installed manager; null until one is installed.
    static DownloadManager* instance();
    // Installs a manager (null: none), deleting the one installed before.
    static void install(std::unique_ptr<DownloadManager> manager);
};
