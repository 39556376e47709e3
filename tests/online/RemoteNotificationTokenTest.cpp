// A new push token: the remote-notification state follows it and the loopback game server
// gets set_token with the device's token, encoded and signed; a failing or silent server
// changes nothing but the log.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "GameServer.h"
#include "TempDir.h"
#include "TestPeer.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/ConfigDefaults.h"
#include "app/Device.h"
#include "app/Networking.h"
#include "app/SharedSecret.h"
#include "core/EventDispatcher.h"
#include "ofxHttpUtils.h"
#include "online/NotificationServicesModule.h"
#include "online/RemoteNotificationManager.h"

namespace {

using namespace std::chrono_literals;

// Shared by both ends: SetUp puts it in the environment for the client side and the loopback
// server checks signatures with it. If the two differed, signatureValid would be false.
const char* const kTokenSecret = "Rn4?token-secret";  // 16 printable characters

// The token contains '+', '/' and '=', which have to be percent-encoded in a query, so wrong or
// double encoding shows. The enabled flag makes the manager start in state 2.
class TokenDevice : public Device {
public:
    std::string token = "ab+cd/ef==";
    bool hasRemoteNotifications() override { return true; }
    bool areRemoteNotificationsEnabled() override { return true; }
    std::string getPushToken() override { return token; }
};

class RemoteNotificationTokenTest : public ::testing::Test {
protected:
    // The server address has to be in the settings and the networking in the application before a
    // token event is posted, as the event leads to a request at once.
    void SetUp() override {
        ::setenv(kSharedSecretVariable, kTokenSecret, 1);
        Device::setInstance(&device);
        app.setDocumentRoot(dir.path());
        Application::setInstance(&app);
        std::unique_ptr<Config> store(new Config());
        store->setWritablePath(dir.file("config.txt"));
        store->setString(kGameServerStatsKey, server.address());
        app.setConfig(std::move(store));
        // Shorter than the 5000 ms delay of the silent server, so that request ends by its
        // deadline, and within the 5 seconds that waitForClient allows.
        client.setRequestDeadline(2s);
        app.setNetworking(std::unique_ptr<Networking>(new Networking(&app, &client)));
        NotificationServicesModule::find(app)->createRemoteNotifications(app);
    }
    void TearDown() override {
        // The networking holds pointers to the application and the client, so it goes while both
        // are still alive.
        app.setNetworking(nullptr);
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
        ::unsetenv(kSharedSecretVariable);
    }
    RemoteNotificationManager& manager() { return *NotificationServicesModule::find(app)->getRemoteNotifications(); }
    // The event carries no data; the manager reads the new token from the settings, so it has to
    // be stored before the event is posted.
    void tokenChanged(const std::string& stored) {
        app.getConfig()->setString(RemoteNotificationManager::kTokenKey, stored);
        EventDispatcher::instance().post("event_remote_notification_token_changed", nullptr);
    }
    // Polls up to 500 times with 10 ms between, about 5 seconds, then fails if a request is still
    // queued.
    void waitForClient() {
        for (int i = 0; i < 500 && client.queuedCount() > 0; ++i) std::this_thread::sleep_for(10ms);
        ASSERT_EQ(client.queuedCount(), 0u);
    }

    // Members are destroyed in reverse order, so the application goes first, while the client,
    // server and device it used still exist. The server needs the peer declared before it.
    TempDir dir;
    TokenDevice device;
    testpeer::TestPeer peer;
    testpeer::GameServer server{peer, kTokenSecret};
    ofxHttpUtils client;
    Application app;
};

}  // namespace

TEST_F(RemoteNotificationTokenTest, ATokenRegistersWithTheGameServerAndNoTokenTurnsTheStateOff) {
    ASSERT_EQ(manager().getState(), 2);
    tokenChanged("");
    EXPECT_EQ(manager().getState(), 0);
    tokenChanged("ab+cd/ef==");
    EXPECT_EQ(manager().getState(), 2);
    waitForClient();
    const std::vector<testpeer::GameServer::Call> calls = server.calls();
    // Both events lead to a call, even the one with an empty stored token, and both send the
    // device's own token, not the stored one.
    ASSERT_EQ(calls.size(), 2u);
    for (const testpeer::GameServer::Call& call : calls) {
        EXPECT_EQ(call.command, "set_token");
        EXPECT_TRUE(call.signatureValid);
        ASSERT_FALSE(call.fields.empty());
        EXPECT_EQ(call.fields.back(), std::make_pair(std::string("token"), device.token)) << "encoded once";
    }
    // The raw query shows '+' as %2B, '/' as %2F and '=' as %3D, with the signature after the
    // token.
    EXPECT_NE(peer.requests().back().query.find("&token=ab%2Bcd%2Fef%3D%3D&sig="), std::string::npos);
}

TEST_F(RemoteNotificationTokenTest, AFailingOrSilentServerChangesNothingButTheLog) {
    const struct {
        const char* what;
        testpeer::Answer answer;
    } cases[] = {
        {"server error", testpeer::Answer::text(500, "broken")},
        {"silent past the deadline", testpeer::Answer::text(200, "ok").after(5000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        peer.queue(testpeer::GameServer::kPath, c.answer);
        // Stored before the snapshot, so that tokenChanged writes the same value again and any
        // difference in the text comes from handling the failure.
        app.getConfig()->setString(RemoteNotificationManager::kTokenKey, device.token);
        const std::string settings = app.getConfig()->text();
        tokenChanged(device.token);
        EXPECT_EQ(manager().getState(), 2) << "the state follows the stored token at once";
        waitForClient();
        peer.releaseDelays();
        EXPECT_EQ(manager().getState(), 2);
        EXPECT_EQ(app.getConfig()->text(), settings);
    }
}
