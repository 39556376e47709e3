/*
 * Builds and tears down the application object, resolves its paths and swaps the managers it owns.
 * Construction runs the module installer before anything else, and destruction stops the worker
 * threads before any manager goes. Image paths are the one lookup that leaves plain string
 * joining: they ask the image manager for a folder and may test the disk for a picture in the
 * current language. Work handed over by modules waits in a locked list, and each entry is matched
 * by one step in the set-up queue.
 */
#include "app/Application.h"
#include "app/ApplicationGuiServices.h"
#include "gui/GuiServices.h"

#include "app/Config.h"
#include "gui/Dialog.h"
#include "gui/DialogManager.h"
#include "app/Localization.h"
#include "app/MessageLists.h"
#include "app/MusicManager.h"
#include "app/ProfileStore.h"
#include "app/SoundTable.h"
#include "graphics/ImageLoaderThread.h"
#include "graphics/ImageManager.h"
#include "core/EventDispatcher.h"
#include "gui/FontManager.h"
#include "core/JEvent.h"
#include "utils/json/JsonDocument.h"
#include "gui/JMessageBoxManager.h"
#include "gui/Widget.h"
#include "gui/LayoutManager.h"
#include "utils/StringUtils.h"

#include <filesystem>
#include <system_error>

namespace {

// Not owned. Written only by setInstance, which keeps the widgets' services in step with it.
Application* g_application = nullptr;
Application::ModuleInstaller g_moduleInstaller = nullptr;

// "/data//" becomes "/data". A bare "/" becomes empty, and resourcePath("a") then still gives
// "/a".
std::string withoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

Application::Application() : messageLists_(new MessageLists()), soundTable_(new SoundTable()) {
    // the classes and modules of the higher layers come first (the installer registers the
    // framework's classes too while the widget registrations still name classes of the play
    // field)
    if (g_moduleInstaller) g_moduleInstaller(*this);
    changeWidgetController_.setDelegate(this);
    EventDispatcher& events = EventDispatcher::instance();
    for (const char* name : {"system_aspect_changed_event", "system_aspect_changing_event", "event_inapp_buy",
                             "event_return_to_game_from_reaction", "event_application_exit"})
        events.addListener(name, this);
    dialogManager_.reset(new DialogManager());
    messageBoxes_.reset(new JMessageBoxManager());
    overlay_.reset(new Widget("overlay"));
}

Application::~Application() {
    EventDispatcher::instance().removeListener(this);
    // nothing may call back into the managers while they go
    stopWorkers();
    // the pages go first (they give their pictures back); the controller only names them
    changeWidgetController_.setDelegate(nullptr);
    // the queue lets go of its dialogs, the pool deletes the boxes (taking their backdrops off
    // the pages), then the overlay and the pages go
    dialogManager_.reset();
    // boxes the application made itself leave the overlay before it goes
    for (auto& owned : ownedDialogs_) owned.second->detachFromParent();
    // A retired box may still have a parent, so it is detached as well before the overlay is
    // deleted.
    for (auto& retired : retiredDialogs_) retired->detachFromParent();
    ownedDialogs_.clear();
    retiredDialogs_.clear();
    ownedDelegates_.clear();
    retiredDelegates_.clear();
    messageBoxes_.reset();
    overlay_.reset();
    layoutManager_.reset();
    // the game model goes while the writable folder is still known (its lists are written)
    for (auto module = modules_.rbegin(); module != modules_.rend(); ++module) (*module)->shutdown(*this);
    // The pointer is not owned, so it is dropped before the modules are deleted below.
    gameServices_ = nullptr;
    // a published pointer must not outlive its object
    if (g_application == this) setInstance(nullptr);
    // they give their pictures back to the image cache
    while (!modules_.empty()) modules_.pop_back();
    imageManager_.reset();
    fontManager_.reset();
    // Withdraws the published texts only if they are this object's own; another instance published
    // since stays.
    if (localization_ && Localization::instance() == localization_.get()) Localization::setInstance(nullptr);
    localization_.reset();
}

// Each loader is told to stop before it is waited for. Every manager is checked for null, so this
// also works on an application that was only partly set up.
void Application::stopWorkers() {
    if (imageManager_) {
        if (ImageLoaderThread* loader = imageManager_->getLoaderThread()) {
            loader->stopThread();
            loader->waitForThread();
        }
    }
    if (soundTable_) soundTable_->waitForLoaders();
    if (networking_) networking_->cancelRequests();
}

Application* Application::instance() { return g_application; }

// Pointer and widget services change together: null uninstalls the services too.
void Application::setInstance(Application* application) {
    g_application = application;
    GuiServices::install(application ? &applicationGuiServices() : nullptr);
}

void Application::setModuleInstaller(ModuleInstaller installer) { g_moduleInstaller = installer; }

Application::ModuleInstaller Application::getModuleInstaller() { return g_moduleInstaller; }

void Application::addModule(std::unique_ptr<AppModule> module) {
    if (module) modules_.push_back(std::move(module));
}

// The closure is stored before its step is queued, because the queue may run the step at once and
// must find it. The lock is released first, since runModuleStep takes the same lock.
void Application::addModuleStep(std::function<void()> step) {
    if (!step) return;
    {
        ScopedLock guard(moduleStepsLock_);
        moduleSteps_.push_back(std::move(step));
    }
    addStep(&Application::runModuleStep);
}

// Takes the oldest closure, whichever call queued this step, so closures run in the order they
// were stored. An empty list is harmless.
void Application::runModuleStep() {
    std::function<void()> step;
    {
        ScopedLock guard(moduleStepsLock_);
        if (moduleSteps_.empty()) return;
        step = std::move(moduleSteps_.front());
        moduleSteps_.pop_front();
    }
    // Runs outside the lock, so a step may itself call addModuleStep.
    step();
}

void Application::setDocumentRoot(const std::string& path) { documentRoot_ = withoutTrailingSlashes(path); }

void Application::setResourceRoot(const std::string& path) { resourceRoot_ = withoutTrailingSlashes(path); }

// With the root "/res", both "a.png" and "/a.png" give "/res/a.png", and an empty name gives
// "/res" itself.
std::string Application::resourcePath(const std::string& name) const {
    if (!name.empty() && name[0] != '/' && name[0] != '\\') return resourceRoot_ + "/" + name;
    return resourceRoot_ + name;
}

std::string Application::documentPath(const std::string& name) const { return joinPath(documentRoot_, name); }

std::string Application::altDocumentPath(const std::string& name) const {
    return altDocumentRoot_.empty() ? documentPath(name) : joinPath(altDocumentRoot_, name);
}

std::string Application::aspectPath(const std::string& name) const {
    return resourcePath(joinPath(joinPath("aspect", aspectFolder_), name));
}

std::string Application::imagePath(const std::string& name, int variant) const {
    // the resolution folders are chosen by the image manager
    if (!imageManager_) return std::string();
    const ResolutionVariant folder = imageManager_->getVariant(variant);
    const std::string pictures = joinPath("resolution", folder.folder);
    // A language's own picture wins; otherwise the shared one is named without checking that it
    // exists.
    const std::string own = languagePicture(pictures, name);
    return own.empty() ? resourcePath(joinPath(pictures, name)) : own;
}

// Answers the full path, or empty when no language is set or the file is missing. The lock is held
// through the disk test, so threads asking together share one cached result per path.
std::string Application::languagePicture(const std::string& folder, const std::string& name) const {
    ScopedLock guard(picturesLock_);
    if (picturesLanguage_.empty() || name.empty()) return std::string();
    const std::string path = resourcePath(joinPath(joinPath(joinPath(folder, "lang"), picturesLanguage_), name));
    auto known = languagePictures_.find(path);
    if (known == languagePictures_.end()) {
        std::error_code error;
        // The error-code form does not throw: a failed lookup counts as "no such file", and that
        // answer is cached too.
        known = languagePictures_.emplace(path, std::filesystem::is_regular_file(path, error)).first;
    }
    return known->second ? path : std::string();
}

// The manager calls back into this object through the captured pointer, so it must not be used
// after the application is gone.
void Application::setImageManager(std::unique_ptr<ImageManager> manager) {
    imageManager_ = std::move(manager);
    if (imageManager_)
        imageManager_->setImagePathFunction(
            [this](const std::string& name, int variant) { return imagePath(name, variant); });
}

void Application::setFontManager(std::unique_ptr<FontManager> manager) {
    fontManager_ = std::move(manager);
}

void Application::setConfig(std::unique_ptr<Config> store) { config_ = std::move(store); }

// The old texts are unpublished before they are deleted, so the global pointer never refers to a
// dead object. Passing null leaves none published if this object's texts were the published ones.
void Application::setLocalization(std::unique_ptr<Localization> strings) {
    if (localization_ && Localization::instance() == localization_.get()) Localization::setInstance(nullptr);
    localization_ = std::move(strings);
    if (localization_) Localization::setInstance(localization_.get());
}

// The old client's requests are cancelled before the assignment deletes it.
void Application::setNetworking(std::unique_ptr<Networking> client) {
    if (networking_) networking_->cancelRequests();
    networking_ = std::move(client);
}
