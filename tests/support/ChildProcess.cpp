#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "GameClock.h"

extern char** environ;

ChildProcess::ChildProcess(const std::vector<std::string>& args, const std::string& logPath) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // a loaded machine may refuse a new process for a moment (no memory or process slot free
    // yet, the program's file still held open by a process that is going): tried again a few
    // times before the start counts as failed
    spawnError_ = argv[0] == nullptr ? ENOENT : 0;
    for (int attempt = 0; argv[0] != nullptr && attempt < 20; ++attempt) {
        spawnError_ = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        if (spawnError_ != EAGAIN && spawnError_ != ENOMEM && spawnError_ != ETXTBSY) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (spawnError_ != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // the game's program started on the followed clock file (ReagentFolder::command, which execs
    // it, so the pid is the program's): the waits in its time know whether it still runs
    const std::string clockFile = gameclock::followed();
    if (pid_ > 0 && !clockFile.empty())
        for (const std::string& a : args)
            if (a.find("QZ_TEST_CLOCK_FILE='" + clockFile + "'") != std::string::npos) gameclock::followProcess(pid_);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !exited_) {
        // the game closes at its next frame on SIGTERM (writing its saves); one that does not
        // end within a while (far more than a loaded machine needs) is killed
        kill(pid_, SIGTERM);
        for (int i = 0; i < 1200; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            usleep(50 * 1000);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::string ChildProcess::startError() const {
    return spawnError_ == 0 ? std::string() : std::string(std::strerror(spawnError_));
}

bool ChildProcess::running() {
    if (pid_ <= 0 || exited_) return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
        exited_ = true;
        return false;
    }
    return true;
}

int ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!exited_) return -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

std::string readWholeFile(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

namespace {

// The file as it is read on: what was added since the last look alone, after the end of what
// was read before (kept, so that a text written in two parts is found across them). A file that
// became shorter or is another file now is read again from its start.
class AppendedText {
public:
    explicit AppendedText(const std::string& path) : path_(path) {}
    // Reads what was added; false when nothing was.
    bool readOn() {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        bool added = false;
        if (::fstat(fd, &st) == 0) {
            if (st.st_ino != inode_ || st.st_dev != device_ || st.st_size < offset_) {
                inode_ = st.st_ino;
                device_ = st.st_dev;
                offset_ = 0;
                text_.clear();
            }
            char buf[4096];
            ssize_t n;
            while ((n = ::pread(fd, buf, sizeof buf, offset_)) > 0) {
                text_.append(buf, static_cast<size_t>(n));
                offset_ += n;
                added = true;
            }
        }
        ::close(fd);
        return added;
    }
    const std::string& text() const { return text_; }
    // Forgets all but the last `keep` bytes.
    void keepLast(size_t keep) {
        if (text_.size() > keep) text_.erase(0, text_.size() - keep);
    }

private:
    std::string path_;
    std::string text_;
    off_t offset_ = 0;
    ino_t inode_ = 0;
    dev_t device_ = 0;
};

}  // namespace

bool waitForText(const std::string& path, const std::string& text, std::chrono::milliseconds timeout) {
    GameDeadline deadline(timeout);
    AppendedText file(path);
    for (bool first = true;; first = false) {
        if (file.readOn() || first) {
            if (file.text().find(text) != std::string::npos) return true;
            // a match to come starts within the last bytes at the earliest
            file.keepLast(text.empty() ? 0 : text.size() - 1);
        }
        if (deadline.passed()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string runCommand(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

ToolRun runTool(const std::string& command) {
    ToolRun run;
    run.command = command;
    char errPath[] = "/tmp/qz_tool_err_XXXXXX";
    const int errFd = ::mkstemp(errPath);
    if (errFd < 0) {
        run.err = std::string("no file for the standard error: ") + std::strerror(errno);
        return run;
    }
    ::close(errFd);
    // the command in a group of its own, so that its own redirections stay its own
    const std::string shell = "{ " + command + "\n} 2>'" + errPath + "'";
    if (FILE* p = popen(shell.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
        const int status = pclose(p);
        if (status == -1)
            run.err = std::string("its end was not seen: ") + std::strerror(errno);
        else if (WIFEXITED(status))
            run.status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            run.status = 128 + WTERMSIG(status);
        run.err += readWholeFile(errPath);
    } else {
        run.err = std::string("the shell did not start: ") + std::strerror(errno);
    }
    ::unlink(errPath);
    return run;
}

std::string ToolRun::failure() const {
    if (ok()) return std::string();
    std::string text = "the tool failed: " + command;
    text += status < 0 ? std::string(" could not be run") : " ended with " + std::to_string(status);
    if (status > 128 && status - 128 < NSIG) text += " (signal " + std::to_string(status - 128) + ": " + strsignal(status - 128) + ")";
    text += err.empty() ? std::string(", nothing on its standard error") : ", standard error:\n" + err;
    return text;
}
