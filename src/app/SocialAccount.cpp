/*
 * Serves the social settings and keeps the login in one process-wide store guarded by its own
 * lock. Settings go straight to the application's Config and are empty while there is none. The
 * login getters and setters lock the store, then call refresh, which loads the file again when the
 * current player's path has changed; a setter that changes something then calls persist. Since
 * both halves share one file, saving either one writes both.
 */
#include "app/SocialAccount.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/Application.h"
#include "app/Config.h"
#include "app/ConfigCipher.h"
#include "ofLog.h"
#include "utils/AtomicFile.h"
#include "utils/ResourceAccess.h"
#include "base/Mutex.h"

namespace {

struct AddressDefault {
    const char* key;
    const char* address;
};

// Does double duty: the fallback for address and the list of keys isSocialAddressKey recognises. A
// row added here takes part in both.
const AddressDefault kAddresses[] = {
    {SocialAccount::kAppPageKey, "https://reagent-game.example/share"},
    {SocialAccount::kPictureServerKey, "https://banners.reagent-game.example"},
    {SocialAccount::kOpenGraphServerKey, "https://og.reagent-game.example"},
    {SocialAccount::kGraphBaseKey, "https://graph.social.reagent-game.example/"},
    {SocialAccount::kDialogKey, "https://social.reagent-game.example/dialog/oauth"},
    {SocialAccount::kTokenExchangeKey, "https://graph.social.reagent-game.example/oauth/access_token"},
};

Config* config() {
    Application* app = Application::instance();
    return app ? app->getConfig() : nullptr;
}

// The stored login and the file it was read from ("" while no application is published).
struct LoginStore {
    Mutex lock;
    bool loaded = false;
    std::string path;
    std::string token;
    std::string userId;
};

// Built on first use, so callers running during static initialisation still find a constructed
// lock.
LoginStore& store() {
    static LoginStore instance;
    return instance;
}

// 65536 bytes. Two credentials of the greatest usable length and the newline between them take
// 4096 + 1 + 4096 = 8193 before enciphering.
const std::size_t kMaxLoginFileBytes = 64u * 1024u;

std::string currentLoginPath() {
    Application* app = Application::instance();
    return app ? app->documentPath(SocialAccount::kLoginFile) : std::string();
}

// Under the store's lock: the copy of the current player's file.
void refresh(LoginStore& s) {
    const std::string path = currentLoginPath();
    if (s.loaded && path == s.path) return;
    // Set before the read, so a missing or refused file counts as logged out and is not tried
    // again until the path changes or forgetCachedLogin runs.
    s.loaded = true;
    s.path = path;
    s.token.clear();
    s.userId.clear();
    if (path.empty()) return;
    // a token and an id: only a small regular file is read (a named pipe is never waited on);
    // anything else is no login, which the player makes again
    std::string text;
    if (resource_access::readRegularFile(path, text, kMaxLoginFileBytes) != resource_access::FileRead::Read) return;
    const std::string plain = decipherConfigValue(text);
    // The first newline separates the two: "abc\n42" gives token "abc" and id "42". Without a
    // newline the whole text is the token and the id stays empty.
    const std::size_t cut = plain.find('\n');
    s.token = plain.substr(0, cut);
    if (cut != std::string::npos) s.userId = plain.substr(cut + 1);
}

// Expects the lock held and refresh already done, because it writes to the path refresh stored.
// When both halves are empty the file is removed instead of written.
void persist(LoginStore& s) {
    if (s.path.empty()) return;
    if (s.token.empty() && s.userId.empty()) {
        std::remove(s.path.c_str());
        return;
    }
    // The plain text holds at least the newline, so an empty result is treated as a cipher failure
    // and not as an empty login.
    const std::string sealed = encipherConfigValue(s.token + "\n" + s.userId);
    if (sealed.empty()) {
        ofLog(OF_ERROR, "social login kept for this session only: the settings cipher has no key");
        return;
    }
    std::string error;
    if (!writeFileAtomically(s.path, sealed, &error)) {
        ofLog(OF_ERROR, "social login not saved: %s", error.c_str());
        return;
    }
    ::chmod(s.path.c_str(), S_IRUSR | S_IWUSR);
}

}  // namespace

std::string SocialAccount::address(const char* key) {
    const std::string value = setting(key);
    if (!value.empty()) return value;
    for (const AddressDefault& row : kAddresses)
        if (std::string(row.key) == key) return row.address;
    return std::string();
}

bool SocialAccount::isSocialAddressKey(const std::string& key) {
    for (const AddressDefault& row : kAddresses)
        if (key == row.key) return true;
    return false;
}

// A value of 0 counts as unset and gives the default of 300.
unsigned SocialAccount::loginTimeoutSeconds() {
    Config* c = config();
    const unsigned seconds = c ? c->getUInt(kLoginTimeoutKey) : 0;
    return seconds ? seconds : kDefaultLoginTimeoutSeconds;
}

std::string SocialAccount::setting(const char* key) {
    Config* c = config();
    return c ? c->getString(key) : std::string();
}

void SocialAccount::setSetting(const char* key, const std::string& value) {
    if (Config* c = config()) c->setString(key, value);
}

std::string SocialAccount::clientSecret() {
    const char* value = std::getenv(kClientSecretVariable);
    return value ? std::string(value) : std::string();
}

std::string SocialAccount::token() {
    LoginStore& s = store();
    ScopedLock guard(s.lock);
    refresh(s);
    return s.token;
}

std::string SocialAccount::userId() {
    LoginStore& s = store();
    ScopedLock guard(s.lock);
    refresh(s);
    return s.userId;
}

// Refreshing first matters: it brings in the current player's user id, which persist writes next
// to the new token. An unchanged token causes no file write.
void SocialAccount::setToken(const std::string& token) {
    LoginStore& s = store();
    ScopedLock guard(s.lock);
    refresh(s);
    if (s.token == token) return;
    s.token = token;
    persist(s);
}

void SocialAccount::setUserId(const std::string& userId) {
    LoginStore& s = store();
    ScopedLock guard(s.lock);
    refresh(s);
    if (s.userId == userId) return;
    s.userId = userId;
    persist(s);
}

// The range runs from '!' to '~', so spaces and the newline that separates token and id in the
// file are refused. Bytes from 0x80 up fail too, whether char is signed or not.
bool SocialAccount::isUsableCredential(const std::string& text) {
    if (text.empty() || text.size() > 4096) return false;
    for (char c : text)
        if (c < 0x21 || c > 0x7e) return false;
    return true;
}

// A login that was held in memory only is lost here, as the next refresh finds no file to restore
// it from.
void SocialAccount::forgetCachedLogin() {
    LoginStore& s = store();
    ScopedLock guard(s.lock);
    s.loaded = false;
    s.path.clear();
    s.token.clear();
    s.userId.clear();
}
