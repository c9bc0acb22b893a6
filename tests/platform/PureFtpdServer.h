#pragma once

#include "ServerPool.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

// Debian's pure-ftpd on 127.0.0.1, on a free port, serving a temporary
// folder that starts empty to one virtual user of its own ("user" /
// "secret"), whose sessions run as "nobody". A server of the same rate is
// taken over from an earlier test of the executable when there is one
// (ServerPool). Handed back or stopped when destroyed.
//
// The master must be started as root: Debian's build sets the session's
// groups at login, which an unprivileged process may not do (it answers
// "421 Sorry, but I can't trust you"). Where the test does not run as root,
// or the package is missing, skipReason() says why and nothing starts.
class PureFtpdServer
{
public:
    // bytesPerSecond > 0 slows every transfer down (pure-ftpd counts in KB/s).
    explicit PureFtpdServer(int bytesPerSecond = 0)
    {
        const QString binary = QStringLiteral("/usr/sbin/pure-ftpd");
        const QString pw = QStringLiteral("/usr/bin/pure-pw");
        if (!QFileInfo(binary).isExecutable() || !QFileInfo(pw).isExecutable()) {
            m_skip = QStringLiteral("pure-ftpd is not installed (Debian package pure-ftpd)");
            return;
        }
        if (::geteuid() != 0) {
            m_skip = QStringLiteral("pure-ftpd must be started as root (its Debian build changes groups at login); "
                                    "these tests do not run as root");
            return;
        }
        m_key = QString::number(bytesPerSecond);
        m = Pool::take(m_key);
        if (!m) {
            m = std::make_unique<Process>();
            m->start(binary, pw, bytesPerSecond);
        }
        shareFiles();
    }

    ~PureFtpdServer()
    {
        if (m && m->port > 0 && m->process.state() == QProcess::Running)
            Pool::giveBack(m_key, std::move(m), root());
    }

    PureFtpdServer(const PureFtpdServer &) = delete;
    PureFtpdServer &operator=(const PureFtpdServer &) = delete;

    QString skipReason() const { return m_skip; }
    bool ok() const { return m && m->port > 0; }
    int port() const { return m ? m->port : 0; }
    QString root() const { return m ? m->root() : QString(); }
    QString path(const QString &relative) const { return QDir(root()).filePath(relative); }

    // Hands what the test wrote into the served folder to the session user.
    void shareFiles()
    {
        const QByteArray top = QFile::encodeName(root());
        if (::chown(top.constData(), 65534, 65534) != 0)
            return;
        QDirIterator it(root(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (::lchown(QFile::encodeName(it.next()).constData(), 65534, 65534) != 0)
                return;
    }

private:
    struct Process {
        QTemporaryDir dir;
        QProcess process;
        int port = 0;

        QString root() const { return QDir(dir.path()).filePath(QStringLiteral("root")); }

        void start(const QString &binary, const QString &pw, int bytesPerSecond)
        {
            // The session user must reach the served folder and own its files.
            ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
            QDir(dir.path()).mkdir(QStringLiteral("root"));

            // "secret" as a SHA-512 crypt hash: quick to check, unlike pure-pw's default.
            const QString passwd = QDir(dir.path()).filePath(QStringLiteral("passwd"));
            const QString pdb = QDir(dir.path()).filePath(QStringLiteral("passwd.pdb"));
            QFile f(passwd);
            if (!f.open(QIODevice::WriteOnly))
                return;
            f.write("user:$6$MXCa6lXxvP0pimnH$LWOMMxDf9lrC94Fb/VwV2ddH3s3mhjQeJZUKebIZjXgtxmAOnZk8dxK/"
                    "8GhrObfwJzdrXJnDVXWpqNE1JZXYl1:65534:65534::" + QFile::encodeName(root()) + "/./::::::::::::\n");
            f.close();
            if (QProcess::execute(pw, {QStringLiteral("mkdb"), pdb, QStringLiteral("-f"), passwd}) != 0)
                return;

            int free = 0;
            {
                QTcpServer probe;
                if (!probe.listen(QHostAddress::LocalHost, 0))
                    return;
                free = probe.serverPort();
            }
            QStringList args{QStringLiteral("-S"), QStringLiteral("127.0.0.1,%1").arg(free),
                             QStringLiteral("-l"), QStringLiteral("puredb:") + pdb,
                             QStringLiteral("-E"), QStringLiteral("-H"), QStringLiteral("-A"),
                             QStringLiteral("-u"), QStringLiteral("1"),
                             QStringLiteral("-g"), QDir(dir.path()).filePath(QStringLiteral("pid"))};
            if (bytesPerSecond > 0)
                args << QStringLiteral("-T") << QString::number(qMax(1, bytesPerSecond / 1024));
            process.setProgram(binary);
            process.setArguments(args);
            process.setProcessChannelMode(QProcess::ForwardedChannels);
            process.start();
            if (!process.waitForStarted(10000))
                return;
            // Ready once it greets.
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 10000 && process.state() == QProcess::Running) {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, quint16(free));
                if (s.waitForConnected(500) && s.waitForReadyRead(2000) && s.readAll().startsWith("220")) {
                    port = free;
                    break;
                }
                QThread::msleep(50);
            }
        }

        ~Process()
        {
            if (process.state() == QProcess::NotRunning)
                return;
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    };
    using Pool = ServerPool<Process>;

    std::unique_ptr<Process> m;
    QString m_key;
    QString m_skip;
};
