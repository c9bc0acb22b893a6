#include "FtpSettings.h"

#include "core/Globales.h"
#include "core/Reglages.h"
#include "platform/AppError.h"

#include <QEventLoop>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("talvorine");
const QString kEntry = QStringLiteral("PLOVENA/Settings/Password");
const QString kMarkerPrefix = QStringLiteral("keychain:");

int &StoreWait()
{
    static int milliseconds = 30000;
    return milliseconds;
}

// The thread that runs every QtKeychain job, for the whole run: reaching
// the Secret Service may block in D-Bus (a session bus that takes the
// connection and never answers holds its caller for as long as D-Bus
// waits), and the window must not hang meanwhile. One thread, never ended:
// QtKeychain queues its jobs on an object of its own that stays in the
// thread of the first job.
QObject *StoreWorker()
{
    static QObject *worker = [] {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("secret store"));
        thread->start();
        auto *object = new QObject;
        object->moveToThread(thread);
        return object;
    }();
    return worker;
}

// Why the store refused, in the program's words: QtKeychain's own texts are
// English, and its "Unknown error" says nothing (nothing then).
UserText Refusal(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return UserText::key(QStringLiteral("ftp47"));
    case QKeychain::NoBackendAvailable:
        return UserText::key(QStringLiteral("ftp49"));
    case QKeychain::EntryNotFound:
        return UserText::key(QStringLiteral("ftp50"));
    default:
        return UserText();
    }
}

// Runs a QtKeychain job to its end, or until the wait runs out. A job given
// up on is left to end in the worker; `done` (reading the job's result)
// runs only while we still wait.
bool RunJob(const std::function<QKeychain::Job *()> &make, UserText *error,
            const std::function<void(QKeychain::Job *)> &done = {})
{
    struct Shared {
        QMutex mutex;
        QEventLoop *waiting = nullptr;   // null once the wait is over
        bool finished = false;
        bool ok = false;
        UserText error;
    };
    auto shared = std::make_shared<Shared>();
    QEventLoop wait;
    shared->waiting = &wait;
    QMetaObject::invokeMethod(StoreWorker(), [shared, make, done] {
        QKeychain::Job *job = make();
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, job, [shared, done, job] {
            job->deleteLater();
            const QMutexLocker lock(&shared->mutex);
            if (!shared->waiting)
                return;
            shared->finished = true;
            shared->ok = job->error() == QKeychain::NoError;
            if (!shared->ok)
                shared->error = Refusal(job->error());
            else if (done)
                done(job);
            QMetaObject::invokeMethod(shared->waiting, &QEventLoop::quit, Qt::QueuedConnection);
        });
        job->start();
    });
    QTimer::singleShot(StoreWait(), &wait, &QEventLoop::quit);
    wait.exec();
    const QMutexLocker lock(&shared->mutex);
    shared->waiting = nullptr;
    if (!shared->finished) {
        if (error)
            *error = UserText::key(QStringLiteral("ftp34"), {QString::number((StoreWait() + 999) / 1000)});
        return false;
    }
    if (!shared->ok && error)
        *error = shared->error;
    return shared->ok;
}

class KeychainStore : public SecretStore
{
public:
    bool write(const QString &entry, const QString &secret, UserText *error) override
    {
        return RunJob([entry, secret] {
            auto *job = new QKeychain::WritePasswordJob(kService);
            job->setKey(entry);
            job->setTextData(secret);
            return job;
        }, error);
    }
    bool read(const QString &entry, QString *secret, UserText *error) override
    {
        return RunJob([entry] {
            auto *job = new QKeychain::ReadPasswordJob(kService);
            job->setKey(entry);
            return job;
        }, error, [secret](QKeychain::Job *j) { *secret = static_cast<QKeychain::ReadPasswordJob *>(j)->textData(); });
    }
    bool remove(const QString &entry, UserText *error) override
    {
        return RunJob([entry] {
            auto *job = new QKeychain::DeletePasswordJob(kService);
            job->setKey(entry);
            return job;
        }, error);
    }
};

std::shared_ptr<SecretStore> &Installed()
{
    static std::shared_ptr<SecretStore> store;
    return store;
}

// A password the store would not keep: it serves for the rest of the run.
std::optional<QString> &RunPassword()
{
    static std::optional<QString> password;
    return password;
}

bool &RunPasswordTold()
{
    static bool told = false;
    return told;
}

qint32 StoredNumber(const SettingKey &key)
{
    bool ok = false;
    const qint64 v = LireReglage(key).trimmed().toLongLong(&ok);
    if (!ok || v < -2147483648LL || v > 2147483647LL)
        throw AppError(ErrorNumbers::TypeMismatch);
    return qint32(v);
}

} // namespace

std::shared_ptr<SecretStore> DesktopSecretStore()
{
    return std::make_shared<KeychainStore>();
}

void SecretStoreSeam::install(std::shared_ptr<SecretStore> store)
{
    Installed() = std::move(store);
    RunPassword().reset();
    RunPasswordTold() = false;
}

void SecretStoreSeam::setWait(int milliseconds)
{
    StoreWait() = milliseconds;
}

std::shared_ptr<SecretStore> SecretStoreSeam::current()
{
    if (!Installed())
        Installed() = DesktopSecretStore();
    return Installed();
}

QString FtpPasswordMarker()
{
    return kMarkerPrefix + kService + QLatin1Char('/') + kEntry;
}

UserText ReadFtpSettings()
{
    UserText log;
    sFtpHost = LireReglage(Settings::FtpRemoteHost);
    sFtpUserName = LireReglage(Settings::FtpUserName);
    const QString stored = LireReglage(Settings::FtpPassword);
    if (stored.isEmpty() && RunPassword()) {
        sFtpPassword = *RunPassword();   // the store would not keep it: this run still has it
    } else if (stored == FtpPasswordMarker()) {
        QString secret;
        UserText error;
        if (SecretStoreSeam::current()->read(kEntry, &secret, &error)) {
            sFtpPassword = secret;
        } else if (RunPassword()) {
            sFtpPassword = *RunPassword();
        } else {
            sFtpPassword.clear();
            log = (error.isEmpty() ? UserText::key(QStringLiteral("ftp52"))
                                   : UserText::key(QStringLiteral("ftp41"), {error}))
                  + UserText::lineBreak();
        }
    } else {
        sFtpPassword = stored;   // kept in plain by an older version: replaced at the next confirmation
    }
    sFtpRemoteDir = LireReglage(Settings::FtpRemoteDir);
    lFtpTransferType = StoredNumber(Settings::FtpTransferType);
    const QString passive = LireReglage(Settings::FtpPassive).trimmed();
    if (passive.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        bFtpPassive = true;
    else if (passive.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        bFtpPassive = false;
    else
        throw AppError(ErrorNumbers::TypeMismatch);
    lFtpTimeout = StoredNumber(Settings::FtpTimeout);
    lFtpPort = StoredNumber(Settings::FtpRemotePort);
    return log;
}

bool WriteFtpSettings(UserText *notice)
{
    EcrireReglage(Settings::FtpRemoteDir, sFtpRemoteDir);
    EcrireReglage(Settings::FtpRemoteHost, sFtpHost);
    EcrireReglage(Settings::FtpUserName, sFtpUserName);
    bool stored = true;
    UserText error;
    if (sFtpPassword.isEmpty()) {
        SecretStoreSeam::current()->remove(kEntry, &error);   // nothing there is fine too
        EcrireReglage(Settings::FtpPassword, QString());
        RunPassword().reset();
    } else if (SecretStoreSeam::current()->write(kEntry, sFtpPassword, &error)) {
        EcrireReglage(Settings::FtpPassword, FtpPasswordMarker());
        RunPassword().reset();
    } else {
        EcrireReglage(Settings::FtpPassword, QString());
        RunPassword() = sFtpPassword;
        stored = false;
        if (notice && !RunPasswordTold()) {
            *notice = error.isEmpty() ? UserText::key(QStringLiteral("ftp51"))
                                      : UserText::key(QStringLiteral("ftp33"), {error});
            RunPasswordTold() = true;
        }
    }
    EcrireReglage(Settings::FtpTransferType, QString::number(lFtpTransferType));
    EcrireReglage(Settings::FtpPassive, bFtpPassive ? QStringLiteral("True") : QStringLiteral("False"));
    EcrireReglage(Settings::FtpTimeout, QString::number(lFtpTimeout));
    EcrireReglage(Settings::FtpRemotePort, QString::number(lFtpPort));
    return stored;
}
