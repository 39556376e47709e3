/*
 * Moves the player's saves to and from a table store over HTTP and lets the player choose which
 * copy to keep. A press of the cloud button normally starts a download, whose answer opens a
 * comparison dialog; the choice made there leads to an upload, a replacement of the local saves or
 * a login. Closed dialogs return through dialogClosed, where the tag picks the next step. Store
 * answers are moved to the main thread before they touch the manager. Between comparison and
 * replacement the downloaded archive waits in a file, and one flag in the handler lets a single
 * box show at a time.
 */
#include "online/CloudManager.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/IReload.h"
#include "app/SocialHandler.h"
#include "app/WaitScreen.h"
#include "core/EventDispatcher.h"
#include "core/FactoryObject.h"
#include "core/JEvent.h"
#include "game/Achievements.h"
#include "game/GameFlow.h"
#include "gui/DialogManager.h"
#include "gui/JMessageBox.h"
#include "ofLog.h"
#include "ofxHttpUtils.h"
#include "online/CloudSyncControl.h"
#include "online/SocialManager.h"
#include "utils/AtomicFile.h"
#include "utils/Base64.h"
#include "utils/XmlUtils.h"

namespace {

// The same text serves as the network's key in SocialManager and as the value that events are
// compared with, so both must keep agreeing.
const char* const kCloudNetwork = "facebook";
const char* const kCloudStatEvent = "event_common_send_stat_cstring";

// Runs the job on the main thread: through the set-up queue from another thread, at once on
// the main thread or without an application.
void cloudOnMainThread(std::function<void()> job) {
    Application* app = Application::instance();
    if (app && !app->isMainThread()) {
        // A queued job may run after the caller has returned, so it must capture copies or weak
        // pointers, not references to the caller's locals.
        app->addModuleStep(std::move(job));
        return;
    }
    job();
}

Config* cloudConfig() {
    Application* app = Application::instance();
    return app ? app->getConfig() : nullptr;
}

// The network's name can come with the event as a string object or as a C string. An event with
// neither does not match.
bool cloudEventIsFacebook(Event* event) {
    if (const std::string* text = event->text()) return *text == kCloudNetwork;
    if (const char* text = event->cText()) return std::string(text) == kCloudNetwork;
    return false;
}

// Where an entity of a table is: the store's address, the entity path and the access query.
struct CloudTarget {
    cloudstore::Address address;
    std::string path;
    std::string query;
};

// The access query is looked up per table: a table named "abc" reads the setting
// "social_net_cloud_sas_abc". Without a configuration the target comes back with its fields unset.
CloudTarget cloudTarget(const std::string& table, const cloudstore::Keys& keys) {
    CloudTarget target;
    Config* config = cloudConfig();
    if (!config) return target;
    target.address = cloudstore::storeAddress(config->getString("social_net_cloud_address"),
                                              config->getString("social_net_cloud_account"));
    target.path = cloudstore::entityPath(table, keys);
    target.query = config->getDecodedString("social_net_cloud_sas_" + table);
    return target;
}

}  // namespace

// --- the handler ------------------------------------------------------------------------------

GetCloudSaveHandler::~GetCloudSaveHandler() { cancelHttpRequests(); }

// Answers and errors take the same way; the status alone tells them apart later.
void GetCloudSaveHandler::onResponse(ofxHttpResponse& response) { handOver(response); }

void GetCloudSaveHandler::onError(ofxHttpResponse& response) { handOver(response); }

void GetCloudSaveHandler::handOver(const ofxHttpResponse& response) {
    CloudManager* manager = manager_;
    if (!manager) return;
    // The mode is read now and not inside the job, so a request started before the job runs cannot
    // send this answer down the wrong branch.
    const int mode = mode_.load();
    const int status = response.status;
    // The body is copied because the job may run when the response object no longer exists.
    const std::string body = response.responseBody;
    std::weak_ptr<CloudManager*> alive = manager->token();
    cloudOnMainThread([alive, mode, status, body]() {
        const std::shared_ptr<CloudManager*> owner = alive.lock();
        // The manager can be gone in two ways: the token has expired, or it is still held
        // somewhere but its content was set to null by the destructor.
        if (!owner || !*owner) return;
        if (mode == Upload)
            (*owner)->uploadFinished(status);
        else
            (*owner)->downloadAnswered(status, body);
    });
}

// --- the manager ------------------------------------------------------------------------------

CloudManager::CloudManager(Application& app) : app_(app), token_(std::make_shared<CloudManager*>(this)) {
    // This has to come before the first request, because handOver drops an answer when the handler
    // has no manager.
    handler_.setManager(this);
    EventDispatcher& events = EventDispatcher::instance();
    events.addListener("system_aspect_changing_event", this);
    events.addListener("event_social_net_id_received_success", this);
    events.addListener("event_social_net_id_received_fail", this);
    events.addListener("event_social_net_login_cancelled", this);
}

CloudManager::~CloudManager() {
    // no answer is handed over any more, and one handed over already finds no manager
    handler_.cancel();
    // a copy downloaded for a question nobody answers now
    removeDownloadedArchive();
    *token_ = nullptr;
    token_.reset();
    // (the dialog queue forgets a destroyed delegate by itself, and may be gone already)
    app_.getScheduler().removeTimer(this);
}

// A client set on the manager goes before the shared one.
ofxHttpUtils& CloudManager::client() { return client_ ? *client_ : theHttpUtils(); }

// Uses the same limit as upload, where a missing or zero setting means the default, and adds room
// for what the store wraps around an entry. With a setting of 1000 the result is 1000 plus
// kAnswerOverheadBytes, so an entry just small enough to upload can also be read back.
std::size_t CloudManager::answerLimit() const {
    Config* config = app_.getConfig();
    std::size_t limit = config ? config->getUInt(kMaxEntryKey) : 0;
    if (limit == 0) limit = cloudstore::kDefaultMaxEntryBytes;
    return limit + cloudstore::kAnswerOverheadBytes;
}

void CloudManager::removeDownloadedArchive() {
    const std::string path = app_.documentPath(kDownloadedArchive);
    // A file that is not there is no error: this is called on many paths where nothing has been
    // downloaded.
    if (std::remove(path.c_str()) != 0 && errno != ENOENT)
        ofLog(OF_ERROR, "cloud saves: %s could not be removed", kDownloadedArchive);
}

// --- helpers ------------------------------------------------------------------------------------

bool CloudManager::isCloudEnabled() {
    Config* config = cloudConfig();
    return config && config->getBool("social_net_cloud_enabled");
}

bool CloudManager::isFacebookConnected() { return SocialManager::instance().isConnected(kCloudNetwork); }

// The id counts as present only if valid keys can be made from it. The connection is not tested
// here, unlike in getCloudKeys.
bool CloudManager::hasFacebookUserId() {
    return cloudstore::keysForUserId(SocialManager::instance().getUserId(kCloudNetwork)).valid();
}

// Without a connection the keys are default ones, so callers test valid() before they send
// anything.
cloudstore::Keys CloudManager::getCloudKeys() {
    if (!isFacebookConnected()) return cloudstore::Keys();
    return cloudstore::keysForUserId(SocialManager::instance().getUserId(kCloudNetwork));
}

std::string CloudManager::getCloudGameId() {
    Device* device = Device::instance();
    return cloudstore::cloudGameId(device ? device->getGameID() : std::string());
}

CloudSaveDialog::Record CloudManager::localRecord() {
    CloudSaveDialog::Record record;
    // The zeros mean a known but empty progress, which is what the dialog gets when there is no
    // GameFlow. A Record left as constructed is used elsewhere for unknown counts.
    record.progress = record.quests = record.puzzles = 0;
    if (const GameFlow* flow = GameFlow::instance()) {
        const GameFlow::ProgressCounts counts = flow->getProgressCounts();
        record.progress = static_cast<int>(counts.mainOpened);
        record.quests = static_cast<int>(counts.questOpened);
        record.puzzles = static_cast<int>(counts.puzzleOpened);
    }
    return record;
}

void CloudManager::showCloudWaitScreen() {
    auto* screen = new CloudSaveWaitScreen();
    WaitScreen::install(screen);
    screen->show();
}

void CloudManager::closeCloudWaitScreen() {
    // The cast leaves a wait screen of another kind alone, so this can be called when no cloud
    // screen is up, or twice in a row.
    if (auto* screen = dynamic_cast<CloudSaveWaitScreen*>(WaitScreen::current())) screen->hide();
}

// withParameter separates a missing parameter from an empty one. The parameter travels as a
// pointer into the caller's string, so a listener that keeps it must copy the text.
void CloudManager::postStat(const char* name, const std::string& parameter, bool withParameter) {
    char* sender = const_cast<char*>(name);
    if (withParameter)
        EventDispatcher::instance().post(kCloudStatEvent, sender, parameter.c_str());
    else
        EventDispatcher::instance().post(kCloudStatEvent, sender);
}

void CloudManager::showBox(int tag, const char* text, bool question) {
    // A box asked for while another is up is dropped, not queued. Code that needs its box to
    // appear must clear the flag first, as dialogClosed and replaceSaves do.
    if (handler_.isBoxShown()) return;
    handler_.setBoxShown(true);
    // A question has two buttons and its "yes" comes back as ResultLeft; a notice has one button,
    // which dialogClosed expects as ResultMiddle.
    app_.showMessageBox(this, tag, text, question ? "MESSAGEBOX_YES" : "DISMISS", question ? "MESSAGEBOX_NO" : "");
}

CloudSaveDialog* CloudManager::getDialog() {
    // The dialog is made on first use and kept for later comparisons, until a change of the
    // window's shape discards it.
    if (!dialog_) dialog_ = std::make_unique<CloudSaveDialog>();
    return dialog_.get();
}

void CloudManager::showComparison(const CloudSaveDialog::Record& cloud, bool fromAnswer) {
    // Only a comparison that follows a download claims the box flag. One opened from the button or
    // reopened after a box does not look at the flag.
    if (fromAnswer) {
        if (handler_.isBoxShown()) {
            // the comparison is not offered: nothing will ask for the copy it brought
            removeDownloadedArchive();
            return;
        }
        handler_.setBoxShown(true);
    }
    CloudSaveDialog* dialog = getDialog();
    // one dialog: while it is queued or shown it is not queued a second time
    if (dialog->getQueue() || comparisonQueued_) return;
    dialog->setRecords(localRecord(), steamMode_ != 0, cloud);
    // Set along with the queueing and cleared when the dialog closes or is discarded; onEvent
    // relies on it to know that a comparison is still unanswered.
    comparisonQueued_ = true;
    app_.getDialogManager().enqueue(dialog, &app_, this, BoxComparison);
}

void CloudManager::reopenComparison() {
    CloudSaveDialog::Record cloud;
    // With a connection the cloud side is shown as zeros; without one it stays unknown.
    if (isFacebookConnected()) cloud.progress = cloud.quests = cloud.puzzles = 0;
    showComparison(cloud, false);
}

void CloudManager::retry() {
    handler_.setBoxShown(false);
    // The flag tells onTimer to repeat the button press instead of replacing the saves. Going
    // through the timer also lets dialogClosed finish before the new attempt starts. If a timer is
    // already running, its next call serves the retry.
    retryPending_ = true;
    if (!app_.getScheduler().hasTimer(this)) app_.getScheduler().addTimer(this, 0.0f, 1);
}

void CloudManager::connectFacebook() {
    // the overlay of the connection is hidden at once (the login runs in the browser): none
    // is shown, and one still up goes
    closeCloudWaitScreen();
    // Set before connect is called, because onEvent ignores the user id events while this flag is
    // down, even one that arrives during the call.
    waitingForUserId_ = true;
    SocialManager::instance().connect(kCloudNetwork, &CloudManager::onCloudConnectResult);
}

// --- the cloud button -------------------------------------------------------------------------

void CloudManager::onCloudButton(bool steam) {
    postStat("STAT_CLOUD_BUTTON_PRESS", std::string(), false);
    if (!isCloudEnabled()) return;
    // Remembered beyond this call: the later checks, the texts of the boxes and a retry all depend
    // on it.
    steamMode_ = steam ? 1 : 0;
    // Without a connection there is nothing to fetch, so the comparison opens at once with unknown
    // cloud counts.
    if (steam || !isFacebookConnected()) {
        CloudSaveDialog::Record unknown;
        showComparison(unknown, false);
    } else if (hasFacebookUserId()) {
        download();
    } else {
        // a login without a usable user id: forgotten, and a new one started
        std::unique_ptr<SocialHandler> handler(Device::createSocialHandler(kCloudNetwork));
        if (handler) handler->logout(nullptr);
        handler.reset();
        connectFacebook();
    }
}

// A plain callback without a manager of its own: the job looks the manager up when it runs, and
// finds null if the module has shut down by then.
void CloudManager::onCloudConnectResult(const SocialAction&, int failed, const std::string&) {
    if (!failed) return;  // the download starts when the user id arrives
    cloudOnMainThread([]() {
        CloudManager* manager = CloudManager::of(Application::instance());
        closeCloudWaitScreen();
        if (!manager) return;
        manager->waitingForUserId_ = false;
        CloudSaveDialog::Record unknown;
        manager->showComparison(unknown, false);
    });
}

bool CloudManager::onEvent(Event* event) {
    if (!event) return false;
    const std::string& name = event->name();
    if (name == "system_aspect_changing_event") {
        // the comparison goes unanswered: it leaves no downloaded copy behind, and no box up
        // that would hold back the next one
        if (comparisonQueued_) {
            removeDownloadedArchive();
            handler_.setBoxShown(false);
        }
        // Once dialog_ no longer holds the old dialog, dialogClosed can recognise its late close
        // by the pointer, and the next comparison builds a new one.
        dialog_.reset();
        comparisonQueued_ = false;
    } else if (name == "event_social_net_id_received_success") {
        // The same event may come from a login started elsewhere, so it counts only while this
        // manager waits for one. Clearing the flag first keeps a repeated event from starting a
        // second download.
        if (waitingForUserId_ && cloudEventIsFacebook(event)) {
            waitingForUserId_ = false;
            download();
        }
    } else if (name == "event_social_net_id_received_fail") {
        if (waitingForUserId_ && cloudEventIsFacebook(event)) {
            waitingForUserId_ = false;
            closeCloudWaitScreen();
            showBox(BoxConnectError, "MESSAGEBOX_FACEBOOK_CONNECT_ERROR", true);
        }
    } else if (name == "event_social_net_login_cancelled") {
        // the player's own cancel is no failure to connect: the page stays as it is, without
        // the connection error that follows it
        if (waitingForUserId_ && cloudEventIsFacebook(event)) {
            waitingForUserId_ = false;
            closeCloudWaitScreen();
        }
    }
    return false;
}

// --- download -----------------------------------------------------------------------------------

void CloudManager::download() {
    // Steam mode skips these checks, but the test of the keys before sending still applies to it.
    if (!steamMode_ && (!isCloudEnabled() || !isFacebookConnected() || !hasFacebookUserId())) return;
    showCloudWaitScreen();
    const std::string table = getCloudGameId() + cloudstore::kFacebookTable;
    const CloudTarget target = cloudTarget(table, getCloudKeys());
    postStat("STAT_CLOUD_DOWNLOAD_START", std::string(), false);
    // Must be set before the request goes out, since handOver reads it to choose the method that
    // gets the answer.
    handler_.setMode(GetCloudSaveHandler::Download);
    // With invalid keys the send is not even tried, and both cases end in the branch below.
    const bool sent = getCloudKeys().valid() &&
                      cloudstore::send(client(), target.address, cloudstore::Method::Get, target.path, target.query,
                                       std::string(), app_.currentSeconds(), &handler_, answerLimit());
    if (!sent) {
        // no store to reach (no address or access query): a failed connection
        ofLog(OF_WARNING, "cloud saves: the table store is not set up");
        // The status is supplied here, not by the store. Going through the normal answer path
        // closes the wait screen and reports the failure in one place.
        downloadAnswered(418, std::string());
    }
}

void CloudManager::downloadAnswered(int status, const std::string& body) {
    using Kind = cloudstore::DownloadOutcome::Kind;
    Device* device = Device::instance();
    // The keys are taken afresh, so the copy is held against the player connected now, not the one
    // connected when the request was sent.
    cloudstore::DownloadOutcome outcome = cloudstore::readDownloadAnswer(
        status, body, getCloudKeys(), device ? device->getVersion() : std::string());
    // an archive of an earlier answer never stands in for this one
    removeDownloadedArchive();
    if (outcome.kind == Kind::Downloaded) {
        std::string error;
        if (writeFileAtomically(app_.documentPath(kDownloadedArchive), outcome.archive, &error)) {
            if (Config* config = app_.getConfig())
                config->setString("config_cloud_save_last_checked", std::to_string(app_.currentSeconds()));
        } else {
            // the copy cannot be kept for the replacement: a failed download
            ofLog(OF_ERROR, "cloud saves: %s not written: %s", kDownloadedArchive, error.c_str());
            // The outcome is rewritten as a failed download so that the steps below need no
            // special case. An answer with status 200 then posts the parameter
            // "200_archive_not_written" and offers a retry instead of the comparison.
            outcome.kind = Kind::Failed;
            outcome.statistics.assign(1, {"STAT_CLOUD_DOWNLOAD_FAIL", std::to_string(status) + "_archive_not_written"});
            outcome.comparison = false;
            outcome.box = BoxDownloadError;
        }
    }
    // The wait screen goes before the comparison or a box is shown, whatever the outcome was.
    closeCloudWaitScreen();
    for (const auto& statistic : outcome.statistics) postStat(statistic.first.c_str(), statistic.second);
    // When the comparison opens it takes the box flag, so showBox would drop a box requested
    // further down.
    if (outcome.comparison) {
        CloudSaveDialog::Record cloud;
        cloud.progress = outcome.progress;
        cloud.quests = outcome.quests;
        cloud.puzzles = outcome.puzzles;
        showComparison(cloud, true);
    }
    if (outcome.box == BoxDownloadError) showBox(BoxDownloadError, "MESSAGEBOX_CLOUD_DOWNLOAD_ERROR", true);
    if (outcome.kind == Kind::OtherPlayer) {
        ofLog(OF_WARNING, "cloud saves: the cloud copy belongs to another player, refused");
        showBox(BoxOtherPlayer, "MESSAGEBOX_CLOUD_OTHER_PLAYER", false);
    }
    if (outcome.kind == Kind::NewerVersion) {
        ofLog(OF_WARNING, "cloud saves: the cloud copy was written by a newer version of the game, refused");
        showBox(BoxNewerVersion, "MESSAGEBOX_CLOUD_NEWER_VERSION", false);
    }
}

// --- upload -------------------------------------------------------------------------------------

void CloudManager::startUpload() {
    // Both kinds of upload get their file list through directoryListed, and this flag is the only
    // thing that tells them apart there. The upload itself begins when the listing arrives.
    debugListing_ = false;
    ofxDirList().listDirToDelegate(app_.getDocumentRoot(), this);
}

void CloudManager::startDebugUpload() {
    debugListing_ = true;
    ofxDirList().listDirToDelegate(app_.getDocumentRoot(), this);
}

void CloudManager::directoryListed(std::vector<std::string> names) {
    if (debugListing_)
        debugUpload(names);
    else
        upload(names);
}

void CloudManager::upload(const std::vector<std::string>& names) {
    debugListing_ = false;
    // Checked at this point because the player may have been disconnected while the files were
    // listed. The wait screen was put up before the listing, so it has to be closed on this way
    // out.
    if (!steamMode_ && (!isCloudEnabled() || !isFacebookConnected() || !hasFacebookUserId())) {
        closeCloudWaitScreen();
        return;
    }
    const cloudstore::Keys keys = getCloudKeys();
    const std::string table = getCloudGameId() + cloudstore::kFacebookTable;
    const CloudTarget target = cloudTarget(table, keys);
    const CloudSaveDialog::Record local = localRecord();
    Device* device = Device::instance();
    // The archive is held in memory and then written as Base64, which turns 3 bytes into 4
    // characters: 300000 bytes become 400000 characters. That is why the limit below is compared
    // with the finished entry and not with the archive.
    const std::string archive = app_.packSaveFiles(names, false);
    const std::string properties = cloudstore::makeUploadProperties(
        keys, device ? device->getVersion() : std::string(), local.progress, local.quests, local.puzzles,
        base64Encode(archive), device ? device->getDeviceDesc() : std::string());
    const std::string entry = cloudstore::makeEntry(target.address.hostHeader(), target.path, properties);
    Config* config = app_.getConfig();
    std::size_t limit = config ? config->getUInt(kMaxEntryKey) : 0;
    if (limit == 0) limit = cloudstore::kDefaultMaxEntryBytes;
    // An entry of exactly the limit still goes out: with a limit of 1000, 1000 bytes are sent and
    // 1001 are not. The refusal is reported through uploadFinished as if the store had answered
    // 413.
    if (entry.size() > limit) {
        // the store would refuse it, or could not give it back whole
        ofLog(OF_WARNING, "cloud saves: an entry of %zu bytes is larger than the store takes (%zu)", entry.size(), limit);
        uploadFinished(413);
        return;
    }
    handler_.setMode(GetCloudSaveHandler::Upload);
    if (!keys.valid() || !cloudstore::send(client(), target.address, cloudstore::Method::Put, target.path,
                                           target.query, entry, app_.currentSeconds(), &handler_, answerLimit())) {
        ofLog(OF_WARNING, "cloud saves: the table store is not set up");
        // No answer will come for a request that was not sent, so the end of the upload is called
        // directly.
        uploadFinished(418);
    }
}

// Uploads that were sent and those given up beforehand both end here, so the wait screen is closed
// and a statistic posted either way. Every outcome but success shows a question whose "yes" leads
// to a retry.
void CloudManager::uploadFinished(int status) {
    closeCloudWaitScreen();
    const cloudstore::UploadOutcome outcome = cloudstore::readUploadAnswer(status);
    postStat(outcome.statistic.c_str(), outcome.parameter);
    if (outcome.box == BoxUploadSuccess)
        showBox(BoxUploadSuccess, "MESSAGEBOX_CLOUD_UPLOAD_SUCCESS", false);
    else
        showBox(BoxUploadError, "MESSAGEBOX_CLOUD_UPLOAD_ERROR", true);
}

void CloudManager::debugUpload(const std::vector<std::string>& names) {
    debugListing_ = false;
    if (!isCloudEnabled()) return;
    Device* device = Device::instance();
    const std::string udid = device ? device->getUDID() : std::string();
    // The entry is filed under the device and not under the player, so no login is needed and it
    // goes to a table of its own.
    const cloudstore::Keys keys = cloudstore::keysForDeviceId(udid);
    if (!keys.valid()) return;
    const CloudTarget target = cloudTarget(getCloudGameId() + cloudstore::kDebugTable, keys);
    // save files only (the text ones too): never a setting, a purchase or a secret
    const std::string properties = cloudstore::makeKeyProperties(keys, device->getVersion()) + "<d:udid>" +
                                   escapeXml(udid) + "</d:udid>" +
                                   cloudstore::makeSaveChunks(base64Encode(app_.packSaveFiles(names, true)));
    postStat("STAT_CLOUD_DEBUG_UPLOAD", std::string(), false);
    // No handler is passed: the result is not awaited, and no wait screen or box belongs to this
    // upload.
    cloudstore::send(client(), target.address, cloudstore::Method::Put, target.path, target.query,
                     cloudstore::makeEntry(target.address.hostHeader(), target.path, properties),
                     app_.currentSeconds(), nullptr);
}

// --- boxes and the dialog ---------------------------------------------------------------------

void CloudManager::dialogClosed(Dialog* dialog, int tag) {
    // a comparison dialog that went with the window's shape was settled then; its late close
    // must not touch the comparison shown since
    if (tag == BoxComparison && (!dialog || !dialog_ || dialog != dialog_.get())) return;
    // after any closed box another may show
    handler_.setBoxShown(false);
    if (tag == BoxComparison) {
        comparisonQueued_ = false;
        // Read from the dialog kept in dialog_, which the test above has proved to be the one that
        // closed.
        const int result = dialog_->getResult();
        // the downloaded copy waits only for the question of its download
        if (result != CloudSaveDialog::Download) removeDownloadedArchive();
        switch (result) {
            case CloudSaveDialog::Upload:
                // The dialog says whether the upload may start straight away. Otherwise a warning
                // is shown first, and its "yes" comes back to this method as BoxUploadWarning.
                if (dialog_ && dialog_->isDirectUpload()) {
                    showCloudWaitScreen();
                    startUpload();
                } else {
                    showBox(BoxUploadWarning, "MESSAGEBOX_CLOUD_UPLOAD_WARNING", true);
                }
                break;
            case CloudSaveDialog::Download:
                // The local saves are not touched yet: the archive stays on disk until this second
                // question is answered.
                showBox(BoxDownloadWarning, "MESSAGEBOX_CLOUD_DOWNLOAD_WARNING", true);
                break;
            case CloudSaveDialog::UploadUnknown:
            case CloudSaveDialog::DownloadNoSave:
                showBox(BoxConnectFirst, steamMode_ ? "MESSAGEBOX_CLOUD_STEAM" : "MESSAGEBOX_CLOUD_FACEBOOK", false);
                break;
            case CloudSaveDialog::Facebook:
                // Tested again because the connection may have been made while the dialog was
                // open.
                if (!isFacebookConnected()) connectFacebook();
                break;
            default:
                break;
        }
        return;
    }
    const auto* box = dynamic_cast<JMessageBox*>(dialog);
    // A missing dialog or one of another type counts as no answer. That starts no retry and no
    // upload, and for the download warning it has the effect of a "no": the archive is deleted.
    const int result = box ? box->result : JMessageBox::ResultNone;
    switch (tag) {
        case BoxConnectError:
        case BoxUploadError:
        case BoxDownloadError:
            if (result == JMessageBox::ResultLeft) retry();
            break;
        case BoxUploadSuccess:
        case BoxReplaceSuccess:
            closeCloudWaitScreen();
            break;
        case BoxUploadWarning:
            if (result == JMessageBox::ResultLeft) {
                showCloudWaitScreen();
                startUpload();
            }
            break;
        case BoxDownloadWarning:
            if (result == JMessageBox::ResultLeft) {
                showCloudWaitScreen();
                // The replacement runs from onTimer after a short delay and not inside this call,
                // so the wait screen can appear before the file work occupies the main thread.
                if (!app_.getScheduler().hasTimer(this)) app_.getScheduler().addTimer(this, 0.1f, 1);
            } else {
                removeDownloadedArchive();  // declined: the copy is of no further use
            }
            break;
        case BoxProgress:
            if (result == JMessageBox::ResultLeft) reopenComparison();
            break;
        case BoxConnectFirst:
            // This box is a notice with a single button, hence the middle result and not the left
            // one.
            if (result == JMessageBox::ResultMiddle) reopenComparison();
            break;
        default:
            break;
    }
}

// --- the timer: a retry or the replacement ------------------------------------------------------

void CloudManager::onTimer(double&) {
    // One timer serves two purposes. The flag is cleared before the button press is repeated, and
    // the return keeps a retry from running on into the replacement; a call without the flag means
    // that the player agreed to replace the saves.
    if (retryPending_) {
        retryPending_ = false;
        onCloudButton(steamMode_ != 0);
        return;
    }
    replaceSaves();
}

void CloudManager::replaceSaves() {
    // The archive is read into memory as a whole, so its file can be deleted before anything is
    // unpacked.
    std::string archive;
    {
        // The inner block closes the stream before the file is removed; some platforms refuse to
        // delete a file that is still open.
        std::ifstream in(app_.documentPath(kDownloadedArchive), std::ios::binary);
        if (in) archive.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // used once: a later "yes" without a new download finds nothing to restore
    removeDownloadedArchive();
    // all or nothing: without an archive the download is offered again; an archive that
    // cannot be used (no zip, an entry that is no save the game reads, a save that could not
    // be written) leaves the saves as they were and says so
    if (archive.empty()) {
        ofLog(OF_ERROR, "cloud saves: no downloaded saves to restore");
        closeCloudWaitScreen();
        // Cleared so that showBox cannot drop the message that explains why nothing was restored.
        handler_.setBoxShown(false);
        showBox(BoxDownloadError, "MESSAGEBOX_CLOUD_DOWNLOAD_ERROR", true);
        return;
    }
    if (!app_.unpackSaveFiles(archive.data(), archive.size())) {
        ofLog(OF_ERROR, "cloud saves: the downloaded saves cannot be used; the local saves were left as they were");
        closeCloudWaitScreen();
        handler_.setBoxShown(false);
        showBox(BoxRestoreRefused, "MESSAGEBOX_CLOUD_RESTORE_REFUSED", false);
        return;
    }
    app_.convertSaves(true);
    // The files have changed underneath the running game, so whatever holds save data has to read
    // it again: first the registered IReload objects, then the screens, the game flow and the
    // achievements. Anything left out would go on with the progress from before the replacement.
    IReload::reloadAll();
    closeCloudWaitScreen();
    app_.reloadScreens();
    if (GameFlow* flow = GameFlow::instance()) flow->reload();
    if (AchievementsMng* achievements = AchievementsMng::instance()) achievements->reload();
    handler_.setBoxShown(false);
    postStat("STAT_CLOUD_REPLACE_SUCCESS", "local_replace_success");
    closeCloudWaitScreen();
    showBox(BoxReplaceSuccess, "MESSAGEBOX_CLOUD_REPLACE_SUCCESS", false);
    // Posted after the reloads, so listeners find the restored progress in the game flow and the
    // achievements.
    EventDispatcher::instance().post("event_save_replaced", nullptr);
}

// --- the module ---------------------------------------------------------------------------------

namespace {

// Ties the manager's life to the application: it is created at the Services stage and destroyed at
// shutdown.
class CloudModule : public AppModule {
public:
    void load(Application& app, LoadStage stage) override {
        // A second call for the same stage keeps the existing manager, with its listeners and any
        // request under way.
        if (stage != LoadStage::Services || manager_) return;
        manager_ = std::make_unique<CloudManager>(app);
    }
    // The manager goes here, while the application still exists, because its destructor uses the
    // application's paths and scheduler.
    void shutdown(Application&) override { manager_.reset(); }
    CloudManager* manager() const { return manager_.get(); }

private:
    std::unique_ptr<CloudManager> manager_;
};

}  // namespace

// Null without an application or a module, before the Services stage and after shutdown, so
// callers have to check the result.
CloudManager* CloudManager::of(Application* app) {
    const CloudModule* module = app ? app->findModule<CloudModule>() : nullptr;
    return module ? module->manager() : nullptr;
}

// The application takes ownership of the module. The manager inside it does not exist until
// loading reaches the Services stage.
void installCloudModule(Application& app) { app.addModule(std::unique_ptr<AppModule>(new CloudModule())); }

void registerCloudClasses() { IM_REGISTER_CLASS("CloudSyncControl", CloudSyncControl); }
