#include "FtpSettings.h"

#include "core/Globales.h"
#include "core/Reglages.h"
#include "platform/AppError.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("talvorine");
const QString kEntry = QStringLiteral("PLOVENA/Settings/Password");
const QString kMarkerPrefix = QStringLiteral("keychain:");

// Runs a QtKeychain job to its end (the Secret Service answers over D-Bus).
bool RunJob(QKeychain::Job *job, QString *error)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(0, job, [job] { job->start(); });
    loop.exec();
    const bool ok = job->error() == QKeychain::NoError;
    if (!ok && error)
        *error = job->errorString().isEmpty() ? QStringLiteral("The secret store refused") : job->errorString();
    return ok;
}

class KeychainStore : public SecretStore
{
public:
    bool write(const QString &entry, const QString &secret, QString *error) override
    {
        QKeychain::WritePasswordJob job(kService);
        job.setKey(entry);
        job.setTextData(secret);
        return RunJob(&job, error);
    }
    bool read(const QString &entry, QString *secret, QString *error) override
    {
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(entry);
        if (!RunJob(&job, error))
            return false;
        *secret = job.textData();
        return true;
    }
    bool remove(const QString &entry, QString *error) override
    {
        QKeychain::DeletePasswordJob job(kService);
        job.setKey(entry);
        return RunJob(&job, error);
    }
};

std::shared_ptr<SecretStore> &Installed()
{
    static std::shared_ptr<SecretStore> store;
    return store;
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

QString ReadFtpSettings()
{
    QString log;
    sFtpHost = LireReglage(Settings::FtpRemoteHost);
    sFtpUserName = LireReglage(Settings::FtpUserName);
    const QString stored = LireReglage(Settings::FtpPassword);
    if (stored == FtpPasswordMarker()) {
        QString secret, error;
        if (SecretStoreSeam::current()->read(kEntry, &secret, &error)) {
            sFtpPassword = secret;
        } else {
            sFtpPassword.clear();
            log = QStringLiteral("The FTP password could not be read from the secret store: %1\r\n").arg(error);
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

bool WriteFtpSettings(QString *storeError)
{
    EcrireReglage(Settings::FtpRemoteDir, sFtpRemoteDir);
    EcrireReglage(Settings::FtpRemoteHost, sFtpHost);
    EcrireReglage(Settings::FtpUserName, sFtpUserName);
    bool stored = true;
    QString error;
    if (sFtpPassword.isEmpty()) {
        SecretStoreSeam::current()->remove(kEntry, &error);   // nothing there is fine too
        EcrireReglage(Settings::FtpPassword, QString());
    } else if (SecretStoreSeam::current()->write(kEntry, sFtpPassword, &error)) {
        EcrireReglage(Settings::FtpPassword, FtpPasswordMarker());
    } else {
        EcrireReglage(Settings::FtpPassword, QString());
        stored = false;
        if (storeError)
            *storeError = error;
    }
    EcrireReglage(Settings::FtpTransferType, QString::number(lFtpTransferType));
    EcrireReglage(Settings::FtpPassive, bFtpPassive ? QStringLiteral("True") : QStringLiteral("False"));
    EcrireReglage(Settings::FtpTimeout, QString::number(lFtpTimeout));
    EcrireReglage(Settings::FtpRemotePort, QString::number(lFtpPort));
    return stored;
}
