// Runs the loopback test peer by hand: prints its URL, answers every path with the given
// status and body, and prints the request log when standard input ends.
//   qz_testpeer_run [--https] [--status N] [--body TEXT]
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "TestPeer.h"

int main(int argc, char** argv) {
    bool https = false;
    int status = 200;
    std::string body = "ok";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--https")) {
            https = true;
        } else if (!std::strcmp(argv[i], "--status") && i + 1 < argc) {
            status = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--body") && i + 1 < argc) {
            body = argv[++i];
        } else {
            std::cerr << "usage: " << argv[0] << " [--https] [--status N] [--body TEXT]\n";
            return 2;
        }
    }
    testpeer::TestPeer peer(https ? testpeer::TestPeer::Mode::Https : testpeer::TestPeer::Mode::Http);
    peer.setDefault(testpeer::Answer::text(status, body));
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
