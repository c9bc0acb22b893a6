/*
 * Drives the main window as a user would, through its bar, menus and mouse clicks, and checks
 * which windows open, what texts they show and what state stays behind. Each test opens a French
 * session in its own environment before it builds the frame, because the frame takes its texts,
 * settings and printer choice from there. Dialogs are answered by handlers queued before the click
 * that opens them; the opening of documents and the end of the program go through replaceable
 * hooks. Globals such as the open-window flags, the language and the program's printer are shared
 * with the code under test, so they are read directly.
 */
#include "core/Globales.h"
#include "core/Langue.h"
#include "core/Routines.h"
#include "core/PrinterSettings.h"
#include "core/Reglages.h"
#include "core/WindowRoutines.h"
#include "mainwindow/frmEnd.h"
#include "core/frmPays.h"
#include "core/frmTrad.h"
#include "mainwindow/frmMain.h"
#include "platform/ButtonBar.h"
#include "platform/Modal.h"
#include "platform/PrinterDocument.h"
#include "platform/ProgramEnd.h"
#include "platform/Recordset.h"
#include "platform/RegionalSettings.h"
#include "platform/ShellOpen.h"
#include "platform/SpreadGrid.h"
#include "productlist/frmListProduct.h"
#include "referencedata/ReferenceEdits.h"
#include "referencedata/frmMaterial.h"
#include "support/DesktopOpener.h"
#include "support/PdfTools.h"
#include "support/PrinterSetup.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// Removes lines "key=..." of a section-less match from a language file.
void retirerCles(const QString &fichier, const QStringList &cles)
{
    // A failed QVERIFY returns from this helper only; the calling test runs on and has to notice
    // the difference through its own checks.
    QFile f(fichier);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QStringList lignes = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    f.close();
    lignes.erase(std::remove_if(lignes.begin(), lignes.end(),
                                [&](const QString &l) {
                                    // The equals sign is part of the compared prefix, so removing
                                    // "H_4" takes out "H_4=..." and leaves "H_4_I_3=..." alone.
                                    for (const QString &c : cles)
                                        if (l.startsWith(c + QLatin1Char('=')))
                                            return true;
                                    return false;
                                }),
                 lignes.end());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lignes.join(QLatin1Char('\n')).toUtf8());
}

// Flattens the bar into one list, each header's caption followed by those of its items, so that a
// single comparison covers texts and order. Headers and items both count from 1.
QStringList legendesBarre(const ButtonBar *bar)
{
    QStringList out;
    for (int h = 1; h <= bar->HeaderCount(); ++h) {
        out << bar->HeaderCaption(h);
        for (int i = 1; i <= bar->ItemCount(h); ++i)
            out << bar->ItemCaption(h, i);
    }
    return out;
}

// Looks the item up by key and clicks it by position, so a test does not depend on where the item
// sits in the bar. An unknown key fails with the key as the message, and nothing is clicked.
void cliquer(frmMain &f, const QString &key)
{
    int h = 0;
    int i = 0;
    QVERIFY2(f.ButtonBar1->FindItem(key, &h, &i), qPrintable(key));
    f.ButtonBar1->ClickItem(h, i);
}

// Counts the closing windows that still exist, hidden ones included, since topLevelWidgets also
// lists windows that are not visible.
int nombreFinales()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<frmEnd *>(w))
            ++n;
    return n;
}

}

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies a table, and calls cleanup after each run, failed ones too.
class TestFrmMain : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Both hooks are set through static calls and would outlive the test that installed them,
        // so they are put back here even when a test stopped early.
        ShellOpenSeam::install(nullptr);
        PrinterSeam::redirectToPdf(QString());
        // Closing windows of earlier tests end on their own tick.
        QTRY_COMPARE_WITH_TIMEOUT(nombreFinales(), 0, 10000);
    }

    void loadBuildsTheFrame()
    {
        TestEnv env;
        env.openFrenchSession(QStringLiteral("bob"));
        frmMain f;
        QCOMPARE(f.windowTitle(), QStringLiteral("TALVORINE"));
        QCOMPARE(f.ButtonBar1->HeaderCount(), 2);
        QCOMPARE(f.ButtonBar1->HeaderKey(1), QStringLiteral("app"));
        QCOMPARE(f.ButtonBar1->HeaderKey(2), QStringLiteral("param"));
        QStringList keys;
        for (int h = 1; h <= 2; ++h)
            for (int i = 1; i <= f.ButtonBar1->ItemCount(h); ++i)
                keys << f.ButtonBar1->ItemKey(h, i);
        // Two items belong to the first header and five to the second. "Regionale" is the one key
        // with a capital, which is why the click handler has to ignore case.
        QCOMPARE(keys, (QStringList{QStringLiteral("produit"), QStringLiteral("catalogue"), QStringLiteral("generale"),
                                    QStringLiteral("Regionale"), QStringLiteral("password"), QStringLiteral("liste"),
                                    QStringLiteral("categoriep")}));
        // Captions from section MAIN of FR.qla.
        QCOMPARE(legendesBarre(f.ButtonBar1),
                 (QStringList{QStringLiteral("TALVORINE"), QStringLiteral("Produit"), QStringLiteral("Catalogue"),
                              QStringLiteral("CONFIGURATION"), QStringLiteral("Générales"), QStringLiteral("Régionale"),
                              QStringLiteral("Mot de passe"), QStringLiteral("Liste"), QStringLiteral("Groupe")}));
        QCOMPARE(f.mnQuiter->text(), QStringLiteral("&Quitter"));
        QCOMPARE(f.mn_homepage->text(), QStringLiteral("Site internet"));
        QCOMPARE(f.mnuFichier->title(), QStringLiteral("&Fichier"));
        // The date check that follows also accepts yesterday, since midnight may pass between the
        // building of the frame and the reading of the panel.
        QCOMPARE(f.Panel(1)->text(), QStringLiteral("connect"));
        // The date in the program language's short form (French: 17/12/2026).
        QVERIFY2(f.Panel(2)->text() == QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
                     || f.Panel(2)->text() == QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")),
                 qPrintable(f.Panel(2)->text()));
        QVERIFY(!f.Panel(3)->text().isEmpty());
        // The last panel shows the user name the session was opened with.
        QCOMPARE(f.Panel(4)->text(), QStringLiteral("bob"));
        // Once the frame is built, clInfo holds the 13 records of the catalogue, so other windows
        // can read the shop's details from it.
        QCOMPARE(clInfo.size(), 13);
        QCOMPARE(clInfo.at(INFO_NOM - 1), QStringLiteral("Ma boutique"));
        QCOMPARE(env.boxes().count(), 0);
    }

    void missingKeysGiveEmptyBarCaptions()
    {
        TestEnv env;
        env.openFrenchSession(QStringLiteral("bob"));
        // The keys have to go before the frame is built, because it reads its captions while it is
        // constructed.
        retirerCles(env.file(QStringLiteral("FR.qla")),
                    {QStringLiteral("H_4"), QStringLiteral("H_4_I_3"), QStringLiteral("mnQuiter")});
        frmMain f;
        // The bar shows an empty caption where the text is missing, neither the key nor some
        // default.
        QCOMPARE(f.ButtonBar1->HeaderCaption(2), QString());
        int h = 0;
        int i = 0;
        // The item is found by its key, so it stays usable without a caption.
        QVERIFY(f.ButtonBar1->FindItem(QStringLiteral("password"), &h, &i));
        QCOMPARE(f.ButtonBar1->ItemCaption(h, i), QString());
        QCOMPARE(f.ButtonBar1->HeaderCaption(1), QStringLiteral("TALVORINE"));
        // A missing menu text leaves the designed caption.
        QCOMPARE(f.mnQuiter->text(), QStringLiteral("&Exit"));
    }

    void modalItems_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("fromBar");
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("mode");   // frmMaterial's mode: 1 tree, 0 lists, -1 not read

        QTest::newRow("catalogue") << QStringLiteral("catalogue") << true << QStringLiteral("frmCatalogue") << -1;
        QTest::newRow("generale") << QStringLiteral("generale") << true << QStringLiteral("frmInfo") << -1;
        QTest::newRow("password") << QStringLiteral("password") << true << QStringLiteral("frmPW") << -1;
        QTest::newRow("liste") << QStringLiteral("liste") << true << QStringLiteral("frmMaterial") << 0;
        QTest::newRow("categoriep") << QStringLiteral("categoriep") << true << QStringLiteral("frmMaterial") << 1;
        // These spellings are not the bar's own keys, so the rows with fromBar false call the
        // click handler directly instead of searching the bar.
        QTest::newRow("key in capitals") << QStringLiteral("GENERALE") << false << QStringLiteral("frmInfo") << -1;
        QTest::newRow("mixed case") << QStringLiteral("CategorieP") << false << QStringLiteral("frmMaterial") << 1;
        // An empty window name means that no dialog may open.
        QTest::newRow("unknown key") << QStringLiteral("inconnu") << false << QString() << -1;
    }

    void modalItems()
    {
        QFETCH(QString, key);
        QFETCH(bool, fromBar);
        QFETCH(QString, window);
        QFETCH(int, mode);
        TestEnv env;
        env.openFrenchSession(QStringLiteral("bob"));
        frmMain f;
        // The opposite of what the item must set.
        bModeCategorie = mode == 0;
        // Stays -1 unless the dialog turns out to be frmMaterial, which matches the -1 given in
        // the table for the other windows.
        int modeLu = -1;
        bool catalogueOuvert = false;
        // The handler must be queued before the click: it runs while the dialog is up, and closes
        // it so that the click can return.
        ModalSeam::push([&](QDialog *d) {
            if (auto *m = qobject_cast<frmMaterial *>(d))
                modeLu = m->modeCategorie() ? 1 : 0;
            // Read while the dialog is open, since the flag is expected to be set only for that
            // time and to be off again after the click.
            catalogueOuvert = bCatalogueOuvert;
            d->reject();
        });
        if (fromBar)
            cliquer(f, key);
        else
            f.ButtonBar1_ItemClick(key);

        if (window.isEmpty()) {
            QCOMPARE(ModalSeam::shown(), QStringList());
            // The queued handler was not used up, which confirms that no dialog appeared; it is
            // dropped so that it cannot answer a later one.
            QCOMPARE(ModalSeam::pending(), 1);
            ModalSeam::clear();
        } else {
            QCOMPARE(ModalSeam::shown(), QStringList{window});
        }
        QCOMPARE(modeLu, mode);
        QCOMPARE(catalogueOuvert, window == QLatin1String("frmCatalogue"));
        QVERIFY(!bCatalogueOuvert);
        QVERIFY(!bListeProduitOuverte);
        // These items open dialogs only; none of them may leave a window in the client area.
        QVERIFY(f.mdiArea->subWindowList().isEmpty());
    }

    void productListOneInstance()
    {
        TestEnv env;
        env.openFrenchSession(QStringLiteral("bob"));
        frmMain f;
        f.show();
        cliquer(f, QStringLiteral("produit"));
        QVERIFY(bListeProduitOuverte);
        QCOMPARE(f.mdiArea->subWindowList().size(), 1);
        // The QPointer turns null once the list is deleted, which the test relies on further down
        // to see that closing really destroys it.
        QPointer<frmListProduct> liste = f.ProductList();
        QVERIFY(liste);
        QVERIFY(liste->isVisible());
        QVERIFY(f.mdiArea->subWindowList().first()->isMaximized());
        QCOMPARE(liste->windowTitle(), QStringLiteral("Liste produits"));
        // The list is a window inside the client area and not a dialog, so the record of modal
        // windows stays empty.
        QCOMPARE(ModalSeam::shown(), QStringList());

        // A second click brings the open list forward and opens no other.
        f.mdiArea->setActiveSubWindow(nullptr);
        // The capital in the key also covers the handler's indifference to case. With no
        // sub-window active beforehand, only this call can make the list active again.
        f.ButtonBar1_ItemClick(QStringLiteral("Produit"));
        QCOMPARE(f.mdiArea->subWindowList().size(), 1);
        QCOMPARE(f.mdiArea->activeSubWindow() ? f.mdiArea->activeSubWindow()->widget() : nullptr,
                 static_cast<QWidget *>(liste.data()));

        // Closed, it opens again on the next click.
        liste->cmdFermer->click();
        // The flag falls as soon as the list closes, whereas the objects are deleted later by the
        // event loop; hence the plain check here and the waiting ones after it.
        QVERIFY(!bListeProduitOuverte);
        QTRY_VERIFY(!liste);
        QTRY_COMPARE(f.mdiArea->subWindowList().size(), 0);
        cliquer(f, QStringLiteral("produit"));
        QVERIFY(bListeProduitOuverte);
        QCOMPARE(f.mdiArea->subWindowList().size(), 1);

        // The sub-window's own close box closes it as well.
        f.mdiArea->subWindowList().first()->close();
        // Closing from the sub-window's frame bypasses the list's own button, yet must clear the
        // same flag, or the next click would look for a list that is gone.
        QVERIFY(!bListeProduitOuverte);
    }

    // A click on Produit in the bar brings back the product list the user
    // minimized, as it was before (maximized, as it opens, or in a window
    // of its own size), in front and active; no second list opens. (The
    // list used to stay minimized.)
    void minimizedProductListComesBack_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("maximized, as it opens") << true;
        QTest::newRow("shown in a window of its own size") << false;
    }

    void minimizedProductListComesBack()
    {
        QFETCH(bool, maximized);
        TestEnv env;
        env.openFrenchSession(QStringLiteral("bob"));
        frmMain f;
        f.show();
        // Real mouse clicks follow, so the window must be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        int h = 0;
        int i = 0;
        QVERIFY(f.ButtonBar1->FindItem(QStringLiteral("produit"), &h, &i));
        // The test presses the actual button with the mouse rather than calling ClickItem, so the
        // whole way from the press to the sub-window is covered.
        QAbstractButton *produit = f.ButtonBar1->ItemButton(h, i);
        QVERIFY(produit && produit->isVisible());
        QTest::mouseClick(produit, Qt::LeftButton);
        QCOMPARE(f.mdiArea->subWindowList().size(), 1);
        QMdiSubWindow *sub = f.mdiArea->subWindowList().first();
        QPointer<frmListProduct> liste = f.ProductList();
        QVERIFY(sub->isMaximized());
        if (!maximized) {
            // Leaves the maximized state before minimizing, so that coming back must restore the
            // normal size and not simply maximize.
            sub->showNormal();
            QVERIFY(!sub->isMaximized());
        }
        sub->showMinimized();
        QVERIFY(sub->isMinimized());

        QTest::mouseClick(produit, Qt::LeftButton);
        QCOMPARE(f.mdiArea->subWindowList().size(), 1);
        // The same object as before, which shows that the list was restored and not replaced.
        QCOMPARE(f.ProductList(), liste.data());
        QVERIFY(!sub->isMinimized());
        QCOMPARE(sub->isMaximized(), maximized);
        QVERIFY(liste->isVisible());
        QCOMPARE(f.mdiArea->activeSubWindow(), sub);
        // In stacking order the topmost sub-window comes last.
        QCOMPARE(f.mdiArea->subWindowList(QMdiArea::StackingOrder).last(), sub);
        QCOMPARE(env.boxes().count(), 0);
        sub->close();
    }

    // The open product list follows the reference data: the groups of its
    // filters are read again, and its last search runs again so that its
    // rows show the names as they are now, when the reference data editor
    // closes and when the bar shows the list again. (The rows used to keep
    // the old names until Chercher.)
    void productListFollowsTheReferenceData()
    {
        TestEnv env;
        env.openFrenchSession(QStringLiteral("bob"));
        // The group is given a fixed id so that the product below can refer to it. The product
        // stores both that id and its own copy of the group's label.
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO REF_CATEGORIE_P (idRef_Categorie, idRef_parent, sCode, sLibelle, "
                                            "iNiveau) VALUES (40000, 1, '', 'Outils', 1)"));
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO T_PRODUIT (idProduit, sRef, idCategorie, sCategorie) "
                                            "VALUES (1, 'a', 40000, 'Outils')"));
        frmMain f;
        f.show();
        cliquer(f, QStringLiteral("produit"));
        QPointer<frmListProduct> liste = f.ProductList();
        QVERIFY(liste);
        // Reads the last entry of the group filter anew at each call. The tests's groups are
        // expected at the end: first "Outils", then "Outillage" once renamed, then "Cuisine" once
        // added.
        const auto last = [&] { return liste->cbCategory->itemText(liste->cbCategory->count() - 1); };
        // The group of the one product listed.
        const auto row = [&] { return liste->fpSpread1->GetText(7, 1); };
        QCOMPARE(last(), QStringLiteral("Outils"));
        QCOMPARE(row(), QStringLiteral("Outils"));

        // Renamed in the editor, which the bar opens over the list.
        ModalSeam::push([](QDialog *d) {
            // The rename is written to the database while the editor is open.
            QVERIFY(!ApplyReferenceEdits(cnxBase, ReferenceEditTable::Categories, 1, 1,
                                         {{QString(), QStringLiteral("Outillage"), STATE_MOD, QStringLiteral("40000"),
                                           QString(), QString()}})
                         .clash);
            // The dialog ends as rejected although the data has changed, so the refresh of the
            // list must not depend on the dialog's result.
            d->reject();
        });
        cliquer(f, QStringLiteral("categoriep"));
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("frmMaterial")});
        QCOMPARE(last(), QStringLiteral("Outillage"));
        // The row shows the new name because the rename also reached the label stored with the
        // product and the search was run again.
        QCOMPARE(row(), QStringLiteral("Outillage"));

        // Changed meanwhile by other means: shown when the bar brings the list forward.
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO REF_CATEGORIE_P (idRef_parent, sCode, sLibelle, iNiveau) "
                                            "VALUES (1, '', 'Cuisine', 1)"));
        // Only the product's own label changes here; its group keeps its name. "Atelier" can
        // therefore appear only if the rows themselves are read again.
        ExecuterSql(cnxBase, QStringLiteral("UPDATE T_PRODUIT SET sCategorie = 'Atelier'"));
        // This click finds the list already open, so it checks the refresh on bringing forward,
        // separately from the one after the editor.
        cliquer(f, QStringLiteral("produit"));
        QCOMPARE(f.mdiArea->subWindowList().size(), 1);
        QCOMPARE(last(), QStringLiteral("Cuisine"));
        QCOMPARE(row(), QStringLiteral("Atelier"));
        QCOMPARE(env.boxes().count(), 0);
    }

    void regionale_data()
    {
        QTest::addColumn<QString>("langue");   // empty: the dialog is closed without Valider
        QTest::addColumn<bool>("retranslated");
        // Only a real change of language may translate the frame again; closing the dialog or
        // confirming the current language must leave the texts alone.
        QTest::newRow("closed") << QString() << false;
        QTest::newRow("same language confirmed") << QStringLiteral("FR") << false;
        QTest::newRow("other language") << QStringLiteral("EN") << true;
    }

    void regionale()
    {
        QFETCH(QString, langue);
        QFETCH(bool, retranslated);
        TestEnv env;
        env.openFrenchSession(QStringLiteral("bob"));
        QVERIFY(LoadQtTranslations(sLangueProgramme));   // as start-up does
        // A function and not a stored text: the lookup is repeated at each call and so reflects
        // the translations installed at that moment.
        const auto qtCancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
        frmMain f;
        // Marks that a re-translation would overwrite.
        f.mnQuiter->setText(QStringLiteral("marque"));
        f.ButtonBar1->SetHeaderCaption(2, QStringLiteral("marque"));
        f.setWindowTitle(QStringLiteral("marque"));
        ModalSeam::push([&](QDialog *d) {
            auto *p = qobject_cast<frmPays *>(d);
            QVERIFY(p);
            // The language in force must have been noted before the dialog opens, so that it can
            // be compared with the choice afterwards.
            QCOMPARE(sAncienneLangue, QStringLiteral("FR"));
            if (langue.isEmpty()) {
                p->cmdFermer->click();
                return;
            }
            // The combo box and clLangue run in parallel, so the position of a code in the list is
            // also its index in the box.
            p->cbLangue->setCurrentIndex(int(p->clLangue.indexOf(langue)));
            p->cmdValider->click();
        });
        // The bar's key is "Regionale": it must reach the lower-case action.
        cliquer(f, QStringLiteral("Regionale"));
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("frmPays")});
        // Qt's own texts follow the language.
        QCOMPARE(qtCancel(), retranslated ? QStringLiteral("Cancel") : QStringLiteral("Annuler"));
        // The marks are still there, which proves that no text was read again.
        if (!retranslated) {
            QCOMPARE(f.mnQuiter->text(), QStringLiteral("marque"));
            QCOMPARE(f.ButtonBar1->HeaderCaption(2), QStringLiteral("marque"));
            QCOMPARE(f.windowTitle(), QStringLiteral("marque"));
            return;
        }
        QCOMPARE(sLangueProgramme, QStringLiteral("EN"));
        // A mark replaced by the English text shows that menus, bar and title were all read again,
        // without a restart.
        QCOMPARE(f.mnQuiter->text(), QStringLiteral("E&xit"));
        QCOMPARE(f.ButtonBar1->HeaderCaption(2), QStringLiteral("SETTINGS"));
        int h = 0;
        int i = 0;
        QVERIFY(f.ButtonBar1->FindItem(QStringLiteral("produit"), &h, &i));
        QCOMPARE(f.ButtonBar1->ItemCaption(h, i), QStringLiteral("Products"));
        QCOMPARE(f.windowTitle(), QStringLiteral("TALVORINE"));
    }

    void numberFormatRestored_data()
    {
        QTest::addColumn<bool>("exit");
        QTest::newRow("Exit") << true;
        QTest::newRow("close") << false;
    }

    void numberFormatRestored()
    {
        QFETCH(bool, exit);
        TestEnv env;
        env.openFrenchSession(QStringLiteral("bob"));
        // Stands for a user whose system writes decimals with a comma. It must be set before the
        // frame is built, since the frame switches the separator.
        QVERIFY(RegionalSettings::setValue(RegionalSettings::LOCALE_SDECIMAL, QStringLiteral(",")));
        // On the heap, because a closed frame deletes itself; the QPointer lets the test see when
        // that has happened.
        auto *f = new frmMain;
        QPointer<frmMain> garde = f;
        fPrincipal = f;
        // While the program runs the separator is a point, and the user's comma is kept in
        // sSeparateurDecimal to be put back at the end: 12.5 is written "12.5" in the meantime.
        QCOMPARE(RegionalSettings::decimalSeparator(), QStringLiteral("."));
        QCOMPARE(sSeparateurDecimal, QStringLiteral(","));
        QCOMPARE(RegionalSettings::formatNumber(12.5), QStringLiteral("12.5"));
        f->show();
        // An open product list makes the closing path show that it closes the inner window too.
        f->ButtonBar1_ItemClick(QStringLiteral("produit"));

        if (exit) {
            // Exit restores the separator and ends the program within the same call.
            f->mnQuiter->trigger();
            QCOMPARE(LireParamRegional(RegionalSettings::LOCALE_SDECIMAL), QStringLiteral(","));
            // At once, without the closing window.
            QCOMPARE(ProgramEndSeam::count(), 1);
            QCOMPARE(nombreFinales(), 0);
            // On this path the frame does not delete itself, so the test does, and clears the
            // global pointer to it.
            delete f;
            fPrincipal = nullptr;
            return;
        }
        // Closing the window takes the longer way: the separator is restored at once, then a
        // closing window appears and the program ends only when that window is done.
        QVERIFY(f->close());
        QCOMPARE(LireParamRegional(RegionalSettings::LOCALE_SDECIMAL), QStringLiteral(","));
        // The product list closed with the frame.
        QVERIFY(!bListeProduitOuverte);
        QCOMPARE(nombreFinales(), 1);
        // The end has not been requested yet; the last check waits up to ten seconds for it.
        QCOMPARE(ProgramEndSeam::count(), 0);
        QTRY_VERIFY(!garde);
        QTRY_COMPARE_WITH_TIMEOUT(ProgramEndSeam::count(), 1, 10000);
    }

    void helpHomePageAbout()
    {
        TestEnv env;
        env.openFrenchSession(QStringLiteral("bob"));
        frmMain f;
        QList<QUrl> ouverts;
        // Records each address instead of opening it, and returns true to report success, so no
        // failure box is due.
        ShellOpenSeam::install([&](const QUrl &u) {
            ouverts << u;
            return true;
        });
        // Set after the frame was built: the address is read when the menu entry is used, not at
        // construction.
        sProgramHomePage = QStringLiteral("https://talvorine.example/");
        f.miHelp->trigger();
        f.mn_homepage->trigger();
        QCOMPARE(ouverts.size(), 2);
        // The guide is passed as a local file address, so that special characters in the path are
        // encoded properly.
        QCOMPARE(ouverts.at(0), QUrl::fromLocalFile(env.file(QStringLiteral("user_guide_n.pdf"))));
        QCOMPARE(ouverts.at(1), QUrl(QStringLiteral("https://talvorine.example/")));
        QCOMPARE(env.boxes().count(), 0);

        // The build made the guide beside the program.
        QFile guide(env.file(QStringLiteral("user_guide_n.pdf")));
        QVERIFY(guide.open(QIODevice::ReadOnly));
        // A PDF file begins with these five characters; an empty or wrongly built file would fail
        // here.
        QCOMPARE(guide.read(5), QByteArray("%PDF-"));

        ModalSeam::push([](QDialog *d) { d->reject(); });
        f.miAbout->trigger();
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("frmAbout")});
    }

    void printerSetupCancelled()
    {
        TestEnv env;
        env.openFrenchSession(QStringLiteral("bob"));
        frmMain f;
        QString titre;
        ModalSeam::push([&](QDialog *d) {
            titre = d->windowTitle();
            d->reject();
        });
        // The action opens the page set-up, as the dialog's title confirms, and cancelling it must
        // end without any message.
        f.mnupreview->trigger();
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("dlgCommonDialog")});
        QCOMPARE(titre, QStringLiteral("Mise en page"));
        QCOMPARE(env.boxes().count(), 0);
    }

    // The printer set-up confirmed in "Mise en page" is kept in the user's
    // settings: the next start (a new main window on the same settings)
    // begins from it.
    void printerSetupKeptAcrossStarts()
    {
        TestEnv env;
        env.openFrenchSession(QStringLiteral("bob"));
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("choisi.pdf"));
        {
            // The inner block destroys the first frame, so the one built later stands for a
            // separate start.
            frmMain f;
            ModalSeam::push(ChoosePdfFile(chosen));
            f.mnupreview->trigger();
            QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("dlgCommonDialog")});
            QCOMPARE(env.boxes().count(), 0);
        }
        QCOMPARE(LireReglage(Settings::ImprimanteFichier), chosen);
        // Printing to a file and naming a printer exclude each other: with a file chosen, the kept
        // printer name is empty.
        QCOMPARE(LireReglage(Settings::ImprimanteNom), QString());
        QCOMPARE(LireReglage(Settings::ImprimantePapier), QStringLiteral("Letter"));
        QCOMPARE(LireReglage(Settings::ImprimanteOrientation), QStringLiteral("Landscape"));
        // The margins are kept in millimetres in the order left, top, right, bottom, and come back
        // below as the same four numbers.
        QCOMPARE(LireReglage(Settings::ImprimanteMarges), QStringLiteral("10|20|30|40"));

        // A new run: the program's printer as at any start.
        PrinterSeam::resetProgramPrinter();
        // The reset has emptied the choice in memory, so the file found after the next frame is
        // built can only come from the settings.
        QCOMPARE(ProgramPrinterChoice().outputFile, QString());
        frmMain f;
        const PrinterChoice c = ProgramPrinterChoice();
        QCOMPARE(c.outputFile, chosen);
        // The QPrinter itself must agree with the choice, not just the stored description of it.
        QCOMPARE(ProgramPrinter()->outputFileName(), chosen);
        QCOMPARE(c.pageLayout.pageSize().id(), QPageSize::Letter);
        QCOMPARE(c.pageLayout.orientation(), QPageLayout::Landscape);
        QCOMPARE(c.pageLayout.margins(QPageLayout::Millimeter), QMarginsF(10, 20, 30, 40));
        QCOMPARE(ProgramPrinterState(), PrinterState::Ready);

        // Cancelling the set-up changes nothing, in memory or kept.
        ModalSeam::push([](QDialog *d) { d->reject(); });
        f.mnupreview->trigger();
        QCOMPARE(ProgramPrinterChoice().outputFile, chosen);
        QCOMPARE(LireReglage(Settings::ImprimanteFichier), chosen);
    }

    // A kept printer that is no longer on the system is told when Print
    // Screen needs it, and the set-up opens for another choice: cancelled,
    // nothing is captured nor printed and the kept choice stays; a file
    // chosen there gets the picture and is the choice from then on.
    void goneprinterIsTold()
    {
        TestEnv env;
        env.openFrenchSession(QStringLiteral("bob"));
        // Saved before the frame is built, because the frame takes up the kept choice while it is
        // constructed.
        QVERIFY(SavePrinterChoice(PrinterChoice{GonePrinter, QString(), ChosenTestPage()}));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("ecran.pdf"));
        frmMain f;
        QCOMPARE(ProgramPrinterChoice().printerName, GonePrinter);
        // A missing printer is recognised as such and its name kept; no message is due until
        // something is printed.
        QCOMPARE(ProgramPrinterState(), PrinterState::Gone);
        f.showNormal();
        // Higher than wide on purpose, so that the picture should come out portrait although the
        // chosen page is landscape.
        f.resize(500, 700);
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));

        ModalSeam::push([](QDialog *d) { d->reject(); });
        f.mnuImprimEcran->trigger();
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("dlgCommonDialog")});
        // One box tells of the missing printer, and the set-up follows it.
        QCOMPARE(env.boxes().count(), 1);
        QVERIFY2(GonePrinterTold(env.boxes(), QStringLiteral("FR")), qPrintable(env.boxes().dump()));
        // Cancelled in the set-up, the command must not leave the wait cursor behind.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(ProgramPrinterChoice().printerName, GonePrinter);
        QCOMPARE(LireReglage(Settings::ImprimanteNom), GonePrinter);

        ModalSeam::push(ChoosePdfFile(pdf));
        f.mnuImprimEcran->trigger();
        // The printer is still missing, so it is told a second time before the file is chosen; the
        // count stays at two from then on.
        QCOMPARE(env.boxes().count(), 2);
        // As a window manager does once the dialog has closed, during the wait.
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Printing happens after the action has returned, so the test waits for a file with
        // content rather than looking at once.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pdf).size() > 0, 15000);
        QTRY_VERIFY(!QApplication::overrideCursor());
        QCOMPARE(env.boxes().count(), 2);
        QCOMPARE(ProgramPrinterState(), PrinterState::Ready);
        // Choosing a file replaces the missing printer in the settings as well, not only for this
        // one print.
        QCOMPARE(LireReglage(Settings::ImprimanteNom), QString());
        QCOMPARE(LireReglage(Settings::ImprimanteFichier), pdf);
        // The window is higher than wide: printed portrait, on a print of its
        // own; the chosen page stays landscape.
        const QImage page = PdfPage(pdf, 20);
        QVERIFY2(page.height() > page.width(), "portrait");
        // The portrait page was used for this print alone; had it been set on the program's
        // printer, the user's layout would now be changed.
        QCOMPARE(ProgramPrinterChoice().pageLayout.orientation(), QPageLayout::Landscape);
    }

    void printScreen()
    {
        TestEnv env;
        env.openFrenchSession(QStringLiteral("bob"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("ecran.pdf"));
        // Sends the program's output to a file, so the test needs no printer and can read the
        // result.
        PrinterSeam::redirectToPdf(pdf);
        frmMain f;
        f.showNormal();
        f.resize(800, 500);
        f.activateWindow();
        // The window must be active before the command is given, as it is for a user who picks it
        // from the menu.
        QVERIFY(QTest::qWaitForWindowActive(&f));

        bool autreCommande = false;
        f.mnuImprimEcran->trigger();
        // The wait does not hold the program: other events run meanwhile.
        QVERIFY(QApplication::overrideCursor());
        // The timer can fire only if the event loop is running, so it proves that the command
        // returned and waits without blocking.
        QTimer::singleShot(200, [&] { autreCommande = true; });
        QTRY_VERIFY(autreCommande);
        // After some 200 ms nothing has been printed yet: the picture is taken after a pause, not
        // at the click.
        QVERIFY(!QFile::exists(pdf));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pdf).size() > 0, 15000);
        // The wait cursor doubles as the sign that the command is still under way; it must be gone
        // once the file is written.
        QVERIFY(!QApplication::overrideCursor());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray contenu = file.readAll();
        QVERIFY(contenu.startsWith("%PDF-"));
        // The page must contain an embedded image; a blank page would also be a valid PDF.
        QVERIFY(contenu.contains("/Subtype /Image"));
        QCOMPARE(env.boxes().count(), 0);
    }

    void translationEditorOnTheClientArea()
    {
        TestEnv env;
        env.openFrenchSession(QStringLiteral("bob"));
        frmMain f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // In a QMdiArea the mouse events of the empty area arrive at the viewport, so that is the
        // widget to click.
        QWidget *zone = f.mdiArea->viewport();
        const QPoint centre = zone->rect().center();

        // Ctrl + Shift: nothing opens.
        ModalSeam::push([](QDialog *d) { d->reject(); });
        // Ctrl together with Shift, and no modifier at all, must both be ignored; the editor
        // answers to Ctrl alone.
        QTest::mouseClick(zone, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, centre);
        QTest::mouseClick(zone, Qt::RightButton, Qt::NoModifier, centre);
        QCOMPARE(ModalSeam::shown(), QStringList());
        // The handler was not needed and would otherwise answer the editor opened next.
        ModalSeam::clear();

        // The mark shows later that the menus are read again, although only a bar caption is
        // edited.
        f.mnQuiter->setText(QStringLiteral("marque"));
        QString tag;
        QString titre;
        ModalSeam::push([&](QDialog *d) {
            auto *t = qobject_cast<frmTrad *>(d);
            QVERIFY(t);
            // The Tag property names the section of the language file that the editor works on.
            tag = t->property("Tag").toString();
            titre = t->windowTitle();
            // The rows are searched by key, in column 2, because the order of the texts is not
            // fixed here; column 1 holds the text to change.
            for (int r = 1; r <= t->fpSpread1->MaxRows(); ++r) {
                if (t->fpSpread1->GetText(2, r) == QLatin1String("H_4"))
                    t->fpSpread1->SetText(1, r, QStringLiteral("REGLAGES"));
            }
            t->cmdValider0->click();
        });
        QTest::mouseClick(zone, Qt::RightButton, Qt::ControlModifier, centre);
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("frmTrad")});
        QCOMPARE(tag, QStringLiteral("MAIN"));
        QCOMPARE(titre, QStringLiteral("TALVORINE"));
        // The new caption appears as soon as the editor closes, without a new start.
        QCOMPARE(f.ButtonBar1->HeaderCaption(2), QStringLiteral("REGLAGES"));
        // The menus are read again too.
        QCOMPARE(f.mnQuiter->text(), QStringLiteral("&Quitter"));
        QCOMPARE(f.windowTitle(), QStringLiteral("TALVORINE"));

        // A menu text edited in the editor shows at once.
        ModalSeam::push([&](QDialog *d) {
            auto *t = qobject_cast<frmTrad *>(d);
            for (int r = 1; r <= t->fpSpread1->MaxRows(); ++r) {
                if (t->fpSpread1->GetText(2, r) == QLatin1String("mnQuiter"))
                    t->fpSpread1->SetText(1, r, QStringLiteral("&Sortir"));
            }
            t->cmdValider0->click();
        });
        QTest::mouseClick(zone, Qt::RightButton, Qt::ControlModifier, centre);
        QCOMPARE(f.mnQuiter->text(), QStringLiteral("&Sortir"));
        // The caption from the first edit is still there after everything was read again, so it
        // was saved and not just displayed.
        QCOMPARE(f.ButtonBar1->HeaderCaption(2), QStringLiteral("REGLAGES"));
    }

    // A click that a window inside the main window lets through is that
    // window's: Ctrl + right click on the product list's grey band opens the
    // editor on the list's texts, on one of its labels nothing at all.
    void translationEditorOfTheWindowInside()
    {
        TestEnv env;
        env.openFrenchSession(QStringLiteral("bob"));
        frmMain f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        cliquer(f, QStringLiteral("produit"));
        QPointer<frmListProduct> liste = f.ProductList();
        QVERIFY(liste);
        QString tag;
        QString titre;
        ModalSeam::push([&](QDialog *d) {
            tag = d->property("Tag").toString();
            titre = d->windowTitle();
            d->reject();
        });
        // Qt passes a mouse event that a widget ignores on to its parent, so a click on the band
        // could travel up to the main window and open the wrong section. The tag must be the
        // list's own.
        QTest::mouseClick(liste->Picture1, Qt::RightButton, Qt::ControlModifier, liste->Picture1->rect().center());
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("frmTrad")});
        QCOMPARE(tag, QStringLiteral("LISTPROD"));
        QCOMPARE(titre, liste->windowTitle());

        // Forgets the editor opened above, so that the empty record checked below speaks for the
        // label alone.
        ModalSeam::clearShown();
        QLabel *label = liste->SkinLabel1;
        // An empty or missing label would make the check that nothing opens meaningless.
        QVERIFY(label && !label->text().isEmpty());
        QTest::mouseClick(label, Qt::RightButton, Qt::ControlModifier, label->rect().center());
        QCOMPARE(ModalSeam::shown(), QStringList());
    }

    // Print Screen without a printer says so, and leaves the printer as it
    // was: a printer chosen afterwards (here the set-up's "print to file")
    // is used by the next Print Screen. A printer that refuses the page is
    // told as well.
    void printScreenFailuresAreTold()
    {
        TestEnv env;
        env.openFrenchSession(QStringLiteral("bob"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("ecran.pdf"));
        // What Qt makes of the program's printer on a system without printers.
        QPrinter *printer = ProgramPrinter();
        printer->setOutputFormat(QPrinter::PdfFormat);
        // PDF output without a file name leaves the page nowhere to go, which the program must
        // treat as having no printer.
        printer->setOutputFileName(QString());
        frmMain f;
        f.showNormal();
        f.resize(800, 500);
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));

        f.mnuImprimEcran->trigger();
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().title, QStringLiteral("TALVORINE"));
        // The message is followed by the menu path that leads to the printer set-up, on a line of
        // its own.
        QCOMPARE(env.boxes().last().text, LireTexte(QStringLiteral("MAINMSG"), QStringLiteral("1"))
                                              + QStringLiteral("\nFichier > Mise en page..."));
        // The refusal comes before the wait begins, so no wait cursor may be showing.
        QVERIFY(!QApplication::overrideCursor());

        // The folder "absent" is never created, so the file cannot be opened for writing.
        const QString refuse = dir.filePath(QStringLiteral("absent/ecran.pdf"));
        printer->setOutputFileName(refuse);
        QCOMPARE(printer->outputFileName(), refuse);
        f.mnuImprimEcran->trigger();
        // This failure shows only once printing is tried, after the pause, so the second box has
        // to be waited for.
        QTRY_COMPARE_WITH_TIMEOUT(env.boxes().count(), 2, 15000);
        QCOMPARE(env.boxes().last().text,
                 LireTexte(QStringLiteral("MAINMSG"), QStringLiteral("2")) + QLatin1Char('\n') + refuse);

        // The same QPrinter is used again after two failures, which shows that neither of them
        // altered it.
        printer->setOutputFileName(pdf);
        QCOMPARE(printer->outputFileName(), pdf);
        f.mnuImprimEcran->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pdf).size() > 0, 15000);
        QTRY_VERIFY(!QApplication::overrideCursor());
        QCOMPARE(env.boxes().count(), 2);
        // The printer came from a program-wide call, so the file name set here is taken off again.
        printer->setOutputFileName(QString());
    }

    // Help and the home page say why nothing opened: no guide, the desktop
    // refusing at once, or the desktop's opener (xdg-open, here a stand-in
    // that exits as told) finding no program for it.
    void openFailuresAreTold_data()
    {
        QTest::addColumn<bool>("guide");        // true: Help, false: the home page
        QTest::addColumn<int>("opener");        // -1 refused at once, else xdg-open's exit code
        QTest::addColumn<bool>("guideThere");
        QTest::addColumn<QString>("message");   // key in MAINMSG; empty: no box
        QTest::newRow("no guide") << true << 0 << false << QStringLiteral("3");
        QTest::newRow("guide refused") << true << -1 << true << QStringLiteral("4");
        // An opener that starts and then fails must give the same message as a refusal at once;
        // only the moment of the message differs.
        QTest::newRow("no PDF viewer") << true << 3 << true << QStringLiteral("4");
        QTest::newRow("guide opened") << true << 0 << true << QString();
        QTest::newRow("home page refused") << false << -1 << true << QStringLiteral("5");
        QTest::newRow("no browser") << false << 3 << true << QStringLiteral("5");
        QTest::newRow("home page opened") << false << 0 << true << QString();
        // The expected message "6" is also what tells the test to leave the home page empty.
        QTest::newRow("no home page") << false << 0 << true << QStringLiteral("6");
    }

    void openFailuresAreTold()
    {
        QFETCH(bool, guide);
        QFETCH(int, opener);
        QFETCH(bool, guideThere);
        QFETCH(QString, message);
        TestEnv env;
        env.openFrenchSession(QStringLiteral("bob"));
        const QString path = env.file(QStringLiteral("user_guide_n.pdf"));
        // The guide is removed before the menu is used, so the program has to find out for itself
        // that it is missing.
        if (!guideThere)
            QVERIFY(QFile::remove(path));
        // A build may name no home page: the Help menu then says so and opens nothing.
        const bool noHomePage = message == QLatin1String("6");
        sProgramHomePage = noHomePage ? QString() : QStringLiteral("https://talvorine.example/");
        // What should be opened: it is compared with what the opener received, and it is also the
        // last line of the failure message.
        const QString target = guide ? path : sProgramHomePage;

        const DesktopOpener desktop(opener);
        const QString handed = desktop.handedFile();
        frmMain f;
        if (guide)
            f.miHelp->trigger();
        else
            f.mn_homepage->trigger();
        // The opener is reached only when it is not refused and there is something to open. The
        // row "no guide" has exit code 0 but no file, so nothing is handed over; "no PDF viewer"
        // does receive the path before it fails.
        if (opener >= 0 && guideThere && !noHomePage)
            QTRY_COMPARE_WITH_TIMEOUT(ReadTestFile(handed), target.toUtf8(), 10000);
        if (message.isEmpty()) {
            // A box could still arrive after the opener has ended, so a short wait comes before
            // the check that there is none.
            QTest::qWait(200);
            QCOMPARE(env.boxes().count(), 0);
        } else {
            // The exit code is known only when the opener has finished, so the box may appear well
            // after the click.
            QTRY_COMPARE_WITH_TIMEOUT(env.boxes().count(), 1, 10000);
            QCOMPARE(env.boxes().last().title, QStringLiteral("TALVORINE"));
            if (noHomePage) {
                QCOMPARE(env.boxes().last().text, QStringLiteral("Aucun site internet n'est indiqué pour ce programme."));
                QTest::qWait(200);
                // With no address to open, the opener must not have been started even after a
                // moment's wait.
                QVERIFY(!QFile::exists(handed));
            } else {
                QCOMPARE(env.boxes().last().text, LireTexte(QStringLiteral("MAINMSG"), message) + QLatin1Char('\n') + target);
            }
        }
    }
};

QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
