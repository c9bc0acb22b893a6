#include "core/Globales.h"
#include "core/Langue.h"
#include "core/Reglages.h"
#include "core/ShopFiles.h"
#include "mainwindow/ShopInfo.h"
#include "platform/Modal.h"
#include "platform/NumberField.h"
#include "platform/Recordset.h"
#include "platform/SpreadGrid.h"
#include "support/FolderHolderProcess.h"
#include "support/TestEnv.h"
#include "product/frmDlgOpenDoc.h"
#include "webshop/ShopRun.h"
#include "webshop/WebText.h"
#include "webshop/frmCatalogue.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QtTest>

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

void Product(int id, const QVariant &group, const QVariant &family, const QString &groupLabel, const QString &familyLabel)
{
    ExecuterSql(cnxBase,
                QStringLiteral("INSERT INTO T_PRODUIT (idProduit, sRef, sNomFR, idCategorie, idFamille, sCategorie, sFamille) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {id, QStringLiteral("R%1").arg(id), QStringLiteral("P%1").arg(id), group, family, groupLabel, familyLabel});
}

// Opens the catalogue, loads the shop information, French program language.
void Open(TestEnv &env)
{
    env.openCatalogue();
    sLangueProgramme = QStringLiteral("FR");
    sMonnaieProgramme = QStringLiteral("EUR");
    sLoginUtilisateur = QStringLiteral("ADMIN");
    LoadShopInfo();
}

// Opens the catalogue with one product of "Outils / Vis" and generates the
// shop once, with a real click on "Valider" in a window then closed.
void OpenAfterARun(TestEnv &env)
{
    Open(env);
    Product(1, 3, 12, QStringLiteral("Outils"), QStringLiteral("Vis"));
    frmCatalogue first;
    QTest::mouseClick(first.cmdValider, Qt::LeftButton);
}

// In the picker the "..." button opens: the GIF pictures, the folder, the
// file of that name, and a confirmation.
void PickGif(QDialog *d, const QString &folder, const QString &name)
{
    auto *picker = qobject_cast<frmDlgOpenDoc *>(d);
    QVERIFY(picker);
    const int gif = picker->cbType->findText(QStringLiteral("GIF - *.gif"));
    picker->cbType->setCurrentIndex(gif);
    emit picker->cbType->activated(gif);
    QVERIFY(picker->setDirPath(folder));
    const QList<QListWidgetItem *> items = picker->File1->findItems(name, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    picker->File1->setCurrentItem(items.first());
    picker->cmdValider->click();
}

// Appends the owner's change to a file of the shop.
void ChangeOf(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    file.write(bytes);
}

QStringList GridRow(const frmCatalogue &f, int row)
{
    QStringList cells;
    for (int col = 1; col <= 9; ++col) {
        if ((col == 1 || col == 3) && f.fpSpread2->IsCellCheck(col, row))
            cells << (f.CheckCell(col, row) ? QStringLiteral("1") : QStringLiteral("0"));
        else
            cells << f.fpSpread2->GetText(col, row);
    }
    return cells;
}

}

class TestFrmCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void loadTranslatesAndShows()
    {
        TestEnv env;
        Open(env);
        frmCatalogue f;
        QVERIFY(bCatalogueOuvert);
        QCOMPARE(f.objectName(), QStringLiteral("frmCatalogue"));
        QCOMPARE(f.property("Tag").toString(), QStringLiteral("CATALOG"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Catalogue"));
        QCOMPARE(f.SSTab1->tabText(1), QStringLiteral("Contenu"));
        QCOMPARE(f.cmdValider->text(), QStringLiteral("&Valider"));
        QCOMPARE(f.lbTemp->text(), QStringLiteral("1"));
        QVERIFY(!f.cmdFtp->isEnabled());
        QVERIFY(f.chSearch->isChecked() && f.chAchat->isChecked() && f.chPhoto->isChecked());
        QVERIFY(!f.chGratuit->isChecked());
        QCOMPARE(f.txtTitre->text(), QStringLiteral("Ma boutique"));
        QCOMPARE(f.txtSymbol->text(), QStringLiteral("€"));
        QCOMPARE(f.txtPPDevise->text(), QStringLiteral("EUR"));
        // No home page in this build's settings: the signature is the name alone.
        sProgramHomePage.clear();
        QCOMPARE(frmCatalogue().sSignature, QStringLiteral("2004 talvorine"));
        sProgramHomePage = QStringLiteral("https://talvorine.example/");
        QCOMPARE(frmCatalogue().sSignature, QStringLiteral("2004 talvorine https://talvorine.example/"));
        for (int col = 5; col <= 9; ++col)
            QVERIFY(f.fpSpread2->ColHidden(col));
        QCOMPARE(f.sDossierSortie, env.dataFile(QStringLiteral("temp")));
        QVERIFY(QFile::exists(env.dataFile(QStringLiteral("temp/images/topbkg12.gif"))));
        QVERIFY(!f.fpSpread3->CellPicture(1, 30).isNull());
        QCOMPARE(env.boxes().count(), 0);
        f.reject();
        QVERIFY(!bCatalogueOuvert);
    }

    void siteLanguage_data()
    {
        QTest::addColumn<QString>("deleted");      // codes removed from REF_LANGUE_U
        QTest::addColumn<QString>("langHtm");      // stored LANGHTM
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("htm");
        QTest::addColumn<QString>("catalogue");
        QTest::newRow("program language") << S("") << S("") << 2 << S("FR") << S("FR");
        QTest::newRow("stored") << S("") << S("EN") << 1 << S("EN") << S("EN");
        QTest::newRow("stored unknown") << S("") << S("xx") << 2 << S("xx") << S("FR");
        QTest::newRow("program language absent") << S("FR") << S("") << 3 << S("FR") << S("IT");
        QTest::newRow("three languages") << S("FR,ES,IT") << S("") << -1 << S("FR") << S("");
        QTest::newRow("empty table") << S("FR,EN,NL,DE,IT,ES") << S("DE") << -1 << S("DE") << S("");
    }
    void siteLanguage()
    {
        QFETCH(QString, deleted);
        QFETCH(QString, langHtm);
        QFETCH(int, index);
        QFETCH(QString, htm);
        QFETCH(QString, catalogue);
        TestEnv env;
        Open(env);
        for (const QString &code : deleted.split(QLatin1Char(','), Qt::SkipEmptyParts))
            ExecuterSql(cnxBase, QStringLiteral("DELETE FROM REF_LANGUE_U WHERE CODE_LANGUE = ?"), {code});
        if (!langHtm.isEmpty())
            EcrireReglage(Settings::WebLangHtm, langHtm);
        frmCatalogue f;
        QCOMPARE(f.cbLangue->currentIndex(), index);
        QCOMPARE(f.sLangueHtm, htm);
        QCOMPARE(sLangueCatalogue, catalogue);
        QCOMPARE(f.cbLangue->isEnabled(), f.cbLangue->count() > 0);
    }

    void nullLanguageRowsAreSkipped()
    {
        TestEnv env;
        Open(env);
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO REF_LANGUE_U VALUES (NULL, 'Aaa')"));
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO REF_LANGUE_U VALUES ('ZZ', NULL)"));
        frmCatalogue f;
        QCOMPARE(f.cbLangue->count(), 6);
        QCOMPARE(f.clLangue.size(), 6);
        QCOMPARE(f.cbLangue->currentText(), QStringLiteral("French"));
    }

    void familyGrid()
    {
        TestEnv env;
        Open(env);
        Product(1, 3, 12, QStringLiteral("Outils"), QStringLiteral("Vis"));
        Product(2, 3, 12, QStringLiteral("Outils"), QStringLiteral("Vis inox"));
        Product(3, 3, 13, QStringLiteral("Outils"), QStringLiteral("Clous"));
        Product(4, QVariant(), 5, QString(), QStringLiteral("Divers"));
        Product(5, 7, 20, QStringLiteral("Jardin"), QStringLiteral("Pots"));
        Product(6, 3, 12, QStringLiteral("Outils"), QStringLiteral("Vis"));
        frmCatalogue f;
        QCOMPARE(f.fpSpread2->MaxRows(), 8);
        const QList<QList<const char *>> expected{
            {"1", "", "", "", "", "", "2", "2", "1"},
            {"", "", "1", "Divers", "", "5", "", "", ""},
            {"1", "Outils", "", "", "3", "", "4", "6", "3"},
            {"", "", "1", "Vis", "", "12", "", "", ""},
            {"", "", "1", "Vis inox", "", "12", "", "", ""},
            {"", "", "1", "Clous", "", "13", "", "", ""},
            {"1", "Jardin", "", "", "7", "", "8", "8", "1"},
            {"", "", "1", "Pots", "", "20", "", "", ""},
        };
        for (int r = 0; r < expected.size(); ++r) {
            QStringList want;
            for (const char *c : expected.at(r))
                want << QString::fromUtf8(c);
            QCOMPARE(GridRow(f, r + 1), want);
        }

        f.SetCheckCell(3, 4, false);
        f.SetCheckCell(1, 7, false);
        f.SetCheckCell(1, 1, false);
        f.cmdSelectAll->click();
        QVERIFY(f.CheckCell(3, 4) && f.CheckCell(1, 7));
        QVERIFY(!f.CheckCell(1, 1));   // the category without a group id is left alone
        f.cmdDeslectAll->click();
        QVERIFY(!f.CheckCell(3, 4) && !f.CheckCell(1, 3) && !f.CheckCell(3, 2));
        f.SetCheckCell(1, 3, true);
        QVERIFY(!f.CheckCell(3, 4));   // ticking a category leaves its families
        QCOMPARE(env.boxes().count(), 0);
    }

    void groupIdTooLarge()
    {
        TestEnv env;
        Open(env);
        Product(1, 3, 12, QStringLiteral("Outils"), QStringLiteral("Vis"));
        Product(2, 40000, 1, QStringLiteral("Trop"), QStringLiteral("Grand"));
        frmCatalogue f;
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().title, QStringLiteral("AfficherFamille"));
        QVERIFY(env.boxes().last().text.startsWith(QLatin1String("6: ")));
        QCOMPARE(f.fpSpread2->MaxRows(), 2);
        QCOMPARE(f.fpSpread2->GetText(2, 1), QStringLiteral("Outils"));
    }

    void themesAndFreeShipping()
    {
        TestEnv env;
        Open(env);
        EcrireReglage(Settings::WebOptTrans, QStringLiteral("1"));
        frmCatalogue f;
        QVERIFY(f.Picture1->isHidden());
        f.chGratuit->setChecked(false);
        QVERIFY(!f.Picture1->isHidden());
        f.chGratuit->setChecked(true);
        QVERIFY(f.Picture1->isHidden());
        f.fpSpread3_Click(1, 0);
        QCOMPARE(f.lbTemp->text(), QStringLiteral("1"));
        emit f.fpSpread3->CellClick(1, 17);
        QCOMPARE(f.lbTemp->text(), QStringLiteral("17"));
    }

    void driver()
    {
        TestEnv env;
        Open(env);
        Product(1, 3, 12, QStringLiteral("Outils"), QStringLiteral("Vis"));
        frmCatalogue f;
        f.txtTitre->setText(QStringLiteral("Titre du site"));
        f.fpSpread12->SetText(1, 1, QStringLiteral("Standard"));
        f.fpSpread12->SetText(2, 1, QStringLiteral("5"));
        f.chSearch->setChecked(false);
        f.cmdValider->click();
        QCOMPARE(f.lastSteps(), (QStringList{QStringLiteral("GenererCart"), QStringLiteral("GenererCheck"),
                                             QStringLiteral("GenererHome"), QStringLiteral("GenererContact"),
                                             QStringLiteral("GenererMenu"), QStringLiteral("GenererPages"),
                                             QStringLiteral("SaveParam")}));
        QCOMPARE(env.openedUrls(), QList<QUrl>{QUrl::fromLocalFile(env.dataFile(QStringLiteral("temp/index.htm")))});
        QVERIFY(f.cmdFtp->isEnabled() && f.cmdValider->isEnabled() && f.cmdFermer->isEnabled());
        QCOMPARE(LireReglage(Settings::WebTitre), QStringLiteral("Titre du site"));
        QCOMPARE(LireReglage(Settings::WebOptSearch), QStringLiteral("0"));
        QCOMPARE(LireReglage(Settings::programSetting(QStringLiteral("SNT1"))), QStringLiteral("Standard"));

        f.chSearch->setChecked(true);
        f.cmdValider->click();
        QVERIFY(f.lastSteps().contains(QStringLiteral("GenererSearch")));
        QCOMPARE(f.lastSteps().last(), QStringLiteral("SaveParam"));
        QCOMPARE(env.openedUrls().size(), 2);
        QCOMPARE(env.boxes().count(), 0);

        ModalSeam::push([](QDialog *d) { d->reject(); });
        f.cmdFtp->click();
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("frmFTP")});
    }

    // "&Valider" by its shortcut ends the entry of a number field first: a
    // refused one gives its box, the field shows its value again and no run
    // starts; one that fits is what the run saves. (Before, Alt+V ran the
    // shop with the costs the field kept.)
    void feesEntryEndsBeforeTheRun_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");   // setting OPTFRAIS afterwards, "" no run
        QTest::newRow("seventh digit") << "1234567.899" << "";
        QTest::newRow("no number") << "." << "";
        QTest::newRow("fits") << "7.5" << "7.5";
    }

    void feesEntryEndsBeforeTheRun()
    {
        QFETCH(QString, keys);
        QFETCH(QString, stored);
        TestEnv env;
        Open(env);
        Product(1, 3, 12, QStringLiteral("Outils"), QStringLiteral("Vis"));
        frmCatalogue f;
        f.txtFrais->SetText(QStringLiteral("3"));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        for (QWidget *w = f.txtFrais; w; w = w->parentWidget()) {
            if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                tabs->setCurrentWidget(w);
        }
        QVERIFY(f.txtFrais->isVisible());
        f.txtFrais->setFocus();
        QTest::keyClick(f.txtFrais, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.txtFrais, keys);
        QTest::keyClick(&f, Qt::Key_V, Qt::AltModifier);
        // Pressed by its shortcut, the button clicks a moment later.
        QTRY_VERIFY(!f.cmdValider->isDown());
        if (stored.isEmpty()) {
            QCOMPARE(env.boxes().count(), 1);
            QVERIFY(env.boxes().last().text.contains(keys));
            QCOMPARE(f.txtFrais->text(), QStringLiteral("3"));
            QCOMPARE(f.lastSteps(), QStringList());
            QCOMPARE(env.openedUrls(), QList<QUrl>());
            return;
        }
        QCOMPARE(env.boxes().count(), 0);
        QCOMPARE(f.lastSteps().last(), QStringLiteral("SaveParam"));
        QCOMPARE(LireReglage(Settings::WebOptFrais), stored);
    }

    // A shipping cost typed into the grid as a user types it (a click on
    // the cell, keys into it), then "&Valider" by a click or by Alt+V while
    // the cell is being edited, or the entry ended first by Enter or Tab and
    // then "&Valider" by Space (the focus on it) or by a click: "5,50" is
    // taken as 5.50, as the window's number fields take it, and the shop
    // charges 5.50; a cost that is no number is refused with its box as its
    // entry ends, the cell keeps its cost, and nothing is written: temp/
    // stays as the opening left it and no setting is saved.
    void shippingCostTypedInTheGrid_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("how");     // "click", "Alt+V", "Enter", "Tab"
        QTest::addColumn<QString>("taken");   // the cost the shop charges; "" refused
        QTest::newRow("comma, click") << "5,50" << "click" << "5.50";
        QTest::newRow("comma, Alt+V") << "5,50" << "Alt+V" << "5.50";
        QTest::newRow("comma, Enter") << "5,50" << "Enter" << "5.50";
        QTest::newRow("comma, Tab") << "5,50" << "Tab" << "5.50";
        QTest::newRow("blanks and a leading zero, click") << " 06,5 " << "click" << "6.5";
        QTest::newRow("no number, click") << "5,5,0" << "click" << "";
        QTest::newRow("no number, Alt+V") << "abc" << "Alt+V" << "";
        QTest::newRow("no number, Enter") << "cinq" << "Enter" << "";
        QTest::newRow("no number, Tab") << "abc" << "Tab" << "";
        QTest::newRow("a sign, Alt+V") << "-2" << "Alt+V" << "";
    }
    void shippingCostTypedInTheGrid()
    {
        QFETCH(QString, keys);
        QFETCH(QString, how);
        QFETCH(QString, taken);
        TestEnv env;
        Open(env);
        Product(1, 3, 12, QStringLiteral("Outils"), QStringLiteral("Vis"));
        EcrireReglage(Settings::programSetting(S("SNT1")), S("Standard"));
        EcrireReglage(Settings::programSetting(S("SVT1")), S("7"));
        frmCatalogue f;
        const QMap<QString, QByteArray> opened = ReadTestTree(env.dataFile(S("temp")));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.txtTitre->setText(S("Nouveau titre"));
        f.SSTab1->setCurrentWidget(f.Picture1->parentWidget()->parentWidget());
        QVERIFY(f.fpSpread12->isVisible());
        QCOMPARE(f.fpSpread12->GetText(2, 1), S("7"));
        const QRect cell = f.fpSpread12->visualRect(f.fpSpread12->model()->index(0, 1));
        QTest::mouseClick(f.fpSpread12->viewport(), Qt::LeftButton, {}, cell.center());
        for (const QChar c : keys)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        // The keys went into the cell's editor, which holds them.
        auto *typing = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(typing && typing->parentWidget() == f.fpSpread12->viewport());
        QCOMPARE(typing->text(), keys);
        if (how == S("click")) {
            QTest::mouseClick(f.cmdValider, Qt::LeftButton);
        } else if (how == S("Alt+V")) {
            QTest::keyClick(typing, Qt::Key_V, Qt::AltModifier);
        } else {
            // The entry ends in the cell, which shows the cost taken at once.
            QTest::keyClick(typing, how == S("Enter") ? Qt::Key_Return : Qt::Key_Tab);
            QTRY_VERIFY(QApplication::focusWidget() != typing);
            QCOMPARE(f.fpSpread12->GetText(2, 1), taken.isEmpty() ? S("7") : taken);
            if (!taken.isEmpty() && how == S("Enter")) {
                // (Enter presses no button of this window: the keyboard's
                // way is Space on the button.)
                f.cmdValider->setFocus();
                QTest::keyClick(f.cmdValider, Qt::Key_Space);
            } else if (!taken.isEmpty()) {
                QTest::mouseClick(f.cmdValider, Qt::LeftButton);
            }
        }
        // Pressed by its shortcut, the button clicks a moment later.
        QTRY_VERIFY(!f.cmdValider->isDown());
        QCoreApplication::processEvents();
        if (!taken.isEmpty()) {
            QTRY_COMPARE(f.lastSteps().value(f.lastSteps().size() - 1), S("SaveParam"));
            QCOMPARE(env.boxes().count(), 0);
            QCOMPARE(f.fpSpread12->GetText(2, 1), taken);
            QCOMPARE(LireReglage(Settings::programSetting(S("SVT1"))), taken);
            const QByteArray home = ReadTestFile(env.dataFile(S("temp/index.htm")));
            QVERIFY2(home.contains("SetCookie(\"kvship\", \"" + taken.toUtf8() + "\", null, \"/\");"), home.constData());
            const QByteArray checkout = ReadTestFile(env.dataFile(S("temp/checkout.htm")));
            QVERIFY(checkout.contains("if (sdb==" + taken.toUtf8() + "){"));
            QVERIFY(checkout.contains("\x80" + taken.toUtf8() + "</td>"));
            return;
        }
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().text,
                 ProgramText(S("MESSAGES"), S("shop3")).arg(keys.trimmed()));
        QCOMPARE(f.fpSpread12->GetText(2, 1), S("7"));
        QCOMPARE(f.lastSteps(), QStringList());
        QCOMPARE(env.openedUrls(), QList<QUrl>());
        QCOMPARE(ReadTestTree(env.dataFile(S("temp"))), opened);
        QCOMPARE(LireReglage(Settings::programSetting(S("SVT1"))), S("7"));
        QVERIFY(LireReglage(Settings::WebTitre) != S("Nouveau titre"));
    }

    // A cost the grid holds that is no number (stored by an earlier
    // version) is refused at "&Valider": its box, and nothing written; one
    // with a comma is taken as the number it is.
    void storedShippingCostAtValider_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("taken");   // "" refused
        QTest::newRow("comma") << "5,50" << "5.50";
        QTest::newRow("no number") << "huit" << "";
        // With free shipping (the grid hidden) no cost is charged: the run
        // goes on and keeps it.
        QTest::newRow("no number, free shipping") << "huit" << "huit";
    }
    void storedShippingCostAtValider()
    {
        QFETCH(QString, stored);
        QFETCH(QString, taken);
        TestEnv env;
        Open(env);
        Product(1, 3, 12, QStringLiteral("Outils"), QStringLiteral("Vis"));
        EcrireReglage(Settings::programSetting(S("SNT1")), S("Standard"));
        EcrireReglage(Settings::programSetting(S("SVT1")), S("4"));
        EcrireReglage(Settings::programSetting(S("SNT2")), S("Express"));
        EcrireReglage(Settings::programSetting(S("SVT2")), stored);
        if (QByteArray(QTest::currentDataTag()).endsWith("free shipping"))
            EcrireReglage(Settings::WebOptTrans, S("1"));
        frmCatalogue f;
        const QMap<QString, QByteArray> opened = ReadTestTree(env.dataFile(S("temp")));
        QTest::mouseClick(f.cmdValider, Qt::LeftButton);
        if (!taken.isEmpty()) {
            QCOMPARE(env.boxes().count(), 0);
            QCOMPARE(LireReglage(Settings::programSetting(S("SVT2"))), taken);
            if (taken != stored)
                QVERIFY(ReadTestFile(env.dataFile(S("temp/checkout.htm"))).contains("if (sdb==" + taken.toUtf8() + "){"));
            else
                QVERIFY(!f.Picture1->isVisibleTo(&f));
            return;
        }
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().text, ProgramText(S("MESSAGES"), S("shop4")).arg(2).arg(stored));
        QCOMPARE(f.lastSteps(), QStringList());
        QCOMPARE(ReadTestTree(env.dataFile(S("temp"))), opened);
        QCOMPARE(LireReglage(Settings::programSetting(S("SVT2"))), stored);
    }

    // A run works on what the window showed when it started: the window
    // takes no input meanwhile, and a site language changed during the run
    // reaches no page.
    void runWorksOnFrozenInput()
    {
        TestEnv env;
        Open(env);
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO T_PRODUIT (idProduit, sRef, sNomFR, sNomEN, sPrixVenteTTC, idCategorie, "
                                            "idFamille, sCategorie, sFamille) VALUES (1, 'R1', 'Lampe', 'Lamp', '5', 3, 12, 'G', 'F')"));
        frmCatalogue f;
        f.show();
        QCOMPARE(f.sLangueHtm, S("FR"));
        const int english = int(f.clLangue.indexOf(S("EN")));
        QVERIFY(english >= 0);
        f.txtTitre->setText(S("Avant"));
        bool during = false;
        QTimer::singleShot(0, &f, [&] {
            during = f.running();
            // The user's typing and clicks are not taken...
            QTest::keyClicks(f.txtTitre, S("zzz"));
            QTest::mouseClick(f.chPhoto, Qt::LeftButton);
            QTest::mouseClick(f.cmdFermer, Qt::LeftButton);
            QCOMPARE(f.txtTitre->text(), S("Avant"));
            QVERIFY(f.chPhoto->isChecked());
            // ... and a language chosen meanwhile (by code) waits for the next run.
            f.cbLangue->setCurrentIndex(english);
            QCOMPARE(sLangueCatalogue, S("EN"));
        });
        f.cmdValider->click();
        QVERIFY(during);
        QVERIFY(f.isVisible());
        const auto page = [&env](const char *name) {
            return FromWindows1252(ReadTestFile(env.dataFile(S("temp/") + QLatin1String(name))));
        };
        for (const char *name : {"index.htm", "managecart.html", "checkout.htm", "contact.htm", "g3_s12.htm", "R1.htm"}) {
            for (const char *word : {"Welcome", "Your cart", "Reference", ">Home<", "Lamp<", "Lamp\""})
                QVERIFY2(!page(name).contains(QLatin1String(word)), name);
        }
        QVERIFY(page("index.htm").contains(S("Bienvenue")));
        QVERIFY(page("managecart.html").contains(S("Votre panier")));
        QVERIFY(page("g3_s12.htm").contains(S("Référence")));
        QVERIFY(page("g3_s12.htm").contains(S("value=\"Lampe\"")));
        QVERIFY(ReadTestFile(env.dataFile(S("temp/menu_var.js"))).contains("\"Accueil\""));
        QVERIFY(page("index.htm").contains(S("<title>Avant</title>")));
        QCOMPARE(LireReglage(Settings::WebLangHtm), S("FR"));

        // Once the run is over, the window takes input again.
        QTest::keyClicks(f.txtTitre, S("!"));
        QCOMPARE(f.txtTitre->text(), S("Avant!"));
    }

    // The window's run and the run without a window (tools/shoprun) are
    // one: the same settings give the same files.
    void windowAndHeadlessRunsAgree()
    {
        TestEnv env;
        Open(env);
        Product(1, 3, 12, QStringLiteral("Outils"), QStringLiteral("Vis"));
        Product(2, 3, 13, QStringLiteral("Outils"), QStringLiteral("Clous"));
        EcrireReglage(Settings::WebTitre, S("L'atelier"));
        EcrireReglage(Settings::WebOptTaxe, S("19.6"));
        EcrireReglage(Settings::programSetting(S("SNT1")), S("Poste"));
        EcrireReglage(Settings::programSetting(S("SVT1")), S("4.90"));
        QDir().mkpath(QFileInfo(env.dataFile(S("accueil.txt"))).path());
        WriteTestFile(env.dataFile(S("accueil.txt")), "Bonjour\nà tous");
        const QDir temp(env.dataFile(S("temp")));
        {
            frmCatalogue f;
            f.cmdValider->click();
        }
        const QMap<QString, QByteArray> window = ReadTestTree(temp.path());
        QVERIFY(window.contains(S("g3_s13.htm")));
        QVERIFY(QDir(temp).removeRecursively());

        RunReport load;
        const ShopSnapshot snapshot = LoadShopSnapshot(cnxBase, &load);
        QVERIFY(load.isEmpty());
        const ShopRunResult run = RunShopGeneration(snapshot, cnxBase, {}, load);
        QVERIFY(run.report.isEmpty());
        QCOMPARE(run.steps.last(), S("SaveParam"));
        const QMap<QString, QByteArray> headless = ReadTestTree(temp.path());
        QCOMPARE(headless.keys(), window.keys());
        for (auto it = window.cbegin(); it != window.cend(); ++it)
            QVERIFY2(headless.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    // A second "Valider" in the same window after a family is unticked:
    // that family's page and its products' pages are gone, not left with
    // their old prices to be published.
    void secondRunWithAFamilyUnticked()
    {
        TestEnv env;
        Open(env);
        Product(1, 3, 12, QStringLiteral("Outils"), QStringLiteral("Vis"));
        Product(2, 3, 13, QStringLiteral("Outils"), QStringLiteral("Clous"));
        frmCatalogue f;
        f.cmdValider->click();
        const auto exists = [&env](const char *name) { return QFileInfo::exists(env.dataFile(S("temp/") + S(name))); };
        QVERIFY(exists("g3_s13.htm") && exists("R2.htm"));
        QCOMPARE(GridRow(f, 3).at(5), S("13"));
        QCOMPARE(env.boxes().count(), 0);
        f.SetCheckCell(3, 3, false);
        f.cmdValider->click();
        QVERIFY(!exists("g3_s13.htm"));
        QVERIFY(!exists("R2.htm"));
        QVERIFY(exists("g3_s12.htm") && exists("R1.htm") && exists("index.htm") && exists("menu_engine.js"));
        // The owner is told: publishing leaves them on the server.
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().text,
                 S("Cette génération a retiré du dossier du site 2 page(s) et 0 image(s) écrites par des générations "
                   "précédentes. La publication ne les supprime pas sur le serveur : supprimez-les-y avec la fenêtre FTP."));
    }

    // Opening the window again removes the pages earlier runs wrote and
    // nothing else: the owner's own files and a page edited since stay. The
    // run after it tells what is gone for good.
    void openingKeepsTheOwnersFiles()
    {
        TestEnv env;
        Open(env);
        Product(1, 3, 12, QStringLiteral("Outils"), QStringLiteral("Vis"));
        Product(2, 3, 13, QStringLiteral("Outils"), QStringLiteral("Clous"));
        const auto temp = [&env](const char *name) { return env.dataFile(S("temp/") + S(name)); };
        {
            frmCatalogue f;
            QTest::mouseClick(f.cmdValider, Qt::LeftButton);
        }
        WriteTestFile(temp(".htaccess"), "Options -Indexes");
        WriteTestFile(temp("robots.txt"), "User-agent: *");
        WriteTestFile(temp("promo.htm"), "<p>promo</p>");
        {
            QFile page(temp("R1.htm"));
            QVERIFY(page.open(QIODevice::Append));
            page.write("<!-- edited -->");
        }
        const QByteArray edited = ReadTestFile(temp("R1.htm"));

        frmCatalogue f;
        for (const char *name : {"index.htm", "g3_s12.htm", "g3_s13.htm", "R2.htm", "cart.js"})
            QVERIFY2(!QFile::exists(temp(name)), name);
        QCOMPARE(ReadTestFile(temp(".htaccess")), QByteArray("Options -Indexes"));
        QCOMPARE(ReadTestFile(temp("robots.txt")), QByteArray("User-agent: *"));
        QCOMPARE(ReadTestFile(temp("promo.htm")), QByteArray("<p>promo</p>"));
        QCOMPARE(ReadTestFile(temp("R1.htm")), edited);
        QVERIFY(QFile::exists(temp("menu_engine.js")) && QFile::exists(temp("images/topbkg1.gif")));

        // Everything unticked: the pages of both families are gone for good.
        f.SSTab1->setCurrentIndex(1);
        QTest::mouseClick(f.cmdDeslectAll, Qt::LeftButton);
        QTest::mouseClick(f.cmdValider, Qt::LeftButton);
        QCOMPARE(env.boxes().count(), 1);
        QVERIFY2(env.boxes().last().text.startsWith(S("Cette génération a retiré du dossier du site 3 page(s) et 0 image(s)")),
                 qPrintable(env.boxes().dump()));
        QCOMPARE(ReadTestFile(temp("R1.htm")), edited);
        QCOMPARE(ReadTestFile(temp("promo.htm")), QByteArray("<p>promo</p>"));
        QVERIFY(QFile::exists(temp("index.htm")));
    }

    // The owner deletes the style sheet they edited to get the shipped one
    // back and clicks "Valider" in the same window: the run writes it again
    // (as it writes every fixed file the folder lacks), and its box no
    // longer calls it kept.
    void deletedFixedFileComesBackWithValider()
    {
        TestEnv env;
        OpenAfterARun(env);
        const auto temp = [&env](const char *name) { return env.dataFile(S("temp/") + S(name)); };
        ChangeOf(temp("store.css"), "\nbody { background-color: #010203; }\n");
        frmCatalogue f;
        QTest::mouseClick(f.cmdValider, Qt::LeftButton);
        QVERIFY(env.boxes().count() > 0);
        QVERIFY2(env.boxes().last().text.contains(S("store.css")), qPrintable(env.boxes().dump()));
        const int boxes = env.boxes().count();
        QVERIFY(QFile::remove(temp("store.css")));
        QTest::mouseClick(f.cmdValider, Qt::LeftButton);
        QCOMPARE(ReadTestFile(temp("store.css")), ReadTestFile(env.file(S("img/store.css"))));
        QCOMPARE(env.boxes().count(), boxes);   // nothing to tell
    }

    void closingRefusedDuringARun()
    {
        TestEnv env;
        Open(env);
        frmCatalogue f;
        f.show();
        bool triedWhileRunning = false;
        QTimer::singleShot(0, &f, [&] {
            triedWhileRunning = f.running();
            QVERIFY(!f.cmdFermer->isEnabled());
            f.close();
            f.reject();
            f.cmdFermer_Click();
        });
        f.cmdValider->click();
        QVERIFY(triedWhileRunning);
        QVERIFY(f.isVisible());
        QVERIFY(bCatalogueOuvert);
        f.cmdFermer->click();
        QVERIFY(!f.isVisible());
    }

    void logoChoice()
    {
        TestEnv env;
        Open(env);
        QTemporaryDir pics;
        WriteTestFile(pics.filePath(QStringLiteral("shop.jpg")), "logo-1");
        frmCatalogue f;
        const QString target = env.dataFile(QStringLiteral("temp/images/shop.jpg"));

        // Empty txtLogo and a picker closed: nothing copied.
        ModalSeam::push([](QDialog *d) { d->reject(); });
        f.cmdAddPict->click();
        QVERIFY(!bModeLogo);
        QVERIFY(!QFile::exists(target));

        // A file chosen and confirmed: path and name taken, file copied.
        bool modes = false;
        ModalSeam::push([&](QDialog *d) {
            modes = bModeLogo && bModePhoto && iSmallPhoto == 0;
            auto *picker = qobject_cast<frmDlgOpenDoc *>(d);
            QVERIFY(picker);
            QVERIFY(picker->setDirPath(pics.path()));
            const QList<QListWidgetItem *> items = picker->File1->findItems(QStringLiteral("shop.jpg"), Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            picker->File1->setCurrentItem(items.first());
            picker->cmdValider->click();
        });
        f.cmdAddPict->click();
        QVERIFY(modes);
        QVERIFY(!bModeLogo);
        QCOMPARE(f.txtLogo->text(), pics.filePath(QStringLiteral("shop.jpg")));
        QCOMPARE(f.txtFile->text(), QStringLiteral("shop.jpg"));
        QCOMPARE(ReadTestFile(target), QByteArray("logo-1"));

        // Closed without confirming: the named logo is copied again.
        WriteTestFile(pics.filePath(QStringLiteral("shop.jpg")), "logo-2");
        ModalSeam::push([](QDialog *d) { d->reject(); });
        f.cmdAddPict->click();
        QCOMPARE(ReadTestFile(target), QByteArray("logo-2"));

        // The hidden name follows the box; a path that names no plain file
        // name is no logo, and nothing is copied.
        f.txtLogo->setText(pics.path() + QStringLiteral("/.."));
        QCOMPARE(f.txtFile->text(), QString());
        ModalSeam::push([](QDialog *d) { d->reject(); });
        f.cmdAddPict->click();
        QCOMPARE(QDir(env.dataFile(QStringLiteral("temp/images"))).entryList({QStringLiteral("*.jpg")}, QDir::Files),
                 QStringList{QStringLiteral("shop.jpg")});
        QVERIFY(!bModeLogo);
    }

    // What the "Logo" box shows is what the shop gets: a path typed there
    // is taken as a picked one (copied, its name in every header), an
    // emptied box puts no logo in the pages.
    void logoBoxIsWhatTheShopGets()
    {
        TestEnv env;
        Open(env);
        Product(1, 3, 12, QStringLiteral("Outils"), QStringLiteral("Vis"));
        QTemporaryDir pics;
        WriteTestFile(pics.filePath(QStringLiteral("shop.png")), "typed logo");
        // An earlier version left the name of a logo whose box was emptied.
        EcrireReglage(Settings::WebFile, S("old.jpg"));
        const auto page = [&env](const char *name) {
            return FromWindows1252(ReadTestFile(env.dataFile(S("temp/") + S(name))));
        };
        const auto logos = [&](const char *name) {
            QStringList found;
            const QString text = page(name);
            const QRegularExpression img(S("<img src=\"images/([^\"]*)\" width=\"142\" height=\"66\""));
            for (auto it = img.globalMatch(text); it.hasNext();)
                found << it.next().captured(1);
            return found;
        };
        const QStringList pages{S("index.htm"), S("g3_s12.htm"), S("R1.htm"), S("managecart.html"), S("checkout.htm"),
                                S("contact.htm")};

        frmCatalogue f;
        QCOMPARE(f.txtFile->text(), QString());
        f.cmdValider->click();
        for (const QString &name : pages)
            QCOMPARE(logos(qPrintable(name)), QStringList{S("spacer.gif")});
        QVERIFY(!page("index.htm").contains(S("old.jpg")));

        // A path typed into the box.
        f.txtLogo->setFocus();
        QTest::keyClicks(f.txtLogo, pics.filePath(QStringLiteral("shop.png")));
        QCOMPARE(f.txtFile->text(), S("shop.png"));
        QTest::mouseClick(f.cmdValider, Qt::LeftButton);
        for (const QString &name : pages)
            QCOMPARE(logos(qPrintable(name)), QStringList{S("shop.png")});
        QCOMPARE(ReadTestFile(env.dataFile(S("temp/images/shop.png"))), QByteArray("typed logo"));
        QCOMPARE(LireReglage(Settings::WebLogo), pics.filePath(QStringLiteral("shop.png")));
        QCOMPARE(LireReglage(Settings::WebFile), S("shop.png"));
        QCOMPARE(env.boxes().count(), 0);

        // The box emptied: no logo in any page, and none at the next opening.
        f.txtLogo->setFocus();
        QTest::keyClick(f.txtLogo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(f.txtLogo, Qt::Key_Delete);
        QCOMPARE(f.txtLogo->text(), QString());
        QTest::mouseClick(f.cmdValider, Qt::LeftButton);
        for (const QString &name : pages)
            QCOMPARE(logos(qPrintable(name)), QStringList{S("spacer.gif")});
        QCOMPARE(LireReglage(Settings::WebFile), QString());
        // The copy the run made is no run's picture any more: removed, and told.
        QCOMPARE(env.boxes().count(), 1);
        QVERIFY2(env.boxes().last().text.startsWith(S("Cette génération a retiré du dossier du site 0 page(s) et 1 image(s)")),
                 qPrintable(env.boxes().dump()));
        frmCatalogue again;
        QCOMPARE(again.txtFile->text(), QString());

        // A typed path to no file: the run tells it, and no page names the
        // missing picture: they get no logo.
        again.txtLogo->setFocus();
        QTest::keyClicks(again.txtLogo, pics.filePath(QStringLiteral("gone.png")));
        QTest::mouseClick(again.cmdValider, Qt::LeftButton);
        for (const QString &name : pages)
            QCOMPARE(logos(qPrintable(name)), QStringList{S("spacer.gif")});
        QVERIFY(!page("index.htm").contains(S("gone.png")));
        QCOMPARE(env.boxes().count(), 2);
        QVERIFY2(env.boxes().last().text.contains(S("images/gone.png : image introuvable : ") + pics.filePath(S("gone.png"))),
                 qPrintable(env.boxes().dump()));
    }

    // The owner's picture kept in temp/images and typed into the "Logo" box
    // is the shop's logo, and stays the owner's: once the box is emptied no
    // run removes it. A picture the picker copied there is the program's:
    // once the box names another, the next run removes it and tells it.
    void logoOfTheOwnersInImagesStays()
    {
        TestEnv env;
        Open(env);
        Product(1, 3, 12, QStringLiteral("Outils"), QStringLiteral("Vis"));
        const QString own = env.dataFile(S("temp/images/own-logo.gif"));
        QVERIFY(QDir().mkpath(QFileInfo(own).path()));
        WriteTestFile(own, "the owner's only copy");
        frmCatalogue f;
        f.txtLogo->setFocus();
        QTest::keyClicks(f.txtLogo, own);
        QTest::mouseClick(f.cmdValider, Qt::LeftButton);
        QVERIFY(ReadTestFile(env.dataFile(S("temp/index.htm"))).contains("images/own-logo.gif"));
        QCOMPARE(env.boxes().count(), 0);

        QTest::keyClick(f.txtLogo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(f.txtLogo, Qt::Key_Delete);
        QTest::mouseClick(f.cmdValider, Qt::LeftButton);
        QVERIFY(!ReadTestFile(env.dataFile(S("temp/index.htm"))).contains("own-logo.gif"));
        QCOMPARE(env.boxes().count(), 0);
        QCOMPARE(ReadTestFile(own), QByteArray("the owner's only copy"));
        {
            frmCatalogue again;
            QTest::mouseClick(again.cmdValider, Qt::LeftButton);
        }
        QCOMPARE(ReadTestFile(own), QByteArray("the owner's only copy"));

        // Picked from a folder of pictures: the picker's copy.
        QTemporaryDir pics;
        WriteTestFile(pics.filePath(QStringLiteral("shop.jpg")), "picked");
        ModalSeam::push([&](QDialog *d) {
            auto *picker = qobject_cast<frmDlgOpenDoc *>(d);
            QVERIFY(picker);
            QVERIFY(picker->setDirPath(pics.path()));
            picker->File1->setCurrentItem(picker->File1->findItems(QStringLiteral("shop.jpg"), Qt::MatchExactly).value(0));
            picker->cmdValider->click();
        });
        QTest::mouseClick(f.cmdAddPict, Qt::LeftButton);
        QCOMPARE(ReadTestFile(env.dataFile(S("temp/images/shop.jpg"))), QByteArray("picked"));
        QTest::mouseClick(f.cmdValider, Qt::LeftButton);
        QCOMPARE(env.boxes().count(), 0);
        f.txtLogo->setFocus();
        QTest::keyClick(f.txtLogo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.txtLogo, own);
        QTest::mouseClick(f.cmdValider, Qt::LeftButton);
        QVERIFY(!QFileInfo::exists(env.dataFile(S("temp/images/shop.jpg"))));
        QCOMPARE(env.boxes().count(), 1);
        QVERIFY2(env.boxes().last().text.startsWith(S("Cette génération a retiré du dossier du site 0 page(s) et 1 image(s)")),
                 qPrintable(env.boxes().dump()));
        QCOMPARE(ReadTestFile(own), QByteArray("the owner's only copy"));
    }

    // The owner's files in the shop folder are never replaced, however the
    // window comes to write there: its opening leaves the style sheet the
    // owner edited; a logo typed into the box, or picked with "...", whose
    // name a picture of the owner's holds in images/ goes under another
    // name, which the pages show. The run's box says once which files it
    // kept, and how the logo went.
    void ownersFilesInTheWayAreKept()
    {
        TestEnv env;
        OpenAfterARun(env);
        const auto temp = [&env](const char *name) { return env.dataFile(S("temp/") + S(name)); };
        {
            QFile css(temp("store.css"));
            QVERIFY(css.open(QIODevice::Append));
            css.write("\nbody { background-color: #010203; }\n");
        }
        const QByteArray style = ReadTestFile(temp("store.css"));
        WriteTestFile(temp("images/banner.gif"), "the owner's banner");
        QTemporaryDir pics;
        WriteTestFile(pics.filePath(QStringLiteral("banner.gif")), "the shop's logo");
        const int before = env.boxes().count();

        frmCatalogue f;
        QCOMPARE(ReadTestFile(temp("store.css")), style);
        f.txtLogo->setFocus();
        QTest::keyClicks(f.txtLogo, pics.filePath(QStringLiteral("banner.gif")));
        QTest::mouseClick(f.cmdValider, Qt::LeftButton);
        QCOMPARE(env.boxes().count(), before + 1);
        const QString told = env.boxes().last().text;
        QVERIFY2(told.startsWith(S("Ces fichiers du dossier du site sont à vous")), qPrintable(told));
        QCOMPARE(told.count(S("store.css")), 1);
        QCOMPARE(told.count(S("images/banner.gif : l'image copiée a pris le nom images/banner-2.gif")), 1);
        QCOMPARE(ReadTestFile(temp("store.css")), style);
        QCOMPARE(ReadTestFile(temp("images/banner.gif")), QByteArray("the owner's banner"));
        QCOMPARE(ReadTestFile(temp("images/banner-2.gif")), QByteArray("the shop's logo"));
        QVERIFY(ReadTestFile(temp("index.htm")).contains("src=\"images/banner-2.gif\""));

        // Picked with "..." (the box emptied first): the picker's copy goes
        // the same way.
        QVERIFY(QFile::remove(temp("images/banner-2.gif")));
        f.txtLogo->clear();
        ModalSeam::push([folder = pics.path()](QDialog *d) { PickGif(d, folder, S("banner.gif")); });
        QTest::mouseClick(f.cmdAddPict, Qt::LeftButton);
        QCOMPARE(f.txtLogo->text(), pics.filePath(S("banner.gif")));
        QCOMPARE(ReadTestFile(temp("images/banner.gif")), QByteArray("the owner's banner"));
        QCOMPARE(ReadTestFile(temp("images/banner-2.gif")), QByteArray("the shop's logo"));
    }

    // The "..." picker puts the logo under a name that no picture the
    // pages show holds: a product's picture the last run copied, the
    // shipped picture shown for a product without one, a product's picture
    // read in place; nor over a file of the owner's, also at the file-name
    // limit (the search for a free name ends, cut to fit). Until the next
    // run every product still shows its own picture; after it, too, with
    // the chosen logo in every header.
    void logoPickerLeavesThePicturesThePagesShow_data()
    {
        QTest::addColumn<QString>("name");     // the picked logo's file name
        QTest::addColumn<QString>("placed");   // where the picker puts it in images/
        QTest::newRow("a product's picture copied by the last run") << S("lamp.gif") << S("lamp-2.gif");
        QTest::newRow("the picture of a product without one") << S("spacer.gif") << S("spacer-2.gif");
        QTest::newRow("a product's picture read in place") << S("only.gif") << S("only-2.gif");
        QTest::newRow("the owner's file at the file-name limit") << QString(251, QLatin1Char('o')) + S(".gif")
                                                                 << QString(249, QLatin1Char('o')) + S("-2.gif");
    }
    void logoPickerLeavesThePicturesThePagesShow()
    {
        QFETCH(QString, name);
        QFETCH(QString, placed);
        TestEnv env;
        Open(env);
        const auto temp = [&env](const QString &file) { return env.dataFile(S("temp/") + file); };
        QTemporaryDir pics;
        WriteTestFile(pics.filePath(S("lamp.gif")), "the lamp");
        QVERIFY(QDir().mkpath(temp(S("images"))));
        WriteTestFile(temp(S("images/only.gif")), "the owner's only picture");
        WriteTestFile(temp(S("images/")) + QString(251, QLatin1Char('o')) + S(".gif"), "the owner's");
        Product(1, 3, 12, S("Outils"), S("Vis"));
        Product(2, 3, 12, S("Outils"), S("Vis"));
        Product(3, 3, 12, S("Outils"), S("Vis"));
        ExecuterSql(cnxBase, S("INSERT INTO T_PRODUIT_IMAGE (idProduit, sImage, iSmall) VALUES (1, ?, 0)"),
                    {pics.filePath(S("lamp.gif"))});
        ExecuterSql(cnxBase, S("INSERT INTO T_PRODUIT_IMAGE (idProduit, sImage, iSmall) VALUES (2, ?, 0)"),
                    {temp(S("images/only.gif"))});
        const QByteArray spacer = ReadTestFile(env.file(S("img/spacer.gif")));
        // Each product page's large picture, as its bytes; and the header's logo.
        const auto shown = [&](const QString &page, const char *id) {
            const QString text = FromWindows1252(ReadTestFile(temp(page)));
            const QRegularExpression img(S("<img [^>]*>"));
            const QRegularExpression src(S("src=\"images/([^\"]*)\""));
            for (auto it = img.globalMatch(text); it.hasNext();) {
                const QString tag = it.next().captured(0);
                const QRegularExpressionMatch m = src.match(tag);
                if (tag.contains(QLatin1String(id)) && m.hasMatch())
                    return ReadTestFile(temp(S("images/") + QUrl::fromPercentEncoding(m.captured(1).toUtf8())));
            }
            return QByteArray("(none)");
        };
        const auto productsShowTheirOwn = [&] {
            QCOMPARE(shown(S("R1.htm"), "name=\"bigimage\""), QByteArray("the lamp"));
            QCOMPARE(shown(S("R2.htm"), "name=\"bigimage\""), QByteArray("the owner's only picture"));
            QCOMPARE(shown(S("R3.htm"), "name=\"bigimage\""), spacer);
        };

        frmCatalogue f;
        QTest::mouseClick(f.cmdValider, Qt::LeftButton);
        productsShowTheirOwn();
        QTemporaryDir logos;
        WriteTestFile(logos.filePath(name), "the logo");
        ModalSeam::push([folder = logos.path(), name](QDialog *d) { PickGif(d, folder, name); });
        QTest::mouseClick(f.cmdAddPict, Qt::LeftButton);
        QCOMPARE(f.txtFile->text(), name);
        QCOMPARE(ReadTestFile(temp(S("images/") + placed)), QByteArray("the logo"));
        productsShowTheirOwn();
        QCOMPARE(ReadTestFile(temp(S("images/")) + QString(251, QLatin1Char('o')) + S(".gif")), QByteArray("the owner's"));

        QTest::mouseClick(f.cmdValider, Qt::LeftButton);
        productsShowTheirOwn();
        for (const char *page : {"index.htm", "R1.htm", "g3_s12.htm"})
            QCOMPARE(shown(S(page), "width=\"142\""), QByteArray("the logo"));
    }

    // The shop folder held by another program (its run): the window's
    // opening, "Valider" (a real click) and the "..." picker each say by
    // what in a box. "Annuler" gives the work up: the opening removes
    // nothing, the run writes and saves nothing, the picker copies nothing.
    // "Réessayer", once the other is done, goes on.
    void folderHeldByAnotherProgram()
    {
        TestEnv env;
        OpenAfterARun(env);
        env.boxes().clear();
        const QString home = env.dataFile(S("temp/index.htm"));
        const QByteArray page = ReadTestFile(home);
        const QString lockFile = ShopFolderLock::lockFileOf(ShopFiles::runListFile());
        FolderHolderProcess other([lockFile](const std::function<void()> &held) {
            const ShopFolderLock lock(lockFile, FolderWork::Run, {});
            if (lock.held())
                held();
        });
        QVERIFY(other.waitHeld());
        const QString told = QStringLiteral("(processus %1 : génération du site)").arg(other.pid());

        env.boxes().answerNext(MsgAnswer::Cancel);
        frmCatalogue f;
        QCOMPARE(env.boxes().count(), 1);
        QVERIFY2(env.boxes().last().text.contains(told), qPrintable(env.boxes().dump()));
        QCOMPARE(env.boxes().last().style & 7, int(MsgStyle::RetryCancel));
        QCOMPARE(ReadTestFile(home), page);

        f.txtTitre->setText(S("Un autre titre"));
        env.boxes().answerNext(MsgAnswer::Cancel);
        const qsizetype opened = env.openedUrls().size();
        QTest::mouseClick(f.cmdValider, Qt::LeftButton);
        QCOMPARE(env.boxes().count(), 2);
        QVERIFY2(env.boxes().last().text.contains(told), qPrintable(env.boxes().dump()));
        QCOMPARE(ReadTestFile(home), page);
        QVERIFY(LireReglage(Settings::WebTitre) != S("Un autre titre"));
        QCOMPARE(env.openedUrls().size(), opened);
        QVERIFY(!f.cmdFtp->isEnabled() && f.cmdValider->isEnabled());

        QTemporaryDir pics;
        WriteTestFile(pics.filePath(S("shop.gif")), "the logo");
        ModalSeam::push([folder = pics.path()](QDialog *d) { PickGif(d, folder, S("shop.gif")); });
        env.boxes().answerNext(MsgAnswer::Cancel);
        f.cmdAddPict->click();
        QCOMPARE(env.boxes().count(), 3);
        QVERIFY2(env.boxes().last().text.contains(told), qPrintable(env.boxes().dump()));
        QCOMPARE(f.txtLogo->text(), pics.filePath(S("shop.gif")));
        QVERIFY(!QFile::exists(env.dataFile(S("temp/images/shop.gif"))));

        // "Réessayer" once the other program is done: the run goes on.
        const MessageBoxSeam::Answerer recorder = MessageBoxSeam::current();
        bool first = true;
        MessageBoxSeam::install([&](const MessageBoxRecord &box) {
            const int answer = recorder(box);
            if (!first)
                return answer;
            first = false;
            other.goOn();
            other.finish();
            return int(MsgAnswer::Retry);
        });
        QTest::mouseClick(f.cmdValider, Qt::LeftButton);
        MessageBoxSeam::install(recorder);
        QCOMPARE(other.finish(), 0);
        QVERIFY2(env.boxes().count() == 4, qPrintable(env.boxes().dump()));
        QVERIFY(ReadTestFile(home).contains("Un autre titre"));
        QCOMPARE(LireReglage(Settings::WebTitre), S("Un autre titre"));
        QCOMPARE(ReadTestFile(env.dataFile(S("temp/images/shop.gif"))), QByteArray("the logo"));
        QCOMPARE(env.openedUrls().size(), opened + 1);
        QVERIFY(f.cmdFtp->isEnabled());
    }

    // A report of thousands of lines (thousands of references that name no
    // file) comes in a box that fits the screen: its text scrolls, and its
    // OK, within reach, closes it with a real click.
    void reportBoxFitsTheScreen()
    {
        TestEnv env;
        Open(env);
        cnxBase->beginTransaction();
        for (int id = 1; id <= 3000; ++id) {
            ExecuterSql(cnxBase,
                        S("INSERT INTO T_PRODUIT (idProduit, sRef, sNomFR, idCategorie, idFamille, sCategorie, sFamille) "
                          "VALUES (?, ?, ?, 3, 12, 'Outils', 'Vis')"),
                        {id, S("R:%1").arg(id), S("P%1").arg(id)});
        }
        cnxBase->commit();
        frmCatalogue f;
        const MessageBoxSeam::Answerer recorder = MessageBoxSeam::current();
        MessageBoxSeam::install(nullptr);
        QRect shown;
        QRect room;
        bool scrolls = false;
        bool okReached = false;
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            look.stop();
            shown = box->frameGeometry();
            room = box->screen()->availableGeometry();
            const auto *text = box->findChild<QScrollArea *>();
            scrolls = text && text->verticalScrollBar()->maximum() > 0;
            auto *buttons = box->findChild<QDialogButtonBox *>();
            QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
            okReached = ok && ok->isVisible() && box->rect().contains(QRect(ok->mapTo(box, QPoint(0, 0)), ok->size()));
            if (ok)
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                box->close();
        });
        look.start();
        QTest::mouseClick(f.cmdValider, Qt::LeftButton);
        look.stop();
        MessageBoxSeam::install(recorder);
        QVERIFY(!shown.isEmpty());
        QVERIFY2(room.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
        QVERIFY(scrolls);
        QVERIFY(okReached);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(f.lastReport().notWritten.size(), 3000);
    }

    void reportNamesWhatWasNotWritten()
    {
        TestEnv env;
        Open(env);
        QTemporaryDir outside;
        QVERIFY(QDir().mkpath(env.dataDir()));
        QVERIFY(QFile::link(outside.path(), env.dataFile(QStringLiteral("temp"))));
        frmCatalogue f;
        f.cmdValider->click();
        QCOMPARE(env.boxes().count(), 1);
        QVERIFY(env.boxes().last().text.startsWith(QStringLiteral("Ces fichiers du site")));
        QVERIFY(env.boxes().last().text.contains(QLatin1String("temp")));
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(env.openedUrls().size(), 1);
    }
};

QTEST_MAIN(TestFrmCatalogue)
#include "tst_frmcatalogue.moc"
