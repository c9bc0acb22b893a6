#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

// Test servers kept running from one test to the next within a test
// executable: a server is started once for the options a test asks for,
// handed back when the test is done with it (its folder emptied), and
// handed to the next test that asks for the same options. Each test still
// sees a server of its own: a fresh folder, no connection of an earlier
// test. A server a test disturbed (stopped, muted, told to drop or hang up,
// started again) is not handed back. The servers stop when the
// application object goes.
template <typename Server>
class ServerPool
{
public:
    // A running server started with these options, or nothing.
    static std::unique_ptr<Server> take(const QString &key)
    {
        auto &idle = Idle();
        for (auto it = idle.begin(); it != idle.end(); ++it) {
            if (it->first == key) {
                std::unique_ptr<Server> server = std::move(it->second);
                idle.erase(it);
                return server;
            }
        }
        return nullptr;
    }

    // Keeps the server for the next test when its folder could be emptied.
    static void giveBack(const QString &key, std::unique_ptr<Server> server, const QString &folder)
    {
        if (!QCoreApplication::instance() || !EmptyFolder(folder))
            return;
        static bool registered = false;
        if (!registered) {
            registered = true;
            qAddPostRoutine(&ServerPool::clear);
        }
        Idle().emplace_back(key, std::move(server));
    }

    // Removes everything in the folder, hidden entries and links included;
    // true when it is empty.
    static bool EmptyFolder(const QString &folder)
    {
        const QDir dir(folder);
        const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        for (const QFileInfo &fi : dir.entryInfoList(all)) {
            if (fi.isDir() && !fi.isSymLink())
                QDir(fi.filePath()).removeRecursively();
            else
                QFile::remove(fi.filePath());
        }
        return dir.exists() && dir.entryList(all).isEmpty();
    }

private:
    static std::vector<std::pair<QString, std::unique_ptr<Server>>> &Idle()
    {
        static std::vector<std::pair<QString, std::unique_ptr<Server>>> idle;
        return idle;
    }
    static void clear() { Idle().clear(); }
};
