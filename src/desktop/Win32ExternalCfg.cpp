/*
 * Keeps the game's settings as texts in the registry key that the constructor opens, with booleans
 * stored through the same text path as "1" or "0". One process-wide flag, shared by every
 * instance, follows construction and destruction and is what exists() reports.
 */
#include "desktop/Win32ExternalCfg.h"

#include <atomic>

#include "ofUtils.h"
#include "desktop/CRegistry.h"

namespace {
std::atomic<bool> g_exists{false};
}

Win32ExternalCfg* Win32ExternalCfg::instance() {
    static Win32ExternalCfg* object = new Win32ExternalCfg;
    return object;
}

bool Win32ExternalCfg::exists() { return g_exists.load(); }

const char* Win32ExternalCfg::productKey() { return "qj"; }

Win32ExternalCfg::Win32ExternalCfg() {
    g_exists = true;
    knownKeys_.insert("Windowed");
    knownKeys_.insert("CustomCursor");
    std::string path = std::string("Software\\Vantrel\\") + productKey();
    try {
        registry_.reset(new CRegistry(path.c_str()));
    } catch (...) {
        // A constructor that throws never gets its destructor run, so the flag set above has to be
        // taken back here before the error goes on.
        g_exists = false;
        throw;
    }
}

Win32ExternalCfg::~Win32ExternalCfg() { g_exists = false; }

bool Win32ExternalCfg::hasKey(const std::string& key) const { return knownKeys_.count(key) != 0; }

void Win32ExternalCfg::setString(const std::string& key, const std::string& value) {
    if (key.empty() || value.empty()) return;
    registry_->writeString(key.c_str(), value.c_str());
}

std::string Win32ExternalCfg::getString(const std::string& key) const {
    if (key.empty()) return std::string();
    std::string value;
    if (registry_->readString(value, key.c_str()) != CRegistry::kSuccess) return std::string();
    return value;
}

void Win32ExternalCfg::setBool(const std::string& key, bool flag) {
    if (key.empty()) return;
    // "0" is a non-empty text, so a false flag passes setString's check and is really written.
    setString(key, flag ? "1" : "0");
}

bool Win32ExternalCfg::getBool(const std::string& key) const {
    if (key.empty()) return false;
    std::string value = getString(key);
    if (value.empty()) return false;
    return ofToInt(value) != 0;  // a text that is not a number reads 0
}
