#include "app/DownloadManager.h"

#include <atomic>

#include "base/Mutex.h"

namespace {

// The installed manager, shared with a delegate's destructor while it forgets itself, so the
// manager outlives that call even when another one is installed meanwhile. Kept through exit
// (never destroyed): a delegate destroyed during exit still finds a live manager.
struct Installed {
    Mutex lock;
    std::shared_ptr<DownloadManager> manager;
};
Installed& installed() {
    static auto* instance = new Installed;
    return *instance;
}
std::atomic<DownloadManager*> current{nullptr};

}  // namespace

DownloadManagerDelegate::~DownloadManagerDelegate() {
    std::shared_ptr<DownloadManager> manager;
    {
        ScopedLock guard(installed().lock);
        manager = installed().manager;
    }
    // outside the lock: forgetting waits for a running call, which may end other delegates
    if (manager) manager->forgetDelegate(this);
}

DownloadManager* DownloadManager::instance() { return current.load(); }

void DownloadManager::install(std::unique_ptr<DownloadManager> manager) {
    std::shared_ptr<DownloadManager> previous;
    {
        ScopedLock guard(installed().lock);
        previous = std::move(installed().manager);
        installed().manager = std::move(manager);
        current.store(installed().manager.get());
    }
    // released outside the lock: its destructor waits for calls that may end a delegate
    previous.reset();
}
