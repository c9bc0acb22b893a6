/*
 * Checks the picture browser in two layers: the plain functions that list folders and build paths,
 * and the window that joins a drive box, a folder list, a file list and a preview. The global
 * sCheminImage is both its input and its output: it decides which folder opens first, and only
 * Apply replaces it. Choosing a drive or a folder refills the file list and drops the chosen file,
 * which disables Apply until another file is clicked. Tests that depend on captions or on the
 * starting folder set the globals before building the window.
 */
#include "core/Globales.h"
#include "core/Parcourir.h"
#include "core/frmParcourir.h"
#include "platform/FolderList.h"
#include "platform/Modal.h"
#include "platform/VolumeList.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Key 0 is the window title, 1 to 3 are the labels over the drives, folders and files, and 4 and 5
// are the two buttons.
const QByteArray kLangue = "[PARCOUR]\n0=Parcourir\n1=Lecteurs\n2=Dossiers\n3=Fichiers\n4=&Appliquer\n5=&Fermer\n";

// A folder with a picture, a text file, a hidden file and a sub-folder
// holding another picture.
struct Pictures {
    // The folder is deleted with this object, so a Pictures must outlive the window that browses
    // it.
    QTemporaryDir dir;
    // Cleaned so that it compares equal, as a string, to the paths the window reports.
    QString path() const { return QDir::cleanPath(dir.path()); }
    Pictures()
    {
        QImage red(40, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        red.save(dir.filePath(QStringLiteral("b rouge.png")));
        WriteTestFile(dir.filePath(QStringLiteral("A notes.txt")), "not a picture");
        // Must not turn up in file lists: the tests expect only the two visible files.
        WriteTestFile(dir.filePath(QStringLiteral(".cache")), "hidden");
        QDir(dir.path()).mkdir(QStringLiteral("sous"));
        QImage blue(10, 30, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        blue.save(dir.filePath(QStringLiteral("sous/bleu.png")));
    }
};

// Returns null when no row has exactly this text, so callers have to check before using the item.
QListWidgetItem *itemNamed(QListWidget *list, const QString &text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

QStringList texts(QListWidget *list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

// The click goes to the viewport, because that is the widget that receives mouse events in an item
// view and visualItemRect uses its coordinates. The window must be shown first. If the name is
// missing, QVERIFY leaves only this helper and the test carries on.
void clickFile(frmParcourir &w, const QString &name)
{
    QListWidgetItem *item = itemNamed(w.File1, name);
    QVERIFY(item);
    const QRect r = w.File1->visualItemRect(item);
    QTest::mouseClick(w.File1->viewport(), Qt::LeftButton, {}, r.center());
}

}

class TestFrmParcourir : public QObject
{
    Q_OBJECT

private slots:
    void listsWithoutTheWindow()
    {
        Pictures p;
        // The hidden file and the sub-folder "sous" are left out of the result.
        QCOMPARE(FolderFiles(p.path()), (QStringList{QStringLiteral("A notes.txt"), QStringLiteral("b rouge.png")}));
        QCOMPARE(InitialFolder(p.dir.filePath(QStringLiteral("b rouge.png"))), p.path());
        // For a path that does not exist, only the existence of the proposed folder is checked,
        // not which one it is.
        QVERIFY(QDir(InitialFolder(QStringLiteral("/nowhere/at/all.png"))).exists());
        // The file need not exist: the folder and the name are simply joined with a slash.
        QCOMPARE(FilePathIn(p.path(), QStringLiteral("x.png")), p.path() + QStringLiteral("/x.png"));
    }

    void opensTranslatedOnTheLastFile()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        WriteTestFile(env.file(QStringLiteral("FR.qla")), kLangue);
        sLangueProgramme = QStringLiteral("FR");
        Pictures p;
        sCheminImage = p.dir.filePath(QStringLiteral("b rouge.png"));
        frmParcourir w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Parcourir"));
        QCOMPARE(w.property("Tag").toString(), QStringLiteral("PARCOUR"));
        QCOMPARE(w.SkinLabel1->text(), QStringLiteral("Lecteurs"));
        QCOMPARE(w.SkinLabel2->text(), QStringLiteral("Dossiers"));
        QCOMPARE(w.SkinLabel3->text(), QStringLiteral("Fichiers"));
        QCOMPARE(w.cmdValider->text(), QStringLiteral("&Appliquer"));
        QCOMPARE(w.cmdFermer->text(), QStringLiteral("&Fermer"));
        QCOMPARE(w.DirPath(), p.path());
        // The rows of the folder list carry their full path in UserRole, apart from the text they
        // show.
        QCOMPARE(w.Dir1->currentItem()->data(Qt::UserRole).toString(), p.path());
        QCOMPARE(texts(w.File1), (QStringList{QStringLiteral("A notes.txt"), QStringLiteral("b rouge.png")}));
        // The volume that holds the folder; "/" where the system lists none
        // for it (a chroot, for one).
        const QStorageInfo volume(p.path());
        const QString root = volume.isValid() && !volume.rootPath().isEmpty()
            ? QDir::cleanPath(volume.rootPath()) : QStringLiteral("/");
        QCOMPARE(w.Drive1->drive(), root);
        // The last picture only selects the starting folder. Until a file is clicked, nothing
        // counts as chosen.
        QVERIFY(!w.cmdValider->isEnabled());
    }

    void shippedLanguageFiles_data()
    {
        QTest::addColumn<QString>("langue");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("apply");
        QTest::newRow("FR") << QStringLiteral("FR") << QStringLiteral("Parcourir") << QStringLiteral("&Appliquer");
        QTest::newRow("EN") << QStringLiteral("EN") << QStringLiteral("Browse") << QStringLiteral("&Apply");
        QTest::newRow("DE") << QStringLiteral("DE") << QStringLiteral("Durchsuchen") << QStringLiteral("&Übernehmen");
    }

    void shippedLanguageFiles()
    {
        QFETCH(QString, langue);
        QFETCH(QString, caption);
        QFETCH(QString, apply);
        // Built without EmptyProgramFolder, and no language file is written here, so the captions
        // must come from the files that go with the program.
        TestEnv env;
        sLangueProgramme = langue;
        frmParcourir w;
        QCOMPARE(w.windowTitle(), caption);
        QCOMPARE(w.cmdValider->text(), apply);
        // The remaining texts are only required not to be blank, so they can be reworded without
        // touching this test.
        QVERIFY(!w.SkinLabel1->text().trimmed().isEmpty());
        QVERIFY(!w.cmdFermer->text().trimmed().isEmpty());
    }

    void previewAndApply()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        Pictures p;
        sCheminImage = p.dir.filePath(QStringLiteral("b rouge.png"));
        frmParcourir w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        clickFile(w, QStringLiteral("b rouge.png"));
        QVERIFY(w.cmdValider->isEnabled());
        const QImage shown = w.Picture1->pixmap().toImage();
        QVERIFY(!shown.isNull());
        // Comparing the centre pixel makes the check independent of the size at which the preview
        // is drawn.
        QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
        // Not a picture: the preview stays, Apply is still offered.
        clickFile(w, QStringLiteral("A notes.txt"));
        QCOMPARE(w.Picture1->pixmap().toImage(), shown);
        QVERIFY(w.cmdValider->isEnabled());
        // Into the sub-folder: its files, nothing chosen yet.
        QListWidgetItem *sub = nullptr;
        // The sub-folder is looked up by its full path, which is unique, rather than by the
        // displayed text.
        for (int i = 0; i < w.Dir1->count(); ++i) {
            if (w.Dir1->item(i)->data(Qt::UserRole).toString() == p.path() + QStringLiteral("/sous"))
                sub = w.Dir1->item(i);
        }
        QVERIFY(sub);
        // A double click, as the window system delivers it.
        const QPoint at = w.Dir1->visualItemRect(sub).center();
        QTest::mousePress(w.Dir1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(w.Dir1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.Dir1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(w.Dir1->viewport(), Qt::LeftButton, {}, at);
        // Polls for a while instead of comparing once, so the folder may also open after the mouse
        // events have returned.
        QTRY_COMPARE(w.DirPath(), p.path() + QStringLiteral("/sous"));
        QCOMPARE(texts(w.File1), QStringList{QStringLiteral("bleu.png")});
        // The text file chosen in the parent folder must not stay applicable after the change of
        // folder.
        QVERIFY(!w.cmdValider->isEnabled());
        clickFile(w, QStringLiteral("bleu.png"));
        QTest::mouseClick(w.cmdValider, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
        // Apply writes the current folder plus the clicked name, here the sub-folder's path and
        // "bleu.png".
        QCOMPARE(sCheminImage, p.path() + QStringLiteral("/sous/bleu.png"));
    }

    void closeLeavesThePathAlone()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        Pictures p;
        const QString before = p.dir.filePath(QStringLiteral("b rouge.png"));
        sCheminImage = before;
        frmParcourir w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        clickFile(w, QStringLiteral("b rouge.png"));
        // Moves the choice to row 0, "A notes.txt", so that Close has a different selection to
        // throw away.
        w.File1->setCurrentRow(0);
        QTest::mouseClick(w.cmdFermer, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(sCheminImage, before);
    }

    void driveGoesToItsRoot()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        Pictures p;
        sCheminImage = p.dir.filePath(QStringLiteral("b rouge.png"));
        frmParcourir w;
        // The entries of the drive box hold the root path as data, which is what the lookup uses.
        const int root = w.Drive1->findData(QStringLiteral("/"));
        QVERIFY(root >= 0);
        // QComboBox signals only a real change of index. The root may already be the current
        // entry, so the index is cleared first to make the next line count as a choice.
        w.Drive1->setCurrentIndex(-1);
        w.Drive1->setCurrentIndex(root);
        QCOMPARE(w.DirPath(), QStringLiteral("/"));
        QCOMPARE(texts(w.File1), FolderFiles(QStringLiteral("/")));
        // Enter on a folder of the list opens it too.
        QVERIFY(w.Dir1->count() > 1);
        QListWidgetItem *first = w.Dir1->item(1);
        // Read before the key press: opening the folder may refill the list, and the item pointer
        // would then no longer be usable.
        const QString target = first->data(Qt::UserRole).toString();
        w.Dir1->setCurrentItem(first);
        QTest::keyClick(w.Dir1, Qt::Key_Return);
        QTRY_COMPARE(w.DirPath(), target);
    }

    void ctrlRightClickOpensTheEditor()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        WriteTestFile(env.file(QStringLiteral("FR.qla")), kLangue);
        sLangueProgramme = QStringLiteral("FR");
        frmParcourir w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QString editorTag;
        // Queued before the click, because the editor is modal and the click does not return until
        // it closes. The handler stands in for the user: it notes the tag and cancels.
        ModalSeam::push([&](QDialog *d) {
            editorTag = d->property("Tag").toString();
            d->reject();
        });
        // A point of the window's own surface, away from every control.
        const QPoint free(w.width() - 3, 3);
        QVERIFY(w.childAt(free) == nullptr);
        QTest::mouseClick(&w, Qt::RightButton, Qt::ControlModifier, free);
        // The editor must receive the browser window's tag, which names the section of texts it
        // edits.
        QCOMPARE(editorTag, QStringLiteral("PARCOUR"));
        QVERIFY(ModalSeam::shown().contains(QStringLiteral("frmTrad")));
    }
};

QTEST_MAIN(TestFrmParcourir)
#include "tst_frmparcourir.moc"
