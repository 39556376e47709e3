#pragma once
// Cloud saves: one copy of the player's saves per social user in a cloud table store
// (online/CloudTableStore.h speaks the store). The cloud button asks the manager to compare
// the local progress with the cloud copy: it downloads the player's entity, shows the
// comparison dialog (online/CloudSaveDialog.h) and, on the player's choice, uploads a zip
// archive of the local saves or replaces the local saves with the downloaded archive and
// reloads the game.
//
// Every answer of the store reaches the manager's GetCloudSaveHandler on the HTTP worker; the
// handler hands it to the main thread (the application's set-up queue), where the wait
// overlay, the boxes, the statistics and the files are handled. The manager lives on the
// main thread; a handed-over answer that arrives after the manager went is dropped.
//
// Boxes (tag: text; yes/no boxes answer 1 left, 3 right; one-button boxes 2):
//   0 "MESSAGEBOX_FACEBOOK_CONNECT_ERROR"  yes: retry      5 "MESSAGEBOX_CLOUD_REPLACE_SUCCESS"
//   1 "MESSAGEBOX_CLOUD_UPLOAD_SUCCESS"                      6 "MESSAGEBOX_CLOUD_UPLOAD_WARNING" yes: upload
//   2 "MESSAGEBOX_CLOUD_UPLOAD_ERROR"      yes: retry      7 "MESSAGEBOX_CLOUD_DOWNLOAD_WARNING" yes: replace
//   3 "MESSAGEBOX_CLOUD_DOWNLOAD_ERROR"    yes: retry      8 (progress box) 1: the dialog again
//   4 the comparison dialog                                 9 "MESSAGEBOX_CLOUD_FACEBOOK" (or _STEAM)
//  10 "MESSAGEBOX_CLOUD_OTHER_PLAYER"                      11 "MESSAGEBOX_CLOUD_NEWER_VERSION"
//  12 "MESSAGEBOX_CLOUD_RESTORE_REFUSED"
// A box is shown only while no other cloud box is up (boxShown). A retry runs the cloud
// button again on the next timer pass.
//
// Safe forms: the user id is used only when it is all decimal digits; only save files are
// packed and restored (Application::packSaveFiles / unpackSaveFiles, all or nothing); an
// entry larger than the setting "social_net_cloud_max_entry_bytes" (1 MiB by default) is not
// sent and shows the upload error; an answer longer than that (and the store's own
// metadata) is cut as no answer; a replacement without a downloaded archive leaves the saves
// as they were and shows the download error; one whose archive cannot be used (no zip, an
// entry that is no save, a save that does not parse, a write that failed) leaves them as
// they were too and says so (12). A downloaded
// copy of other keys than the player's, or written by a newer version of the game, is
// refused with a box that says so (10, 11) and never offered for the replacement. The
// downloaded archive lives from the answer that brought it to the replacement that uses it:
// a new answer removes an older one first, a failed write of it is a failed download, and
// the replacement removes it, as do every other answer to the comparison, a "no" to the
// download's question, a comparison that is not shown or goes with the window's shape, and
// the manager's end. A login the player cancels shows no connection error. The access queries ("social_net_cloud_sas_<table>",
// enciphered) never reach a log.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "core/TimerListener.h"
#include "gui/DialogDelegate.h"
#include "ofxDirList.h"
#include "ofxHttpTypes.h"
#include "online/CloudSaveDialog.h"
#include "online/CloudTableStore.h"

class Application;
class CloudManager;
class ofxHttpUtils;
struct SocialAction;

// Receives the store's answers (mode 1 download, 2 upload) and hands them to its manager on
// the main thread.
class GetCloudSaveHandler : public ofxHttpEventListener {
public:
    enum Mode { Download = 1, Upload = 2 };

    GetCloudSaveHandler() = default;
    ~GetCloudSaveHandler() override;

    void onResponse(ofxHttpResponse& response) override;
    void onError(ofxHttpResponse& response) override;

    void setManager(CloudManager* manager) { manager_ = manager; }
    // Drops the requests sent and waits for an answer being handed over.
    void cancel() { cancelHttpRequests(); }
    int getMode() const { return mode_.load(); }
    void setMode(int mode) { mode_.store(mode); }
    bool isBoxShown() const { return boxShown_.load(); }
    void setBoxShown(bool shown) { boxShown_.store(shown); }

private:
    void handOver(const ofxHttpResponse& response);

    std::atomic<int> mode_{Download};
    std::atomic<bool> boxShown_{false};
    CloudManager* manager_ = nullptr;
};

class CloudManager : public DialogDelegate, public EventListener, public TimerListener, public ofxDirListDelegate {
public:
    enum Box {
        BoxConnectError = 0,
        BoxUploadSuccess = 1,
        BoxUploadError = 2,
        BoxDownloadError = 3,
        BoxComparison = 4,
        BoxReplaceSuccess = 5,
        BoxUploadWarning = 6,
        BoxDownloadWarning = 7,
        BoxProgress = 8,
        BoxConnectFirst = 9,
        BoxOtherPlayer = 10,
        BoxNewerVersion = 11,
        BoxRestoreRefused = 12,
    };
    static constexpr const char* kDownloadedArchive = "save_downloaded.zip";
    static constexpr const char* kMaxEntryKey = "social_net_cloud_max_entry_bytes";

    explicit CloudManager(Application& app);
    ~CloudManager() override;
    CloudManager(const CloudManager&) = delete;
    CloudManager& operator=(const CloudManager&) = delete;

    // The manager of the application's cloud module; null without one.
    static CloudManager* of(Application* app);

    virtual void startUpload();
    virtual void startDebugUpload();
    virtual void debugUpload(const std::vector<std::string>& names);
    virtual void upload(const std::vector<std::string>& names);

    // The cloud button (steam: the "cloud_steam" one).
    void onCloudButton(bool steam);
    void download();
    // The comparison dialog, made on first use.
    CloudSaveDialog* getDialog();

    // "system_aspect_changing_event", "event_social_net_id_received_success", "..._fail" and
    // "event_social_net_login_cancelled"; never consumed.
    bool onEvent(Event* event) override;
    void dialogClosed(Dialog* dialog, int tag) override;
    // A retry, or the replacement of the local saves.
    void onTimer(double& elapsed) override;
    // The writable folder was listed: the upload (or the debug upload) of its files.
    void directoryListed(std::vector<std::string> names) override;

    // The answers, on the main thread.
    void downloadAnswered(int status, const std::string& body);
    void uploadFinished(int status);
    // The callback of a Facebook connection the manager started.
    static void onCloudConnectResult(const SocialAction& action, int failed, const std::string& text);

    GetCloudSaveHandler& getHandler() { return handler_; }
    bool isWaitingForUserId() const { return waitingForUserId_; }
    bool isRetryPending() const { return retryPending_; }
    bool getSteamMode() const { return steamMode_ != 0; }
    // The HTTP client of the requests (null: the process-wide one). Not owned.
    void setHttpClient(ofxHttpUtils* client) { client_ = client; }
    // The liveness of this manager, for work handed to the main thread.
    std::weak_ptr<CloudManager*> token() const { return token_; }

    // --- helpers ---------------------------------------------------------------------------
    static bool isCloudEnabled();
    static bool isFacebookConnected();
    static bool hasFacebookUserId();
    // Both empty unless Facebook is connected with a user id of decimal digits.
    static cloudstore::Keys getCloudKeys();
    static std::string getCloudGameId();
    // The local progress (main game, quests, puzzles).
    static CloudSaveDialog::Record localRecord();

    // The wait overlay of cloud saves (main thread): a new one replaces the current one.
    static void showCloudWaitScreen();
    static void closeCloudWaitScreen();

private:
    void postStat(const char* name, const std::string& parameter, bool withParameter = true);
    void showBox(int tag, const char* text, bool question);
    // The comparison dialog; fromAnswer: skipped while a box is up, and then sets boxShown.
    void showComparison(const CloudSaveDialog::Record& cloud, bool fromAnswer);
    void reopenComparison();
    void retry();
    void connectFacebook();
    void replaceSaves();
    bool sendToStore(cloudstore::Method method, const std::string& table, const cloudstore::Keys& keys,
                     const std::string& properties, ofxHttpEventListener* listener);
    ofxHttpUtils& client();
    // The largest store answer taken (the entry limit and the store's metadata).
    std::size_t answerLimit() const;
    void removeDownloadedArchive();

    Application& app_;
    GetCloudSaveHandler handler_;
    std::unique_ptr<CloudSaveDialog> dialog_;
    bool waitingForUserId_ = false;
    bool retryPending_ = false;
    bool debugListing_ = false;
    bool comparisonQueued_ = false;  // the comparison dialog is queued or shown
    int steamMode_ = 0;
    ofxHttpUtils* client_ = nullptr;
    std::shared_ptr<CloudManager*> token_;
};

// The application's cloud saves: the manager made at the services stage of loading (after
// the achievements) and kept until the application goes.
void installCloudModule(Application& app);
// "CloudSyncControl".
void registerCloudClasses();
