#pragma once
// The one game-application object: owner of the game-wide managers, paths, settings and the
// last pointer position.
//
// Created once on the main thread by the platform application's set-up and published with
// setInstance, which also installs its side of the widgets' services (gui/GuiServices.h):
// widgets and effects reach it only through them, with neutral answers while none is
// published. Higher layers reach it through Application::instance() and add their modules.
//
// Paths (none but imagePath touches the file system):
//   resourcePath(name)  resourceRoot + ("/" unless name is empty or starts with "/" or "\")
//                       + name
//   documentPath(name)  joinPath(documentRoot, name)
//   aspectPath(name)    resourcePath("aspect" / aspectFolder / name)
//   imagePath(name, v)  resourcePath("resolution" / variant folder / name); empty while there
//                       is no image manager. A picture with words on it has a picture per
//                       language: the one below "lang/<code>/" of the variant folder is taken
//                       for the language of the texts (applyLanguage) when that file exists
//                       (its existence is looked up once per language and kept).
//
// Pages: the application owns the LayoutManager (created when the list of pages is read) and
// switches its top page through its ChangeWidgetController, whose delegate it is; the page
// named by the controller is the current page, which receives input and the back action.
// It owns the timer scheduler and is the default command handler: its command table
// (ApplicationCommands.cpp) switches pages, opens links, queues boxes and posts events; the
// commands it does not know go to the modules of the higher layers (AppModule.h), which
// start purchases and steer the game flow.
//
// Dialogs: it owns a dialog queue, the message-box pool and the overlay widget, on which the
// dialogs of its own queue are shown over the pages. While the overlay has children it takes
// every touch and key; the back action closes the box of its queue before anything else (a
// back that comes while the queue's next box is still on its way closes that box once it is
// shown, so it is not lost between two boxes).
//
// The frame (update): the page controller, the overlay and the set-up queue run in every
// frame; the rest (dialogs, timers, the remote-configuration timer, saving the settings, the
// music, the play time) only once loading has finished and no set-up step is left.
//
// Start-up: setup() and load() (ApplicationLoad.cpp) create the managers; focus changes are
// handled in ApplicationFocus.cpp. The destructor
// first stops the worker threads that call back into them (image loader, sound loaders),
// then deletes pages, dialogs and managers.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppModule.h"
#include "app/ChangeWidgetController.h"
#include "app/Networking.h"
#include "app/SetupQueue.h"
#include "core/CommandHandler.h"
#include "gui/DialogDelegate.h"
#include "gui/DialogLayoutDelegate.h"
#include "core/EventListener.h"
#include "core/IUpdatable.h"
#include "core/SchedulerTime.h"
#include "core/TimerListener.h"
#include "ofTypes.h"
#include "base/Mutex.h"
#include "utils/Quotes.h"
#include "utils/Utf8.h"

class Config;
class Dialog;
class DialogManager;
class GameServices;
class JMessageBox;
class JMessageBoxManager;
class Widget;
class FontManager;
class ImageManager;
class MusicManager;
class ProfileStore;
class RemoteNotificationReceiver;
class Layout;
class LayoutManager;
class Localization;
class MessageLists;
class SoundTable;

class Application : public IUpdatable,
                    public SetupQueue<Application>,
                    public CommandHandler,
                    public ChangeWidgetControllerDelegate,
                    public DialogDelegate,
                    public DialogLayoutDelegate,
                    public EventListener,
                    public TimerListener,
                    public NetworkingDelegate {
public:
    // Runs the module installer first: it registers the classes with the class factory
    // (this title's, then the framework's widgets, games, pages, effectors, commodities and
    // page transitions, in that order) and adds the higher layers' modules. Then it
    // becomes the delegate of its
    // page controller and subscribes to "system_aspect_changed_event",
    // "system_aspect_changing_event", "event_inapp_buy",
    // "event_return_to_game_from_reaction" and "event_application_exit".
    Application();
    ~Application() override;

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The published application; null before set-up published one.
    static Application* instance();
    static void setInstance(Application* application);

    // --- paths --------------------------------------------------------------------------
    // Store the path without its trailing "/" characters.
    void setDocumentRoot(const std::string& path);
    void setResourceRoot(const std::string& path);
    const std::string& getDocumentRoot() const { return documentRoot_; }
    const std::string& getResourceRoot() const { return resourceRoot_; }
    // The folder name of the chosen screen aspect ("1366x768").
    void setAspectFolder(const std::string& folder) { aspectFolder_ = folder; }
    const std::string& getAspectFolder() const { return aspectFolder_; }

    std::string resourcePath(const std::string& name) const;
    std::string documentPath(const std::string& name) const;
    // documentPath unless an alternative writable folder was set (nothing sets one).
    std::string altDocumentPath(const std::string& name) const;
    std::string aspectPath(const std::string& name) const;
    std::string imagePath(const std::string& name, int variant) const;

    // --- services -----------------------------------------------------------------------
    // The image cache; null until set-up created it. The application owns it and hands it
    // imagePath for resolving names inside the chosen resolution folder.
    ImageManager* getImageManager() const { return imageManager_.get(); }
    void setImageManager(std::unique_ptr<ImageManager> manager);

    // The fonts by name; null until set-up created the manager. The application owns it.
    FontManager* getFontManager() const { return fontManager_.get(); }
    void setFontManager(std::unique_ptr<FontManager> manager);

    // The configuration store; null until set-up created it. The application owns it.
    Config* getConfig() const { return config_.get(); }
    void setConfig(std::unique_ptr<Config> store);

    // The texts of the languages; made by loading unless set before. Published as the
    // instance while the application owns it.
    void setLocalization(std::unique_ptr<Localization> strings);

    // The players of this computer and the active one; made (once) by set-up before the
    // settings, which it places in the active user's folder. Null before set-up. Owned here.
    ProfileStore* getProfileStore() const { return profileStore_.get(); }

    // The music manager; null until set-up created one. Not owned here yet.
    MusicManager* getMusicManager() const { return musicManager_; }
    void setMusicManager(MusicManager* manager) { musicManager_ = manager; }
    // The named lists of JSON texts that screens hand to each other and buttons append to.
    MessageLists& getMessageLists() { return *messageLists_; }
    // The sound-effect table (empty until the sound list is loaded into it); its
    // soundsEnabled flag switches the effects of widgets on and off.
    SoundTable* getSoundTable() const { return soundTable_.get(); }

    // --- modules of the higher layers (AppModule.h) ---------------------------------------
    // The function the constructor runs first: it equips each new application with the
    // higher layers' classes and modules. The program's start sets it once (main thread,
    // before the first application); null: an application of the lower layers alone.
    typedef void (*ModuleInstaller)(Application& app);
    static void setModuleInstaller(ModuleInstaller installer);
    static ModuleInstaller getModuleInstaller();
    // Takes a module (null is ignored); its hooks run after those of the modules added before.
    void addModule(std::unique_ptr<AppModule> module);
    // The first module of the given class; null when there is none.
    template <class Module>
    Module* findModule() const {
        for (const std::unique_ptr<AppModule>& module : modules_)
            if (Module* found = dynamic_cast<Module*>(module.get())) return found;
        return nullptr;
    }
    // The game model's answers for this layer; null until a module set them. Not owned.
    GameServices* getGameServices() const { return gameServices_; }
    void setGameServices(GameServices* services) { gameServices_ = services; }
    // Queues a set-up step of a module for the main thread (runs at once while the queue
    // runs steps at once), in order with the application's own steps. Any thread.
    void addModuleStep(std::function<void()> step);

    // Logical position of the last touch-down, move, touch-up or pointer move.
    const ofPoint& getLastTouch() const { return lastTouch_; }
    void setLastTouch(const ofPoint& point) { lastTouch_ = point; }
    // The player's pointer as it arrives (whoever takes it): a running count of presses,
    // releases, moves and wheel turns, and whether a press is still held (from a touch-down to
    // its touch-up). What opens by itself waits for a moment in which the pointer rests.
    uint64_t getInputCount() const { return inputCount_; }
    bool isPointerHeld() const { return pointerHeld_; }

    // --- start-up (ApplicationLoad.cpp) ---------------------------------------------------
    // First phase, main thread: settings, screen aspect and image resolution, the shrink list,
    // fonts and the list of pages.
    void setup();
    // Second phase, on the splash's loading thread (or the main thread when there is no
    // splash): texts, sounds, game data, the start page; posts the loading progress and sets
    // the loaded flag at its end. The start page is made by a set-up step on the main thread.
    void load();
    // Stops and joins the worker threads that call back into the managers (image loader,
    // sound loaders) and drops the game server's answers still under way; the destructor
    // runs it first. Safe to call more than once.
    void stopWorkers();

    // Whether the remote configuration is asked for at start (the platform application's
    // flag is copied here in its set-up).
    bool getRequestConfigAtStart() const { return requestConfigAtStart_; }
    void setRequestConfigAtStart(bool value) { requestConfigAtStart_ = value; }
    // Asks the game server for the remote configuration again; called by the update every
    // "config_update_time" seconds. Null: the game-server client is asked.
    void setRemoteConfigRequest(std::function<void()> request) { remoteConfigRequest_ = std::move(request); }
    // Milliseconds of each frame the set-up queue may use (at least one step always runs).
    int getSetupBudgetMs() const { return setupBudgetMs_; }
    void setSetupBudgetMs(int ms) { setupBudgetMs_ = ms; }
    // Seconds of play, counted by complete updates.
    float getPlayTimeSeconds() const { return playTimeSeconds_; }
    // The time in seconds taken at the start of the last update.
    int64_t getNowSeconds() const { return nowSeconds_; }
    // Set at the end of set-up / when focus returns; cleared by the next complete update.
    bool isLaunched() const { return launched_; }
    bool isResumed() const { return resumed_; }
    // A text field that has the keyboard says so, so that letter keys are not taken as
    // shortcuts while a player types.
    void setKeyboardTaken(bool taken) { keyboardTaken_ = taken; }
    bool isKeyboardTaken() const { return keyboardTaken_; }
    // Focus changes of the window (main thread, ApplicationFocus.cpp): each runs under the
    // focus lock and does nothing while either runs. Losing focus frees what can be rebuilt
    // (unused pages and pictures, particle descriptions, pooled boxes, parsed layout files),
    // stops the music, saves the settings with the time of leaving, posts
    // "event_application_close" and releases the lazily loaded sounds. Regaining it counts a
    // new period of play, goes back to the main menu after more than
    // "initgame_params_reset_to_main_menu_timeout" seconds away (once loaded), restores the
    // music switch and posts "event_application_return" (not during the start). While the
    // loading thread runs, what touches its managers (the freeing, the music and the sounds)
    // waits for the first frame after loading; the rest happens at once.
    void onFocusLost();
    void onFocusGained();

    // --- pages and timers (ApplicationPages.cpp) ----------------------------------------
    // Creates the layout manager (replacing an earlier one) and reads the list of pages
    // (a file name below the aspect folder, "layouts.xml" in the game).
    void loadLayouts(const std::string& listFile);
    LayoutManager* getLayoutManager() const { return layoutManager_.get(); }
    ChangeWidgetController& getChangeWidgetController() { return changeWidgetController_; }
    SchedulerTime& getScheduler() { return scheduler_; }
    // The page the controller shows (null when there is none).
    Layout* getCurrentLayout() const;
    const std::string& getCurrentLayoutName() const { return changeWidgetController_.getCurrentName(); }

    // Switches the top page; "back" goes back in the history (ignored while the history is
    // off). Any thread. A name the page list does not hold changes nothing and is logged once.
    void changeLayout(const std::string& name, const std::string& transition);
    // Whether the page list holds the name (false before the list was read).
    bool hasLayout(const std::string& name) const;
    // Whether the name is a page that the list holds only as a stand-in (an empty page).
    bool isStandInLayout(const std::string& name) const;
    // Logs, once per name, that the page list does not hold a page someone asked for.
    void reportMissingLayout(const std::string& name);
    // The back action (Escape): ignored while a switch runs or without a current page, and on
    // "Revavi" before the intro was shown; otherwise the current page's onBack.
    virtual void back();
    // After the saves were replaced: the cached pages but the current one are dropped (they
    // are made again from the new state when next used) and the current one is rebuilt.
    void reloadScreens();
    // Asks whether to quit: the device's own exit dialog when it has one, else the exit
    // question box, at most one at a time.
    void askExitQuestion();
    bool isExitQuestionShown() const { return exitQuestionShown_; }

    // The frame (see the top of this file).
    void update(double& delta) override;
    // Draws the pages (the outgoing one under the current one during a switch) inside the
    // screen transform.
    void draw();

    // Input in logical units: offered to the overlay first (which keeps it while it has
    // children), then given to the current page; dropped while page switches are queued or a
    // transition runs.
    bool touchDown(const ofPoint& point);
    void touchMoved(const ofPoint& point);
    void touchUp(const ofPoint& point);
    bool mouseMoved(const ofPoint& point);
    bool mouseScrolled(const ofPoint& amounts);
    // A further button (not the left one) pressed: touch number -> logical point.
    bool touchesDown(const std::map<int32_t, ofPoint>& touches);
    // Keys go to the overlay alone while it has children, else to the current page (not
    // while a switch is queued or runs).
    void keyPressed(int key);
    void keyReleased(int key);

    // CommandHandler: the command table (ApplicationCommands.cpp).
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    // ChangeWidgetControllerDelegate: pages through the layout manager. widgetWillChange
    // registers the incoming page as the command handler "cur_layout" and posts
    // "event_layout_will_change"; widgetDidChange posts "event_layout_did_change" (both with
    // the application as sender and the page, or null, as data).
    void widgetWillChange(ChangeWidgetController* controller, const std::string& name) override;
    void widgetDidChange(ChangeWidgetController* controller, const std::string& name) override;
    Widget* findWidget(ChangeWidgetController* controller, const std::string& name) override;
    Widget* createWidget(ChangeWidgetController* controller, const std::string& name) override;
    int releaseWidget(ChangeWidgetController* controller, const std::string& name) override;

    // --- dialogs (ApplicationDialogs.cpp) -------------------------------------------------
    // The application's own dialog queue, updated every frame once loading has finished;
    // its dialogs are shown on the overlay widget, which is drawn over the pages and takes
    // all input while it has children.
    DialogManager& getDialogManager() { return *dialogManager_; }
    JMessageBoxManager& getMessageBoxManager() { return *messageBoxes_; }
    Widget& getOverlay() { return *overlay_; }
    const std::vector<Dialog*>& getShownDialogs() const { return shownDialogs_; }
    // True once the second start-up phase has finished.
    bool isLoaded() const { return loaded_; }
    void setLoaded(bool value) { loaded_ = value; }

    // Fills a box and queues it on the application's queue (host: the application). The
    // message (when not empty) goes to slot 0; with a second text the box gets a left (first,
    // result 1) and a right button (second, result 3), otherwise one middle button (first,
    // result 2). Any thread. Answers the box.
    JMessageBox* presentMessageBox(JMessageBox* box, DialogDelegate* delegate, int tag, const std::string& first,
                                   const std::string& second, const std::string& message);
    // A default box from the pool, its price cleared, presented as above.
    JMessageBox* showMessageBox(DialogDelegate* delegate, int tag, const std::string& message,
                                const std::string& first, const std::string& second);

    // DialogLayoutDelegate: the dialog joins the overlay (z 0) and the list of shown dialogs;
    // hideDialog takes a shown one off the overlay without deleting it.
    void showDialog(Dialog* dialog, int value) override;
    void hideDialog(Dialog* dialog, int value) override;
    // EventListener: consumes nothing. "event_inapp_buy" goes to every module's onEvent;
    // "event_application_exit" asks whether to quit (askExitQuestion).
    bool onEvent(Event* event) override;

    // DialogDelegate of the application's own boxes: the exit question (tag 2).
    void dialogShown(Dialog* dialog, int value) override;
    void dialogClosed(Dialog* dialog, int value) override;

    // --- start-up and focus (ApplicationLoad.cpp, ApplicationFocus.cpp) -----------------
    // The aspect folder nearest the window's ratio (ties: the wider one for a landscape
    // window, the narrower one for a portrait one); it sets the design size.
    void chooseAspect();
    // The resolution folder of the design aspect with the fewest pixels that still covers the
    // window (else the largest), then its fallbacks ("fallback.xml"); it sets the base factor.
    void chooseResolution();
    // The picture scales of this device ("shrink_images_devices.txt").
    void readShrinkList();
    // Posts "event_application_progress_loading" with {"val":x} (seven decimals): at once on
    // the main thread, otherwise queued for the main thread's next update.
    void postLoadingProgress(float x);
    static std::string progressText(float x);
    // The language of "options_language" (else "EN", else the first one), its quotes and
    // messages, and the fonts for its characters; also after a change of language.
    void applyLanguage();
    void loadQuotesAndMessages();
    void reloadFonts();
    // Converts older saves; switches off a kids-safe mode that has no PIN.
    void convertSaves(bool afterRestore);
    // Requests "MainMenu" unless it is the current page.
    void showMainMenu();
    // Rebuilds the page stack with the main menu on top.
    void resetToMainMenu();
    // Counts a new period of play in the settings, once per session.
    void startSession();
    const QuoteTable& getQuotes() const { return quotes_; }
    const utf8::CharacterSet& getFontCharacters() const { return fontCharacters_; }
    // 0 running, 1 regaining focus, 2 losing focus.
    int getFocusState() const { return focusState_; }
    // The part of the last focus change that touches the managers the loading thread fills
    // (caches, pages, pictures, music, sounds), held back while loading runs; the first
    // frame after loading runs it (runQueuedFocusWork). 0 none, 1 regained, 2 lost.
    int getQueuedFocusWork() const { return queuedFocusWork_; }
    void runQueuedFocusWork();
    // Events for listeners on the main thread: dispatched at once on it, otherwise queued
    // (name and JSON text) and dispatched by the next update, in order.
    void postForMainThread(const std::string& name, const std::string& json);
    void dispatchQueuedEvents();
    bool isMainThread() const;
    // The wall clock in seconds since 1970 (tests pass a fake one; null: the real one).
    typedef int64_t (*SecondsClock)();
    void setSecondsClock(SecondsClock clock);
    int64_t currentSeconds() const;

    // --- commands and services to screens (ApplicationCommands.cpp, ApplicationServices.cpp)
    // Asks the game server for the remote configuration (the request set, else the
    // game-server client; nothing without either).
    void requestRemoteConfig();
    // Asks the game server for the reward (the reward timer's onTimer); null: the game-server
    // client is asked.
    void setRewardRequest(std::function<void()> request) { rewardRequest_ = std::move(request); }
    // The game-server client; null until set-up made one (or one was set). Owned here.
    Networking* getNetworking() const { return networking_.get(); }
    void setNetworking(std::unique_ptr<Networking> client);
    // A set-up step: the game-server client applies the rewards its worker received.
    void applyServerRewards();

    // Message boxes: as showMessageBox with a box of the named layout file; the plain box is
    // the default one.
    JMessageBox* showNamedMessageBox(const std::string& file, const std::string& message, DialogDelegate* delegate,
                                     int tag, const std::string& first, const std::string& second);
    JMessageBox* showPlainMessageBox(const std::string& message, DialogDelegate* delegate, int tag,
                                     const std::string& first, const std::string& second);
    // Queues a box the application owns together with its delegate (either may be null, the
    // delegate may be the box); both are deleted once the queue has let the box go.
    void presentOwnedDialog(JMessageBox* box, bool ownBox, DialogDelegate* delegate, int tag,
                            const std::string& first, const std::string& second, const std::string& message);
    // Owned boxes and delegates that the queue has let go and that wait to be deleted.
    std::size_t retiredDialogCount() const { return retiredDialogs_.size() + retiredDelegates_.size(); }

    // Remote configuration and banners, called by the game-server client on its worker
    // thread with the answer's body (empty: the request failed). Both hand the text to the
    // main thread, which applies it in its next update. verifiedHttps: the answer came over
    // HTTPS with a verified certificate (only such an answer may reset the PIN).
    void onNetworkResponse(const std::string& text, bool verifiedHttps = false) override;
    void onBannersReceived(const std::string& text) override;
    // Main thread: merges a remote configuration text (keys of the player's own state are
    // refused, and so is a price key's value that is no price, app/ConfigPrice.h), saves, clears the PIN when the server asks and posts
    // "event_config_file_update". An empty text changes nothing and posts nothing; so does a
    // text that is no configuration (a control byte, a carriage return inside a line, not
    // UTF-8, a line whose first word is not a key of letters, digits, "_", "." and "-", or
    // longer than Networking::kMaxAnswerBytes), refused whole with one log line.
    void applyRemoteConfig(const std::string& text, bool verifiedHttps);
    // Whether the game server may set this configuration key.
    static bool isRemotelySettableKey(const std::string& key);
    // A server PIN-reset counter above the local one clears the kids-mode PIN once.
    void applyPinReset();

    // "game_file" and "element_images_file"; the empty text for any other name.
    std::string getConfigurationValue(const std::string& name) const;
    // Opens the encyclopedia link of a key and posts "event_wikipedia_click".
    void openWikipediaLink(const std::string& key);
    // The current page; null without a layout manager.
    Layout* currentLayout() const { return getCurrentLayout(); }
    bool isSessionStarted() const { return sessionStarted_; }

    // Remote-notification payloads: {"tessel": {"id": .., "number"|"n": .., "params"|"p": {..}}}.
    static bool parseNotificationPayload(const std::string& payload, std::string& id, uint32_t& number,
                                         std::string& params);
    // Counts the launch as one from a notification, then parses the payload and hands it to
    // the receiver; without one it is kept (the last one) for the receiver to come. A payload
    // longer than kMaxNotificationPayload bytes, or one that does not parse, is dropped.
    void handleNotificationPayload(const std::string& payload);
    static constexpr std::size_t kMaxNotificationPayload = 64 * 1024;
    int32_t getLaunchSource() const { return launchSource_; }
    const std::string& getPendingNotification() const { return pendingNotification_; }
    // The taker of the payloads (null: none, payloads are kept). Setting one hands it the kept
    // payload at once. Not owned; its owner clears it before the receiver goes.
    void setRemoteNotificationReceiver(RemoteNotificationReceiver* receiver);
    RemoteNotificationReceiver* getRemoteNotificationReceiver() const { return remoteNotificationReceiver_; }

    // Cloud saves: the named save files ("<stem>_save.xml", "<stem>_save_<part>.json" and the
    // like; ".txt" only with textFiles) packed into a zip archive held in memory; empty when
    // no archive could be made. Other files (purchases, statistics, settings) never go in.
    std::string packSaveFiles(const std::vector<std::string>& names, bool textFiles);
    // Writes the archive's save files into the writable folder (other entries are left out):
    // sizes capped, each file replaced atomically through the device, which stores it in the
    // form the game reads it back (the archive holds the texts the device's readFile gave,
    // see packSaveFiles). An archive with an entry that is no bare name, or with a save that
    // does not parse (XML, JSON), writes nothing; when a write fails the files written before
    // it get their old content back. True when every save file was written (false for none).
    bool unpackSaveFiles(const void* bytes, std::size_t size);

    // TimerListener: the reward timer.
    void onTimer(double& elapsed) override;

private:
    // Runs the queued remote-configuration and banner answers (a set-up step).
    void applyNetworkAnswers();
    // Deletes the owned boxes and delegates the queue has let go.
    void deleteRetiredDialogs();
    // Commands (ApplicationCommands.cpp) that take several steps.
    bool commandUrl(const std::vector<std::string>& params);
    bool commandMessageBox(const std::vector<std::string>& params);
    void commandInvite();
    void commandRateGame();
    // Runs the next queued step of a module (a set-up step).
    void runModuleStep();
    // Runs the modules' part of a loading stage, in the order they were added.
    void loadModules(AppModule::LoadStage stage);
    // Puts the exit question on screen.
    void showExitQuestion();
    // Input may reach the current page: no switch queued or running.
    bool pageTakesInput();
    // A back that arrived while the next box of the queue was not yet shown: cancels it once
    // it is.
    void applyPendingBack();

    std::unique_ptr<LayoutManager> layoutManager_;
    ChangeWidgetController changeWidgetController_;
    std::unique_ptr<ImageManager> imageManager_;
    std::unique_ptr<FontManager> fontManager_;
    std::unique_ptr<Config> config_;
    MusicManager* musicManager_ = nullptr;
    std::unique_ptr<MessageLists> messageLists_;
    std::unique_ptr<SoundTable> soundTable_;
    std::string documentRoot_;
    std::string resourceRoot_;
    std::string aspectFolder_;
    ofPoint lastTouch_;
    uint64_t inputCount_ = 0;
    bool pointerHeld_ = false;
    SchedulerTime scheduler_;
    bool exitQuestionShown_ = false;
    std::unique_ptr<DialogManager> dialogManager_;
    std::unique_ptr<JMessageBoxManager> messageBoxes_;
    std::unique_ptr<Widget> overlay_;
    std::vector<Dialog*> shownDialogs_;
    std::atomic<bool> loaded_{false};
    std::string altDocumentRoot_;
    // loading sets 14; the same from the start, so that steps queued earlier are bounded too
    std::atomic<int> setupBudgetMs_{14};
    std::atomic<int64_t> nowSeconds_{0};
    std::atomic<double> previousFrameClockMs_{0}, frameClockMs_{0};
    double configTimerMs_ = 0;
    float playTimeSeconds_ = 0;
    std::atomic<bool> launched_{false};
    bool resumed_ = false;
    bool sessionStarted_ = false;
    bool requestConfigAtStart_ = true;
    bool pendingBack_ = false;
    bool keyboardTaken_ = false;
    std::function<void()> remoteConfigRequest_;
    // the higher layers' modules (added by the installer); shut down before the application
    // pointer is cleared so that their files are still written, deleted (last one first)
    // before the image cache
    std::vector<std::unique_ptr<AppModule>> modules_;
    GameServices* gameServices_ = nullptr;
    Mutex moduleStepsLock_;
    std::deque<std::function<void()>> moduleSteps_;  // guarded by moduleStepsLock
    // start-up and focus (ApplicationLoad.cpp, ApplicationFocus.cpp); the loading thread
    // shares loaded, setupBudgetMs, nowSeconds, the frame clocks and launched (atomic) and
    // hands its events over through queuedEvents
    std::unique_ptr<Localization> localization_;
    QuoteTable quotes_;
    utf8::CharacterSet fontCharacters_;
    Mutex focusLock_;
    int focusState_ = 0;
    int queuedFocusWork_ = 0;  // main thread only
    void releaseManagersOnFocusLost();
    void restoreMusicOnFocusGained();
    SecondsClock secondsClock_ = nullptr;
    std::thread::id mainThread_ = std::this_thread::get_id();
    Mutex queuedEventsLock_;
    std::deque<std::pair<std::string, std::string>> queuedEvents_;
    // the music manager loading makes when none was set
    std::unique_ptr<MusicManager> ownedMusicManager_;

    // commands and services (ApplicationCommands.cpp, ApplicationServices.cpp)
    std::function<void()> rewardRequest_;
    int32_t launchSource_ = 0;
    std::string pendingNotification_;
    RemoteNotificationReceiver* remoteNotificationReceiver_ = nullptr;
    struct RemoteConfigAnswer {
        std::string text;
        bool verifiedHttps;
    };
    Mutex missingLayoutsLock_;
    std::set<std::string> missingLayouts_;  // guarded by missingLayoutsLock; logged once each
    // The pictures of the texts' language (imagePath may be asked on the image loader's
    // thread): the language's folder name below a resolution folder's "lang", and whether each
    // path looked at there exists. Guarded by picturesLock.
    mutable Mutex picturesLock_;
    std::string picturesLanguage_;
    mutable std::map<std::string, bool> languagePictures_;
    // The language's own picture of the name in the resolution folder, or empty.
    std::string languagePicture(const std::string& folder, const std::string& name) const;
    Mutex networkAnswersLock_;
    std::vector<RemoteConfigAnswer> pendingRemoteConfigs_;  // guarded by networkAnswersLock
    std::vector<std::string> pendingBanners_;         // guarded by networkAnswersLock
    bool networkStepQueued_ = false;                  // guarded by networkAnswersLock
    // boxes and delegates the application owns while the queue shows them
    std::map<Dialog*, std::unique_ptr<Dialog>> ownedDialogs_;
    std::map<Dialog*, std::unique_ptr<DialogDelegate>> ownedDelegates_;
    std::vector<std::unique_ptr<Dialog>> retiredDialogs_;
    std::vector<std::unique_ptr<DialogDelegate>> retiredDelegates_;
    // the users (ApplicationLoad.cpp makes it)
    std::unique_ptr<ProfileStore> profileStore_;
    // the game-server client (declared last: it goes first, before what its answers use)
    std::unique_ptr<Networking> networking_;
};
