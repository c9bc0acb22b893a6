/*
 * Runs a body in a forked child that can pause midway under the parent's control. Two pipes carry
 * one byte each way: the child's callback reports that it has reached its pause, then waits for
 * goOn() or 60 seconds. waitHeld() receives the report, and finish() or kill() reaps the child
 * once and keeps its result for later calls.
 */
#include "FolderHolderProcess.h"

#include <cerrno>
#include <csignal>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One byte from fd within timeoutMs; false on a timeout or the end.
bool ReadByte(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1)
        return false;
    char c = 0;
    return ::read(fd, &c, 1) == 1;
}

}

FolderHolderProcess::FolderHolderProcess(const std::function<void(const std::function<void()> &)> &body)
{
    int toTest[2];
    int toHolder[2];
    if (::pipe(toTest) != 0)
        return;
    if (::pipe(toHolder) != 0) {
        ::close(toTest[0]);
        ::close(toTest[1]);
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(toTest[0]);
        ::close(toHolder[1]);
        const int out = toTest[1];
        const int in = toHolder[0];
        // _exit() follows the body, so the child skips the exit handlers and stdio buffers
        // inherited from the parent.
        body([out, in] {
            const char c = 'h';
            if (::write(out, &c, 1) == 1)
                ReadByte(in, 60000);
        });
        ::_exit(0);
    }
    ::close(toTest[1]);
    ::close(toHolder[0]);
    m_toTest = toTest[0];
    m_toHolder = toHolder[1];
}

FolderHolderProcess::~FolderHolderProcess()
{
    if (m_pid > 0 && !m_ended)
        kill();
    if (m_toTest >= 0)
        ::close(m_toTest);
    if (m_toHolder >= 0)
        ::close(m_toHolder);
}

bool FolderHolderProcess::waitHeld()
{
    // Also false if the child ends without reporting, since its closed pipe reads as the end.
    return m_pid > 0 && ReadByte(m_toTest, 10000);
}

void FolderHolderProcess::goOn()
{
    const char c = 'g';
    if (m_toHolder >= 0 && !m_ended && ::write(m_toHolder, &c, 1) != 1) {
        // The process is gone already: finish() tells how it ended.
    }
}

int FolderHolderProcess::finish()
{
    if (m_pid <= 0)
        return -1;
    if (!m_ended) {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_ended = true;
        // A signal is stored negated, so SIGKILL gives -9, while a normal exit keeps its code.
        m_status = WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
    }
    return m_status;
}

int FolderHolderProcess::kill()
{
    if (m_pid > 0 && !m_ended)
        ::kill(m_pid, SIGKILL);
    return finish();
}
