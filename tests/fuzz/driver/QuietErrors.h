#pragma once
// For fuzz targets whose inputs make the engine log errors: error lines are written to standard
// error whatever the log level, and on most inputs would cost more than what they report. While
// a QuietStandardError lives, standard error goes to /dev/null: keep it around the call that
// logs alone (a sanitizer's report inside goes there too; libFuzzer still keeps the input).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace fuzzquiet {

class QuietStandardError {
public:
    QuietStandardError() {
        static const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        if (sink >= 0 && saved_ >= 0) ::dup2(sink, STDERR_FILENO);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

}  // namespace fuzzquiet
