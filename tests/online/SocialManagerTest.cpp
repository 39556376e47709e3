// The least social request queue: a network is connected when its handler says so, and a
// connection, with no request queue of handlers in this build, completes at once with an error.
#include "online/SocialManager.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/Device.h"
#include "app/SocialHandler.h"

namespace {

int gHandlersAlive = 0;

class ConnectedFacebook : public SocialHandler {
public:
    ConnectedFacebook() { ++gHandlersAlive; }
    ~ConnectedFacebook() override { --gHandlersAlive; }
    std::string getName() const override { return "facebook"; }
    bool isConnected() const override { return true; }
    std::string getDataString(const std::string&) const override { return std::string(); }
};

SocialHandler* facebookOnly(const std::string& name) { return name == "facebook" ? new ConnectedFacebook() : nullptr; }

}  // namespace

TEST(SocialManager, HandlersAnswerWhetherConnectedAndConnectionsFailAtOnce) {
    SocialManager& manager = SocialManager::instance();
    EXPECT_FALSE(manager.isConnected("facebook")) << "no handler class is registered";

    Device::setSocialHandlerCreator(&facebookOnly);
    EXPECT_TRUE(manager.isConnected("facebook"));
    EXPECT_FALSE(manager.isConnected("twitter"));
    EXPECT_EQ(gHandlersAlive, 0) << "the asked handler is deleted";

    std::vector<std::string> answers;
    const std::thread::id caller = std::this_thread::get_id();
    for (const char* network : {"facebook", "twitter"})
        manager.connect(network, [&](const std::string& name, bool error, const std::string& status) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            answers.push_back(name + (error ? " error " : " ok ") + status);
        });
    Device::setSocialHandlerCreator(nullptr);
    EXPECT_EQ(answers, (std::vector<std::string>{"facebook error unsupported", "twitter error no_handler"}));
    EXPECT_EQ(gHandlersAlive, 0);
}
