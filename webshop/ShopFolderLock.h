#pragma once

#include <QString>

#include <functional>

// One writer at a time on a shop folder: the window's opening, a run and
// the logo picker's copy each hold the folder for their whole work with a
// lock on a file beside the list of the files runs wrote (flock: a process
// killed, or ended in any way, lets it go at once). A second one, in this
// program or in another, waits or gives up, as its caller's FolderWait
// says; never both at once.

// What a holder of the folder is doing, told to whoever waits.
enum class FolderWork { Opening, Run, Logo };

struct FolderHolder {
    qint64 pid = 0;                      // 0: not known
    FolderWork work = FolderWork::Run;
};

// Called each time the folder is found held, with what holds it: true to
// try again (after a short pause), false to give up (the work is refused).
// No function: wait until the folder is free.
using FolderWait = std::function<bool(const FolderHolder &holder)>;

class ShopFolderLock
{
public:
    // Takes the lock of lockFile for work, waiting as wait says. An empty
    // lockFile: nothing to hold (held() true).
    ShopFolderLock(const QString &lockFile, FolderWork work, const FolderWait &wait);
    ~ShopFolderLock();
    ShopFolderLock(const ShopFolderLock &) = delete;
    ShopFolderLock &operator=(const ShopFolderLock &) = delete;

    // The folder is this object's until it goes.
    bool held() const { return m_held; }
    // The wait gave up (or this process holds the folder already).
    bool refused() const { return m_refused; }
    // The lock file could not be opened (a link, a folder that cannot be
    // written): the folder is not held.
    bool failed() const { return !m_held && !m_refused; }

    // The lock file beside a list ("temp-files.txt" -> "temp-files.lock").
    static QString lockFileOf(const QString &listFile);
    // The holder the lock file tells (the last one that took it).
    static FolderHolder holderOf(const QString &lockFile);

private:
    QString m_path;
    int m_fd = -1;
    bool m_held = false;
    bool m_refused = false;
};
