// Focus loss and regain of the game window. Losing focus keeps what must survive (the
// settings with the time of leaving) and frees what can be rebuilt; regaining it counts a new
// period of play and, after a long absence, starts again from the main menu. Both run on the
// main thread. The loading thread fills the music manager, the sound table, the pages, the
// pictures and the parsed-file caches: until it has finished, the part of a focus change that
// touches them is queued (the last change wins) and runs in the first frame after loading.
#include <cstdlib>

#include "app/AppModule.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/MusicManager.h"
#include "app/SoundTable.h"
#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "effects/ParticleEmitterLoader.h"
#include "graphics/ImageManager.h"
#include "gui/JMessageBoxManager.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "gui/XmlDocumentCache.h"

namespace {

const char* const kSessionEnd = "social_net_session_end";
const char* const kResetTimeout = "initgame_params_reset_to_main_menu_timeout";
const char* const kCloseEvent = "event_application_close";
const char* const kReturnEvent = "event_application_return";

// Unlocks the focus lock on every way out.
class FocusGuard {
public:
    explicit FocusGuard(Mutex& lock) : lock_(lock) { lock_.lock(); }
    ~FocusGuard() { lock_.unlock(); }
    FocusGuard(const FocusGuard&) = delete;
    FocusGuard& operator=(const FocusGuard&) = delete;

private:
    Mutex& lock_;
};

void postPlain(Application* sender, const char* name) {
    // no payload: an empty JSON text
    JEvent event(name, sender, std::string());
    EventDispatcher::instance().dispatch(&event);
}

}  // namespace

void Application::onFocusLost() {
    const Widget::CallScope scope;
    FocusGuard guard(focusLock_);
    if (focusState_ != 0) return;
    changeWidgetController_.clearLoadQueue();
    if (Layout* layout = getCurrentLayout()) {
        layout->onFocusLost();
        double none = 0;
        changeWidgetController_.update(none);
    }
    focusState_ = 2;
    if (loaded_) {
        releaseManagersOnFocusLost();
        queuedFocusWork_ = 0;
    } else {
        queuedFocusWork_ = 2;
    }
    if (config_) {
        config_->setString(kSessionEnd, std::to_string(nowSeconds_.load()));
        config_->save();
        sessionStarted_ = false;
    }
    for (const std::unique_ptr<AppModule>& module : modules_) module->beforeApplicationClose(*this);
    postPlain(this, kCloseEvent);
    for (const std::unique_ptr<AppModule>& module : modules_) module->afterApplicationClose(*this);
    focusState_ = 0;
}

void Application::releaseManagersOnFocusLost() {
    // what can be rebuilt when it is needed again
    if (layoutManager_) layoutManager_->purgeUnused();
    if (imageManager_) imageManager_->purgeUnused();
    ParticleEmitterLoader::clearCache();
    // boxes on screen stay; the free ones of the pool go
    messageBoxes_->deleteFreeBoxes();
    clearXmlDocumentCache();
    if (musicManager_) {
        musicManager_->appEnableFlag() = false;
        musicManager_->stopMusic(musicManager_->getCurrentMusicName());
        double none = 0;
        musicManager_->update(none);
    }
    if (soundTable_) soundTable_->releaseLazySounds();
}

void Application::restoreMusicOnFocusGained() {
    if (config_ && musicManager_) musicManager_->appEnableFlag() = config_->getBool("options_music");
}

void Application::runQueuedFocusWork() {
    if (!loaded_ || queuedFocusWork_ == 0) return;
    FocusGuard guard(focusLock_);
    const int work = queuedFocusWork_;
    queuedFocusWork_ = 0;
    if (work == 2)
        releaseManagersOnFocusLost();
    else
        restoreMusicOnFocusGained();
}

void Application::onFocusGained() {
    const Widget::CallScope scope;
    FocusGuard guard(focusLock_);
    if (focusState_ != 0) return;
    focusState_ = 1;
    for (const std::unique_ptr<AppModule>& module : modules_) module->applicationReturned(*this);
    startSession();
    if (config_) {
        // a stored time that is no number reads as 0, so that the absence is long
        const int64_t left = std::strtoll(config_->getString(kSessionEnd).c_str(), nullptr, 10);
        const int64_t absence = currentSeconds() - left;
        if (absence > 0 && static_cast<uint64_t>(absence) > config_->getUInt(kResetTimeout) && loaded_)
            resetToMainMenu();
    }
    if (loaded_) {
        restoreMusicOnFocusGained();
        queuedFocusWork_ = 0;
    } else {
        queuedFocusWork_ = 1;
    }
    if (Layout* layout = getCurrentLayout()) {
        layout->onFocusGained();
        // a page that asked to leave while the player was away ("back" or a page name)
        const std::string command = layout->takePendingCommand();
        if (!command.empty() && loaded_) changeLayout(command, std::string());
    }
    // the reward timer: the game server is asked for its reward in the next timer step
    if (!scheduler_.hasTimer(this)) scheduler_.addTimer(this, 0.0f, 1);
    resumed_ = true;
    if (!launched_) postPlain(this, kReturnEvent);
    focusState_ = 0;
}

void Application::resetToMainMenu() {
    if (Layout* layout = getCurrentLayout()) {
        layout->deactivate();
        layout->unload();
    }
    changeWidgetController_.reset();
    showMainMenu();
    if (layoutManager_) layoutManager_->purgeUnused();
    if (imageManager_) imageManager_->purgeUnused();
    if (!runPending(static_cast<unsigned>(std::max(setupBudgetMs_.load(), 0))) && loaded_) {
        double none = 0;
        changeWidgetController_.update(none);
    }
}

void Application::startSession() {
    if (!config_ || sessionStarted_) return;
    config_->setUInt("social_net_session_number", config_->getUInt("social_net_session_number") + 1);
    config_->setString("social_net_session_begin", std::to_string(nowSeconds_.load()));
    config_->save();
    sessionStarted_ = true;
}
