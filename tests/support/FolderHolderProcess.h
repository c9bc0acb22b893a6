#pragma once

#include <functional>

#include <sys/types.h>

// Another program working on a shop folder, for tests: a process forked to
// run `body`, which takes the folder (a RunFileList, a ShopFolderLock, a
// whole run) and calls held() once it holds it; held() tells the test and
// waits until the test lets it go on (goOn) or kills it (a real kill:
// SIGKILL). The process ends when body returns; it is killed, if need be,
// when this object goes.
class FolderHolderProcess
{
public:
    explicit FolderHolderProcess(const std::function<void(const std::function<void()> &held)> &body);
    ~FolderHolderProcess();
    FolderHolderProcess(const FolderHolderProcess &) = delete;
    FolderHolderProcess &operator=(const FolderHolderProcess &) = delete;

    pid_t pid() const { return m_pid; }
    // Waits (10 s at most) until the process holds the folder.
    bool waitHeld();
    // Lets it go on, without waiting for it.
    void goOn();
    // Waits for its end; its exit status (-signal when killed).
    int finish();
    // Kills it (SIGKILL) and waits for its end.
    int kill();

private:
    pid_t m_pid = -1;
    int m_toTest = -1;
    int m_toHolder = -1;
    bool m_ended = false;
    int m_status = 0;
};
