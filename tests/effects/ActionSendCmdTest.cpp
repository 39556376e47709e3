/*
 * Sends commands by handler name to a receiver that records them, and checks when they go out and
 * which parameters they carry. The registry is given the address of a receiver on the test's
 * stack, so a test has to unregister it before it returns.
 */
#include "effects/ActionSendCmd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "core/CommandHandler.h"

namespace {

class Receiver : public CommandHandler {
public:
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        names.push_back(name);
        lastParams = params;
        return true;
    }
    std::vector<std::string> names;
    // Holds the parameters of the latest command, while names grows with each one.
    std::vector<std::string> lastParams;
};

}  // namespace

TEST(ActionSendCmd, SendsOnceWhenItsDelayHasPassedWithParamFirst) {
    auto send = actionFromXml<ActionSendCmd>(
        "<EfxSendCmd handler=\"asc_receiver\" cmd=\"layout\" tag=\"t\" param=\"Main\" delay=\"0.04\">"
        "<Param value=\"a\"/><Param/><Other value=\"no\"/><Param value=\"\"/></EfxSendCmd>");
    ASSERT_TRUE(send);
    EXPECT_EQ(send->command.tag, "t");
    Receiver receiver;
    CommandHandler::registerHandler("asc_receiver", &receiver);
    runFrames(*send, 1, 20);
    EXPECT_TRUE(receiver.names.empty());
    // The first of these four frames reaches the 40 ms of the delay and sends; the other three
    // must not send again.
    runFrames(*send, 4, 20);
    EXPECT_EQ(receiver.names, (std::vector<std::string>{"layout"}));
    // The param attribute comes first, then the values of the Param children in their order. A
    // Param without a value and the Other element are left out, but an empty value counts.
    EXPECT_EQ(receiver.lastParams, (std::vector<std::string>{"Main", "a", ""}));
    send->reset();
    runFrames(*send, 2, 20);
    EXPECT_EQ(receiver.names.size(), 2u);
    CommandHandler::unregister("asc_receiver", &receiver);
}

TEST(ActionSendCmd, WithoutParamTheFirstParameterIsEmptyAndWithoutCmdNothingIsSent) {
    auto send = actionFromXml<ActionSendCmd>("<EfxSendCmd handler=\"asc_two\" cmd=\"go\"><Param value=\"x\"/></EfxSendCmd>");
    auto silent = actionFromXml<ActionSendCmd>("<EfxSendCmd handler=\"asc_two\"/>");
    auto unheard = actionFromXml<ActionSendCmd>("<EfxSendCmd handler=\"asc_nobody\" cmd=\"go\"/>");
    ASSERT_TRUE(send && silent && unheard);
    Receiver receiver;
    CommandHandler::registerHandler("asc_two", &receiver);
    // One action has no command name and the other names a handler that is not registered; both
    // still have to finish.
    runFrames(*silent, 1, 16);
    runFrames(*unheard, 1, 16);
    EXPECT_TRUE(silent->isFinished());
    EXPECT_TRUE(unheard->isFinished());
    EXPECT_TRUE(receiver.names.empty());
    runFrames(*send, 1, 16);
    // The missing param keeps the first place as an empty text, so the Param values start at the
    // same position either way.
    EXPECT_EQ(receiver.lastParams, (std::vector<std::string>{"", "x"}));
    CommandHandler::unregister("asc_two", &receiver);
}
