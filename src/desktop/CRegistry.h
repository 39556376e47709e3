#pragma once
// A key of the current user's settings, kept in a small text file instead of the Windows
// registry. The file lives in the writable folder ("temp/registry.txt" below the working
// directory); the environment variable QZ_REGISTRY_FILE names another file (tests, or a
// second process that must see the same settings). The path is looked up at every
// operation, every read sees what another process wrote last, and every write replaces the
// file atomically under an advisory lock on "<file>.lock".
//
// Key and value names compare without regard to ASCII case, as the registry's do. Results
// are Windows error codes: 0 success, 2 value (or file) not found, 5 access denied, 87
// invalid parameter, others for other file errors (see formatSystemError).
#include <cstdint>
#include <string>

// The environment variable that overrides the settings file's path.
extern const char* const kRegistryFileVariable;  // "QZ_REGISTRY_FILE"

class CRegistry {
public:
    enum : uint32_t {
        kSuccess = 0,
        kFileNotFound = 2,
        kAccessDenied = 5,
        kInvalidParameter = 87,
    };

    // Opens or creates the key below the current user's root. Throws std::invalid_argument
    // ("pszSubKey is a NULL Pointer") for a null key and std::runtime_error when the
    // settings file cannot be read ("Couldn't open a Registry Key HKEY_CURRENT_USER. ...")
    // or the key cannot be created in it ("Couldn't open or create a Registry Key. ...").
    explicit CRegistry(const char* subKey);
    ~CRegistry();
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // 87 for a null value; otherwise stores the value and answers the result.
    uint32_t writeString(const char* name, const char* value);
    // Assigns out only on success.
    uint32_t readString(std::string& out, const char* name) const;

    // Path of the settings file in use now.
    static std::string settingsFilePath();

private:
    std::string key_;       // the opened key's path below the user root
    bool userRoot_ = false; // the user root was opened
};

// The message text of a Windows error code produced above; "Unknown Error (%u)" otherwise.
void formatSystemError(std::string& out, uint32_t code);
