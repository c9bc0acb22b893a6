/*
 * Checks the editor for a window's texts, from the gesture that opens it to the language file it
 * writes. The editor gets its section from its Tag property; Afficher then lists that section's
 * texts that are not blank, with their keys in a hidden column, and Ajouter or the confirm button
 * writes them back. Writing goes to the user's copy of the language file, while the one beside the
 * program stays untouched and serves until a copy exists. The global bValider tells the caller
 * whether the editor was confirmed. Dialogs opened modally are operated by handlers queued
 * beforehand in ModalSeam.
 */
#include "core/Globales.h"
#include "core/Langue.h"
#include "core/Traduction.h"
#include "core/frmTrad.h"
#include "platform/IniFile.h"
#include "platform/Modal.h"
#include "platform/SpreadGrid.h"
#include "support/TestEnv.h"

#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// PARAM and MVT supply the editor's own column heading and button captions. TEST is the section
// being edited: of its five keys, 2 is empty and 3 holds only spaces, so keys 0, 1 and 4 are
// listed.
const QByteArray kFile = "[PARAM]\n28=Texte\n"
                         "[MVT]\n11=&Valider\n12=&Fermer\n"
                         "[TEST]\n0=Essai\n1=Un\n2=\n3=   \n4=Quatre\n";

// A window that opens the editor like the program's windows do.
struct Opener : QDialog {
    QLabel *lbl;
    QLabel *band;
    QTabWidget *tabs;
    bool opened = false;
    Opener()
    {
        setProperty("Tag", QStringLiteral("TEST"));
        setWindowTitle(QStringLiteral("Essai"));
        resize(300, 200);
        lbl = new QLabel(QStringLiteral("design"), this);
        lbl->setProperty("Tag", QStringLiteral("1"));
        lbl->setGeometry(10, 10, 100, 20);
        band = new QLabel(this);
        band->setGeometry(170, 10, 120, 20);
        tabs = new QTabWidget(this);
        tabs->setGeometry(10, 40, 150, 80);
        tabs->addTab(new QWidget, QStringLiteral("design"));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The call stands on the left of || so that it runs for each release. The other way round,
        // it would be skipped once opened had become true.
        opened = OuvrirTraduction(this, event) || opened;
    }
};

// Finds the row through the key in the hidden column 2, starting at row 1 because row 0 is the
// heading. It returns 0 for a key that is not listed, and the callers write to the result
// unchecked, so they must ask for a listed key.
int rowOfKey(frmTrad *t, const QString &key)
{
    for (int r = 1; r <= t->fpSpread1->MaxRows(); ++r) {
        if (t->fpSpread1->GetText(2, r) == key)
            return r;
    }
    return 0;
}

}

class TestFrmTrad : public QObject
{
    Q_OBJECT

private slots:
    void listsNonBlankEntries()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        WriteTestFile(env.file(QStringLiteral("FR.qla")), kFile);
        sLangueProgramme = QStringLiteral("FR");
        frmTrad t;
        // GetText takes the column first and then the row: (1, 0) is the heading over the texts.
        QCOMPARE(t.fpSpread1->GetText(1, 0), QStringLiteral("Texte"));
        QCOMPARE(t.cmdValider0->text(), QStringLiteral("&Valider"));
        QCOMPARE(t.cmdFermer->text(), QStringLiteral("&Fermer"));
        QVERIFY(t.fpSpread1->ColHidden(2));
        // Building the editor lists nothing. The rows appear once the Tag is set and Afficher is
        // called, in that order.
        QCOMPARE(t.fpSpread1->MaxRows(), 0);
        t.setProperty("Tag", QStringLiteral("TEST"));
        t.Afficher();
        QCOMPARE(t.fpSpread1->MaxRows(), 3);
        QCOMPARE(t.fpSpread1->GetText(2, 1), QStringLiteral("0"));
        // The skipped blank entries close up: row 1 is key 0, row 2 is key 1 and row 3 is key 4.
        QCOMPARE(t.fpSpread1->GetText(1, 2), QStringLiteral("Un"));
        QCOMPARE(t.fpSpread1->GetText(2, 3), QStringLiteral("4"));
    }

    // Only spaces make a text blank: a tab is listed (and written back).
    void tabIsNotBlank()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        WriteTestFile(env.file(QStringLiteral("FR.qla")), "[TEST]\n1=\t\n2=  \n");
        sLangueProgramme = QStringLiteral("FR");
        frmTrad t;
        t.setProperty("Tag", QStringLiteral("TEST"));
        t.Afficher();
        QCOMPARE(t.fpSpread1->MaxRows(), 1);
        QCOMPARE(t.fpSpread1->GetText(2, 1), QStringLiteral("1"));
        QCOMPARE(t.fpSpread1->GetText(1, 1), QStringLiteral("\t"));
    }

    void missingTextsLeaveCaptionsEmpty()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        // No FR.qla is written here, so the lookups find nothing; the editor must still open, with
        // empty captions and no rows.
        sLangueProgramme = QStringLiteral("FR");
        frmTrad t;
        QCOMPARE(t.cmdValider0->text(), QString());
        t.setProperty("Tag", QStringLiteral("TEST"));
        t.Afficher();
        QCOMPARE(t.fpSpread1->MaxRows(), 0);
    }

    // What the editor writes is seen at once by lookups and by the window's
    // translation, even a text of the same length written within the second.
    void changesAreSeenAtOnce()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        WriteTestFile(env.file(QStringLiteral("FR.qla")), kFile);
        sLangueProgramme = QStringLiteral("FR");
        Opener w;
        // "Trois" and "Troiz" have the same length, so file size together with a time in whole
        // seconds could not tell the two versions apart.
        for (const QString &text : {QStringLiteral("Deux"), QStringLiteral("Trois"), QStringLiteral("Troiz")}) {
            // Translating before the edit gives a cache the chance to hold the old text, which the
            // checks after Ajouter would then reveal.
            TraduireFenetre(&w);
            frmTrad t;
            t.setProperty("Tag", QStringLiteral("TEST"));
            t.Afficher();
            t.fpSpread1->SetText(1, rowOfKey(&t, QStringLiteral("1")), text);
            t.Ajouter();
            QCOMPARE(LireTexte(QStringLiteral("TEST"), QStringLiteral("1")), text);
            TraduireFenetre(&w);
            QCOMPARE(w.lbl->text(), text);
        }
    }

    void validerWritesFermerDoesNot()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        WriteTestFile(env.file(QStringLiteral("FR.qla")), kFile);
        sLangueProgramme = QStringLiteral("FR");
        const QString path = env.file(QStringLiteral("FR.qla"));
        {
            frmTrad t;
            t.setProperty("Tag", QStringLiteral("TEST"));
            t.Afficher();
            // The spaces at both ends and the equals sign inside are deliberate: the text must
            // survive both editing and storing unchanged.
            t.fpSpread1->SetText(1, rowOfKey(&t, QStringLiteral("1")), QStringLiteral(" Uno = 1 "));
            // Set to true beforehand, so the check after the click shows that closing resets it
            // and does not merely leave it false.
            bValider = true;
            QTest::mouseClick(t.cmdFermer, Qt::LeftButton);
            QVERIFY(!bValider);
            QCOMPARE(ReadTestFile(path), kFile);
            // Closing without confirming must not even create the user's copy.
            QVERIFY(!QFile::exists(env.dataFile(QStringLiteral("FR.qla"))));
        }
        {
            frmTrad t;
            t.setProperty("Tag", QStringLiteral("TEST"));
            t.Afficher();
            t.fpSpread1->SetText(1, rowOfKey(&t, QStringLiteral("1")), QStringLiteral(" Uno = 1 "));
            // An emptied text is still written, as "4=", and its key is not removed from the file.
            t.fpSpread1->SetText(1, rowOfKey(&t, QStringLiteral("4")), QString());
            QTest::mouseClick(t.cmdValider0, Qt::LeftButton);
            QVERIFY(bValider);
            QCOMPARE(t.result(), int(QDialog::Accepted));
        }
        // The user's copy takes the texts; unlisted entries (2 and 3) stay as
        // they were. The file shipped beside the program is never written.
        QCOMPARE(ReadTestFile(env.dataFile(QStringLiteral("FR.qla"))),
                 QByteArray("[PARAM]\n28=Texte\n[MVT]\n11=&Valider\n12=&Fermer\n"
                            "[TEST]\n0=Essai\n1= Uno = 1 \n2=\n3=   \n4=\n"));
        QCOMPARE(ReadTestFile(path), kFile);
        // Once the user's copy exists, it is the file that lookups use in place of the one beside
        // the program.
        QCOMPARE(FichierLangue(QStringLiteral("FR")), env.dataFile(QStringLiteral("FR.qla")));
        // The close box writes nothing and is no confirmation.
        frmTrad t;
        t.setProperty("Tag", QStringLiteral("TEST"));
        bValider = true;
        t.show();
        // Closing through the window frame must also reset bValider, although neither button was
        // pressed.
        t.close();
        QVERIFY(!bValider);
    }

    void articleGuard_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("written");
        // In section ARTICLE the tested keys 120 to 125 and SSTab1_ accept only a single language
        // code; a refused text leaves the old value in place.
        QTest::newRow("code") << "ARTICLE" << "120" << "DE" << true;
        QTest::newRow("every code") << "ARTICLE" << "125" << "ES" << true;
        QTest::newRow("tab code") << "ARTICLE" << "SSTab1_3" << "IT" << true;
        QTest::newRow("not a code") << "ARTICLE" << "120" << "XX" << false;
        QTest::newRow("lower case") << "ARTICLE" << "120" << "de" << false;
        // Codes run together, as in "FREN", contain "RE", so a plain substring search would
        // wrongly accept it.
        QTest::newRow("substring of the codes") << "ARTICLE" << "121" << "RE" << false;
        QTest::newRow("two codes") << "ARTICLE" << "SSTab1_0" << "FREN" << false;
        QTest::newRow("blank around") << "ARTICLE" << "122" << " DE" << false;
        QTest::newRow("emptied") << "ARTICLE" << "123" << "" << false;
        // The last three rows mark the limits of the rule: another key, another section, and the
        // section name in lower case all take free text.
        QTest::newRow("other key of ARTICLE") << "ARTICLE" << "130" << "Prix" << true;
        QTest::newRow("other section") << "PARAM" << "120" << "XX" << true;
        QTest::newRow("section case") << "article" << "120" << "XX" << true;
    }

    void articleGuard()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, written);
        TestEnv env(TestEnv::EmptyProgramFolder);
        const QString path = env.file(QStringLiteral("FR.qla"));
        // For the first row this gives "[ARTICLE]", then "120=FR". FR is therefore the value that
        // must still be read after a refusal.
        const QByteArray before = QStringLiteral("[%1]\n%2=FR\n").arg(section, key).toUtf8();
        WriteTestFile(path, before);
        sLangueProgramme = QStringLiteral("FR");
        frmTrad t;
        t.setProperty("Tag", section);
        t.Afficher();
        // The section has a single entry, so row 1 can be used below without searching for the
        // key.
        QCOMPARE(t.fpSpread1->MaxRows(), 1);
        t.fpSpread1->SetText(1, 1, text);
        t.Ajouter();
        // Reads through FichierLangue, so the check holds whether or not a refused change created
        // a user's copy.
        QCOMPARE(IniFile(FichierLangue(QStringLiteral("FR"))).read(section, key), written ? text : QStringLiteral("FR"));
        QCOMPARE(ReadTestFile(path), before);
    }

    void opener_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("target");   // 0 the window's surface, 1 a label, 2 a tab page, 3 a bare band
        QTest::addColumn<bool>("opens");
        // Only the right button with exactly Ctrl opens the editor. The rows that add Shift or Alt
        // make sure extra modifiers are not ignored.
        QTest::newRow("ctrl right") << int(Qt::RightButton) << int(Qt::ControlModifier) << 0 << true;
        QTest::newRow("right alone") << int(Qt::RightButton) << 0 << 0 << false;
        QTest::newRow("ctrl shift right") << int(Qt::RightButton) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                          << 0 << false;
        QTest::newRow("ctrl alt right") << int(Qt::RightButton) << int(Qt::ControlModifier | Qt::AltModifier)
                                        << 0 << false;
        QTest::newRow("ctrl left") << int(Qt::LeftButton) << int(Qt::ControlModifier) << 0 << false;
        QTest::newRow("ctrl right on a control") << int(Qt::RightButton) << int(Qt::ControlModifier) << 1
                                                 << false;
        QTest::newRow("ctrl right inside a tabbed dialog") << int(Qt::RightButton) << int(Qt::ControlModifier)
                                                           << 2 << false;
        // A child that displays nothing counts as part of the window's surface, unlike the label
        // with its text.
        QTest::newRow("ctrl right on a band that shows nothing") << int(Qt::RightButton) << int(Qt::ControlModifier)
                                                                << 3 << true;
    }

    void opener()
    {
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(int, target);
        QFETCH(bool, opens);
        TestEnv env(TestEnv::EmptyProgramFolder);
        WriteTestFile(env.file(QStringLiteral("FR.qla")), kFile);
        sLangueProgramme = QStringLiteral("FR");
        Opener w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QString seenCaption, seenTag;
        // Queued for each row, even those where no editor may open. It plays the user: it changes
        // the title and key 1, then confirms. A failed QVERIFY leaves only the lambda.
        ModalSeam::push([&](QDialog *d) {
            auto *t = qobject_cast<frmTrad *>(d);
            QVERIFY(t);
            seenCaption = t->windowTitle();
            seenTag = t->property("Tag").toString();
            t->fpSpread1->SetText(1, rowOfKey(t, QStringLiteral("0")), QStringLiteral("Nouveau titre"));
            t->fpSpread1->SetText(1, rowOfKey(t, QStringLiteral("1")), QStringLiteral("Nouveau"));
            QTest::mouseClick(t->cmdValider0, Qt::LeftButton);
        });
        // The order must match the numbers in the target column: 0 window, 1 label, 2 tab page, 3
        // band.
        QWidget *const targets[] = {&w, w.lbl, w.tabs->widget(0), w.band};
        // The point (200, 150) lies below the label, the band and the tabs, on bare window. For
        // the others, Qt passes a release that the child does not handle up to the parent with its
        // position converted: (5, 5) on the label arrives as (15, 15).
        QTest::mouseRelease(targets[target], Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers),
                            target == 0 ? QPoint(200, 150) : QPoint(5, 5));
        QCOMPARE(w.opened, opens);
        QCOMPARE(ModalSeam::shown().contains(QStringLiteral("frmTrad")), opens);
        if (opens) {
            QCOMPARE(seenCaption, QStringLiteral("Essai"));
            QCOMPARE(seenTag, QStringLiteral("TEST"));
            // Translated again at once.
            QCOMPARE(w.windowTitle(), QStringLiteral("Nouveau titre"));
            QCOMPARE(w.lbl->text(), QStringLiteral("Nouveau"));
        } else {
            // The queued handler was not used, so it is removed before it can act on a dialog of a
            // later row or test.
            ModalSeam::clear();
            QCOMPARE(w.lbl->text(), QStringLiteral("design"));
        }
    }

    void closedEditorTranslatesNothing()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        WriteTestFile(env.file(QStringLiteral("FR.qla")), kFile);
        sLangueProgramme = QStringLiteral("FR");
        Opener w;
        // Differs from "Essai" in the file, so a translation of the window would show in its
        // title.
        w.setWindowTitle(QStringLiteral("design caption"));
        ModalSeam::push([](QDialog *d) { QTest::mouseClick(qobject_cast<frmTrad *>(d)->cmdFermer, Qt::LeftButton); });
        // The result tells whether the editor was confirmed. Unlike OuvrirTraduction, this
        // function leaves the window's texts alone in both cases.
        QVERIFY(!OpenTranslationEditor(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("design caption"));
        // Confirmed, but the caller translates itself.
        ModalSeam::push([](QDialog *d) { QTest::mouseClick(qobject_cast<frmTrad *>(d)->cmdValider0, Qt::LeftButton); });
        QVERIFY(OpenTranslationEditor(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("design caption"));
    }
};

QTEST_MAIN(TestFrmTrad)
#include "tst_frmtrad.moc"
