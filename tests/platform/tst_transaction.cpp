/*
 * Checks that InTransaction commits when the callable returns, rolls back and passes the error on
 * when it throws, and refuses to start without a connection or inside an open transaction. The
 * product saves are then held to the same promise: rows read before a failing save must equal
 * those read after it. Each run opens its own catalogue through LogicTestEnv, and a trigger
 * provokes the failures that only the database can raise.
 */
#include "platform/AppError.h"
#include "platform/Recordset.h"
#include "platform/Transaction.h"
#include "product/ProductAttachments.h"
#include "product/ProductBands.h"
#include "product/ProductCharacteristics.h"
#include "support/QueryRows.h"
#include "support/LogicTestEnv.h"

#include <QtTest>

#include <functional>

// QTest columns take only types known to Qt's meta-type system, and the "save" column holds a
// callable. The macro has to stand at global scope, ahead of the first use.
Q_DECLARE_METATYPE(std::function<void(const DbConnectionPtr &)>)

namespace {

// Makes every insert into the table whose text column holds the marker fail.
void refuseInsertsOf(const DbConnectionPtr &cnx, const QString &table, const QString &column)
{
    // ABORT undoes only the failing statement and leaves the transaction open, so earlier deletes
    // and inserts stay until the caller rolls back. The table name is also part of the trigger
    // name, which the later DROP TRIGGER relies on.
    ExecuterSql(cnx, QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 WHEN NEW.%2 = 'REFUSED' "
                                    "BEGIN SELECT RAISE(ABORT, 'write refused'); END")
                         .arg(table, column));
}

} // namespace

class TestTransaction : public QObject
{
    Q_OBJECT

private slots:
    void commitsAndHandsBackTheResult()
    {
        LogicTestEnv env;
        const DbConnectionPtr cnx = env.openCatalogue();
        // The callable's result comes back through InTransaction: here 1, for one inserted row.
        const int n = InTransaction(cnx, [&] {
            return ExecuterSql(cnx, QStringLiteral("INSERT INTO T_PRODUIT_DOC (idProduit, sDoc) VALUES (1, 'a')"));
        });
        QCOMPARE(n, 1);
        QVERIFY(!cnx->inTransaction());
        // A callable without a result must work too, and a second transaction must be able to
        // start after the first commit.
        InTransaction(cnx, [&] { ExecuterSql(cnx, QStringLiteral("INSERT INTO T_PRODUIT_DOC VALUES (1, 'b')")); });
        QCOMPARE(QueryRows(cnx, QStringLiteral("SELECT sDoc FROM T_PRODUIT_DOC ORDER BY rowid")),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    void failureRollsBackAndPassesOn()
    {
        LogicTestEnv env;
        const DbConnectionPtr cnx = env.openCatalogue();
        const QStringList before = QueryRows(cnx, QStringLiteral("SELECT * FROM REF_INFO ORDER BY idInfo"));
        try {
            InTransaction(cnx, [&] {
                // The delete is carried out before the throw, so equal rows afterwards can only
                // come from the rollback. This needs a catalogue that opens with rows in REF_INFO.
                ExecuterSql(cnx, QStringLiteral("DELETE FROM REF_INFO"));
                throw AppError(ErrorNumbers::InvalidCall, UserText::outside(QStringLiteral("stop")));
            });
            QFAIL("no failure");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), ErrorNumbers::InvalidCall);
        }
        QVERIFY(!cnx->inTransaction());
        QCOMPARE(QueryRows(cnx, QStringLiteral("SELECT * FROM REF_INFO ORDER BY idInfo")), before);
    }

    void refusedWithoutConnectionOrInsideAnother()
    {
        bool ran = false;
        try {
            InTransaction(DbConnectionPtr(), [&] { ran = true; });
            QFAIL("no failure");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), ErrorNumbers::ObjectNotSet);
        }
        QVERIFY(!ran);

        LogicTestEnv env;
        const DbConnectionPtr cnx = env.openCatalogue();
        cnx->beginTransaction();
        // The refusal must leave the outer transaction open, because it belongs to whoever began
        // it; here the test itself ends it with rollback().
        QVERIFY_THROWS_EXCEPTION(AppError, InTransaction(cnx, [&] { ran = true; }));
        QVERIFY(!ran);
        QVERIFY(cnx->inTransaction());
        cnx->rollback();
    }

    // A row that cannot be written is refused before anything is.
    void invalidRowsRefusedBeforeWriting()
    {
        LogicTestEnv env;
        const DbConnectionPtr cnx = env.openCatalogue();
        // Both stored rows carry the 7 that the saves below are given, so a delete made ahead of
        // the checks would show.
        ExecuterSql(cnx, QStringLiteral("INSERT INTO T_PRODUIT_PRIX VALUES (7, 1, 5, 0, '1.00', '1.20', NULL)"));
        ExecuterSql(cnx, QStringLiteral("INSERT INTO REF_EXTENSION VALUES (40, 7, 'old')"));
        // The join without a condition gives 1 x 1 = 1 combined row; losing the row of either
        // table would leave none.
        const QString all = QStringLiteral("SELECT * FROM T_PRODUIT_PRIX, REF_EXTENSION ORDER BY 1");
        const QStringList before = QueryRows(cnx, all);
        // False stands both for a save that went through and for an AppError with another number.
        const auto refusedWith13 = [](const std::function<void()> &save) {
            try {
                save();
            } catch (const AppError &e) {
                return e.number() == ErrorNumbers::TypeMismatch;
            }
            return false;
        };
        QVERIFY(refusedWith13([&] {
            // This band differs from one accepted in the data table below only in its last text,
            // "9.5" instead of "9".
            SaveBands(cnx, 7, {BandRow{QStringLiteral("2.00"), 0, QStringLiteral("2.40"), QStringLiteral("1"),
                                       QStringLiteral("9.5")}});
        }));
        QVERIFY(refusedWith13([&] {
            // The first value is well formed and only the second has a bad key, "4x". Every value
            // must therefore be checked before the first is written.
            SaveCharacteristicValues(cnx, 7, {CharacteristicValue{QStringLiteral("40"), QStringLiteral("new")},
                                              CharacteristicValue{QStringLiteral("4x"), QStringLiteral("new")}});
        }));
        QCOMPARE(QueryRows(cnx, all), before);
    }

    // A save whose last write fails leaves the stored rows as they were.
    void failedSavesLeaveTheRowsAsTheyWere_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<std::function<void(const DbConnectionPtr &)>>("save");
        QTest::newRow("price bands")
            << QStringLiteral("T_PRODUIT_PRIX") << QStringLiteral("sPrixTTC")
            << QStringLiteral("INSERT INTO T_PRODUIT_PRIX VALUES (7, 1, 5, 0, '1.00', '1.20', NULL)")
            << std::function<void(const DbConnectionPtr &)>([](const DbConnectionPtr &cnx) {
                   // The marker is in the second band, so the failure comes when the save is
                   // already under way. It reaches the database as a price text, since the same
                   // save succeeds once the trigger is gone.
                   SaveBands(cnx, 7,
                             {BandRow{QStringLiteral("2.00"), 0, QStringLiteral("2.40"), QStringLiteral("1"),
                                      QStringLiteral("9")},
                              BandRow{QStringLiteral("3.00"), 0, QStringLiteral("REFUSED"), QStringLiteral("10"),
                                      QStringLiteral("20")}});
               });
        QTest::newRow("characteristic values")
            << QStringLiteral("REF_EXTENSION") << QStringLiteral("sValeur")
            << QStringLiteral("INSERT INTO REF_EXTENSION VALUES (40, 7, 'old')")
            << std::function<void(const DbConnectionPtr &)>([](const DbConnectionPtr &cnx) {
                   // Key 40 replaces the stored value and key 41 is new, so a partial save would
                   // leave "new" where "old" was.
                   SaveCharacteristicValues(cnx, 7,
                                            {CharacteristicValue{QStringLiteral("40"), QStringLiteral("new")},
                                             CharacteristicValue{QStringLiteral("41"), QStringLiteral("REFUSED")}});
               });
        QTest::newRow("pictures")
            << QStringLiteral("T_PRODUIT_IMAGE") << QStringLiteral("sImage")
            << QStringLiteral("INSERT INTO T_PRODUIT_IMAGE VALUES (7, '/old.jpg', 0)")
            << std::function<void(const DbConnectionPtr &)>([](const DbConnectionPtr &cnx) {
                   ReplaceAttachments(cnx, AttachmentKind::Pictures, 7, 0,
                                      {QStringLiteral("/new.jpg"), QStringLiteral("REFUSED")});
               });
        QTest::newRow("documents")
            << QStringLiteral("T_PRODUIT_DOC") << QStringLiteral("sDoc")
            << QStringLiteral("INSERT INTO T_PRODUIT_DOC VALUES (7, '/old.pdf')")
            << std::function<void(const DbConnectionPtr &)>([](const DbConnectionPtr &cnx) {
                   // Same function as for the pictures, but the kind leads to another table, so
                   // each kind needs its own row here.
                   ReplaceAttachments(cnx, AttachmentKind::Documents, 7, 0,
                                      {QStringLiteral("/new.pdf"), QStringLiteral("REFUSED")});
               });
    }

    void failedSavesLeaveTheRowsAsTheyWere()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(std::function<void(const DbConnectionPtr &)>, save);
        LogicTestEnv env;
        const DbConnectionPtr cnx = env.openCatalogue();
        ExecuterSql(cnx, stored);
        refuseInsertsOf(cnx, table, column);
        const QString all = QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table);
        const QStringList before = QueryRows(cnx, all);
        // Guards the comparison below: two empty lists would be equal and prove nothing.
        QCOMPARE(before.size(), 1);
        QVERIFY_THROWS_EXCEPTION(AppError, save(cnx));
        // A transaction left open would also make the next InTransaction on this connection refuse
        // to run.
        QVERIFY(!cnx->inTransaction());
        QCOMPARE(QueryRows(cnx, all), before);
        // The same save goes through once the insert is no longer refused.
        ExecuterSql(cnx, QStringLiteral("DROP TRIGGER refuse_%1").arg(table));
        save(cnx);
        const QStringList after = QueryRows(cnx, all);
        // The two new rows take the place of the stored one: 2 rows, not 3, and the old one is no
        // longer among them.
        QCOMPARE(after.size(), 2);
        QVERIFY(!after.contains(before.first()));
    }
};

// Creates a QCoreApplication without any GUI, so the test runs without a display. The .moc include
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestTransaction)
#include "tst_transaction.moc"
