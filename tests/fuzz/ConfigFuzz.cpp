// Configuration text: parsing never fails, every stored key is one word, values are
// trimmed, and what save would write parses back to the same values. A key and value set
// from the input are refused when the file cannot hold them, never injected. The value text also
// goes through the enciphered-value decoder and the typed getters.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Config.h"
#include "app/ConfigCipher.h"
#include "driver/QuietErrors.h"
#include "ofLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silent = (ofSetLogLevel(OF_SILENT), true);
    (void)silent;
    std::string text(reinterpret_cast<const char*>(data), size);
    Config config;
    Config::parse(text, config, true);

    std::string saved;
    for (const auto& entry : config.storedValues()) {
        const std::string& key = entry.first;
        const std::string& value = entry.second;
        if (key.empty()) std::abort();
        for (char c : key)
            if (std::isspace(static_cast<unsigned char>(c))) std::abort();
        if (!value.empty() && (std::isspace(static_cast<unsigned char>(value.front())) ||
                               std::isspace(static_cast<unsigned char>(value.back()))))
            std::abort();
        if (value.find('\r') != std::string::npos || value.find('\n') != std::string::npos)
            std::abort();
        saved += key + " " + value + "\n";
        (void)config.getUInt(key);
        (void)config.getInt(key);
        (void)config.getBool(key);
        (void)config.getIntPair(key);
    }
    Config again;
    Config::parse(saved, again, true);
    if (again.storedValues() != config.storedValues()) std::abort();

    // A key and a value taken from the input: the store takes them only when its file can
    // hold them, and then what it would save reads back to the same values.
    const std::size_t split = text.find('=');
    const std::string key = text.substr(0, split);
    const std::string value = split == std::string::npos ? std::string() : text.substr(split + 1);
    Config set;
    set.setString("before", "1");
    if (Config::isStorable(key, value)) {
        set.setString(key, value);
    } else {
        // most inputs are refused so: the error line of each (written to standard error
        // whatever the log level) would cost more than the parse
        fuzzquiet::QuietStandardError quiet;
        set.setString(key, value);
    }
    if (Config::isStorable(key, value)) {
        if (set.getString(key) != value) std::abort();
    } else if (set.storedValues().size() != 1) {
        std::abort();
    }
    Config reread;
    Config::parse(set.text(), reread, true);
    if (reread.storedValues() != set.storedValues()) std::abort();

    (void)decipherConfigValueWithKey(text, "fuzz-key-16chars");
    return 0;
}
