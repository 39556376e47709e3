// Configuration text: parsing never fails, every stored key is one word, values are
// trimmed, and what save would write parses back to the same values. The value text also
// goes through the enciphered-value decoder and the typed getters.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Config.h"
#include "app/ConfigCipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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

    (void)decipherConfigValueWithKey(text, "fuzz-key-16chars");
    return 0;
}
