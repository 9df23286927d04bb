// A child process that holds the exclusive lock on a file and has stopped,
// as a copy of a program stopped by Ctrl+Z or a debugger leaves it: for
// tests of copies that must neither wait for it for ever nor lose their
// writes. The lock is freed when the holder is released (killed and reaped),
// at the latest when the object goes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace testsupport {

class StoppedLockHolder {
public:
    explicit StoppedLockHolder(const std::string& path) {
        pid_ = fork();
        if (pid_ == 0) {
            const int fd = open(path.c_str(), O_RDWR);
            if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
            raise(SIGSTOP);
            _exit(0);
        }
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, WUNTRACED) == pid_) {
            if (WIFSTOPPED(status)) stopped_ = true;
            else pid_ = -1;  // it could not take the lock and has ended
        }
    }
    ~StoppedLockHolder() { Release(); }
    StoppedLockHolder(const StoppedLockHolder&) = delete;
    StoppedLockHolder& operator=(const StoppedLockHolder&) = delete;

    // True while the holder holds the lock and is stopped.
    bool Stopped() const { return stopped_ && pid_ > 0; }

    // Ends the holder and waits for it, so that the lock is free on return.
    void Release() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool stopped_ = false;
};

}  // namespace testsupport
