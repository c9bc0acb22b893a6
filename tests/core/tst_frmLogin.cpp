/*
 * Drives the login window and the administrator password window with simulated keys and mouse
 * clicks, then checks focus, message boxes, dialog results and stored values. A test creates its
 * TestEnv first, then prepares settings, globals or environment variables, and only then builds
 * the window, because the constructor already picks up the proposed name and the language. Windows
 * are shown and active before focus is checked. Message boxes are not answered by hand: TestEnv
 * records them, and the tests read them back through env.boxes(). The password window tests finish
 * by logging in with the value that was stored, which ties the two windows together.
 */
#include "core/Globales.h"
#include "core/Login.h"
#include "core/Message.h"
#include "core/Passwords.h"
#include "core/Reglages.h"
#include "core/frmLogin.h"
#include "core/frmPW.h"
#include "platform/Modal.h"
#include "platform/SettingsStore.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// One try as the login window makes it: the messages it hands back are shown
// (here: recorded by the test's box recorder), then the result.
LoginResult tryLogin(const QString &nom, const QString &motDePasse, const QString &admin)
{
    // TryLogin hands its messages back instead of showing them, so they have to be passed to
    // ShowMessages here for env.boxes() to hold them.
    const LoginOutcome outcome = TryLogin(nom, motDePasse, admin);
    ShowMessages(outcome.messages);
    return outcome.result;
}

// Waits for activation, not just visibility, because QApplication::focusWidget() is null while no
// window of the program is active. A failed QVERIFY leaves only this helper: the failure is
// recorded, but the calling test runs on.
template<typename W>
void montrer(W &w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// The widgets that Tab reaches from the focused one, in order.
QList<QWidget *> ordreTab(int n)
{
    // Tab is sent to whichever widget holds the focus at that moment, so the window must be active
    // first. With four focusable widgets, n = 4 comes back to the start, which also shows that the
    // chain is closed.
    QList<QWidget *> ordre;
    for (int i = 0; i < n; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ordre << QApplication::focusWidget();
    }
    return ordre;
}

// The keys go straight to the given field and do not move the focus to it. An empty text just
// leaves the field cleared.
void saisir(QLineEdit *e, const QString &texte)
{
    e->clear();
    QTest::keyClicks(e, texte);
}

}

// Qt Test runs the private slots as test cases. A slot whose name ends in _data supplies the rows
// for the slot of the same name without that ending.
class TestFrmLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before the first test, so the hash cost is set before a password is stored or
        // checked.
        SetHashIterations(1000);
    }

    void firstRunProposesAdmin()
    {
        TestEnv env;
        // A stored name competes with sLoginUtilisateur here: on a first launch "admin" must be
        // proposed, not "bob".
        EcrireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("NomLogin"), QStringLiteral("bob"));
        bPremierLancement = true;
        sLoginUtilisateur = QStringLiteral("admin");
        sLangueProgramme = QStringLiteral("FR");
        frmLogin w;
        QCOMPARE(w.txtUserName->text(), QStringLiteral("admin"));
        QCOMPARE(w.txtPassword->text(), QString());
        QCOMPARE(w.txtPassword->echoMode(), QLineEdit::Password);
        QCOMPARE(w.windowTitle(), QStringLiteral("Identification"));
        QCOMPARE(w.property("Tag").toString(), QStringLiteral("LOGIN"));
        QCOMPARE(w.cmdCancel->text(), QStringLiteral("&Annuler"));
    }

    void storedNameGivesFocusToPassword()
    {
        TestEnv env;
        // The blanks around the name are part of the test: the field must show it trimmed, as
        // "bob".
        EcrireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("NomLogin"), QStringLiteral("  bob "));
        frmLogin w;
        QCOMPARE(w.txtUserName->text(), QStringLiteral("bob"));
        montrer(w);
        QCOMPARE(QApplication::focusWidget(), w.txtPassword);
        // Tab order: password, OK, Cancel, name.
        QCOMPARE(ordreTab(4), (QList<QWidget *>{w.cmdOK, w.cmdCancel, w.txtUserName, w.txtPassword}));
    }

    void noNameGivesFocusToName()
    {
        TestEnv env;
        const QByteArray user = qgetenv("USER");
        const QByteArray logname = qgetenv("LOGNAME");
        // A user name made of blanks must count as none. LOGNAME is removed as well, so that it
        // cannot supply a name either.
        qputenv("USER", "   ");
        qunsetenv("LOGNAME");
        frmLogin w;
        // The name is settled in the constructor, so the environment can be put back before the
        // checks, where a failure would leave the function early.
        qputenv("USER", user);
        // qgetenv gives a null array for an unset variable, so LOGNAME is not created where there
        // was none.
        if (!logname.isNull())
            qputenv("LOGNAME", logname);
        QCOMPARE(w.txtUserName->text(), QString());
        montrer(w);
        QCOMPARE(QApplication::focusWidget(), w.txtUserName);
        QCOMPARE(ordreTab(4), (QList<QWidget *>{w.txtPassword, w.cmdOK, w.cmdCancel, w.txtUserName}));
    }

    void systemUserNameWhenNoneStored()
    {
        TestEnv env;
        const QByteArray user = qgetenv("USER");
        qputenv("USER", "marie");
        frmLogin w;
        qputenv("USER", user);
        QCOMPARE(w.txtUserName->text(), QStringLiteral("marie"));
    }

    void enterLogsIn()
    {
        TestEnv env;
        env.openCatalogue();
        // No administrator password is stored in this test, so Return in the empty password field
        // is expected to log in. The spelling "Admin" must reach sLoginUtilisateur unchanged.
        EcrireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("NomLogin"), QStringLiteral("Admin"));
        frmLogin w;
        montrer(w);
        QTest::keyClick(w.txtPassword, Qt::Key_Return);
        QVERIFY(w.OK);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
        QCOMPARE(sLoginUtilisateur, QStringLiteral("Admin"));
    }

    void refusalSelectsThePassword()
    {
        TestEnv env;
        CreateUser(env.openCatalogue(), QStringLiteral("bob"), QStringLiteral("Secret1"));
        frmLogin w;
        montrer(w);
        saisir(w.txtUserName, QStringLiteral("bob"));
        saisir(w.txtPassword, QStringLiteral("wrong"));
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        // A refusal keeps the window open with OK false. The wrong password stays in the field,
        // selected, so that typing would replace it.
        QVERIFY(!w.OK);
        QVERIFY(w.isVisible());
        QCOMPARE(env.boxes().last().text, QStringLiteral("Login or Password is invalid !"));
        QCOMPARE(QApplication::focusWidget(), w.txtPassword);
        QCOMPARE(w.txtPassword->selectedText(), QStringLiteral("wrong"));
        // Another try in the same showing.
        saisir(w.txtPassword, QStringLiteral("Secret1"));
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        QVERIFY(w.OK);
        QVERIFY(!w.isVisible());
    }

    void messagesMoveTheFocus()
    {
        TestEnv env;
        env.openCatalogue();
        QVERIFY(StoreAdminPassword(QStringLiteral("Top")));
        frmLogin w;
        montrer(w);
        saisir(w.txtUserName, QString());
        // The focus is put on the other field before the click, so the check after it proves that
        // the message moved the focus. The same is done before the third try.
        w.txtPassword->setFocus();
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        QCOMPARE(env.boxes().last().text, QStringLiteral("Please fill the login "));
        QCOMPARE(QApplication::focusWidget(), w.txtUserName);
        saisir(w.txtUserName, QStringLiteral("admin"));
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        QCOMPARE(env.boxes().last().text, QStringLiteral("Le mot de passe est obligatoire"));
        QCOMPARE(QApplication::focusWidget(), w.txtPassword);
        // Differs from the stored "Top" only in case, so it must be refused.
        saisir(w.txtPassword, QStringLiteral("top"));
        w.txtUserName->setFocus();
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        QCOMPARE(env.boxes().last().text, QStringLiteral("Le mot de passe est non valide"));
        QCOMPARE(QApplication::focusWidget(), w.txtPassword);
        QVERIFY(!w.OK);
        QVERIFY(w.isVisible());
    }

    void cancelAndEscape()
    {
        TestEnv env;
        {
            frmLogin w;
            montrer(w);
            QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
            QVERIFY(!w.OK);
            QVERIFY(!w.isVisible());
            QCOMPARE(w.result(), int(QDialog::Rejected));
        }
        {
            frmLogin w;
            montrer(w);
            QTest::keyClick(&w, Qt::Key_Escape);
            QVERIFY(!w.OK);
            QVERIFY(!w.isVisible());
        }
        // Neither way of leaving may show a message box, so the count covers both windows above.
        QCOMPARE(env.boxes().count(), 0);
    }

    // ---- Password window

    void passwordWindow_data()
    {
        QTest::addColumn<QString>("actuel");       // administrator password before ("" none)
        QTest::addColumn<QString>("ancien");
        QTest::addColumn<QString>("nouveau");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");      // "" when the change is saved
        QTest::addColumn<QString>("focus");

        // A refused row gives the expected message and the object name of the field that must take
        // the focus; saved rows leave both empty.
        QTest::newRow("wrong old") << "Top" << "top" << "N1" << "N1"
                                   << "L'ancien mot de passe est non valide" << "txtPWA";
        QTest::newRow("old needed") << "Top" << "" << "N1" << "N1"
                                    << "L'ancien mot de passe est non valide" << "txtPWA";
        QTest::newRow("mismatch") << "Top" << "Top" << "N1" << "N2"
                                  << "La confirmation du mot de passe est non valide" << "txtPWC";
        // The blank inside the new password must be kept, since the login afterwards uses the
        // whole text "N1 x".
        QTest::newRow("change") << "Top" << "Top" << "N1 x" << "N1 x" << "" << "";
        QTest::newRow("first password") << "" << "" << "Neuf" << "Neuf" << "" << "";
        // Leaving both new fields empty is a valid change that takes the password away.
        QTest::newRow("removed") << "Top" << "Top" << "" << "" << "" << "";
    }

    // Runs one row: stores the old password, fills the three fields, presses OK, then follows
    // either the refusal branch or the saved branch, depending on whether the row has a message.
    void passwordWindow()
    {
        QFETCH(QString, actuel);
        QFETCH(QString, ancien);
        QFETCH(QString, nouveau);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(QString, focus);

        TestEnv env;
        QVERIFY(StoreAdminPassword(actuel));
        // Kept in its stored form, so a refusal can be shown to leave exactly the same value
        // behind.
        const QString avant = StoredAdminPassword();
        sLangueProgramme = QStringLiteral("FR");
        frmPW w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Mot de passe"));
        QCOMPARE(w.property("Tag").toString(), QStringLiteral("PW"));
        montrer(w);
        saisir(w.txtPWA, ancien);
        saisir(w.txtPWN, nouveau);
        saisir(w.txtPWC, confirmation);
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        if (!message.isEmpty()) {
            QCOMPARE(env.boxes().count(), 1);
            QCOMPARE(env.boxes().last().kind, QStringLiteral("AfficherMessage"));
            QCOMPARE(env.boxes().last().text, message);
            QVERIFY(w.isVisible());
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            QCOMPARE(StoredAdminPassword(), avant);
            return;
        }
        QCOMPARE(env.boxes().count(), 0);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        const QString mk = StoredAdminPassword();
        if (nouveau.isEmpty()) {
            QCOMPARE(mk, QString());
        } else {
            // What is stored must be a hash with its scheme in front, and the typed password must
            // not appear in it.
            QVERIFY(mk.startsWith(QStringLiteral("pbkdf2-sha256$")));
            QVERIFY(!mk.contains(nouveau));
        }
        // The next login takes the new password, and only it.
        env.openCatalogue();
        // The upper-case name shows that the administrator is recognised whatever the case. In the
        // "removed" row both nouveau and mk are empty, and the empty password must be accepted.
        QCOMPARE(tryLogin(QStringLiteral("ADMIN"), nouveau, mk), LoginResult::Accepted);
        // Without an earlier password there is nothing that must stop working. In the "removed"
        // row this checks that "Top" is refused once no password is set.
        if (!actuel.isEmpty())
            QVERIFY(tryLogin(QStringLiteral("ADMIN"), actuel, mk) != LoginResult::Accepted);
    }

    void passwordWindowCancelSavesNothing()
    {
        TestEnv env;
        QVERIFY(StoreAdminPassword(QStringLiteral("Top")));
        const QString avant = StoredAdminPassword();
        frmPW w;
        montrer(w);
        // The three fields hold a change that OK would save, so the Cancel button alone is what
        // keeps it from being stored.
        saisir(w.txtPWA, QStringLiteral("Top"));
        saisir(w.txtPWN, QStringLiteral("x"));
        saisir(w.txtPWC, QStringLiteral("x"));
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(StoredAdminPassword(), avant);
    }

    void passwordWindowTellsAFailedStore()
    {
        TestEnv env;
        frmPW w;
        montrer(w);
        // A settings folder that cannot exist: below a plain file.
        SettingsStore::setRootFolder(env.catalogue() + QStringLiteral("/settings"));
        saisir(w.txtPWN, QStringLiteral("Neuf"));
        saisir(w.txtPWC, QStringLiteral("Neuf"));
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().title, QStringLiteral("cmdOK_Click"));
        QVERIFY2(env.boxes().last().text.startsWith(QStringLiteral("75: ")), qPrintable(env.boxes().dump()));
        // After a failed save the window stays open and keeps what was typed, so the user can try
        // again.
        QVERIFY(w.isVisible());
        QCOMPARE(w.txtPWN->text(), QStringLiteral("Neuf"));
        // The usable folder must be back before reading, otherwise the empty result would say
        // nothing about whether a password had been stored there.
        SettingsStore::setRootFolder(env.settingsDir());
        QCOMPARE(StoredAdminPassword(), QString());
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestFrmLogin)
#include "tst_frmLogin.moc"
