/*
 * Login tries run against a small user table, and the result, the boxes shown and the globals left
 * behind are compared with what is expected. A typical test builds a TestEnv, opens the catalogue,
 * adds users, stores an administrator password and calls tryLogin. State passes through globals:
 * sCheminBase says which catalogue to open, while cnxBase, sDroitsUtilisateur, sLoginUtilisateur
 * and sMotDePasse hold what a try left. The other tests cover the parts a login rests on: the
 * password hash form, the administrator's stored password, user creation and the reading of
 * rights.
 */
#include "core/Globales.h"
#include "core/Login.h"
#include "core/Message.h"
#include "core/Passwords.h"
#include "core/Reglages.h"
#include "platform/AppError.h"
#include "platform/Recordset.h"
#include "platform/SettingsStore.h"
#include "support/TestEnv.h"

#include <QtTest>

// The "attendu" column keeps LoginResult values in QVariant, which needs the type declared.
Q_DECLARE_METATYPE(LoginResult)

namespace {

// One try as the login window makes it: the messages it hands back are shown
// (here: recorded by the test's box recorder), then the result.
LoginResult tryLogin(const QString &nom, const QString &motDePasse, const QString &admin)
{
    const LoginOutcome outcome = TryLogin(nom, motDePasse, admin);
    // Showing the messages before returning lets a caller look at env.boxes() as soon as it has
    // the result.
    ShowMessages(outcome.messages);
    return outcome.result;
}

// Users of the login table: a password, no password (NULL), the empty
// password, and a row holding a password in clear (not our form).
void ajouterUtilisateurs(const DbConnectionPtr &cnx)
{
    CreateUser(cnx, QStringLiteral("bob"), QStringLiteral("Secret1"), QStringLiteral("S1x/1011/"));
    // Neither a password nor rights are given, so both columns are NULL and an accepted login
    // leaves an empty rights string.
    CreateUser(cnx, QStringLiteral("nul"), std::nullopt);
    CreateUser(cnx, QStringLiteral("vide"), QString(), QStringLiteral("S1a/0001/"));
    // A direct INSERT is needed because CreateUser hashes the password it gets; this way "pw"
    // stays in the table as it is.
    ExecuterSql(cnx, QStringLiteral("INSERT INTO REF_USER (Login, Mot_passe, sDroits) VALUES ('clair', 'pw', 'S1z/1111/')"));
    // An empty text (not NULL) stored as the password: the empty password.
    ExecuterSql(cnx, QStringLiteral("INSERT INTO REF_USER (Login, Mot_passe, sDroits) VALUES ('videtexte', '', 'S1e/0110/')"));
}

// Empty text leaves no administrator password stored, so the "admin" column of the login table can
// be passed straight in.
void definirAdmin(const QString &motDePasse)
{
    QVERIFY(StoreAdminPassword(motDePasse));
}

// Comes back empty as long as no try was accepted in the current environment, which is how the
// tests see that a refused name was not remembered.
QString nomLogin()
{
    return LireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("NomLogin"));
}

}

class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Few iterations keep the tests fast; the stored form carries its count.
        SetHashIterations(1000);
    }

    void hashForm()
    {
        // The count is a process-wide setting. It is put back to 1000 right after the one slow
        // hash, before any check, so a failing check cannot leave the later tests running with the
        // default.
        SetHashIterations(DEFAULT_HASH_ITERATIONS);
        const QString h = HashPassword(QStringLiteral("Très secret"));
        SetHashIterations(1000);
        const QStringList parts = h.split(QLatin1Char('$'));
        // The stored form is scheme, iteration count, salt and hash, joined by "$". Salt and hash
        // are base64 and decode to 16 and 32 bytes.
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(0), QStringLiteral("pbkdf2-sha256"));
        QCOMPARE(parts.at(1).toInt(), DEFAULT_HASH_ITERATIONS);
        QVERIFY(DEFAULT_HASH_ITERATIONS >= 100000);
        QCOMPARE(QByteArray::fromBase64(parts.at(2).toLatin1()).size(), 16);
        QCOMPARE(QByteArray::fromBase64(parts.at(3).toLatin1()).size(), 32);
        QVERIFY(!h.contains(QStringLiteral("secret"), Qt::CaseInsensitive));
        QVERIFY(CheckPassword(QStringLiteral("Très secret"), h));
        QVERIFY(!CheckPassword(QStringLiteral("très secret"), h));
    }

    void hashIsSaltedAndChecked()
    {
        const QString a = HashPassword(QStringLiteral("pw"));
        const QString b = HashPassword(QStringLiteral("pw"));
        // Each hash gets a salt of its own, so equal passwords give different texts. A stored form
        // can therefore be tested with CheckPassword but never by comparing it with a fresh hash.
        QVERIFY(a != b);
        QVERIFY(CheckPassword(QStringLiteral("pw"), a));
        QVERIFY(CheckPassword(QStringLiteral("pw"), b));
        // CheckPassword takes the text as typed, blanks included. Any trimming has to happen
        // before it is called.
        QVERIFY(!CheckPassword(QStringLiteral("pw "), a));
        QVERIFY(!CheckPassword(QString(), a));
        // The empty password has a hash of its own.
        const QString vide = HashPassword(QString());
        QVERIFY(CheckPassword(QString(), vide));
        QVERIFY(!CheckPassword(QStringLiteral(" "), vide));
    }

    void foreignFormsNeverMatch_data()
    {
        QTest::addColumn<QString>("forme");
        // Most rows start from a genuine hash of "pw" and change one part of it, so that part
        // alone must be enough to make the check fail.
        const QString bon = HashPassword(QStringLiteral("pw"));
        const QStringList p = bon.split(QLatin1Char('$'));
        QTest::newRow("empty") << QString();
        QTest::newRow("clear text") << QStringLiteral("pw");
        QTest::newRow("other scheme") << QStringLiteral("sha1$1000$%1$%2").arg(p.at(2), p.at(3));
        QTest::newRow("bad count") << QStringLiteral("pbkdf2-sha256$abc$%1$%2").arg(p.at(2), p.at(3));
        QTest::newRow("zero count") << QStringLiteral("pbkdf2-sha256$0$%1$%2").arg(p.at(2), p.at(3));
        // This count fits in a 32-bit int, so converting the number does not turn it down. Running
        // that many rounds would take far longer than the other rows.
        QTest::newRow("huge count") << QStringLiteral("pbkdf2-sha256$2000000000$%1$%2").arg(p.at(2), p.at(3));
        QTest::newRow("bad base64") << QStringLiteral("pbkdf2-sha256$1000$%1$***").arg(p.at(2));
        // Four base64 characters decode to 3 bytes instead of 32; a hash of the wrong length must
        // not match.
        QTest::newRow("short hash") << QStringLiteral("pbkdf2-sha256$1000$%1$AAAA").arg(p.at(2));
        // The first four parts are right here, so the check has to count the parts and not just
        // read the ones it needs.
        QTest::newRow("extra part") << bon + QStringLiteral("$x");
        QTest::newRow("other salt") << QStringLiteral("pbkdf2-sha256$%1$%2$%3").arg(p.at(1), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=="), p.at(3));
    }

    void foreignFormsNeverMatch()
    {
        QFETCH(QString, forme);
        QVERIFY(!CheckPassword(QStringLiteral("pw"), forme));
    }

    void knownVector()
    {
        // PBKDF2-HMAC-SHA256("password", "salt", 1 and 4096 iterations, 32 bytes): RFC 7914 / common vectors.
        const QString forme1 = QStringLiteral("pbkdf2-sha256$1$%1$%2")
                                   .arg(QString::fromLatin1(QByteArray("salt").toBase64()),
                                        QString::fromLatin1(QByteArray::fromHex(
                                            "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b").toBase64()));
        // The check takes the iteration count from the stored form: 1 and 4096 both work while new
        // hashes are made with 1000. The salt here is 4 bytes, so a length of 16 is not required
        // when checking.
        QVERIFY(CheckPassword(QStringLiteral("password"), forme1));
        const QString forme4096 = QStringLiteral("pbkdf2-sha256$4096$%1$%2")
                                      .arg(QString::fromLatin1(QByteArray("salt").toBase64()),
                                           QString::fromLatin1(QByteArray::fromHex(
                                               "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a").toBase64()));
        QVERIFY(CheckPassword(QStringLiteral("password"), forme4096));
    }

    void adminPasswordStore()
    {
        TestEnv env;
        QCOMPARE(StoredAdminPassword(), QString());
        // An empty stored form means that no administrator password is set: the empty password
        // passes and "x" does not.
        QVERIFY(CheckAdminPassword(QString(), QString()));
        QVERIFY(!CheckAdminPassword(QStringLiteral("x"), QString()));
        QVERIFY(StoreAdminPassword(QStringLiteral("Top")));
        const QString mk = SettingsStore::read(APP_ADMIN, SECTION_ADMIN, QStringLiteral("mk"));
        // The administrator's password is kept in the same hash form as the users', under its own
        // application and section.
        QVERIFY(mk.startsWith(QStringLiteral("pbkdf2-sha256$")));
        QVERIFY(!mk.contains(QStringLiteral("Top")));
        QCOMPARE(StoredAdminPassword(), mk);
        QVERIFY(CheckAdminPassword(QStringLiteral("Top"), mk));
        QVERIFY(!CheckAdminPassword(QString(), mk));
        // Nothing of it lands in the program's own settings.
        QCOMPARE(SettingsStore::read(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("mk")), QString());
        // The empty password removes it.
        QVERIFY(StoreAdminPassword(QString()));
        QCOMPARE(StoredAdminPassword(), QString());
    }

    // The login trims the typed password; a new password with blanks around
    // it must still be the one the administrator can log in with.
    void adminPasswordWithBlanksCanLogIn()
    {
        TestEnv env;
        env.openCatalogue();
        QVERIFY(StoreAdminPassword(QStringLiteral("  Top secret ")));
        // The login trims the typed text to "Top secret" before checking it. This is accepted only
        // if StoreAdminPassword trimmed in the same way before hashing; a hash of the text with
        // its blanks would lock the administrator out.
        QCOMPARE(tryLogin(QStringLiteral("admin"), QStringLiteral("  Top secret "), StoredAdminPassword()),
                 LoginResult::Accepted);
        // Checking the trimmed text directly shows which form was hashed, without the login's own
        // trimming in between.
        QVERIFY(CheckAdminPassword(QStringLiteral("Top secret"), StoredAdminPassword()));
        // Blanks only: no password at all.
        QVERIFY(StoreAdminPassword(QStringLiteral("   ")));
        // Three blanks trim to nothing, so storing them has the same effect as storing the empty
        // password.
        QCOMPARE(StoredAdminPassword(), QString());
    }

    void createUser()
    {
        TestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        QCOMPARE(Recordset(cnx, QStringLiteral("SELECT count(*) FROM REF_USER")).number(0), 0);
        CreateUser(cnx, QStringLiteral("  d'Artagnan "), QStringLiteral("épée"), QStringLiteral("S1x/0101/"));
        CreateUser(cnx, QStringLiteral("libre"), std::nullopt);
        // The checks below take the first row for the first user created, so they rely on Num_user
        // growing with each insertion.
        Recordset rs(cnx, QStringLiteral("SELECT Login, Mot_passe, sDroits FROM REF_USER ORDER BY Num_user"));
        // The blanks around the name are gone and the apostrophe has come through the SQL intact.
        QCOMPARE(rs.text(0), QStringLiteral("d'Artagnan"));
        QVERIFY(rs.text(1).startsWith(QStringLiteral("pbkdf2-sha256$")));
        QVERIFY(CheckPassword(QStringLiteral("épée"), rs.text(1)));
        QCOMPARE(rs.text(2), QStringLiteral("S1x/0101/"));
        rs.moveNext();
        QCOMPARE(rs.text(0), QStringLiteral("libre"));
        // With std::nullopt the password column is NULL, not a hash of the empty password. The
        // difference matters at login: NULL accepts whatever is typed, the hash accepts only an
        // empty password.
        QVERIFY(rs.isNull(1));
        QVERIFY(rs.isNull(2));

        // Refused: empty, the administrator's name, a name already taken.
        // "admın" (dotless i) is a name the login takes for the administrator's.
        for (const QString &nom : {QStringLiteral("  "), QStringLiteral("Admin"), QStringLiteral("adm\u0131n"),
                                   QStringLiteral("D'ARTAGNAN "),
                                   QStringLiteral("LIBRE")}) {
            bool refuse = false;
            // Just AppError counts as a refusal; another kind of exception leaves the loop and
            // fails the test.
            try {
                CreateUser(cnx, nom, QStringLiteral("x"));
            } catch (const AppError &) {
                refuse = true;
            }
            QVERIFY2(refuse, qPrintable(nom));
        }
        // Still the two users from above: a refused name must not leave a row behind.
        QCOMPARE(Recordset(cnx, QStringLiteral("SELECT count(*) FROM REF_USER")).number(0), 2);
    }

    void loginCases_data()
    {
        QTest::addColumn<QString>("admin");      // administrator password ("" none)
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("motDePasse");
        QTest::addColumn<LoginResult>("attendu");
        QTest::addColumn<QString>("message");    // text of the last box ("" none)
        QTest::addColumn<QString>("droits");

        const QString invalide = QStringLiteral("Login or Password is invalid !");
        const QString obligatoire = QStringLiteral("Le mot de passe est obligatoire");
        const QString nonValide = QStringLiteral("Le mot de passe est non valide");
        const QString vide;
        using R = LoginResult;
        // Plain literals can fill the QString columns because QTestData turns a const char * into
        // a QString.
        QTest::newRow("admin, no admin password") << vide << "admin" << "" << R::Accepted << vide << vide;
        QTest::newRow("Admin") << vide << "Admin" << "" << R::Accepted << vide << vide;
        QTest::newRow("ADMIN with blanks") << vide << "  ADMIN  " << "" << R::Accepted << vide << vide;
        // Without a stored administrator password, only an empty one is right; typing something is
        // a wrong password, not a free pass.
        QTest::newRow("admin, password typed though none") << vide << "admin" << "x" << R::PasswordInvalid << nonValide << vide;
        QTest::newRow("admin password right") << "Top" << "ADMIN" << "Top" << R::Accepted << vide << vide;
        // The administrator's password is compared after trimming, unlike a user's: " Secret1" is
        // refused for bob further down.
        QTest::newRow("admin password trimmed") << "Top" << "admin" << " Top " << R::Accepted << vide << vide;
        QTest::newRow("admin password case") << "Top" << "admin" << "top" << R::PasswordInvalid << nonValide << vide;
        QTest::newRow("admin password empty") << "Top" << "admin" << "" << R::PasswordRequired << obligatoire << vide;
        // Once an administrator password exists, an empty password is turned down whatever the
        // name, known or not, and blanks count as empty. Without one, the same empty field is
        // accepted for "vide" and "nul".
        QTest::newRow("user, empty while admin password") << "Top" << "bob" << "" << R::PasswordRequired << obligatoire << vide;
        QTest::newRow("unknown, empty while admin password") << "Top" << "ghost" << "  " << R::PasswordRequired << obligatoire << vide;
        QTest::newRow("user right") << vide << "bob" << "Secret1" << R::Accepted << vide << "S1x/1011/";
        QTest::newRow("user name case and blanks") << vide << " BOB  " << "Secret1" << R::Accepted << vide << "S1x/1011/";
        QTest::newRow("user password case") << vide << "bob" << "secret1" << R::Refused << invalide << vide;
        QTest::newRow("user password as typed") << vide << "bob" << " Secret1" << R::Refused << invalide << vide;
        QTest::newRow("user wrong password") << "Top" << "bob" << "Top" << R::Refused << invalide << vide;
        // A NULL password lets the user in whatever is typed. With an administrator password set,
        // something must still be typed, hence "x" two rows below.
        QTest::newRow("NULL password, any") << vide << "nul" << "whatever" << R::Accepted << vide << vide;
        QTest::newRow("NULL password, empty") << vide << "nul" << "" << R::Accepted << vide << vide;
        QTest::newRow("NULL password, admin password set") << "Top" << "nul" << "x" << R::Accepted << vide << vide;
        QTest::newRow("empty password, empty") << vide << "vide" << "" << R::Accepted << vide << "S1a/0001/";
        QTest::newRow("empty password, typed") << vide << "vide" << "x" << R::Refused << invalide << vide;
        // Empty text in the table acts like the hash of the empty password. A single blank is
        // refused in the next row because a user's password is not trimmed before it is compared.
        QTest::newRow("empty text stored, empty") << vide << "videtexte" << "" << R::Accepted << vide << "S1e/0110/";
        QTest::newRow("empty text stored, typed") << vide << "videtexte" << " " << R::Refused << invalide << vide;
        QTest::newRow("password in clear never matches") << vide << "clair" << "pw" << R::Refused << invalide << vide;
        QTest::newRow("unknown user") << vide << "ghost" << "x" << R::Refused << invalide << vide;
        // The quotes must reach the lookup as part of the name. The whole text is then just an
        // unknown user, and the condition inside it has no effect.
        QTest::newRow("apostrophe in name") << vide << "o'neil' OR '1'='1" << "x" << R::Refused << invalide << vide;
        QTest::newRow("empty name") << vide << "" << "x" << R::NameEmpty << "Please fill the login " << vide;
        // The name is tested before the password: with both empty and an administrator password
        // set, the answer is NameEmpty and not PasswordRequired. The message ends with a blank,
        // which the comparison keeps.
        QTest::newRow("blank name") << "Top" << "   " << "" << R::NameEmpty << "Please fill the login " << vide;
    }

    void loginCases()
    {
        QFETCH(QString, admin);
        QFETCH(QString, nom);
        QFETCH(QString, motDePasse);
        QFETCH(LoginResult, attendu);
        QFETCH(QString, message);
        QFETCH(QString, droits);

        TestEnv env;
        ajouterUtilisateurs(env.openCatalogue());
        // With the connection dropped here, the open cnxBase found after an accepted login must be
        // one the login opened itself.
        cnxBase.reset();
        definirAdmin(admin);
        sDroitsUtilisateur = QStringLiteral("S1q/0000/");   // left from nowhere: must go

        const LoginResult r = tryLogin(nom, motDePasse, StoredAdminPassword());
        QVERIFY2(r == attendu, qPrintable(env.boxes().dump()));
        if (message.isEmpty()) {
            QVERIFY2(env.boxes().count() == 0, qPrintable(env.boxes().dump()));
        } else {
            // Only the last box is compared, and the box's source depends on the message: a
            // refused user and an empty name each have their own title, while the two messages
            // about the administrator's password are recorded as AfficherMessage.
            QCOMPARE(env.boxes().last().text, message);
            if (message == QLatin1String("Login or Password is invalid !"))
                QCOMPARE(env.boxes().last().title, QStringLiteral("TALVORINE"));
            else if (message.startsWith(QLatin1String("Please")))
                QCOMPARE(env.boxes().last().title, QStringLiteral("DRELVONICA/Login"));
            else
                QCOMPARE(env.boxes().last().kind, QStringLiteral("AfficherMessage"));
        }
        // The value set above must be replaced in every case, with the user's rights on success
        // and with empty text otherwise.
        QCOMPARE(sDroitsUtilisateur, droits);
        // Both globals hold the trimmed text after each try, refused ones included. For " Secret1"
        // the check fails on the text as typed, yet sMotDePasse ends up as "Secret1".
        QCOMPARE(sLoginUtilisateur, nom.trimmed());
        QCOMPARE(sMotDePasse, motDePasse.trimmed());
        if (attendu == LoginResult::Accepted) {
            // The name is remembered in the settings only when the login is accepted.
            QCOMPARE(nomLogin(), nom.trimmed());
            QVERIFY(cnxBase && cnxBase->isOpen());
            QCOMPARE(cnxBase->path(), env.catalogue());
        } else {
            QCOMPARE(nomLogin(), QString());
        }
    }

    void rightsDoNotLeakFromATry()
    {
        TestEnv env;
        ajouterUtilisateurs(env.openCatalogue());
        QCOMPARE(tryLogin(QStringLiteral("bob"), QStringLiteral("Secret1"), QString()), LoginResult::Accepted);
        QCOMPARE(sDroitsUtilisateur, QStringLiteral("S1x/1011/"));
        // A refused try of a user with rights of its own leaves none.
        QCOMPARE(tryLogin(QStringLiteral("vide"), QStringLiteral("wrong"), QString()), LoginResult::Refused);
        QCOMPARE(sDroitsUtilisateur, QString());
        // With an empty rights string, LireDroits answers "/1111/" for a code it cannot find, so
        // the rights left by bob must not show through here.
        QCOMPARE(LireDroits(QStringLiteral("S1")), QStringLiteral("/1111/"));
        // The administrator's login sets no rights string.
        QCOMPARE(tryLogin(QStringLiteral("bob"), QStringLiteral("Secret1"), QString()), LoginResult::Accepted);
        // Bob logs in just before, so there is a rights string for the administrator's login to
        // clear.
        QCOMPARE(tryLogin(QStringLiteral("admin"), QString(), QString()), LoginResult::Accepted);
        QCOMPARE(sDroitsUtilisateur, QString());
    }

    void adminWithoutCatalogueDoesNotPass()
    {
        TestEnv env;
        // The path names a file that does not exist, so the login cannot open a connection.
        sCheminBase = env.file(QStringLiteral("absent.db"));
        // No administrator password is set and none is typed, so the name and password are right
        // and the connection alone stops the login.
        QCOMPARE(tryLogin(QStringLiteral("admin"), QString(), QString()), LoginResult::ConnectionProblem);
        // The connection's own box comes first.
        QCOMPARE(env.boxes().count(), 2);
        QVERIFY(env.boxes().boxes().at(0).text.startsWith(QString::number(ErrorNumbers::GenericFailure)));
        QCOMPARE(env.boxes().last().text, QStringLiteral("Problème de connection"));
        QCOMPARE(env.boxes().last().title, QStringLiteral("TALVORINE NET"));
        QVERIFY(!cnxBase);
        QCOMPARE(nomLogin(), QString());
    }

    void userWithoutCatalogueFailsInTheLookup()
    {
        TestEnv env;
        sCheminBase = env.file(QStringLiteral("absent.db"));
        // A user has to be looked up, and without any connection the lookup itself fails. The
        // result is Failed with the login's own error box, not the ConnectionProblem the
        // administrator gets.
        QCOMPARE(tryLogin(QStringLiteral("bob"), QStringLiteral("x"), QString()), LoginResult::Failed);
        QCOMPARE(env.boxes().last().title, QStringLiteral("Login/cmdOK"));
        QVERIFY(env.boxes().last().text.startsWith(QStringLiteral("91: ")));
    }

    void laterTryKeepsTheLatestConnection()
    {
        TestEnv env;
        ajouterUtilisateurs(env.openCatalogue());
        // Keeping this pointer holds on to the connection from before the try, so the comparison
        // below shows that even a refused try puts a new one in cnxBase.
        DbConnectionPtr avant = cnxBase;
        QCOMPARE(tryLogin(QStringLiteral("bob"), QStringLiteral("bad"), QString()), LoginResult::Refused);
        QVERIFY(cnxBase && cnxBase != avant && cnxBase->isOpen());
        // The catalogue gone, the user lookup still runs on the last open connection.
        sCheminBase = env.file(QStringLiteral("absent.db"));
        // The boxes of the first try are cleared so that the last one can only come from the
        // second.
        env.boxes().clear();
        // The password is right this time, but a working lookup is not enough: without a new
        // connection the try ends as Refused, with the same message as a wrong password. It is not
        // Failed, because the older connection still answers.
        QCOMPARE(tryLogin(QStringLiteral("bob"), QStringLiteral("Secret1"), QString()), LoginResult::Refused);
        QCOMPARE(env.boxes().last().text, QStringLiteral("Login or Password is invalid !"));
    }

    void lireDroits_data()
    {
        QTest::addColumn<QString>("droits");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("attendu");
        // LireDroits finds the first place where the code occurs, skips the code and one more
        // character, and returns up to six characters. For "S1x/1011/" and "S1" it starts at index
        // 3 and gives "/1011/". A code that is not found gives "/1111/".
        QTest::newRow("empty string") << "" << "S1" << "/1111/";
        QTest::newRow("absent code") << "S2x/0000/" << "S1" << "/1111/";
        QTest::newRow("one group") << "S1x/1011/" << "S1" << "/1011/";
        QTest::newRow("any third character") << "S1#/0110/" << "S1" << "/0110/";
        QTest::newRow("second group") << "S2a/0000/S1b/1010/" << "S1" << "/1010/";
        // The search does not look at group borders: "S1" is first found at index 1, inside "AS1",
        // so the six characters start at index 4 and give "0000/S".
        QTest::newRow("inside another group") << "AS1/0000/S1x/1011/" << "S1" << "0000/S";
        QTest::newRow("exact case") << "s1x/0000/" << "S1" << "/1111/";
        QTest::newRow("short tail") << "S1x/10" << "S1" << "/10";
    }

    void lireDroits()
    {
        QFETCH(QString, droits);
        QFETCH(QString, code);
        QFETCH(QString, attendu);
        // LireDroits reads the rights from this global, not from a parameter, so the test sets it
        // by hand and empties it again at the end.
        sDroitsUtilisateur = droits;
        QCOMPARE(LireDroits(code), attendu);
        sDroitsUtilisateur.clear();
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
