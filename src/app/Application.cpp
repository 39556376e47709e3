#include "app/Application.h"

#include "game/Commodities.h"
#include "game/GameFlow.h"
#include "game/Notifications.h"
#include "playfield/ElementImagesManager2.h"
#include "playfield/GroupImagesManager.h"

#include "app/Config.h"
#if defined(QZ_DEVELOPER)
#include "developer/DebugCheats.h"
#endif
#include "gui/Dialog.h"
#include "shop/InAppManager.h"
#include "app/DialogManager.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "app/MusicManager.h"
#include "app/ProfileStore.h"
#include "app/SoundTable.h"
#include "graphics/ImageLoaderThread.h"
#include "graphics/ImageManager.h"
#include "gui/EventDispatcher.h"
#include "gui/FontManager.h"
#include "gui/JEvent.h"
#include "utils/json/JsonDocument.h"
#include "gui/ClassRegistrations.h"
#include "game/Achievements.h"
#include "game/TesselGame.h"
#include "game/TitleClasses.h"
#include "gui/JMessageBoxManager.h"
#include "gui/Widget.h"
#include "gui/LayoutManager.h"
#include "utils/StringUtils.h"

namespace {

Application* g_application = nullptr;

std::string withoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

Application::Application() : messageLists(new MessageLists()), soundTable(new SoundTable()) {
    // this title's classes come first, as they would from the program's start-up
    registerTitleClasses();
    registerWidgetClasses();
    registerGameClasses();
    registerLayoutClasses();
    registerEffectorClasses();
    registerCommodityClasses();
    registerLayoutSwitchAnimations();
    changeWidgetController.setDelegate(this);
    EventDispatcher& events = EventDispatcher::instance();
    for (const char* name : {"system_aspect_changed_event", "system_aspect_changing_event", "event_inapp_buy",
                             "event_return_to_game_from_reaction"})
        events.addListener(name, this);
    dialogManager.reset(new DialogManager());
    messageBoxes.reset(new JMessageBoxManager());
    overlay.reset(new Widget("overlay"));
    notifications.reset(new NotificationMng());
    commodities.reset(new Commodities());
    gameFlow.reset(new GameFlow());
    NotificationMng::setInstance(notifications.get());
    Commodities::setInstance(commodities.get());
    GameFlow::setInstance(gameFlow.get());
    elementImages.reset(new ElementImagesManager2());
    groupImages.reset(new GroupImagesManager());
#if defined(QZ_DEVELOPER)
    debugCheats.reset(new DebugCheats(*this));
    DebugCheats::setInstance(debugCheats.get());
#endif
}

Application::~Application() {
    EventDispatcher::instance().removeListener(this);
    // nothing may call back into the managers while they go
    stopWorkers();
    // the pages go first (they give their pictures back); the controller only names them
    changeWidgetController.setDelegate(nullptr);
    // the queue lets go of its dialogs, the pool deletes the boxes (taking their backdrops off
    // the pages), then the overlay and the pages go
    dialogManager.reset();
    // boxes the application made itself leave the overlay before it goes
    for (auto& owned : ownedDialogs) owned.second->detachFromParent();
    for (auto& retired : retiredDialogs) retired->detachFromParent();
    ownedDialogs.clear();
    retiredDialogs.clear();
    ownedDelegates.clear();
    retiredDelegates.clear();
    messageBoxes.reset();
    overlay.reset();
    layoutManager.reset();
    // the game model goes while the writable folder is still known (its lists are written)
    if (ITesselGame* title = ITesselGame::current()) title->shutdown();
    if (AchievementsMng::instance() == achievements.get()) AchievementsMng::setInstance(nullptr);
    achievements.reset();
    gameFlow.reset();
    commodities.reset();
    notifications.reset();
    // a published pointer must not outlive its object
    if (g_application == this) g_application = nullptr;
    // they give their pictures back to the image cache
    groupImages.reset();
    elementImages.reset();
    imageManager.reset();
    fontManager.reset();
    if (localization && Localization::instance() == localization.get()) Localization::setInstance(nullptr);
    localization.reset();
}

void Application::stopWorkers() {
    if (imageManager) {
        if (ImageLoaderThread* loader = imageManager->getLoaderThread()) {
            loader->stopThread();
            loader->waitForThread();
        }
    }
    if (soundTable) soundTable->waitForLoaders();
    if (networking) networking->cancelRequests();
}

Application* Application::instance() { return g_application; }

void Application::setInstance(Application* application) { g_application = application; }

void Application::setDocumentRoot(const std::string& path) { documentRoot = withoutTrailingSlashes(path); }

void Application::setResourceRoot(const std::string& path) { resourceRoot = withoutTrailingSlashes(path); }

std::string Application::resourcePath(const std::string& name) const {
    if (!name.empty() && name[0] != '/' && name[0] != '\\') return resourceRoot + "/" + name;
    return resourceRoot + name;
}

std::string Application::documentPath(const std::string& name) const { return joinPath(documentRoot, name); }

std::string Application::altDocumentPath(const std::string& name) const {
    return altDocumentRoot.empty() ? documentPath(name) : joinPath(altDocumentRoot, name);
}

std::string Application::aspectPath(const std::string& name) const {
    return resourcePath(joinPath(joinPath("aspect", aspectFolder), name));
}

std::string Application::imagePath(const std::string& name, int variant) const {
    // the resolution folders are chosen by the image manager
    if (!imageManager) return std::string();
    const ResolutionVariant folder = imageManager->getVariant(variant);
    return resourcePath(joinPath(joinPath("resolution", folder.folder), name));
}

void Application::setImageManager(std::unique_ptr<ImageManager> manager) {
    imageManager = std::move(manager);
    if (imageManager)
        imageManager->setImagePathFunction(
            [this](const std::string& name, int variant) { return imagePath(name, variant); });
}

void Application::setFontManager(std::unique_ptr<FontManager> manager) {
    fontManager = std::move(manager);
}

void Application::setConfig(std::unique_ptr<Config> store) { config = std::move(store); }

void Application::setInAppManager(std::unique_ptr<InAppManager> manager) { inAppManager = std::move(manager); }

void Application::setNetworking(std::unique_ptr<Networking> client) {
    if (networking) networking->cancelRequests();
    networking = std::move(client);
}
