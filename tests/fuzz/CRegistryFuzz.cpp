// The registry settings file: whatever the file holds, opening the key, reading values and
// writing one never crash; a value written is read back exactly (line breaks, tabs and
// backslashes included), and a file with unreadable lines is kept in a copy before it is
// replaced. The settings file lies in memory (/dev/shm when there is one): every write is
// flushed to disk, which would cost more than the rest of an input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "driver/FuzzFiles.h"
#include "ofLog.h"
#include "desktop/CRegistry.h"

namespace {

namespace fs = std::filesystem;

// The run's scratch folder, removed when the run ends.
struct Scratch {
    Scratch() {
        folder = fuzzfiles::makeScratchFolder("qzfuzz-registry");
        if (folder.empty()) std::abort();
        file = folder + "/registry.txt";
        ::setenv(kRegistryFileVariable, file.c_str(), 1);
        ofSetLogLevel(OF_SILENT);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void reset(const uint8_t* data, size_t size) {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(folder, ignored)) fs::remove_all(entry.path(), ignored);
        if (FILE* f = std::fopen(file.c_str(), "wb")) {
            std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
    }
    std::string folder, file;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scratch scratch;
    scratch.reset(data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    // a value name and a value taken from the input itself
    const std::size_t half = input.size() / 2;
    const std::string name = input.substr(0, std::min<std::size_t>(half, 64));
    const std::string value = input.substr(half);
    try {
        CRegistry registry("Software\\Vantrel\\qj");
        std::string out;
        (void)registry.readString(out, "Windowed");
        (void)registry.readString(out, name.c_str());
        // the C interface stops at a zero byte
        const std::string cName = name.c_str(), cValue = value.c_str();
        if (registry.writeString(cName.c_str(), cValue.c_str()) == CRegistry::kSuccess) {
            std::string back;
            if (registry.readString(back, cName.c_str()) != CRegistry::kSuccess || back != cValue) std::abort();
        }
    } catch (const std::runtime_error&) {
        // an unreadable settings file is reported this way
    }
    return 0;
}
