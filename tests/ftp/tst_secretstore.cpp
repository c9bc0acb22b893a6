// The desktop's secret store behind a session bus that takes the
// connection and never answers (a hung keyring service): every call gives
// up after the wait with a clear message, and the FTP window carries on
// with the password kept for the run.

#include "core/Globales.h"
#include "core/Reglages.h"
#include "ftp/FtpSettings.h"
#include "ftp/frmFTP.h"
#include "platform/FtpClient.h"
#include "platform/FtpTestServer.h"
#include "support/TestEnv.h"
#include "ftp/FtpWindowTest.h"

#include <QLocalServer>
#include <QPlainTextEdit>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace ftptest;

class TestSecretStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_busDir;
    QLocalServer m_bus;
    QList<QLocalSocket *> m_callers;

private slots:
    void initTestCase()
    {
        const QString path = m_busDir.filePath(QStringLiteral("bus"));
        QVERIFY(m_bus.listen(path));
        connect(&m_bus, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *s = m_bus.nextPendingConnection())
                m_callers << s;   // kept open, never answered
        });
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=") + QFile::encodeName(path));
        SecretStoreSeam::setWait(400);
    }

    void everyCallGivesUp()
    {
        TestEnv env;
        const QString said = Said("ftp34", {QStringLiteral("1")});
        const std::shared_ptr<SecretStore> store = DesktopSecretStore();
        UserText error;
        QString secret;
        QVERIFY(!store->write(QStringLiteral("test/entry"), QStringLiteral("x"), &error));
        QCOMPARE(error.text(), said);
        error = UserText();
        QVERIFY(!store->read(QStringLiteral("test/entry"), &secret, &error));
        QCOMPARE(error.text(), said);
        QCOMPARE(secret, QString());
        error = UserText();
        QVERIFY(!store->remove(QStringLiteral("test/entry"), &error));
        QCOMPARE(error.text(), said);
        QVERIFY(!m_callers.isEmpty());
    }

    void windowCarriesOn()
    {
        TestEnv env;
        SecretStoreSeam::install(nullptr);
        FtpTestServer server;
        QVERIFY(server.ok());
        // A marker left by a run that had a store: the load says why there is no password.
        EcrireReglage(Settings::FtpPassword, FtpPasswordMarker());
        frmFTP w;
        QCOMPARE(sFtpPassword, QString());
        QVERIFY(w.txtLog->toPlainText().contains(Said("ftp34", {QStringLiteral("1")})));
        Login(w, server.port());
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().text, Said("ftp33", {Said("ftp34", {QStringLiteral("1")})}));
        QCOMPARE(LireReglage(Settings::FtpPassword), QString());
        SecretStoreSeam::install(nullptr);
    }
};

QTEST_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
