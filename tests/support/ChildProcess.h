#pragma once
// Helpers for end-to-end tests that start a program and watch its output: a child process
// with its standard output (and error) in a file, polling that file, running a command.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

class ChildProcess {
public:
    // Starts args[0] with the arguments; standard output and error go to logPath.
    ChildProcess(const std::vector<std::string>& args, const std::string& logPath);
    // Ends the child with SIGTERM when it is still running (SIGKILL when it has not ended
    // within 60 s).
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Why the start failed (the system's text for the error); empty when it started.
    std::string startError() const;
    pid_t pid() const { return pid_; }
    // The exit code (128 + signal when killed), or -1 when it has not ended in time. (The
    // default is a ceiling far above what a program that ends after its frames needs on a
    // loaded machine; a test that expects no end gives its own.)
    int waitForExit(std::chrono::milliseconds timeout = std::chrono::minutes(5));
    bool running();

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
    int spawnError_ = 0;
};

std::string readWholeFile(const std::string& path);
// Polls the file until it holds the text; false after the timeout, counted in the game's time
// where the program under test reports it (GameClock.h).
bool waitForText(const std::string& path, const std::string& text,
                 std::chrono::milliseconds timeout = std::chrono::seconds(30));
// Runs a shell command and answers its standard output.
std::string runCommand(const std::string& command);

// A tool's run (a shell command): what it printed on standard output and on standard error, and
// how it ended. A test that reads a tool's answer checks ok() first, so that a tool that could
// not run (not built, killed, out of memory on a loaded machine) is reported as that, with
// failure(), and never taken for an answer of the game's data that opens or holds nothing.
struct ToolRun {
    std::string command;
    std::string out;
    std::string err;
    // the exit code; 128 + the signal when one ended it; -1 when the command could not be started
    int status = -1;

    bool ok() const { return status == 0; }
    // "the tool failed: <command> ended with <status> ... standard error: <err>"; empty when ok()
    std::string failure() const;
};
ToolRun runTool(const std::string& command);
