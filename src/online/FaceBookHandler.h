#pragma once
// The social handler "facebook": runs the queued social requests against the network's Graph
// API over the HTTP client (feed posts, scores, Open Graph actions, like checks) and owns the
// stored login (app/SocialAccount.h). The login itself is the device's (Device::loginSocial),
// which calls completeLogin or disconnect.
//
//  request       address (under the Graph base)  how
//  feed post     me/feed                         POST form: message, picture, link, access_token
//  score         me/scores                       POST form: score, access_token
//  Open Graph    me/<action of the JSON>         POST form: one field per "params" member, access_token
//  like check    me/likes/<message>              GET, token in the Authorization header
//  page lookup   <link>                          GET
//  user id       me                              GET, token in the Authorization header (FBUserIdSaver)
//  extension     oauth/access_token              POST form (FBExtendListener)
//
// The token never travels in an address. Answers arrive on the HTTP worker and are handled on
// the main thread (the application's set-up queue) before the handler posts an event or
// finishes; without an application they are handled where they arrive. Answers are taken up
// to 64 KiB; a 200 answer whose body is not a JSON object counts as "some error".
//
// Events, all with no sender and the text "facebook": "event_social_net_connection_success",
// "event_social_net_connection_fail", "event_social_net_id_received_success",
// "event_social_net_id_received_fail", "event_social_net_extension_success",
// "event_social_net_extension_fail", and "event_social_net_login_cancelled" when the player
// cancelled the login (before the two failures that end it, so that their listeners can tell
// the cancel from a failure to connect).
#include <functional>
#include <string>

#include "app/SocialHandler.h"
#include "ofxHttpTypes.h"

class ofxHttpUtils;

class FaceBookHandler : public SocialHandler, public ofxHttpEventListener {
public:
    static constexpr std::size_t kMaxAnswerBytes = 64u << 10;

    FaceBookHandler() = default;
    ~FaceBookHandler() override;

    std::string getName() const override { return "facebook"; }
    void execute() override;
    void share() override;
    void connect() override;
    void logout(SocialCallback callback) override;
    void completeLogin() override;
    void disconnect() override;
    void cancelLogin() override;
    bool isConnected() const override;
    std::string getUserId() override;

    void onResponse(ofxHttpResponse& response) override;
    void onError(ofxHttpResponse& response) override;

    // The HTTP client the handlers use (null: the process-wide one). Not owned.
    static void setHttpClient(ofxHttpUtils* client);
    static ofxHttpUtils& httpClient();
    // The Graph API's base address, ending with "/".
    static std::string graphBase();
    // Runs the job on the main thread: through the application's set-up queue from another
    // thread, at once on the main thread or without an application.
    static void onMainThread(std::function<void()> job);
    // Posts one of the six events with the data "facebook".
    static void postSocialEvent(const char* name);

private:
    void sendFeed();
    void sendScore();
    void sendOpenGraph();
    void sendLikeCheck();
    void handleAnswer(const ofxHttpResponse& response);
    void handleFailure(const ofxHttpResponse& response);
    void failWith(const std::string& text);
    void queueForm(ofxHttpForm form);

    // one new login after an expired token; a second expiry is an ordinary failure
    bool loggedInAgain_ = false;
};

// Receives the answer of "me": stores the id. Made with new for one request, which owns it
// (ofxHttpForm::ownsListener): it deletes itself on its answer, and the HTTP client deletes it
// when the request is dropped unanswered.
class FBUserIdSaver : public ofxHttpEventListener {
public:
    void onResponse(ofxHttpResponse& response) override;
    void onError(ofxHttpResponse& response) override;
    virtual void postSocialEvent(const char* name);
};

// Receives the answer of the token extension: replaces the stored token.
class FBExtendListener : public FBUserIdSaver {
public:
    void onResponse(ofxHttpResponse& response) override;
    void onError(ofxHttpResponse& response) override;
};
