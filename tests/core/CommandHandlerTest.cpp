/*
 * Checks how commands are read from XML and sent to handlers. Reading turns elements with a given
 * tag into commands with a name, parameters and a handler name; dispatching looks that name up in
 * a registry shared by the whole process and returns the handler's answer, or false if there is
 * none. The registry holds plain pointers to handlers, here mostly locals of a test, so the tests
 * take out what they registered or rely on the handler's destructor to do it.
 */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Command.h"
#include "core/CommandHandler.h"

namespace {

// Keeps each call as one line, "layout|Reaction" for a name with one parameter. The call is noted
// before the answer is chosen, so a refused command shows up too.
class Recorder : public CommandHandler {
public:
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        std::string line = name;
        for (const auto& p : params) line += "|" + p;
        calls.push_back(line);
        return name != "unknown";
    }
    std::vector<std::string> calls;
};

// The document ends with this function, so the commands returned must hold their own copies of the
// texts.
std::vector<Command> readFrom(const char* xml, const char* tag) {
    TiXmlDocument doc;
    doc.Parse(xml);
    std::vector<Command> out;
    readCommands(doc.RootElement(), tag, out);
    return out;
}

}  // namespace

TEST(CommandHandler, ReadsCommandsFromXml) {
    std::vector<Command> commands = readFrom(
        "<Button>"
        "  <Click cmd='layout' param='Reaction'/>"
        "  <Other cmd='ignored'/>"
        "  <Click param='no command'/>"
        "  <Click cmd='buy' param='a,b' handler='shop' tag='t1' id='i1'>"
        "    <Param value='x'/><Param/><Param value='y'/><Param value=''/>"
        "  </Click>"
        "  <Click cmd=''/>"
        "</Button>",
        "Click");
    // Three of the five elements count: the one with another tag and the one without a cmd
    // attribute are skipped, while an empty cmd still gives a command with an empty name.
    ASSERT_EQ(commands.size(), 3u);

    EXPECT_EQ(commands[0].name, "layout");
    EXPECT_EQ(commands[0].params, (std::vector<std::string>{"Reaction"}));
    EXPECT_EQ(commands[0].handler, "");
    EXPECT_EQ(commands[0].tag, "");
    EXPECT_EQ(commands[0].id, "");

    EXPECT_EQ(commands[1].name, "buy");
    // The param attribute comes first and is not split at its comma, then the Param children in
    // order. A child without a value is skipped, one with an empty value adds an empty string.
    EXPECT_EQ(commands[1].params, (std::vector<std::string>{"a,b", "x", "y", ""}));
    EXPECT_EQ(commands[1].handler, "shop");
    EXPECT_EQ(commands[1].tag, "t1");
    EXPECT_EQ(commands[1].id, "i1");

    EXPECT_EQ(commands[2].name, "");
    EXPECT_TRUE(commands[2].params.empty());

    // A single element, and nothing for null.
    TiXmlDocument doc;
    doc.Parse("<Condition cmd='hint'><Param value='1'/></Condition>");
    std::vector<Command> one;
    readCommand(doc.RootElement(), one);
    // The readers append to the list, so the null elements leave the one command already there
    // untouched.
    readCommand(nullptr, one);
    readCommands(nullptr, "Click", one);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].params, (std::vector<std::string>{"1"}));
}

TEST(CommandHandler, DispatchGoesToTheRegisteredHandler) {
    Recorder app, page;
    CommandHandler::registerHandler("", &app);
    CommandHandler::registerHandler("t_page", &page);

    EXPECT_TRUE(CommandHandler::dispatch(Command("layout", {"Reaction"}, "")));
    EXPECT_TRUE(CommandHandler::dispatch(Command("undo", {}, "t_page")));
    // Here false is the handler's own answer and the call is recorded. The next two are false
    // because no handler has that name, so nothing is recorded for them.
    EXPECT_FALSE(CommandHandler::dispatch(Command("unknown", {}, "t_page")));
    EXPECT_FALSE(CommandHandler::dispatch(Command("undo", {}, "T_PAGE")));  // exact names
    EXPECT_FALSE(CommandHandler::dispatch(Command("undo", {}, "t_nobody")));
    EXPECT_EQ(app.calls, (std::vector<std::string>{"layout|Reaction"}));
    EXPECT_EQ(page.calls, (std::vector<std::string>{"undo", "unknown"}));

    CommandHandler plain;  // the base handles nothing
    CommandHandler::registerHandler("t_plain", &plain);
    EXPECT_FALSE(CommandHandler::dispatch(Command("anything", {}, "t_plain")));

    CommandHandler::unregister("", &app);
    CommandHandler::unregister("t_page", &page);
    // A null handler removes whatever is registered under the name, without checking who it is.
    CommandHandler::unregister("t_plain", nullptr);
    EXPECT_FALSE(CommandHandler::dispatch(Command("layout", {}, "")));
}

TEST(CommandHandler, UnregisterProtectsANewerRegistration) {
    Recorder first, second;
    CommandHandler::registerHandler("t_slot", &first);
    CommandHandler::registerHandler("t_slot", &second);
    // The second registration replaced the first, and removal with a handler given works only if
    // that handler still holds the name. A late clean-up by the old owner therefore cannot remove
    // the new one.
    CommandHandler::unregister("t_slot", &first);
    EXPECT_EQ(CommandHandler::registry().at("t_slot"), &second);
    CommandHandler::unregister("t_slot", nullptr);
    EXPECT_EQ(CommandHandler::registry().count("t_slot"), 0u);
    CommandHandler::unregister("t_slot", nullptr);  // absent: nothing
}

TEST(CommandHandler, DestroyedHandlerLeavesTheRegistry) {
    auto handler = std::make_unique<Recorder>();
    CommandHandler::registerHandler("t_gone", handler.get());
    CommandHandler::registerHandler("t_gone_alias", handler.get());
    // The destructor takes the handler off both names, so no dangling pointer stays behind in the
    // registry.
    handler.reset();
    EXPECT_EQ(CommandHandler::registry().count("t_gone"), 0u);
    EXPECT_EQ(CommandHandler::registry().count("t_gone_alias"), 0u);
    EXPECT_FALSE(CommandHandler::dispatch(Command("x", {}, "t_gone")));
}

namespace {

// Sends its own command twice from inside every call, as a loop between handlers would.
class Echo : public CommandHandler {
public:
    bool handleCommand(const std::string&, const std::vector<std::string>&) override {
        ++calls;
        // Both dispatches matter: the second one runs while the calls are already returning, which
        // tells a simple depth limit from one that ends the loop.
        CommandHandler::dispatch(Command("again", {}, "t_echo"));
        CommandHandler::dispatch(Command("again", {}, "t_echo"));
        return true;
    }
    int calls = 0;
};

}  // namespace

TEST(CommandHandler, ACommandLoopEndsAtTheNestingBound) {
    Echo echo;
    CommandHandler::registerHandler("t_echo", &echo);
    EXPECT_TRUE(CommandHandler::dispatch(Command("go", {}, "t_echo")));
    // The count equals the bound and does not grow like a tree. With a bound of 3, a mere depth
    // check would allow 1 + 2 + 4 = 7 calls; 3 means that once the bound is hit, further nested
    // dispatches are refused as well.
    EXPECT_EQ(echo.calls, CommandHandler::kMaxDepth);
    CommandHandler::unregister("t_echo", &echo);

    // A fresh handler shows that the refusal ends when the outermost dispatch has returned.
    Recorder after;
    CommandHandler::registerHandler("t_after", &after);
    EXPECT_TRUE(CommandHandler::dispatch(Command("go", {}, "t_after")));  // works normally again
    EXPECT_EQ(after.calls.size(), 1u);
    CommandHandler::unregister("t_after", &after);
}
