/*
 * Checks a ButtonBar twice: first through its calls alone, never showing it, then on screen with
 * simulated mouse clicks. Each test builds its own bar, so neither depends on the other. Headers
 * and items are addressed by positions that start at 1, and 0 means "none", so a header has to be
 * added before the items placed under it. Clicks are followed through the ItemClick signal, whose
 * first argument is the item's key.
 */
#include "platform/ButtonBar.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QtTest>

class TestButtonBar : public QObject
{
    Q_OBJECT

private slots:
    void headersAndItems()
    {
        ButtonBar bar;
        QCOMPARE(bar.AddHeader(QStringLiteral("app"), QStringLiteral("TALVORINE")), 1);
        QCOMPARE(bar.AddHeader(QStringLiteral("param"), QStringLiteral("CONFIGURATION")), 2);
        // An empty icon is enough to register "region", which the second item names; "produit2" is
        // registered nowhere in this test and its item is still accepted.
        bar.SetImage(QStringLiteral("region"), QIcon());
        QCOMPARE(bar.AddItem(1, 1, QStringLiteral("produit"), QStringLiteral("Produit"), QStringLiteral("produit2")), 1);
        QCOMPARE(bar.AddItem(1, 2, QStringLiteral("catalogue"), QStringLiteral("Catalogue"), QStringLiteral("region")), 2);
        QCOMPARE(bar.AddItem(2, 1, QStringLiteral("password"), QStringLiteral("Password")), 1);
        // Inserting in front moves the others down.
        QCOMPARE(bar.AddItem(2, 1, QStringLiteral("generale"), QStringLiteral("Générales")), 1);
        QCOMPARE(bar.ItemKey(2, 2), QStringLiteral("password"));
        // There is no header 3, so the call returns 0, and the counts below show that nothing was
        // added.
        QCOMPARE(bar.AddItem(3, 1, QStringLiteral("x"), QStringLiteral("x")), 0);

        QCOMPARE(bar.HeaderCount(), 2);
        QCOMPARE(bar.ItemCount(1), 2);
        QCOMPARE(bar.ItemCount(2), 2);
        QCOMPARE(bar.HeaderIndex(QStringLiteral("param")), 2);
        QCOMPARE(bar.HeaderIndex(QStringLiteral("none")), 0);
        QCOMPARE(bar.HeaderCaption(2), QStringLiteral("CONFIGURATION"));

        bar.SetHeaderCaption(2, QString());
        QCOMPARE(bar.HeaderCaption(2), QString());
        bar.SetItemCaption(1, 2, QStringLiteral("Web shop"));
        QCOMPARE(bar.ItemCaption(1, 2), QStringLiteral("Web shop"));
        QVERIFY(bar.SetItemCaption(QStringLiteral("password"), QStringLiteral("Mot de passe")));
        QCOMPARE(bar.ItemCaption(2, 2), QStringLiteral("Mot de passe"));
        QVERIFY(!bar.SetItemCaption(QStringLiteral("none"), QStringLiteral("x")));
        // Both start at 0, which is no valid position, so the 2 and 1 checked below can only come
        // from FindItem.
        int h = 0, i = 0;
        QVERIFY(bar.FindItem(QStringLiteral("generale"), &h, &i));
        QCOMPARE(h, 2);
        QCOMPARE(i, 1);

        bar.Clear();
        QCOMPARE(bar.HeaderCount(), 0);
        // Positions that no longer exist read as 0 items and an empty caption.
        QCOMPARE(bar.ItemCount(1), 0);
        QCOMPARE(bar.ItemCaption(1, 1), QString());
    }

    void clicks()
    {
        ButtonBar bar;
        bar.AddHeader(QStringLiteral("app"), QStringLiteral("TALVORINE"));
        bar.AddHeader(QStringLiteral("param"), QStringLiteral("CONFIGURATION"));
        bar.AddItem(1, 1, QStringLiteral("produit"), QStringLiteral("Produit"));
        bar.AddItem(2, 1, QStringLiteral("Regionale"), QStringLiteral("Regionale"));
        bar.resize(150, 400);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(bar.CurrentHeader(), 1);
        QSignalSpy spy(&bar, &ButtonBar::ItemClick);

        QTest::mouseClick(bar.ItemButton(1, 1), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("produit"));

        // The second group opens with a click on its header.
        QVERIFY(!bar.ItemButton(2, 1)->isVisible());
        QTest::mouseClick(bar.HeaderButton(2), Qt::LeftButton);
        QCOMPARE(bar.CurrentHeader(), 2);
        QVERIFY(bar.ItemButton(2, 1)->isVisible());
        QVERIFY(!bar.ItemButton(1, 1)->isVisible());
        QTest::mouseClick(bar.ItemButton(2, 1), Qt::LeftButton);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("Regionale"));

        // Header 2 is open and this item's button hidden, yet ClickItem still emits the signal;
        // position 5 does not exist and emits nothing.
        bar.ClickItem(1, 1);
        QCOMPARE(spy.count(), 3);
        bar.ClickItem(1, 5);
        QCOMPARE(spy.count(), 3);
    }
};

QTEST_MAIN(TestButtonBar)
#include "tst_buttonbar.moc"
