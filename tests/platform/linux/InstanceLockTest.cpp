// The single-copy lock of a writable folder: one holder at a time, free again when the holder
// lets go or its process dies in any way (SIGKILL too), and not passed on to programs the
// holder starts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.h"
#include "platform/linux/InstanceLock.h"

TEST(InstanceLock, OneHolderAtATimeUntilItLetsGo) {
    TempDir dir;
    InstanceLock first, second;
    ASSERT_EQ(first.acquire(dir.path()), InstanceLock::Result::Acquired);
    EXPECT_TRUE(first.held());
    EXPECT_EQ(first.path(), dir.file("instance.lock"));
    EXPECT_EQ(second.acquire(dir.path()), InstanceLock::Result::HeldElsewhere);
    EXPECT_FALSE(second.held());
    first.release();
    EXPECT_EQ(second.acquire(dir.path()), InstanceLock::Result::Acquired);
    // a folder that is not there cannot be locked
    InstanceLock third;
    EXPECT_EQ(third.acquire(dir.file("missing")), InstanceLock::Result::Failed);
}

TEST(InstanceLock, AKilledHolderLeavesTheLockFree) {
    TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock lock;
        const char answer = lock.acquire(dir.path()) == InstanceLock::Result::Acquired ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(answer, 'y');
    InstanceLock mine;
    EXPECT_EQ(mine.acquire(dir.path()), InstanceLock::Result::HeldElsewhere);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(mine.acquire(dir.path()), InstanceLock::Result::Acquired);
}

TEST(InstanceLock, AProgramStartedByTheHolderDoesNotKeepIt) {
    TempDir dir;
    InstanceLock lock;
    ASSERT_EQ(lock.acquire(dir.path()), InstanceLock::Result::Acquired);
    // a started program that outlives its starter; the pipe closes once it runs
    int started[2];
    ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(started[1]);
    char none = 0;
    EXPECT_EQ(::read(started[0], &none, 1), 0);
    ::close(started[0]);
    lock.release();
    InstanceLock next;
    EXPECT_EQ(next.acquire(dir.path()), InstanceLock::Result::Acquired);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}
