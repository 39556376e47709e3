#pragma once
// Opens web addresses and mail addresses in the user's programs. Only "http://",
// "https://" and "mailto:" addresses are opened (scheme compared without regard to case);
// addresses with control characters or blanks are refused too. The system launcher starts
// "xdg-open" with the address as its one argument (posix_spawnp, an argument vector, never a
// shell), so no part of an address can become a command.
#include <string>
#include <vector>

#include "base/Mutex.h"

class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens the address when it is allowed; false when it is refused or could not be
    // handed over.
    bool open(const std::string& address);

    static bool isAllowedAddress(const std::string& address);

protected:
    // Called only for allowed addresses.
    virtual bool launch(const std::string& address) = 0;
};

// Starts "xdg-open <address>" (or the program the environment variable QZ_BROWSER names) and
// reaps the child on a detached thread.
class SystemLauncher : public Launcher {
protected:
    bool launch(const std::string& address) override;
};

// Keeps the allowed addresses instead of opening them (tests, headless runs). Made to fail, it
// stands for a machine where no browser can be started: it keeps nothing and answers false.
class RecordingLauncher : public Launcher {
public:
    std::vector<std::string> addresses();
    void setFailing(bool failing);

protected:
    bool launch(const std::string& address) override;

private:
    Mutex lock_;
    std::vector<std::string> addresses_;
    bool failing_ = false;
};
