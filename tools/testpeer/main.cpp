// Runs the loopback test peer by hand: prints its URL, answers every path with the given
// status and body, and prints the request log when standard input ends. With --game-server
// it also speaks the game server's script, checking signatures with the secret in the
// environment variable QZ_SHARED_SECRET, and prints a line for every request to it as it
// arrives ("stat STAT_PLAY_CLICK amount= signature ok"). With --social it also speaks a social network's Graph
// API and OAuth dialog (SocialPeer.h) and prints the settings that point the game at it.
// --banners FILE makes the file the game server's banner list (the start-of-play answer);
// --images FOLDER serves the .png, .jpg and .jpeg files below the folder at "/images/" plus
// their path in the folder, for banner lists and catalogues that name loopback pictures.
//   qz_testpeer_run [--https] [--status N] [--body TEXT] [--game-server] [--social]
//                   [--banners FILE] [--images FOLDER]
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>

#include "GameServer.h"
#include "SocialPeer.h"
#include "TestPeer.h"

int main(int argc, char** argv) {
    bool https = false;
    bool gameServer = false;
    bool social = false;
    int status = 200;
    std::string body = "ok";
    std::string bannersFile, imagesFolder;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--https")) {
            https = true;
        } else if (!std::strcmp(argv[i], "--status") && i + 1 < argc) {
            status = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--body") && i + 1 < argc) {
            body = argv[++i];
        } else if (!std::strcmp(argv[i], "--game-server")) {
            gameServer = true;
        } else if (!std::strcmp(argv[i], "--social")) {
            social = true;
        } else if (!std::strcmp(argv[i], "--banners") && i + 1 < argc) {
            bannersFile = argv[++i];
        } else if (!std::strcmp(argv[i], "--images") && i + 1 < argc) {
            imagesFolder = argv[++i];
        } else {
            std::cerr << "usage: " << argv[0]
                      << " [--https] [--status N] [--body TEXT] [--game-server] [--social] [--banners FILE]"
                         " [--images FOLDER]\n";
            return 2;
        }
    }
    testpeer::TestPeer peer(https ? testpeer::TestPeer::Mode::Https : testpeer::TestPeer::Mode::Http);
    peer.setDefault(testpeer::Answer::text(status, body));
    std::unique_ptr<testpeer::GameServer> script;
    if (gameServer) {
        const char* secret = std::getenv("QZ_SHARED_SECRET");
        script = std::make_unique<testpeer::GameServer>(peer, secret ? secret : "");
        std::cout << "game server: " << script->address() << std::endl;
        script->setLog([](const testpeer::GameServer::Call& call) {
            std::string line = call.command;
            for (const auto& field : call.fields) {
                if (field.first == "event") line += " " + field.second;
                if (field.first == "amount") line += " amount=" + field.second;
            }
            line += call.signatureValid ? " signature ok" : " signature BAD";
            static std::mutex out;
            std::lock_guard<std::mutex> lock(out);
            std::cout << line << std::endl;
        });
        if (!bannersFile.empty()) {
            std::ifstream in(bannersFile, std::ios::binary);
            if (!in) {
                std::cerr << "cannot read " << bannersFile << "\n";
                return 2;
            }
            script->setBanners(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        }
    }
    if (!imagesFolder.empty()) {
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(imagesFolder, error), end; !error && it != end;
             it.increment(error)) {
            const std::string ext = it->path().extension().string();
            if (!it->is_regular_file() || (ext != ".png" && ext != ".jpg" && ext != ".jpeg")) continue;
            std::ifstream in(it->path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string relative = std::filesystem::relative(it->path(), imagesFolder).generic_string();
            peer.on("/images/" + relative, testpeer::Answer::text(200, bytes, ext == ".png" ? "image/png" : "image/jpeg"));
        }
        std::cout << "images: " << peer.url("/images/") << std::endl;
    }
    std::unique_ptr<testpeer::SocialPeer> socialScript;
    if (social) {
        socialScript = std::make_unique<testpeer::SocialPeer>(peer);
        std::cout << "social settings (config.txt):\n"
                  << "social_graph_url " << socialScript->graphBase() << "\n"
                  << "social_login_dialog_url " << socialScript->dialogAddress() << "\n"
                  << "social_token_url " << socialScript->tokenAddress() << "\n"
                  << "social_open_graph_url " << socialScript->openGraphBase() << std::endl;
    }
    std::cout << peer.url("/") << std::endl;
    if (https)
        std::cout << "certificate authority: " << peer.caFile() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    peer.stop();
    for (const auto& r : peer.requests())
        std::cout << r.method << " " << r.target << " (" << r.body.size() << " bytes)\n";
    return 0;
}
