/*
 * Sends each message to standard output when its level reaches the threshold, and errors and fatal
 * errors also to standard error and an optional bounded file. The printf-style calls expand their
 * text first: ofLog passes it on to ofLogString, while ofLogf builds its own line. The threshold
 * is an atomic read without a lock; the file's path, bound and descriptor are shared under the
 * sink's mutex.
 */
#include "ofLog.h"
#include "ofLogFile.h"

#include <FreeImage.h>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "ofUtils.h"

namespace {
std::atomic<int> g_logLevel{OF_WARNING};

// The error sink: standard error and the bounded log file. Never destroyed, as lines may be
// written during static destruction.
struct ErrorSink {
    std::mutex lock;
    std::string path;
    std::size_t maxBytes = 0;
    // -1 while closed. Setting a path opens nothing; the next line written to the file does.
    int fd = -1;
};

ErrorSink& errorSink() {
    static ErrorSink* sink = new ErrorSink;
    return *sink;
}

// Tests for equality, so OF_SILENT (5) does not count as an error although it is the higher
// number.
bool isErrorLevel(int level) { return level == OF_ERROR || level == OF_FATAL_ERROR; }

// Called with the sink's lock held.
void openLogFile(ErrorSink& sink) {
    if (sink.fd >= 0 || sink.path.empty()) return;
    // O_APPEND puts each write at the current end of the file, and O_NOFOLLOW makes the open fail
    // when the path's last component is a symbolic link. After a failure fd stays -1, so the next
    // line tries again.
    sink.fd = ::open(sink.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
}

// write may take only part of the bytes, hence the loop. An interrupted call is repeated; after
// other failures the rest of the line is dropped.
void writeWhole(int fd, const std::string& line) {
    const char* bytes = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, bytes, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Called with the sink's lock held.
void writeLogFileLine(ErrorSink& sink, const std::string& line) {
    if (sink.path.empty()) return;
    openLogFile(sink);
    if (sink.fd < 0) return;
    struct stat st;
    // With a bound of 262144 and 262100 bytes in the file, a line of 44 bytes still fits, while
    // one of 45 moves the file aside first.
    if (::fstat(sink.fd, &st) == 0 && static_cast<std::size_t>(st.st_size) + line.size() > sink.maxBytes) {
        ::close(sink.fd);
        // Must be reset before openLogFile, which returns at once while the descriptor is 0 or
        // more.
        sink.fd = -1;
        ::rename(sink.path.c_str(), (sink.path + ".1").c_str());
        openLogFile(sink);
        if (sink.fd < 0) return;
    }
    writeWhole(sink.fd, line);
}

void writeErrorLine(const std::string& line) {
    ErrorSink& sink = errorSink();
    // Held over both writes, so lines from several threads reach standard error and the file in
    // the same order.
    std::lock_guard<std::mutex> guard(sink.lock);
    writeWhole(STDERR_FILENO, line);
    writeLogFileLine(sink, line);
}

std::string formatLine(const char* format, va_list args) {
    va_list copy;
    // The measuring pass uses up the list it reads, so it gets a copy and args stays fresh for the
    // second pass.
    va_copy(copy, args);
    char small[512];
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) return std::string();
    // The count leaves out the closing null: 511 characters fit the buffer, 512 need the second
    // pass.
    if (static_cast<std::size_t>(needed) < sizeof small) return std::string(small, static_cast<std::size_t>(needed));
    // The extra character is room for the null that vsnprintf writes; the resize below removes it.
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<std::size_t>(needed));
    return text;
}

void freeImageMessage(FREE_IMAGE_FORMAT, const char* message) {
    // The message goes in as an argument, so a percent sign within it is printed as it is.
    ofLog(OF_VERBOSE, "%s", message ? message : "");
}
}  // namespace

const char* ofLogLevelName(int level) {
    switch (level) {
        case OF_VERBOSE: return "OF_VERBOSE";
        case OF_NOTICE: return "OF_NOTICE";
        case OF_WARNING: return "OF_WARNING";
        case OF_ERROR: return "OF_ERROR";
        case OF_FATAL_ERROR: return "OF_FATAL_ERROR";
        default: return "";
    }
}

std::string ofLogTimestamp() {
    // seconds and milliseconds from one reading of one clock, so that the stamps only grow
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // For example, 1700000000123 ms splits into 1700000000 seconds and the suffix .123.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    const std::time_t now = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<long>(ms % 1000));
    return buf;
}

void ofLog(int level, const char* format, ...) {
    const bool shown = level >= g_logLevel.load();
    // Leaves before the cost of formatting. With the threshold at OF_SILENT an error still goes
    // on, because the sink must get it.
    if (!shown && !isErrorLevel(level)) return;
    va_list args;
    va_start(args, format);
    const std::string text = format ? formatLine(format, args) : std::string();
    va_end(args);
    ofLogString(level, text);
}

void ofLogString(int level, const std::string& message) {
    const bool shown = level >= g_logLevel.load();
    if (!shown && !isErrorLevel(level)) return;
    const std::string line = ofLogTimestamp() + ": " + ofLogLevelName(level) + ": " + message + "\n";
    if (shown) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
    if (isErrorLevel(level)) writeErrorLine(line);
}

void ofLogf(int level, const char* format, ...) {
    const bool shown = level >= g_logLevel.load();
    if (!shown && !isErrorLevel(level)) return;
    const char* name = ofLogLevelName(level);
    va_list args;
    va_start(args, format);
    const std::string text = format ? formatLine(format, args) : std::string();
    va_end(args);
    const std::string line = (*name ? std::string(name) + ": " : std::string()) + text + "\n";
    if (shown) std::fwrite(line.data(), 1, line.size(), stdout);
    // Only the sink's copy gets a time stamp; standard output has already had the bare line.
    if (isErrorLevel(level)) writeErrorLine(ofLogTimestamp() + ": " + line);
}

void ofSetLogLevel(int level) {
    g_logLevel.store(level);
    // A null handler turns FreeImage's messages off at every threshold but OF_VERBOSE.
    FreeImage_SetOutputMessage(level == OF_VERBOSE ? freeImageMessage : nullptr);
}

int ofGetLogLevel() { return g_logLevel.load(); }

void ofSetLogFile(const std::string& path, std::size_t maxBytes) {
    ErrorSink& sink = errorSink();
    std::lock_guard<std::mutex> guard(sink.lock);
    if (sink.fd >= 0) ::close(sink.fd);
    // Makes the next line open the new path. With an empty path the file stays closed.
    sink.fd = -1;
    sink.path = path;
    sink.maxBytes = maxBytes;
}

void ofLogToFile(int level, const std::string& message) {
    const std::string line = ofLogTimestamp() + ": " + ofLogLevelName(level) + ": " + message + "\n";
    ErrorSink& sink = errorSink();
    std::lock_guard<std::mutex> guard(sink.lock);
    writeLogFileLine(sink, line);
}

std::string ofGetLogFile() {
    ErrorSink& sink = errorSink();
    std::lock_guard<std::mutex> guard(sink.lock);
    return sink.path;
}
