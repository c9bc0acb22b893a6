#pragma once

#include "platform/ShellOpen.h"
#include "support/LogicTestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The desktop's "open" as a test sets it up, for as long as it lives (it
// replaces the test environment's recording): exit code -1 refuses every
// target at once; any other makes the real call reach only a stand-in
// xdg-open, first on PATH, that writes down the target it was handed and
// ends with that code (3: no program found for it). PATH comes back when it
// ends.
class DesktopOpener
{
public:
    explicit DesktopOpener(int exitCode) : m_pathBefore(qgetenv("PATH"))
    {
        if (exitCode < 0) {
            ShellOpenSeam::install([](const QUrl &) { return false; });
            return;
        }
        ShellOpenSeam::install(nullptr);
        const QString script = m_bin.filePath(QStringLiteral("xdg-open"));
        WriteTestFile(script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + handedFile().toUtf8() + "'\nexit "
                                  + QByteArray::number(exitCode) + "\n");
        QFile(script).setPermissions(QFile(script).permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_bin.path()));
    }
    ~DesktopOpener() { qputenv("PATH", m_pathBefore); }
    DesktopOpener(const DesktopOpener &) = delete;
    DesktopOpener &operator=(const DesktopOpener &) = delete;

    // Where the stand-in writes the target it was handed.
    QString handedFile() const { return m_bin.filePath(QStringLiteral("handed")); }

private:
    QTemporaryDir m_bin;
    QByteArray m_pathBefore;
};
