#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

// The pyftpdlib server of tests/platform/ftp_server.py on 127.0.0.1, on a
// free port, serving a temporary folder. Stopped when destroyed.
class FtpTestServer
{
public:
    explicit FtpTestServer(const QStringList &options = {}, const QString &script = QString())
        : m_script(script.isEmpty() ? QStringLiteral(TALVORINE_SOURCE_DIR "/tests/platform/ftp_server.py") : script)
    {
        start(0, options);
    }

    ~FtpTestServer() { stop(); }

    // Stops the server (as a crash would: at once, whatever it is doing)
    // and starts it again on the same port and folder, with these options.
    bool restart(const QStringList &options = {})
    {
        const int port = m_lastPort;
        kill();
        // The port may take a moment to be free again.
        for (int attempt = 0; attempt < 50 && m_port <= 0; ++attempt) {
            start(port, options);
            if (m_port <= 0)
                QThread::msleep(100);
        }
        return m_port == port;
    }

    bool ok() const { return m_port > 0; }
    int port() const { return m_port; }
    QString root() const { return m_root.path(); }
    QString path(const QString &relative) const { return QDir(m_root.path()).filePath(relative); }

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
        m_process.kill();
        m_process.waitForFinished(5000);
        m_port = 0;
    }

private:
    void start(int port, const QStringList &options)
    {
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments(QStringList{m_script, QStringLiteral("--root"), m_root.path(), QStringLiteral("--port"),
                                           QString::number(port)}
                               + options);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return;
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("PORT "))
            m_port = line.mid(5).toInt();
        if (m_port > 0)
            m_lastPort = m_port;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();   // the server ends with its input
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Sends a word to the server and waits until it is in force.
    void tell(const QByteArray &word)
    {
        m_process.write(word + "\n");
        m_process.waitForBytesWritten(5000);
        while (!m_process.canReadLine() && m_process.waitForReadyRead(5000)) {
        }
        m_process.readLine();
    }

    QString m_script;
    QTemporaryDir m_root;
    QProcess m_process;
    int m_port = 0;
    int m_lastPort = 0;   // kept after kill(), for restart()
};
