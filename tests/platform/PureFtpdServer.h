#pragma once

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

#include <sys/stat.h>
#include <unistd.h>

// Debian's pure-ftpd on 127.0.0.1, on a free port, serving a temporary
// folder to one virtual user of its own ("user" / "secret"), whose sessions
// run as "nobody". Stopped when destroyed.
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
        // The session user must reach the served folder and own its files.
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
        QDir(m_dir.path()).mkdir(QStringLiteral("root"));
        shareFiles();

        // "secret" as a SHA-512 crypt hash: quick to check, unlike pure-pw's default.
        const QString passwd = QDir(m_dir.path()).filePath(QStringLiteral("passwd"));
        const QString pdb = QDir(m_dir.path()).filePath(QStringLiteral("passwd.pdb"));
        QFile f(passwd);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write("user:$6$MXCa6lXxvP0pimnH$LWOMMxDf9lrC94Fb/VwV2ddH3s3mhjQeJZUKebIZjXgtxmAOnZk8dxK/"
                "8GhrObfwJzdrXJnDVXWpqNE1JZXYl1:65534:65534::" + QFile::encodeName(root()) + "/./::::::::::::\n");
        f.close();
        if (QProcess::execute(pw, {QStringLiteral("mkdb"), pdb, QStringLiteral("-f"), passwd}) != 0)
            return;

        int port = 0;
        {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                return;
            port = probe.serverPort();
        }
        QStringList args{QStringLiteral("-S"), QStringLiteral("127.0.0.1,%1").arg(port),
                         QStringLiteral("-l"), QStringLiteral("puredb:") + pdb,
                         QStringLiteral("-E"), QStringLiteral("-H"), QStringLiteral("-A"),
                         QStringLiteral("-u"), QStringLiteral("1"),
                         QStringLiteral("-g"), QDir(m_dir.path()).filePath(QStringLiteral("pid"))};
        if (bytesPerSecond > 0)
            args << QStringLiteral("-T") << QString::number(qMax(1, bytesPerSecond / 1024));
        m_process.setProgram(binary);
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return;
        // Ready once it greets.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000 && m_process.state() == QProcess::Running) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, quint16(port));
            if (s.waitForConnected(500) && s.waitForReadyRead(2000) && s.readAll().startsWith("220")) {
                m_port = port;
                break;
            }
            QThread::msleep(50);
        }
    }

    ~PureFtpdServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString skipReason() const { return m_skip; }
    bool ok() const { return m_port > 0; }
    int port() const { return m_port; }
    QString root() const { return QDir(m_dir.path()).filePath(QStringLiteral("root")); }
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
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_skip;
    int m_port = 0;
};
