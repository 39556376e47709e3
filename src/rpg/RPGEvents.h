#pragma once
// Posting the mini game's events: JSON payloads are parsed into the event's document (a
// JEvent) and dispatched synchronously; JSON texts are assembled with the JSON writer's
// escaping, never by pasting data into a format.
#include <string>

namespace rpg {

// Dispatches `name` with the JSON text `json` as its payload.
void postJson(const std::string& name, void* sender, const std::string& json);
// A JSON string literal of the text, quotes included.
std::string jsonString(const std::string& text);

}  // namespace rpg
