/*
 * Checks an address and passes it on to a launcher that starts a program or records it.
 * Launcher::open is the single entry: it runs isAllowedAddress and calls the virtual launch only
 * for what passes. RecordingLauncher guards its list and its failing switch with a lock.
 */
#include "platform/linux/Launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "ofLog.h"
#include "ofxHttpUtils.h"
#include "utils/StringUtils.h"

extern char** environ;

namespace {

// The prefix must be given in lower case, as only the text is lowered.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    return text.size() >= n && toLower(text.substr(0, n)) == prefix;
}

}  // namespace

bool Launcher::isAllowedAddress(const std::string& address) {
    // The unsigned type matters: bytes from 0x80 up, as in UTF-8, pass this test, while as a
    // signed char they would be negative and count as control characters.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F) return false;
    // web addresses by the one rule the game applies to links (a host, http or https);
    // mail addresses for the game's own mail (support, invitations), never from a server
    if (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://"))
        return ofxHttpUtils::isWebAddress(address);
    return startsWithNoCase(address, "mailto:");
}

bool Launcher::open(const std::string& address) {
    if (!isAllowedAddress(address)) {
        // Only the scheme is logged, cut to 16 characters, so the rest of a refused address stays
        // out of the log. Without a colon the logged scheme is empty.
        std::string::size_type colon = address.find(':');
        std::string scheme = colon == std::string::npos ? std::string() : address.substr(0, colon);
        if (scheme.size() > 16) scheme.resize(16);
        ofLog(OF_WARNING, "Launcher: refused to open an address with the scheme \"%s\"",
              scheme.c_str());
        return false;
    }
    return launch(address);
}

bool SystemLauncher::launch(const std::string& address) {
    // the setting QZ_BROWSER names another program (a test's scripted browser)
    const char* chosen = std::getenv("QZ_BROWSER");
    std::string program = chosen && *chosen ? chosen : "xdg-open";
    std::string argument = address;
    // argv wants writable, null-terminated strings, hence the local copies. The child gets its own
    // memory, so they need to last only until the spawn returns.
    char* argv[] = {&program[0], &argument[0], nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so rc and not errno goes to strerror.
    int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        ofLog(OF_ERROR, "Launcher: could not start %s (%s)", program.c_str(), std::strerror(rc));
        return false;
    }
    // Waiting here would block the caller until the program ends, and not waiting at all would
    // leave a zombie process. The true below therefore means that the program was started, not
    // that it showed the address.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::vector<std::string> RecordingLauncher::addresses() {
    ScopedLock guard(lock_);
    return addresses_;
}

void RecordingLauncher::setFailing(bool failing) {
    ScopedLock guard(lock_);
    failing_ = failing;
}

bool RecordingLauncher::launch(const std::string& address) {
    ScopedLock guard(lock_);
    if (failing_) {
        ofLog(OF_ERROR, "Launcher: could not start the recording browser");
        return false;
    }
    addresses_.push_back(address);
    return true;
}
