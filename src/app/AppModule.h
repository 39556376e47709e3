#pragma once
// A part of the program that lives above the application layer (the game model, the play
// field) and that the application drives without knowing its classes: the higher layer
// makes its module and hands it to Application::addModule, usually from the module
// installer that the program's start sets (Application::setModuleInstaller). The application
// calls the hooks in the order the modules were added; shutdown runs in the reverse order,
// and the modules are deleted in the reverse order too, after the pages and dialogs and
// before the image cache.
#include <string>
#include <vector>

class Application;
class Event;
class JMessageBox;

class AppModule {
public:
    // The stages of start-up at which the modules take part, in this order: the first in
    // Application::setup, the others in Application::load.
    enum class LoadStage {
        Settings,    // setup, before the settings are read
        Data,        // after the sounds and music: the game data is read
        Services,    // after the saves were converted: services made once per application
        Pictures,    // after the game server was asked: set-up steps for the main thread
        Title,       // after the texts and quotes: the title's game object
        Handlers,    // after the application became the default command handler
    };

    AppModule() = default;
    virtual ~AppModule() = default;
    AppModule(const AppModule&) = delete;
    AppModule& operator=(const AppModule&) = delete;

    // A stage of loading (on the loading thread, or the main thread without a splash).
    virtual void load(Application& /*app*/, LoadStage /*stage*/) {}
    // Converting older saves (Application::convertSaves), before the kids-mode check.
    virtual void convertSaves(Application& /*app*/, bool /*afterRestore*/) {}
    // A complete frame of the application (after its music).
    virtual void update(Application& /*app*/, double& /*delta*/) {}
    // Each frame right after the scheduler's timers, before the music and the modules' update.
    virtual void updateAfterTimers(Application& /*app*/) {}
    // The settings were merged with a remote configuration.
    virtual void configChanged(Application& /*app*/) {}
    // The game server's banner list (the body of its start-of-play answer, an XML text),
    // handed over on the main thread.
    virtual void bannersReceived(Application& /*app*/, const std::string& /*text*/) {}
    // A command the application's own table does not know. True when the module knows it;
    // result is then the command's answer.
    virtual bool handleCommand(Application& /*app*/, const std::string& /*name*/,
                               const std::vector<std::string>& /*params*/, bool& /*result*/) {
        return false;
    }
    // A message box of its own for the "msg_box" command's name; null: not one of its boxes.
    // The application owns the box it gets.
    virtual JMessageBox* makeMessageBox(Application& /*app*/, const std::string& /*name*/) { return nullptr; }
    // An event the application listens to ("event_inapp_buy"), after its own part.
    virtual void onEvent(Application& /*app*/, Event* /*event*/) {}
    // The window lost focus (the player left): right before "event_application_close" is
    // posted, and right after it. Both on the main thread, loaded or not.
    virtual void beforeApplicationClose(Application& /*app*/) {}
    virtual void afterApplicationClose(Application& /*app*/) {}
    // The window regained focus: the first step of the return, before the session counts.
    virtual void applicationReturned(Application& /*app*/) {}
    // The application goes: called while its folders are still known, before the published
    // pointer is cleared.
    virtual void shutdown(Application& /*app*/) {}
};
