/*
 * Wraps JSON text in a stack-built event that is dispatched before returning, and quotes strings
 * through the JSON writer for use in payloads.
 */
#include "rpg/RPGEvents.h"

#include "core/EventDispatcher.h"
#include "core/JEvent.h"
#include "utils/json/JsonWriter.h"

namespace rpg {

void postJson(const std::string& name, void* sender, const std::string& json) {
    JEvent event(name, sender, json);
    EventDispatcher::instance().dispatch(&event);
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    JsonWriter::appendEscaped(text.c_str(), out);
    out += '"';
    return out;
}

}  // namespace rpg
