/*
 * Forwards what widgets ask through the GuiServices interface to the Application, so that they
 * need not know that class. The one adapter object holds no state: each method fetches
 * Application::instance() anew, so a newly published or withdrawn application counts from the very
 * next call. Queries fall back to a value the caller can handle, while commands given with no
 * application are dropped, not kept for later.
 */
#include "app/ApplicationGuiServices.h"

#include "app/Application.h"
#include "app/Config.h"
#include "app/MessageLists.h"
#include "app/MusicManager.h"
#include "app/SoundTable.h"
#include "gui/GuiServices.h"

namespace {

class PublishedApplicationServices : public GuiServices {
public:
    ofPoint lastTouch() const override {
        const Application* app = Application::instance();
        return app ? app->getLastTouch() : ofPoint();
    }

    std::string resourceRoot() const override {
        const Application* app = Application::instance();
        return app ? app->getResourceRoot() : std::string();
    }
    std::string resourcePath(const std::string& name) const override {
        const Application* app = Application::instance();
        // Without an application the name comes back unchanged, so a caller gets "a.xml" for
        // "a.xml"; imagePath below answers with an empty string instead.
        return app ? app->resourcePath(name) : name;
    }
    std::string aspectPath(const std::string& name) const override {
        const Application* app = Application::instance();
        return app ? app->aspectPath(name) : name;
    }
    std::string imagePath(const std::string& name, int variant) const override {
        const Application* app = Application::instance();
        return app ? app->imagePath(name, variant) : std::string();
    }

    ImageManager* imageManager() const override {
        const Application* app = Application::instance();
        // The application keeps ownership, having taken the manager as a unique_ptr; it is null
        // until setup has made one.
        return app ? app->getImageManager() : nullptr;
    }
    FontManager* fontManager() const override {
        const Application* app = Application::instance();
        return app ? app->getFontManager() : nullptr;
    }
    SoundEffects* soundEffects() const override {
        const Application* app = Application::instance();
        return app ? app->getSoundTable() : nullptr;
    }

    bool hasConfig() const override {
        const Application* app = Application::instance();
        // Tells a missing configuration apart from an empty setting, which configString answers
        // alike with an empty string.
        return app && app->getConfig();
    }
    std::string configString(const std::string& key) const override {
        const Application* app = Application::instance();
        return app && app->getConfig() ? app->getConfig()->getString(key) : std::string();
    }
    void collectConfigKeys(const std::string& prefix, std::vector<std::string>& out) const override {
        const Application* app = Application::instance();
        // Without a configuration the caller's vector is left as it was, not cleared.
        if (app && app->getConfig()) app->getConfig()->collectKeysWithPrefix(prefix, out);
    }

    void addMessage(const std::string& list, const std::string& text) override {
        if (Application* app = Application::instance()) app->getMessageLists().add(list, text);
    }
    bool popFirstMessage(const std::string& list, const std::function<bool(const std::string&)>& wanted,
                         std::string& out) override {
        Application* app = Application::instance();
        // With no application this is false, wanted is never called and out keeps its old value.
        return app && app->getMessageLists().popFirst(list, wanted, out);
    }

    Layout* currentLayout() const override {
        const Application* app = Application::instance();
        // Looked up by the page controller's current name on each call, so the answer changes with
        // the page and is null before the layout list is loaded.
        return app ? app->getCurrentLayout() : nullptr;
    }
    std::string currentLayoutName() const override {
        const Application* app = Application::instance();
        return app ? app->getCurrentLayoutName() : std::string();
    }
    void askExitQuestion() override {
        if (Application* app = Application::instance()) app->askExitQuestion();
    }
    bool isLoaded() const override {
        const Application* app = Application::instance();
        // Turns true only near the end of Application::load, once the start page has been queued.
        return app && app->isLoaded();
    }
    void clearLoadQueue() override {
        if (Application* app = Application::instance()) app->getChangeWidgetController().clearLoadQueue();
    }
    void setKeyboardTaken(bool taken) override {
        if (Application* app = Application::instance()) app->setKeyboardTaken(taken);
    }

    bool currentPlayList(std::string& name) const override {
        const Application* app = Application::instance();
        MusicManager* music = app ? app->getMusicManager() : nullptr;
        // False means there is no music manager, and name is then untouched; true says nothing
        // about whether the name is empty.
        if (!music) return false;
        name = music->getCurrentPlayListName();
        return true;
    }
    void setPlayList(const std::string& name) override {
        const Application* app = Application::instance();
        if (MusicManager* music = app ? app->getMusicManager() : nullptr) music->setPlayList(name);
    }
};

}  // namespace

GuiServices& applicationGuiServices() {
    // never destroyed: widgets that go at exit, after the statics, still ask it
    static PublishedApplicationServices* const services = new PublishedApplicationServices();
    return *services;
}
