/*
 * Keeps a process-wide map from names to command handlers and passes a Command to the one its
 * handler field names.
 */
#include "gui/CommandHandler.h"

namespace {
CommandHandler::Registry* g_registry = nullptr;
}

CommandHandler::~CommandHandler() {
    if (!g_registry) return;  // never creates the registry
    for (auto it = g_registry->begin(); it != g_registry->end();) {
        // One handler may be stored under several names, so the walk goes on after a match.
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
    // A later registration under the same name replaces the earlier handler.
    registry()[name] = handler;
}

void CommandHandler::unregister(const std::string& name, CommandHandler* handler) {
    Registry& handlers = registry();
    auto it = handlers.find(name);
    if (it == handlers.end()) return;
    // A null handler removes whatever is registered; otherwise a handler that was already replaced
    // cannot remove its successor.
    if (!handler || it->second == handler) handlers.erase(it);
}

bool CommandHandler::dispatch(const Command& command) {
    Registry& handlers = registry();
    auto it = handlers.find(command.handler);
    if (it == handlers.end() || !it->second) return false;
    return it->second->handleCommand(command.name, command.params);
}
