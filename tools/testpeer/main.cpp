// Runs the loopback test peer by hand: prints its URL, answers every path with the given
// status and body until it is stopped (Ctrl-C, SIGTERM or SIGHUP; its standard input is not
// read, so it runs in the background too), and then prints the request log. With --game-server
// it also speaks the game server's script, checking signatures with the secret in the
// environment variable QZ_SHARED_SECRET, and prints a line for every request to it as it
// arrives ("stat STAT_PLAY_CLICK amount= signature ok"). With --social it also speaks a social network's Graph
// API and OAuth dialog (SocialPeer.h) and prints the settings that point the game at it.
// --banners FILE makes the file the game server's banner list (the start-of-play answer);
// --images FOLDER serves the .png, .jpg and .jpeg files below the folder at "/images/" plus
// their path in the folder, for banner lists and catalogues that name loopback pictures.
// With --table-store it also speaks the cloud table store (TableStorePeer.h) with a fresh
// access query per table, and prints the settings that point the game at it (the access
// queries enciphered with QZ_SHARED_SECRET, as the game reads them); --table-trouble makes
// its first entity request answer slowly (slow), cut (cut), oversized (oversized), with 500
// (500) or with garbage (garbage).
// With --promo-server it also speaks the promotion server (PromoServer.h) with the demo
// campaigns and their pictures (tools/testpeer/promo_demo, or the folder of --promo-demo),
// checking signatures with QZ_SHARED_SECRET, and prints the setting that points the game at
// it; --promo-trouble makes every campaign answer empty (empty), an error page (error-page),
// garbage (garbage), slow (slow), cut short (cut) or of another status (status).
//   qz_testpeer_run [--https] [--status N] [--body TEXT] [--game-server] [--social]
//                   [--banners FILE] [--images FOLDER] [--table-store [--table-trouble KIND]]
//                   [--promo-server [--promo-demo FOLDER] [--promo-trouble KIND]]
#include <pthread.h>
#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>
#include <string>

#include "GameServer.h"
#include "PromoServer.h"
#include "SocialPeer.h"
#include "TableStorePeer.h"
#include "TestPeer.h"
#include "app/ConfigCipher.h"
#include "app/SharedSecret.h"

int main(int argc, char** argv) {
    // the stop signals are taken by sigwait below; blocked before any server thread starts,
    // so every thread inherits the mask and none of them is ended by one
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stopSignals, number);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    bool https = false;
    bool gameServer = false;
    bool social = false;
    bool tableStore = false;
    std::string tableTrouble;
    int status = 200;
    std::string body = "ok";
    std::string bannersFile, imagesFolder;
    bool promoServer = false;
    std::string promoDemo = QZ_TESTPEER_PROMO_DEMO, promoTrouble = "none";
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
        } else if (!std::strcmp(argv[i], "--table-store")) {
            tableStore = true;
        } else if (!std::strcmp(argv[i], "--table-trouble") && i + 1 < argc) {
            tableTrouble = argv[++i];
        } else if (!std::strcmp(argv[i], "--promo-server")) {
            promoServer = true;
        } else if (!std::strcmp(argv[i], "--promo-demo") && i + 1 < argc) {
            promoDemo = argv[++i];
        } else if (!std::strcmp(argv[i], "--promo-trouble") && i + 1 < argc) {
            promoTrouble = argv[++i];
        } else {
            std::cerr << "usage: " << argv[0]
                      << " [--https] [--status N] [--body TEXT] [--game-server] [--social] [--banners FILE]"
                         " [--images FOLDER] [--table-store [--table-trouble KIND]]"
                         " [--promo-server [--promo-demo FOLDER] [--promo-trouble KIND]]\n";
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
    std::unique_ptr<testpeer::TableStorePeer> tables;
    if (tableStore) {
        if (sharedSecret().size() != 16) {
            std::cerr << "--table-store needs the 16-character secret in " << kSharedSecretVariable << "\n";
            return 2;
        }
        tables = std::make_unique<testpeer::TableStorePeer>(peer);
        std::cout << "table store settings (config.txt):\n"
                  << "social_net_cloud_address " << peer.url("") << "\n";
        for (const char* table : {"TesselHalvernFacebookSaves", "TesselHalvernDebugSaves"}) {
            std::random_device source;
            std::string signature;
            for (int i = 0; i < 24; ++i)
                signature += "abcdefghijklmnopqrstuvwxyz0123456789"[source() % 36];
            const std::string query = std::string("sv=2012-02-12&tn=") + table + "&sig=" + signature;
            tables->addTable(table, query);
            std::cout << "social_net_cloud_sas_" << table << " " << encipherConfigValue("?" + query) << "\n";
        }
        if (tableTrouble == "slow")
            tables->failNext(testpeer::Answer::text(200, "").after(8000));
        else if (tableTrouble == "cut")
            tables->failNext(testpeer::Answer::truncated(10, 1000));
        else if (tableTrouble == "oversized")
            tables->failNext(testpeer::Answer::stream((32u << 20) + 1));
        else if (tableTrouble == "500")
            tables->failNext(testpeer::Answer::text(500, "down"));
        else if (tableTrouble == "garbage")
            tables->failNext(testpeer::Answer::garbage());
        std::cout << std::flush;
    }
    std::unique_ptr<testpeer::PromoServer> promotions;
    if (promoServer) {
        testpeer::PromoServer::Trouble trouble = testpeer::PromoServer::Trouble::None;
        if (!testpeer::PromoServer::troubleNamed(promoTrouble, trouble)) {
            std::cerr << "--promo-trouble: empty, error-page, garbage, slow, cut or status\n";
            return 2;
        }
        const char* secret = std::getenv("QZ_SHARED_SECRET");
        promotions = std::make_unique<testpeer::PromoServer>(peer, secret ? secret : "");
        const int files = promotions->loadDemo(promoDemo);
        if (files < 0) {
            std::cerr << "no campaigns.json in " << promoDemo << "\n";
            return 2;
        }
        promotions->setTrouble(trouble);
        std::cout << "promotion server (" << files << " files) setting (config.txt):\n"
                  << "promo_server_address " << promotions->address() << std::endl;
    }
    std::cout << peer.url("/") << std::endl;
    if (https)
        std::cout << "certificate authority: " << peer.caFile() << std::endl;
    int stop = 0;
    while (sigwait(&stopSignals, &stop) != 0) {
    }
    peer.stop();
    for (const auto& r : peer.requests())
        std::cout << r.method << " " << r.target << " (" << r.body.size() << " bytes)\n";
    return 0;
}
