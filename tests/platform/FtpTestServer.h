#pragma once

#include "ServerPool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

// The pyftpdlib server of tests/platform/ftp_server.py on 127.0.0.1, on a
// free port, serving a temporary folder that starts empty. A server with
// the same options is taken over from an earlier test of the executable
// when there is one (ServerPool), except for options that shape folders
// at start (--perm, --readonly) or name a test's file (--listing). Handed
// back or stopped when destroyed.
class FtpTestServer
{
public:
    explicit FtpTestServer(const QStringList &options = {}, const QString &script = QString())
    {
        const QString file = script.isEmpty() ? QStringLiteral(TALVORINE_SOURCE_DIR "/tests/platform/ftp_server.py") : script;
        m_key = file + QLatin1Char('\n') + options.join(QLatin1Char('\n'));
        m_shared = !options.contains(QStringLiteral("--perm")) && !options.contains(QStringLiteral("--readonly"))
                   && !options.contains(QStringLiteral("--listing"));
        if (m_shared)
            m = Pool::take(m_key);
        if (!m) {
            m = std::make_unique<Process>();
            m->script = file;
            m->start(0, options);
        }
    }

    ~FtpTestServer()
    {
        if (m_shared && !m_disturbed && m->port > 0 && m->process.state() == QProcess::Running)
            Pool::giveBack(m_key, std::move(m), root());
    }

    FtpTestServer(const FtpTestServer &) = delete;
    FtpTestServer &operator=(const FtpTestServer &) = delete;

    // Stops the server (as a crash would: at once, whatever it is doing)
    // and starts it again on the same port and folder, with these options.
    bool restart(const QStringList &options = {})
    {
        const int port = m->lastPort;
        kill();
        // The port may take a moment to be free again.
        for (int attempt = 0; attempt < 50 && m->port <= 0; ++attempt) {
            m->start(port, options);
            if (m->port <= 0)
                QThread::msleep(100);
        }
        return m->port == port;
    }

    bool ok() const { return m->port > 0; }
    int port() const { return m->port; }
    QString root() const { return m->root.path(); }
    QString path(const QString &relative) const { return QDir(m->root.path()).filePath(relative); }

    // Files the test writes are the server's already (same user).
    void shareFiles() {}

    // The server keeps its connections but answers no command any more.
    void mute() { tell("mute"); }

    // The server answers the next command with 421 and closes the connection.
    void drop() { tell("drop"); }

    // The server ends every control connection now, as an idle time-out
    // does: 421, then it closes.
    void hangUp() { tell("hangup"); }

    void kill()
    {
        m_disturbed = true;
        m->process.kill();
        m->process.waitForFinished(5000);
        m->port = 0;
    }

private:
    struct Process {
        QString script;
        QTemporaryDir root;
        QProcess process;
        int port = 0;
        int lastPort = 0;   // kept after kill(), for restart()

        void start(int wanted, const QStringList &options)
        {
            process.setProgram(QStringLiteral("/usr/bin/python3"));
            process.setArguments(QStringList{script, QStringLiteral("--root"), root.path(), QStringLiteral("--port"),
                                             QString::number(wanted)}
                                 + options);
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.start();
            if (!process.waitForStarted(10000))
                return;
            while (!process.canReadLine() && process.waitForReadyRead(10000)) {
            }
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("PORT "))
                port = line.mid(5).toInt();
            if (port > 0)
                lastPort = port;
        }

        ~Process()
        {
            if (process.state() == QProcess::NotRunning)
                return;
            process.closeWriteChannel();   // the server ends with its input
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    };
    using Pool = ServerPool<Process>;

    // Sends a word to the server and waits until it is in force.
    void tell(const QByteArray &word)
    {
        m_disturbed = true;
        m->process.write(word + "\n");
        m->process.waitForBytesWritten(5000);
        while (!m->process.canReadLine() && m->process.waitForReadyRead(5000)) {
        }
        m->process.readLine();
    }

    std::unique_ptr<Process> m;
    QString m_key;
    bool m_shared = false;
    bool m_disturbed = false;
};
