/*
 * Keeps the name-to-receiver map and passes each command to the receiver its handler name selects.
 * Registration, removal and dispatch all go through registry(), while the destructor reads the
 * pointer directly. Two per-thread variables bound how deeply receivers may send commands from
 * inside commands.
 */
#include "core/CommandHandler.h"

#include "ofLog.h"

namespace {
CommandHandler::Registry* g_registry = nullptr;
// Command dispatches running on this thread, and whether a too-deep one cut the chain (every
// further nested command is refused until the outermost returns).
thread_local int t_depth = 0;
thread_local bool t_loopCut = false;

class DepthGuard {
public:
    DepthGuard() { ++t_depth; }
    ~DepthGuard() {
        if (--t_depth == 0) t_loopCut = false;
    }
};
}  // namespace

CommandHandler::~CommandHandler() {
    if (!g_registry) return;  // never creates the registry
    for (auto it = g_registry->begin(); it != g_registry->end();) {
        // No break after a match, since one handler may be registered under several names; erase
        // returns the next valid iterator.
        if (it->second == this)
            it = g_registry->erase(it);
        else
            ++it;
    }
}

bool CommandHandler::handleCommand(const std::string&, const std::vector<std::string>&) { return false; }

CommandHandler::Registry& CommandHandler::registry() {
    if (!g_registry) g_registry = new Registry();
    return *g_registry;
}

void CommandHandler::registerHandler(const std::string& name, CommandHandler* handler) {
    registry()[name] = handler;
}

void CommandHandler::unregister(const std::string& name, CommandHandler* handler) {
    Registry& handlers = registry();
    auto it = handlers.find(name);
    if (it == handlers.end()) return;
    if (!handler || it->second == handler) handlers.erase(it);
}

bool CommandHandler::dispatch(const Command& command) {
    // Once the chain is cut, siblings are refused at every level while it unwinds, not just at the
    // deepest one.
    if (t_loopCut && t_depth > 0) return false;
    if (t_depth >= kMaxDepth) {
        ofLog(OF_ERROR, "commands: \"%s\" not sent: %d commands are already nested (a command loop?)",
              command.name.c_str(), t_depth);
        t_loopCut = true;
        return false;
    }
    Registry& handlers = registry();
    auto it = handlers.find(command.handler);
    if (it == handlers.end() || !it->second) return false;
    // Counts only commands that found a receiver. With 32 running, the next dispatch sees t_depth
    // 32 and is refused above.
    DepthGuard nested;
    return it->second->handleCommand(command.name, command.params);
}
