// The one file that holds the source tree's path (QZ_FUZZ_DATA_DIR, set by
// tests/fuzz/CMakeLists.txt), so no target object carries it and a clone elsewhere still hits
// the compiler cache for them.
#include "driver/FuzzData.h"

#include <filesystem>
#include <system_error>

namespace fuzzdata {

const char* folder() { return QZ_FUZZ_DATA_DIR; }

bool copy(const std::string& name, const std::string& destination) {
    std::error_code error;
    const std::filesystem::path source = std::filesystem::path(folder()) / name;
    if (!std::filesystem::is_directory(source, error)) return false;
    std::filesystem::create_directories(destination, error);
    std::filesystem::copy(source, destination,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
    return !error;
}

}  // namespace fuzzdata
