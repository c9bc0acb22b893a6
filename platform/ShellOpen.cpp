#include "ShellOpen.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace {

ShellOpenSeam::Handler &handler()
{
    static ShellOpenSeam::Handler h;
    return h;
}

// Hands the target to xdg-open and watches how it ends: it exits with an
// error (3: no program found, 4: the program failed) when nothing could open
// the target. Depending on the desktop it ends at once or once the program
// it started ends; a run cut short (the program ending) reports nothing.
// False when there is no xdg-open or it cannot be started.
bool openThroughXdgOpen(const QUrl &target, QObject *context, const std::function<void()> &failedLater)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({target.isLocalFile() ? target.toLocalFile() : target.toString(QUrl::FullyEncoded)});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    if (failedLater) {
        QObject::connect(process, &QProcess::finished, context ? context : process,
                         [failedLater](int code, QProcess::ExitStatus status) {
                             if (status == QProcess::NormalExit && code != 0)
                                 failedLater();
                         });
    }
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    return true;
}

}

bool ShellOpen(const QUrl &target, QObject *context, std::function<void()> failedLater)
{
    if (handler())
        return handler()(target);
    if (!target.isValid() || target.isEmpty())
        return false;
    if (openThroughXdgOpen(target, context, failedLater))
        return true;
    return QDesktopServices::openUrl(target);
}

namespace ShellOpenSeam {
void install(Handler h)
{
    handler() = std::move(h);
}
}
