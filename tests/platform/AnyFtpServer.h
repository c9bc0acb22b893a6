/*
 * Lets one test body run against either FTP server by forwarding each call to the one the
 * constructor started. Exactly one of the two pointers is set, and the choice is made by testing
 * m_pure. START_SERVER belongs before the first use of the port.
 */
#pragma once

#include "FtpTestServer.h"
#include "PureFtpdServer.h"

#include <QtTest>
#include <memory>

// The server a table row names: "pyftpdlib" (with its options, and
// --rate for a rate) or "pure-ftpd".
class AnyServer
{
public:
    AnyServer(const QString &kind, int rate, QStringList options = {})
    {
        if (kind == QLatin1String("pure-ftpd")) {
            // The options are not passed on here; only the rate is.
            m_pure = std::make_unique<PureFtpdServer>(rate);
        } else {
            if (rate > 0)
                options << QStringLiteral("--rate") << QString::number(rate);
            m_py = std::make_unique<FtpTestServer>(options);
        }
    }
    QString skipReason() const { return m_pure ? m_pure->skipReason() : QString(); }
    bool ok() const { return m_pure ? m_pure->ok() : m_py->ok(); }
    int port() const { return m_pure ? m_pure->port() : m_py->port(); }
    QString path(const QString &relative) const { return m_pure ? m_pure->path(relative) : m_py->path(relative); }
    QString root() const { return m_pure ? m_pure->root() : m_py->root(); }
    // Null when the server is pure-ftpd.
    FtpTestServer *pyftpdlib() const { return m_py.get(); }
    void shareFiles()
    {
        if (m_pure)
            m_pure->shareFiles();
    }

private:
    std::unique_ptr<FtpTestServer> m_py;
    std::unique_ptr<PureFtpdServer> m_pure;
};

// The skip reason is tested first, so an unavailable server skips the test and does not fail it.
// Both macros return from the enclosing function, so use this directly in a test slot.
#define START_SERVER(server)                                         \
    do {                                                             \
        if (!(server).skipReason().isEmpty())                        \
            QSKIP(qPrintable((server).skipReason()));                \
        QVERIFY((server).ok());                                      \
    } while (false)

