// Focus loss and regain of the game window. Losing focus keeps what must survive (the
// settings with the time of leaving) and frees what can be rebuilt; regaining it counts a new
// period of play and, after a long absence, starts again from the main menu. Both run on the
// main thread; the loading thread may still run, so every manager is tested before use.
#include <cstdlib>

#include "app/Application.h"
#include "app/Config.h"
#include "app/MusicManager.h"
#include "app/SoundTable.h"
#include "effects/ParticleEmitterLoader.h"
#include "graphics/ImageManager.h"
#include "gui/EventDispatcher.h"
#include "gui/JEvent.h"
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
    FocusGuard guard(focusLock);
    if (focusState != 0) return;
    changeWidgetController.clearLoadQueue();
    if (Layout* layout = getCurrentLayout()) {
        layout->onFocusLost();
        double none = 0;
        changeWidgetController.update(none);
    }
    focusState = 2;

    // what can be rebuilt when it is needed again
    if (layoutManager) layoutManager->purgeUnused();
    if (imageManager) imageManager->purgeUnused();
    ParticleEmitterLoader::clearCache();
    // boxes on screen stay; the free ones of the pool go
    messageBoxes->deleteFreeBoxes();
    clearXmlDocumentCache();

    if (musicManager) {
        musicManager->appEnableFlag() = false;
        musicManager->stopMusic(musicManager->getCurrentMusicName());
        double none = 0;
        musicManager->update(none);
    }
    if (config) {
        config->setString(kSessionEnd, std::to_string(nowSeconds.load()));
        config->save();
        sessionStarted = false;
    }
    postPlain(this, kCloseEvent);
    focusState = 0;
    if (soundTable) soundTable->releaseLazySounds();
}

void Application::onFocusGained() {
    FocusGuard guard(focusLock);
    if (focusState != 0) return;
    focusState = 1;
    startSession();
    if (config) {
        // a stored time that is no number reads as 0, so that the absence is long
        const int64_t left = std::strtoll(config->getString(kSessionEnd).c_str(), nullptr, 10);
        const int64_t absence = currentSeconds() - left;
        if (absence > 0 && static_cast<uint64_t>(absence) > config->getUInt(kResetTimeout) && loaded)
            resetToMainMenu();
        if (musicManager) musicManager->appEnableFlag() = config->getBool("options_music");
    }
    if (Layout* layout = getCurrentLayout()) layout->onFocusGained();
    // the reward timer: the game server is asked for its reward in the next timer step
    if (!scheduler.hasTimer(this)) scheduler.addTimer(this, 0.0f, 1);
    resumed = true;
    if (!launched) postPlain(this, kReturnEvent);
    focusState = 0;
}

void Application::resetToMainMenu() {
    if (Layout* layout = getCurrentLayout()) {
        layout->deactivate();
        layout->unload();
    }
    changeWidgetController.reset();
    showMainMenu();
    if (layoutManager) layoutManager->purgeUnused();
    if (imageManager) imageManager->purgeUnused();
    if (!runPending(static_cast<unsigned>(std::max(setupBudgetMs.load(), 0))) && loaded) {
        double none = 0;
        changeWidgetController.update(none);
    }
}

void Application::startSession() {
    if (!config || sessionStarted) return;
    config->setUInt("social_net_session_number", config->getUInt("social_net_session_number") + 1);
    config->setString("social_net_session_begin", std::to_string(nowSeconds.load()));
    config->save();
    sessionStarted = true;
}
