#pragma once
// For fuzz targets of the game server's answers: the game's client (Networking over its own
// HTTP client) talking to a loopback game server whose answer body is the input, and the
// application that takes the answers in, with its settings file in a private folder. An
// answer goes the whole way the program's answers go: request, HTTP transport, Networking,
// the application's hand-over to the main thread and the next frame.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "GameServer.h"
#include "TestPeer.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/ConfigDefaults.h"
#include "app/Device.h"
#include "app/Networking.h"
#include "app/SharedSecret.h"
#include "FuzzFiles.h"
#include "ofLog.h"
#include "ofxHttpUtils.h"
#include "desktop/WinDevice.h"

namespace gameserverfuzz {

constexpr const char* kSecret = "Fz4!fuzz-secret#";  // 16 printable characters

enum class Command { StartGame, GetConfig, Reward, SetToken, StatsForm };

class World {
public:
    World() {
        ofSetLogLevel(OF_SILENT);
        ::setenv(kSharedSecretVariable, kSecret, 1);
        Device::setInstance(&device_);
        const std::string root = fuzzfiles::folder() + "/temp";
        std::filesystem::create_directories(root);
        app_.setDocumentRoot(root);
        std::unique_ptr<Config> store(new Config());
        store->setDefaults("1.0", "fuzz");
        store->setWritablePath(root + "/config.txt");
        store->setString(kGameServerStatsKey, server_.address());
        store->setString(kGameServerConfigKey, server_.address());
        app_.setConfig(std::move(store));
        client_.setRequestDeadline(std::chrono::seconds(5));
        app_.setNetworking(std::unique_ptr<Networking>(new Networking(&app_, &client_)));
        app_.getNetworking()->setDelegate(&app_);
    }

    Application& app() { return app_; }
    Config& config() { return *app_.getConfig(); }
    std::string documentPath(const std::string& name) const { return app_.documentPath(name); }

    // Sends the command's request, lets the server answer with body, waits for the client
    // and runs two frames (the hand-over, then what it queued).
    void exchange(Command command, const std::string& body) {
        peer_.queue(testpeer::GameServer::kPath, testpeer::Answer::text(200, body));
        Networking& net = *app_.getNetworking();
        bool sent = false;
        switch (command) {
        case Command::StartGame: sent = net.startGame(); break;
        case Command::GetConfig: sent = net.getConfig(); break;
        case Command::Reward: sent = net.requestReward(); break;
        case Command::SetToken: sent = net.setToken(); break;
        case Command::StatsForm: {
            ofxHttpForm form;
            form.method = OFX_HTTP_POST;
            form.action = "?cmd=stats&event=launch";
            form.addFormField("elements", "12");
            sent = net.signForm(form);
            break;
        }
        }
        if (!sent) std::abort();
        for (int i = 0; i < 3000 && client_.queuedCount() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (client_.queuedCount() > 0) std::abort();  // every request ends within its deadline
        double ms = 16;
        app_.update(ms);
        app_.update(ms);
    }

private:
    WinDevice device_;  // the desktop device: files in the private folder
    testpeer::TestPeer peer_;
    testpeer::GameServer server_{peer_, kSecret};
    ofxHttpUtils client_;
    Application app_;
};

// Made once per process and kept: the event bus and the published device may refer to it.
inline World& world() {
    static World* instance = new World();
    return *instance;
}

}  // namespace gameserverfuzz
