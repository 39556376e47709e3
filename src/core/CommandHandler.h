#pragma once
// Receivers of named commands register under a handler name in one process-wide registry;
// sending a command calls the receiver registered under the command's handler name. The
// empty name is the default receiver (the Application). Names are compared exactly. Main
// thread only.
#include <map>
#include <string>
#include <vector>

#include "core/Command.h"

class CommandHandler {
public:
    typedef std::map<std::string, CommandHandler*> Registry;
    // Commands sent from inside this many running commands of the same thread are refused
    // with a log line (a loop), and so is every further one nested in the same outermost call.
    static constexpr int kMaxDepth = 32;

    // Leaves the registry: a handler destroyed while still registered is taken out of every
    // entry that maps to it, so no command reaches it afterwards.
    virtual ~CommandHandler();
    // True when the receiver acted on the command; the base answers false to everything.
    virtual bool handleCommand(const std::string& name, const std::vector<std::string>& params);

    // The registry, created empty on first use and never destroyed.
    static Registry& registry();
    // Sets the name's entry, replacing an earlier handler.
    static void registerHandler(const std::string& name, CommandHandler* handler);
    // Erases the name's entry when it maps to `handler`; a null handler erases it whatever it
    // maps to.
    static void unregister(const std::string& name, CommandHandler* handler);
    // Calls handleCommand of the handler registered under command.handler; false when there
    // is none.
    static bool dispatch(const Command& command);
};
