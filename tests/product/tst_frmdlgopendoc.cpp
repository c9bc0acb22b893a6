/*
 * Drives the attachment picker dialog against a catalogue and a temporary folder, both alone and
 * as opened from the product record window. A test builds a World, which stores the rows of
 * product 7, then sets the global mode flags and folder settings before the dialog is constructed,
 * because its title, filter and first list are checked straight after construction. Helper
 * functions act as the user's clicks and read back widget lists or table rows, so what the dialog
 * shows can be compared with what the tables hold. The flags are globals that outlive a test, so a
 * value left by one test is still there in the next.
 */
#include "core/Globales.h"
#include "core/Reglages.h"
#include "platform/FolderList.h"
#include "platform/Modal.h"
#include "platform/Recordset.h"
#include "product/frmArticle.h"
#include "product/frmDlgOpenDoc.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The attachment picker on a folder holding "a.jpg", "B.JPG", "l'x.jpg",
// "c.doc" and "x"; product 7 has a normal and a small picture stored.

namespace {

struct World {
    // Members are built in declaration order and destroyed in reverse, so the environment exists
    // before the folder and outlasts it.
    TestEnv env;
    QTemporaryDir folder;
    World()
    {
        // The catalogue is opened first because the inserts below go through cnxBase.
        env.openCatalogue();
        sLangueProgramme = QStringLiteral("FR");
        for (const char *name : {"a.jpg", "B.JPG", "l'x.jpg", "c.doc", "x"})
            WriteTestFile(folder.filePath(QString::fromUtf8(name)), "data");
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO T_PRODUIT (idProduit, sRef) VALUES (7, 'R7')"));
        // The last column is the size class that pictures() filters on: 0 for this normal picture,
        // 1 for the small one in the next insert.
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO T_PRODUIT_IMAGE VALUES (7, '/old/normal.jpg', 0)"));
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO T_PRODUIT_IMAGE VALUES (7, '/old/small.jpg', 1)"));
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO T_PRODUIT_DOC VALUES (7, '/old/notice.pdf')"));
        lIdProduitCourant = 7;
        // logoWritesNothing() leaves this flag true, so it is reset here; a test that wants logo
        // mode must set it after building its World.
        bModeLogo = false;
        ModalSeam::clearShown();
    }
    // Gives the full name under which the picker is expected to list and store a file of the
    // folder.
    QString path(const char *name) const { return QDir(folder.path()).filePath(QString::fromUtf8(name)); }
};

QStringList listed(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Collects the first column of the rows in query order. The recordset is declared in the loop
// header, so it is gone before the caller runs its next statement.
QStringList stored(const QString &sql)
{
    QStringList out;
    for (Recordset rs(cnxBase, sql); !rs.eof(); rs.moveNext())
        out << rs.text(0);
    return out;
}

// Ordering by rowid gives the rows in the order they were stored, so a comparison with this list
// also checks the order in which the picker saved them.
QStringList pictures(int sizeClass)
{
    return stored(QStringLiteral("SELECT sImage FROM T_PRODUIT_IMAGE WHERE idProduit = 7 AND iSmall = %1 ORDER BY rowid")
                      .arg(sizeClass));
}

QStringList documents()
{
    return stored(QStringLiteral("SELECT sDoc FROM T_PRODUIT_DOC WHERE idProduit = 7 ORDER BY rowid"));
}

// Stands for a mouse click on a file. Selecting an item from code does not emit itemClicked, so
// the signal is emitted by hand after the selection. The size check comes first because a failing
// QCOMPARE returns from this function, before first() could be called on an empty list.
void clickFile(frmDlgOpenDoc &d, const QString &name)
{
    const QList<QListWidgetItem *> found = d.File1->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    d.File1->setCurrentItem(found.first());
    emit d.File1->itemClicked(found.first());
}

// setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user, so it
// is emitted here. The text must match an entry in full, including a leading space as in " *.*".
void chooseType(frmDlgOpenDoc &d, const QString &text)
{
    const int i = d.cbType->findText(text);
    QVERIFY(i >= 0);
    d.cbType->setCurrentIndex(i);
    emit d.cbType->activated(i);
}

}

class TestFrmDlgOpenDoc : public QObject
{
    Q_OBJECT

private slots:
    void smallPicturesBesideNormalOnes()
    {
        World w;
        // Written before the dialog exists, since the folder it opens on is checked right after
        // construction.
        EcrireReglage(Settings::CheminPhoto, w.folder.path());
        bModePhoto = true;
        iSmallPhoto = 1;
        // Starts false so that the check after Valider proves the dialog turned it on.
        bValider = false;
        frmDlgOpenDoc d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Pictures"));
        QVERIFY(!d.lbPixel->isHidden());
        QCOMPARE(d.Pattern(), QStringLiteral("*.jpg"));
        QCOMPARE(d.cbType->currentText(), QStringLiteral("JPEG - *.jpg"));
        QCOMPARE(d.cbType->count(), 9);
        // Folders are compared as QDir, so a different spelling of the same path, such as a
        // trailing slash, does not fail the test.
        QCOMPARE(QDir(d.Dir1->path()), QDir(w.folder.path()));
        // The pattern "*.jpg" also lets "B.JPG" through, and the sorting ignores case: a, B, l'x.
        QCOMPARE(listed(d.File1), QStringList({QStringLiteral("a.jpg"), QStringLiteral("B.JPG"), QStringLiteral("l'x.jpg")}));
        // With iSmallPhoto at 1 the list starts from the small pictures, so "/old/normal.jpg" is
        // absent.
        QCOMPARE(listed(d.lstSelected), QStringList({QStringLiteral("/old/small.jpg")}));

        // Add, add again (ignored), add and remove.
        clickFile(d, QStringLiteral("l'x.jpg"));
        QCOMPARE(d.txtNom->text(), QStringLiteral("l'x.jpg"));
        d.cmdAjouter->click();
        d.cmdAjouter->click();
        clickFile(d, QStringLiteral("a.jpg"));
        d.cmdAjouter->click();
        QVERIFY(d.VerifierElementListe(w.path("a.jpg")));
        // The comparison with listed files respects case: "a.jpg" is in the list, "A.jpg" is not.
        QVERIFY(!d.VerifierElementListe(w.path("A.jpg")));
        // Row 0 is the old small picture, row 1 "l'x.jpg" and row 2 "a.jpg", the one to take out
        // again.
        d.lstSelected->setCurrentRow(2);
        d.cmdRetirer->click();
        QCOMPARE(listed(d.lstSelected), QStringList({QStringLiteral("/old/small.jpg"), w.path("l'x.jpg")}));

        d.cmdValider->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(bValider);
        // The apostrophe in "l'x.jpg" must reach the table unchanged, which fails if the name ends
        // a quoted SQL text too early.
        QCOMPARE(pictures(1), QStringList({QStringLiteral("/old/small.jpg"), w.path("l'x.jpg")}));
        // Saving the small pictures must leave the rows of the other size class alone.
        QCOMPARE(pictures(0), QStringList({QStringLiteral("/old/normal.jpg")}));
        QCOMPARE(QDir(LireReglage(Settings::CheminPhoto)), QDir(w.folder.path()));
    }

    void recordAddsPicturesThroughThePicker()
    {
        World w;
        EcrireReglage(Settings::CheminPhoto, w.folder.path());
        // Set before the record window is built, which then shows the stored data of product 7:
        // two pictures and one document.
        iModeArticle = 2;
        frmArticle f;
        QCOMPARE(f.lstPicture->count(), 2);
        QCOMPARE(f.lstDoc->count(), 1);
        // The handler has to be queued before the click that opens the picker, because the click
        // returns only after the dialog is finished. A failing check inside it leaves the handler,
        // not the test function.
        ModalSeam::push([&](QDialog *dialog) {
            auto *d = qobject_cast<frmDlgOpenDoc *>(dialog);
            QVERIFY(d);
            // The picture button of the record opens the picker for the normal size class.
            QCOMPARE(iSmallPhoto, 0);
            QVERIFY(d->lbPixel->isHidden());
            QCOMPARE(listed(d->lstSelected), QStringList({QStringLiteral("/old/normal.jpg")}));
            clickFile(*d, QStringLiteral("B.JPG"));
            d->cmdAjouter->click();
            d->cmdValider->click();
        });
        f.cmdAddPict->click();
        QCOMPARE(w.env.boxes().count(), 0);
        QCOMPARE(pictures(0), QStringList({QStringLiteral("/old/normal.jpg"), w.path("B.JPG")}));
        // The record lists both size classes.
        QCOMPARE(listed(f.lstPicture),
                 QStringList({QStringLiteral("/old/small.jpg"), QStringLiteral("/old/normal.jpg"), w.path("B.JPG")}));

        // Documents: no stored folder, so the program folder and "*.doc".
        ModalSeam::push([&](QDialog *dialog) {
            auto *d = qobject_cast<frmDlgOpenDoc *>(dialog);
            QCOMPARE(d->windowTitle(), QStringLiteral("Documents"));
            QCOMPARE(QDir(d->Dir1->path()), QDir(w.env.programDir()));
            QCOMPARE(d->Pattern(), QStringLiteral("*.doc"));
            QCOMPARE(listed(d->lstSelected), QStringList({QStringLiteral("/old/notice.pdf")}));
            QVERIFY(d->setDirPath(w.folder.path()));
            // Of the five files in the folder the default document pattern lets one through.
            QCOMPARE(listed(d->File1), QStringList({QStringLiteral("c.doc")}));
            chooseType(*d, QStringLiteral(" *.*"));
            QCOMPARE(d->Pattern(), QStringLiteral("*.*"));
            QCOMPARE(d->File1->count(), 5);
            clickFile(*d, QStringLiteral("x"));
            // Selecting "x", the file without an extension, disables Valider; selecting "c.doc"
            // enables it again.
            QVERIFY(!d->cmdValider->isEnabled());
            clickFile(*d, QStringLiteral("c.doc"));
            QVERIFY(d->cmdValider->isEnabled());
            d->cmdAjouter->click();
            // Row 0 is the stored "/old/notice.pdf"; "c.doc" was added behind it.
            d->lstSelected->setCurrentRow(0);
            d->cmdRetirer->click();
            d->cmdValider->click();
        });
        f.cmdAddDoc->click();
        // A document removed from the list also leaves the table once Valider is pressed, so the
        // new one stands alone.
        QCOMPARE(documents(), QStringList({w.path("c.doc")}));
        QCOMPARE(listed(f.lstDoc), QStringList({w.path("c.doc")}));
        QCOMPARE(QDir(LireReglage(Settings::CheminDoc)), QDir(w.folder.path()));
    }

    void closingWritesNothing()
    {
        World w;
        bModePhoto = true;
        iSmallPhoto = 0;
        // Starts true so that the check after closing proves the dialog turned it off.
        bValider = true;
        {
            frmDlgOpenDoc d;
            // The stored folder is not set: the program folder, with nothing listed.
            QCOMPARE(QDir(d.Dir1->path()), QDir(w.env.programDir()));
            // From here on the test changes the folder and both ends of the list, to show that
            // Fermer drops all of it.
            d.setDirPath(w.folder.path());
            clickFile(d, QStringLiteral("a.jpg"));
            d.cmdAjouter->click();
            d.lstSelected->setCurrentRow(0);
            d.cmdRetirer->click();
            d.cmdFermer->click();
            QCOMPARE(d.result(), int(QDialog::Rejected));
        }
        QVERIFY(!bValider);
        QCOMPARE(pictures(0), QStringList({QStringLiteral("/old/normal.jpg")}));
        // The folder visited is not remembered either: the setting is still empty.
        QCOMPARE(LireReglage(Settings::CheminPhoto), QString());

        // A failing insert: one box, the rows stay, the picker stays open with its list.
        ExecuterSql(cnxBase, QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON T_PRODUIT_IMAGE "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        frmDlgOpenDoc d;
        // The dialog must be shown for isVisible() below to tell whether it stayed open; the
        // button clicks alone would work without it.
        d.show();
        d.setDirPath(w.folder.path());
        clickFile(d, QStringLiteral("a.jpg"));
        d.cmdAjouter->click();
        d.cmdValider->click();
        QCOMPARE(w.env.boxes().count(), 1);
        QCOMPARE(w.env.boxes().last().title, QStringLiteral("AjouterDoc"));
        QVERIFY(d.isVisible());
        // The old picture and the refused "a.jpg" are both still listed, so the user's choice is
        // not lost.
        QCOMPARE(d.lstSelected->count(), 2);
        // A refused save must leave the table as it was, with its one old row.
        QCOMPARE(pictures(0), QStringList({QStringLiteral("/old/normal.jpg")}));
        QVERIFY(!bValider);
    }

    void logoWritesNothing()
    {
        World w;
        EcrireReglage(Settings::CheminPhoto, w.folder.path());
        // Set after World, whose constructor turns the flag off.
        bModeLogo = true;
        bModePhoto = true;
        iSmallPhoto = 0;
        bValider = false;
        {
            frmDlgOpenDoc d;
            // In logo mode the list starts empty although product 7 has a normal picture stored.
            QCOMPARE(d.lstSelected->count(), 0);
            // Valider with no file chosen sets nothing.
            d.cmdValider->click();
            QCOMPARE(d.sLogo, QString());
            QCOMPARE(d.sFile, QString());
        }
        frmDlgOpenDoc d;
        clickFile(d, QStringLiteral("a.jpg"));
        d.cmdAjouter->click();
        clickFile(d, QStringLiteral("B.JPG"));
        d.cmdAjouter->click();
        // The list takes one file in logo mode: "a.jpg" stays and the second Ajouter adds nothing.
        QCOMPARE(listed(d.lstSelected), QStringList({w.path("a.jpg")}));
        clickFile(d, QStringLiteral("B.JPG"));
        d.cmdValider->click();
        // The result comes from the file clicked last, not from the list: the list holds "a.jpg",
        // the answer is "B.JPG". sLogo carries the full path and sFile the bare name.
        QCOMPARE(d.sLogo, w.path("B.JPG"));
        QCOMPARE(d.sFile, QStringLiteral("B.JPG"));
        // Choosing a logo does not report a saved list, so the flag keeps the false set above.
        QVERIFY(!bValider);
        QCOMPARE(pictures(0), QStringList({QStringLiteral("/old/normal.jpg")}));
        QCOMPARE(QDir(LireReglage(Settings::CheminPhoto)), QDir(w.folder.path()));
        QCOMPARE(w.env.boxes().count(), 0);
    }
};

// The dialogs are widgets, so the test needs the full application object that this macro creates.
QTEST_MAIN(TestFrmDlgOpenDoc)
#include "tst_frmdlgopendoc.moc"
