// qz_testpeer_run as a background server: started with its standard input closed, it keeps
// answering until a stop signal, and then prints the requests it got.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SourcePaths.h"

namespace {

// What start hands back. A pid of -1 means that no child was spawned, and out is the read end of
// the child's standard output. The caller owns both: it closes out with fclose and reaps pid with
// waitpid.
struct PeerProcess {
    pid_t pid = -1;
    FILE* out = nullptr;
};

// Spawns the program with args after its own name in argv. The argv and envp arrays hold bare
// pointers into program, args and env, so those strings must stay alive and unchanged until
// posix_spawn has returned.
PeerProcess start(const std::vector<std::string>& args) {
    const std::string program = std::string(QZ_BINARY_DIR) + "/tools/testpeer/qz_testpeer_run";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);  // input ends at once
    // The child's standard output becomes the write end of the pipe, which is how the test reads
    // the address line and later the request log.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    PeerProcess run;
    std::vector<std::string> env{"QZ_SHARED_SECRET=0123456789abcdef"};
    std::vector<char*> envp;
    // An inherited QZ_SHARED_SECRET is left out, so that the value appended below is the only one
    // the child sees, whatever environment the test runs in.
    for (char** e = ::environ; *e; ++e)
        if (std::string(*e).rfind("QZ_SHARED_SECRET=", 0) != 0) envp.push_back(*e);
    envp.push_back(const_cast<char*>(env[0].c_str()));
    envp.push_back(nullptr);
    if (posix_spawn(&run.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) run.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its copy of the write end. While it stayed open, readAll would
    // never meet the end of the pipe, even after the child had exited.
    close(pipeEnds[1]);
    run.out = fdopen(pipeEnds[0], "r");
    return run;
}

// Returns the line without its newline. An empty line and the end of the stream both give "", and
// the test's reading loop stops on either.
std::string readLine(FILE* in) {
    std::string line;
    for (int c; (c = std::fgetc(in)) != EOF && c != '\n';)
        line += static_cast<char>(c);
    return line;
}

// Blocks until every write end of the pipe is closed, so it is called only after the stop signal
// has been sent.
std::string readAll(FILE* in) {
    std::string text;
    for (int c; (c = std::fgetc(in)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

// the status line of a GET of path from 127.0.0.1:port, or "" when nobody answers
std::string get(int port, const std::string& path) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
            char buffer[512];
            ssize_t n;
            // The request asks for "Connection: close", so reading up to the end of the stream
            // collects the whole answer without looking at its length.
            while ((n = read(fd, buffer, sizeof buffer)) > 0)
                answer.append(buffer, static_cast<size_t>(n));
        }
    }
    close(fd);
    return answer.substr(0, answer.find("\r\n"));
}

int portOf(const std::string& url) {
    const auto colon = url.rfind(':');
    return colon == std::string::npos ? 0 : std::atoi(url.c_str() + colon + 1);
}

}  // namespace

TEST(TestPeerRun, ServesWithClosedInputUntilStopped) {
    // the plain peer, and the promotion server whose recipe the README gives
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"--promo-server"}}) {
        SCOPED_TRACE(args.empty() ? "plain" : args[0]);
        PeerProcess run = start(args);
        ASSERT_GT(run.pid, 0);
        ASSERT_NE(run.out, nullptr);
        std::string line, promo;
        // Skips output until the line that starts with "http", remembering the promotion server's
        // address if it passes by; that line therefore has to be printed before the URL. If the
        // child ends early, readLine gives "", the loop stops, and the port check below fails
        // instead of the test hanging.
        do {
            line = readLine(run.out);
            if (line.rfind("promo_server_address ", 0) == 0) promo = line;
        } while (!line.empty() && line.rfind("http", 0) != 0);
        const int port = portOf(line);
        ASSERT_GT(port, 0) << line;
        if (!args.empty()) EXPECT_EQ(portOf(promo), port) << promo;
        EXPECT_EQ(get(port, "/still-there"), "HTTP/1.1 200 OK");
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child is still running and its pid if it has
        // already ended.
        EXPECT_EQ(waitpid(run.pid, &status, WNOHANG), 0) << "ended on its own";
        kill(run.pid, SIGTERM);
        // The output is drained before the wait, so the child cannot get stuck writing to a full
        // pipe while the test waits for its exit.
        const std::string log = readAll(run.out);
        fclose(run.out);
        ASSERT_EQ(waitpid(run.pid, &status, 0), run.pid);
        // The peer has to catch SIGTERM and leave normally: a process killed by the signal's
        // default action does not satisfy WIFEXITED.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_NE(log.find("GET /still-there"), std::string::npos) << log;
    }
}
