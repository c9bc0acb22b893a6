/*
 * Checks the functions behind a folder chooser: the mounted volumes, the volume a folder lies on,
 * whether a folder can be opened, and the rows of a folder tree. The volume look-up takes its
 * roots as an argument and runs on a made-up table, while the volume and root tests read the real
 * machine and so check rules instead of fixed names. The other tests build a small temporary tree
 * whose content is known.
 */
#include "platform/FolderLists.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A folder with sub-folders in mixed case, a hidden one and a file.
struct Tree {
    QTemporaryDir dir;
    QString path() const { return QDir::cleanPath(dir.path()); }
    // The names are chosen for the sorting test: by character code "B" would come before "a",
    // while ignoring case gives a, B, sous.
    Tree()
    {
        QDir d(dir.path());
        for (const char *sub : {"sous", "B", "a", ".cache"})
            d.mkdir(QString::fromLatin1(sub));
        QFile f(d.filePath(QStringLiteral("f.txt")));
        if (f.open(QIODevice::WriteOnly))
            f.write("not a folder");
    }
};

}

class TestFolderLists : public QObject
{
    Q_OBJECT

private slots:
    void volumes()
    {
        const QList<VolumeEntry> volumes = MountedVolumes();
        QVERIFY(!volumes.isEmpty());
        QCOMPARE(volumes.first().root, QStringLiteral("/"));
        QStringList roots;
        for (const VolumeEntry &v : volumes) {
            // A root may be offered once; the message names the one that came twice.
            QVERIFY2(!roots.contains(v.root), qPrintable(v.root));
            roots << v.root;
            // Every volume offered can be opened by the folder list.
            QCOMPARE(OpenableFolder(v.root), v.root);
            // The label may add text after the root but has to begin with it.
            QVERIFY(v.label.startsWith(v.root));
        }
    }

    void volumeHolding_data()
    {
        QTest::addColumn<QStringList>("roots");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        const QStringList roots{QStringLiteral("/"), QStringLiteral("/mnt"), QStringLiteral("/mnt/usb"),
                                QStringLiteral("/media")};
        QTest::newRow("deepest root wins") << roots << "/mnt/usb/photos" << "/mnt/usb";
        QTest::newRow("the root itself") << roots << "/mnt/usb" << "/mnt/usb";
        // Compared as plain text, "/mnt/usb" is a prefix of "/mnt/usbkey"; the match has to end at
        // a separator, which leaves "/mnt".
        QTest::newRow("name prefix is no folder") << roots << "/mnt/usbkey" << "/mnt";
        QTest::newRow("outside every mount") << roots << "/mntx/a" << "/";
        QTest::newRow("file system root") << roots << "/" << "/";
        // Cleaning gives "/mnt/x", so the deeper root "/mnt/usb" no longer holds it.
        QTest::newRow("path cleaned first") << roots << "/mnt/usb/../x" << "/mnt";
        // Without "/" among the roots there may be no holder, and the answer is an empty string.
        QTest::newRow("no root holds it") << QStringList{QStringLiteral("/mnt")} << "/home/x" << "";
        QTest::newRow("no roots") << QStringList{} << "/home/x" << "";
    }

    void volumeHolding()
    {
        QFETCH(QStringList, roots);
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(VolumeHolding(roots, folder), expected);
    }

    void openableFolder()
    {
        Tree t;
        QCOMPARE(OpenableFolder(t.path()), t.path());
        // The result comes back cleaned: "sous" and ".." cancel out, and the slash at the end
        // goes.
        QCOMPARE(OpenableFolder(t.path() + QStringLiteral("/sous/./../a/")), t.path() + QStringLiteral("/a"));
        // A file, a missing path and an empty path are all refused with an empty string.
        QCOMPARE(OpenableFolder(t.path() + QStringLiteral("/f.txt")), QString());
        QCOMPARE(OpenableFolder(t.path() + QStringLiteral("/absent")), QString());
        QCOMPARE(OpenableFolder(QString()), QString());
    }

    void folderEntries()
    {
        Tree t;
        const QList<FolderEntry> entries = FolderEntries(t.path());
        QVERIFY(!entries.isEmpty());
        // The chain from the root down, each one level deeper.
        QCOMPARE(entries.first().path, QStringLiteral("/"));
        QCOMPARE(entries.first().name, QStringLiteral("/"));
        QCOMPARE(entries.first().level, 0);
        const QStringList parts = t.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // One row for "/", one for each part of the path and three visible sub-folders. For /tmp/x
        // that is 1 + 2 + 3 = 6.
        QCOMPARE(entries.size(), 1 + parts.size() + 3);
        QString path;
        for (int i = 0; i < parts.size(); ++i) {
            path += QLatin1Char('/') + parts.at(i);
            const FolderEntry &e = entries.at(i + 1);
            QCOMPARE(e.path, path);
            QCOMPARE(e.name, parts.at(i));
            QCOMPARE(e.level, i + 1);
            QVERIFY(e.open);
        }
        // Row 0 is "/", so the folder itself stands at index parts.size(), not one before it.
        const FolderEntry &current = entries.at(parts.size());
        QCOMPARE(current.path, t.path());
        // Then the sub-folders, ignoring case, without hidden ones or files.
        const QStringList subs{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("sous")};
        for (int i = 0; i < subs.size(); ++i) {
            const FolderEntry &e = entries.at(parts.size() + 1 + i);
            QCOMPARE(e.name, subs.at(i));
            QCOMPARE(e.path, t.path() + QLatin1Char('/') + subs.at(i));
            QCOMPARE(e.level, current.level + 1);
            // Sub-folders are listed but not unfolded; open marks the rows on the way down to the
            // folder asked for.
            QVERIFY(!e.open);
        }
    }

    void folderEntriesOfTheRoot()
    {
        const QList<FolderEntry> entries = FolderEntries(QStringLiteral("/"));
        QVERIFY(!entries.isEmpty());
        QCOMPARE(entries.first().path, QStringLiteral("/"));
        QVERIFY(entries.first().open);
        // What the root holds depends on the machine, so the loop checks rules that fit any
        // content, even none.
        for (int i = 1; i < entries.size(); ++i) {
            QVERIFY(!entries.at(i).open);
            QCOMPARE(entries.at(i).level, 1);
            // The root already ends with a slash: the path must be "/name", not "//name".
            QCOMPARE(entries.at(i).path, QStringLiteral("/") + entries.at(i).name);
        }
    }
};

QTEST_APPLESS_MAIN(TestFolderLists)
#include "tst_folderlists.moc"
