/*
 * Turns the current social action into an HTTP request, and the answer into a result code and text
 * for the callback. A send method builds the form and queues it with this handler as listener;
 * handleAnswer or handleFailure later reads action_ again to learn which request was answered, so
 * action_ must stay unchanged in between. A share without a token leaves its action open while the
 * device logs in, and completeLogin then runs it again. The two listeners at the end serve the
 * requests that follow a login and touch only the stored account, not the handler's action.
 */
#include "online/FaceBookHandler.h"

#include <atomic>
#include <memory>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/SocialAccount.h"
#include "core/EventDispatcher.h"
#include "ofLog.h"
#include "ofxHttpUtils.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonNode.h"

namespace {

// Null stands for the process-wide client. httpClient loads the pointer once into a local, so its
// test and its use see the same value even if another thread stores a new one meanwhile.
std::atomic<ofxHttpUtils*> gHttpClient{nullptr};

const char* const kNetwork = "facebook";

// The body as a JSON object; false for anything else (HTML, broken or empty text).
bool isJsonObject(const std::string& body) {
    // Looking at the first visible character spares a parse: "<html>" is refused at once, while "
    // {}" passes with start 2 and goes on to the parser.
    const std::size_t start = body.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || body[start] != '{') return false;
    JsonDocument document(body);
    return document.getErrorPosition() == nullptr && document.getRoot().getType() == JSON_OBJECT;
}

std::string bearer(const std::string& token) { return "Bearer " + token; }

void addToken(ofxHttpForm& form) { form.addFormField("access_token", SocialAccount::token()); }

// Leaves ownsListener alone, since the usual listener is the handler itself; completeLogin sets it
// for the listeners it creates with new.
ofxHttpForm makeForm(const std::string& address, int method, ofxHttpEventListener* listener) {
    ofxHttpForm form;
    form.action = address;
    form.name = address;
    form.method = method;
    form.listener = listener;
    form.maxBodyBytes = FaceBookHandler::kMaxAnswerBytes;
    return form;
}

}  // namespace

// Queued forms hold this handler as a plain pointer, so they are cancelled before it goes away.
FaceBookHandler::~FaceBookHandler() { cancelHttpRequests(); }

void FaceBookHandler::setHttpClient(ofxHttpUtils* client) { gHttpClient.store(client); }

ofxHttpUtils& FaceBookHandler::httpClient() {
    ofxHttpUtils* client = gHttpClient.load();
    return client ? *client : theHttpUtils();
}

std::string FaceBookHandler::graphBase() {
    std::string base = SocialAccount::address(SocialAccount::kGraphBaseKey);
    // The empty test must come first, because back() on an empty string is undefined.
    if (base.empty() || base.back() != '/') base += '/';
    return base;
}

void FaceBookHandler::onMainThread(std::function<void()> job) {
    Application* app = Application::instance();
    if (app && !app->isMainThread()) {
        // The job may run after the caller has returned, so callers capture the answer's data by
        // value and never by reference.
        app->addModuleStep(std::move(job));
        return;
    }
    job();
}

void FaceBookHandler::postSocialEvent(const char* name) {
    // The event carries a pointer to this local string, which is valid only while post runs.
    const std::string data = kNetwork;
    EventDispatcher::instance().post(name, nullptr, &data);
}

// --- requests ---------------------------------------------------------------------------------

void FaceBookHandler::execute() {
    // Not tied to a connection here, because the page lookup among the like checks sends no token.
    if (action_.action == "check_like") {
        sendLikeCheck();
    } else if (action_.action == "opengraph") {
        // Without a token nothing is sent and the action just finishes; unlike share, "opengraph"
        // and "score" do not start a login.
        if (isConnected()) {
            sendOpenGraph();
        } else {
            finish();
        }
    } else if (action_.action == "score") {
        if (isConnected()) {
            sendScore();
        } else {
            finish();
        }
    } else {
        SocialHandler::execute();
    }
}

void FaceBookHandler::share() {
    if (!isConnected()) {
        Device* device = Device::instance();
        if (!device) {
            failWith("disconnected");
            return;
        }
        // Returning without finish keeps action_ in place. When completeLogin comes, it sees an
        // action other than "connect" and calls execute again.
        device->loginSocial(this);  // stays current until the login ends
        return;
    }
    sendFeed();
}

void FaceBookHandler::connect() {
    if (isConnected()) {
        finish();
        return;
    }
    Device* device = Device::instance();
    if (!device) {
        failWith("disconnected");
        return;
    }
    device->loginSocial(this);
}

void FaceBookHandler::queueForm(ofxHttpForm form) { httpClient().addForm(form); }

void FaceBookHandler::sendFeed() {
    ofxHttpForm form = makeForm(graphBase() + "me/feed", OFX_HTTP_POST, this);
    // the client encodes every field once
    form.addFormField("message", action_.message);
    form.addFormField("picture", action_.picture);
    form.addFormField("link", action_.link);
    addToken(form);
    queueForm(form);
}

void FaceBookHandler::sendScore() {
    ofxHttpForm form = makeForm(graphBase() + "me/scores", OFX_HTTP_POST, this);
    // The score to send travels in action_.result, the same field in which a like check leaves its
    // answer.
    form.addFormField("score", action_.result);
    addToken(form);
    queueForm(form);
}

void FaceBookHandler::sendOpenGraph() {
    // The message holds JSON: {"action":"og.likes","params":{"object":"5"}} is posted to
    // me/og.likes with the field object=5. Params that are not an object add no fields.
    JsonDocument document(action_.message);
    const std::string graphAction = document.getMember("action").getType() == JSON_STRING
                                        ? document.getMember("action").asString()
                                        : std::string();
    // The action name becomes part of the address, so characters that would start another path
    // segment, a query, a fragment or an escape are refused, and so is "..". A missing or
    // non-string action arrives here as empty text and ends the same way, with nothing sent.
    if (graphAction.empty() || graphAction.find_first_of("/?#%\\ ") != std::string::npos ||
        graphAction.find("..") != std::string::npos) {
        finish();
        return;
    }
    ofxHttpForm form = makeForm(graphBase() + "me/" + graphAction, OFX_HTTP_POST, this);
    const JsonValue params = document.getMember("params");
    if (params.getType() == JSON_OBJECT)
        for (JsonValue member = params.firstChild(); !member.isAbsent(); member = member.nextSibling())
            form.addFormField(member.getName(), member.asString());
    addToken(form);
    queueForm(form);
}

void FaceBookHandler::sendLikeCheck() {
    ofxHttpForm form;
    // An empty message selects the page lookup. handleAnswer makes the same test to tell the two
    // answers apart, so both places must change together.
    if (action_.message.empty()) {
        // the page itself, looked up by its reference
        if (action_.link.empty()) {
            failWith("invalid link");
            return;
        }
        form = makeForm(graphBase() + urlEncode(action_.link), OFX_HTTP_GET, this);
    } else {
        form = makeForm(graphBase() + "me/likes/" + urlEncode(action_.message), OFX_HTTP_GET, this);
        form.headers["Authorization"] = bearer(SocialAccount::token());
    }
    queueForm(form);
}

// --- login ------------------------------------------------------------------------------------

void FaceBookHandler::logout(SocialCallback callback) {
    action_ = SocialAction(kNetwork);
    // Set before the notify below, so that the result goes to the callback given here. Replacing
    // action_ also drops whatever request was current.
    callback_ = callback;
    SocialAccount::setToken(std::string());
    SocialAccount::setUserId(std::string());
    Application* app = Application::instance();
    if (app && app->getConfig())
        app->getConfig()->setStamp(SocialAccount::kLastLogoutKey, app->currentSeconds());
    notify(0, "disconnected");
}

void FaceBookHandler::completeLogin() {
    postSocialEvent("event_social_net_connection_success");
    // Both follow-up requests take the stored token while their forms are built, before the
    // extension can replace it. Each gets a listener of its own, so their answers do not pass
    // through handleAnswer and cannot be mistaken for the answer to action_.
    ofxHttpForm me = makeForm(graphBase() + "me", OFX_HTTP_GET, new FBUserIdSaver());
    me.headers["Authorization"] = bearer(SocialAccount::token());
    me.ownsListener = true;  // freed by its answer, or by the client when it drops the request
    httpClient().addForm(me);

    ofxHttpForm extension = makeForm(graphBase() + "oauth/access_token", OFX_HTTP_POST, new FBExtendListener());
    extension.addFormField("access_token", SocialAccount::token());
    extension.addFormField("grant_type", "fb_exchange_token");
    extension.addFormField("client_id", SocialAccount::setting(SocialAccount::kAppIdKey));
    const std::string secret = SocialAccount::clientSecret();
    if (!secret.empty()) extension.addFormField("client_secret", secret);
    extension.addFormField("fb_exchange_token", SocialAccount::token());
    extension.ownsListener = true;
    httpClient().addForm(extension);

    // Only a plain "connect" is complete at this point. For a share that had to log in first,
    // execute starts it again now that a token is stored, and its own answer will report the
    // result.
    if (action_.action != "connect") {
        execute();  // the request that needed the login
        return;
    }
    notify(0, std::string());
    finish();
}

void FaceBookHandler::disconnect() {
    postSocialEvent("event_social_net_connection_fail");
    postSocialEvent("event_social_net_id_received_fail");
    // Passing callback_ keeps the present listener, which hears 0 with "disconnected". logout
    // neither posts events nor finishes, so both are done around it.
    logout(callback_);
    finish();
}

void FaceBookHandler::cancelLogin() {
    postSocialEvent("event_social_net_login_cancelled");
    disconnect();
}

// Says only that a token is stored, not that the network still accepts it; an expired one shows up
// in handleFailure.
bool FaceBookHandler::isConnected() const { return !SocialAccount::token().empty(); }

std::string FaceBookHandler::getUserId() { return SocialAccount::userId(); }

// --- answers ----------------------------------------------------------------------------------

void FaceBookHandler::onResponse(ofxHttpResponse& response) {
    // The response is only lent for this call, while the job may run later on the main thread, so
    // the job gets its own copy.
    const ofxHttpResponse copy = response;
    onMainThread([this, copy]() { handleAnswer(copy); });
}

void FaceBookHandler::onError(ofxHttpResponse& response) {
    const ofxHttpResponse copy = response;
    onMainThread([this, copy]() { handleFailure(copy); });
}

void FaceBookHandler::failWith(const std::string& text) {
    postSocialEvent("event_social_net_connection_fail");
    postSocialEvent("event_social_net_id_received_fail");
    notify(1, text);
    finish();
}

void FaceBookHandler::handleAnswer(const ofxHttpResponse& response) {
    const int status = response.status;
    // Must come before the status tests: a 404 for a page means "invalid link" here, not a general
    // failure. The lookup succeeds only if the JSON object has a "username".
    if (action_.action == "check_like" && action_.message.empty()) {
        // the page lookup
        if (status == 200 && isJsonObject(response.responseBody) &&
            !JsonDocument(response.responseBody).getMember("username").isAbsent()) {
            action_.result = "true";
            notify(0, std::string());
        } else {
            notify(1, "invalid link");
        }
        finish();
        return;
    }
    // The network explains a refusal in the body of a 4xx answer, so these go to handleFailure,
    // which can read the error code. Other statuses besides 200, such as 500, become "some error"
    // below.
    if (status >= 400 && status <= 499) {
        handleFailure(response);
        return;
    }
    if (status != 200 || !isJsonObject(response.responseBody)) {
        failWith("some error");
        return;
    }
    if (action_.action == "check_like") {
        JsonDocument document(response.responseBody);
        const JsonValue data = document.getMember("data");
        // The likes come as an array: {"data":[]} gives "false", one entry or more gives "true".
        // An answer without the array also gives "false", and the check itself still counts as
        // done.
        action_.result = data.getType() == JSON_ARRAY && !data.firstChild().isAbsent() ? "true" : "false";
        notify(0, std::string());
        finish();
        return;
    }
    notify(0, std::string());
    if (action_.action == "share") {
        ofLog(OF_NOTICE, "social post sent: FACEBOOK_SENT_SUCCESS");
        if (Application* app = Application::instance())
            app->showPlainMessageBox("FACEBOOK_SENT_SUCCESS", nullptr, 0, "DISMISS", std::string());
        const std::string follower = "Follower";
        EventDispatcher::instance().post("event_check_achievement", nullptr, &follower);
    }
    finish();
}

// Reached by 4xx answers and by requests that failed outright. For the latter the body may hold no
// JSON, in which case no error object is found and the ordinary failure path is taken.
void FaceBookHandler::handleFailure(const ofxHttpResponse& response) {
    if (action_.action == "share") {
        JsonDocument document(response.responseBody);
        const JsonValue error = document.getMember("error");
        if (!loggedInAgain_ && error.getType() == JSON_OBJECT && error.getMember("code").asInt() == 2500) {
            // the token expired: log in again, and the post goes once the login completes
            loggedInAgain_ = true;
            // Clearing the token makes isConnected false until the login stores a new one. The
            // return below skips finish, so the share stays current; without a device the code
            // falls through to the failure message.
            SocialAccount::setToken(std::string());
            if (Device* device = Device::instance()) {
                device->loginSocial(this);
                return;
            }
        }
        ofLog(OF_NOTICE, "social post failed: FACEBOOK_SENT_FAIL");
        if (Application* app = Application::instance())
            app->showPlainMessageBox("FACEBOOK_SENT_FAIL", nullptr, 0, "DISMISS", std::string());
    }
    failWith(response.reasonForStatus);
}

// --- the two listeners of a login ------------------------------------------------------------

void FBUserIdSaver::postSocialEvent(const char* name) { FaceBookHandler::postSocialEvent(name); }

void FBUserIdSaver::onResponse(ofxHttpResponse& response) {
    std::string id;
    bool ok = response.status == 200 && isJsonObject(response.responseBody);
    if (ok) {
        id = JsonDocument(response.responseBody).getMember("id").asString();
        ok = id.empty() || SocialAccount::isUsableCredential(id);
    }
    // The job captures copies and not this, because the listener deletes itself below, possibly
    // before the job has run.
    FaceBookHandler::onMainThread([ok, id]() {
        if (ok) SocialAccount::setUserId(id);
        FaceBookHandler::postSocialEvent(ok ? "event_social_net_id_received_success"
                                            : "event_social_net_id_received_fail");
    });
    delete this;
}

void FBUserIdSaver::onError(ofxHttpResponse&) {
    FaceBookHandler::onMainThread([]() { FaceBookHandler::postSocialEvent("event_social_net_id_received_fail"); });
    delete this;
}

void FBExtendListener::onResponse(ofxHttpResponse& response) {
    std::string token;
    if (response.status == 200 && isJsonObject(response.responseBody))
        token = JsonDocument(response.responseBody).getMember("access_token").asString();
    // an answer without a usable token extends nothing
    const bool ok = SocialAccount::isUsableCredential(token);
    FaceBookHandler::onMainThread([ok, token]() {
        if (ok) SocialAccount::setToken(token);
        FaceBookHandler::postSocialEvent(ok ? "event_social_net_extension_success"
                                            : "event_social_net_extension_fail");
    });
    delete this;
}

void FBExtendListener::onError(ofxHttpResponse&) {
    FaceBookHandler::onMainThread([]() { FaceBookHandler::postSocialEvent("event_social_net_extension_fail"); });
    delete this;
}
