/*
 * Checks the helpers for paths, names, icons and numbers with plain values, without opening a
 * window or a connection. A slot whose name ends in _data fills a table of named rows; Qt Test
 * then runs its partner once for each row, and the partner fetches the columns by name, so column
 * names and types must agree on both sides. Slots without a table hold their values themselves.
 * The drive roots are state kept outside the test and have to be set before NormalizePath is
 * called.
 */
#include "ftp/FtpPaths.h"

#include <QtTest>

class TestFtpPaths : public QObject
{
    Q_OBJECT

private slots:
    void normalizePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("result");
        QTest::newRow("drive entry") << "  /media/usb  [USB KEY]  " << false << "/media/usb/";
        QTest::newRow("root drive entry") << "/ [system]" << false << "/";
        // Brackets are cut only after a known drive root: "/media/usb  [USB KEY]" loses its label,
        // while this folder keeps "[2023]" as part of its name.
        QTest::newRow("brackets in a folder name") << "/home/a/photos [2023]" << false << "/home/a/photos [2023]/";
        QTest::newRow("brackets of an unknown root") << "/mnt/x [label]" << false << "/mnt/x [label]/";
        QTest::newRow("remote keeps brackets") << "/media/usb [USB KEY]" << true << "/media/usb [USB KEY]/";
        QTest::newRow("remote gets its slash") << "/www/site" << true << "/www/site/";
        QTest::newRow("ends with its separator") << "/a/b/" << false << "/a/b/";
        QTest::newRow("a name that ends with a blank") << "/a/photos " << false << "/a/photos /";
        QTest::newRow("a name that begins with a blank") << "/a/ photos" << false << "/a/ photos/";
        QTest::newRow("remote name that ends with a blank") << "/www/photos " << true << "/www/photos /";
        QTest::newRow("remote name that begins with a blank") << " photos" << true << " photos/";
        QTest::newRow("empty") << "" << false << "/";
    }

    void normalizePath()
    {
        QFETCH(QString, path);
        QFETCH(bool, remote);
        QFETCH(QString, result);
        // The label rows depend on these roots: "/mnt" is not among them, so "/mnt/x [label]"
        // stays whole.
        SetDriveRoots({QStringLiteral("/"), QStringLiteral("/media/usb")});
        QString p = path;
        QCOMPARE(NormalizePath(p, remote), result);
        // The argument is changed in place as well as returned, so callers may use either.
        QCOMPARE(p, result);
    }

    // A typed path keeps its blanks where a folder bears them, and only there.
    void typedFolder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("named");
        const QStringList twins{QStringLiteral("/a/photos"), QStringLiteral("/a/photos "), QStringLiteral("/a/ b")};
        QTest::newRow("as typed") << "/a/photos" << twins << "/a/photos";
        QTest::newRow("a folder that ends with a blank") << "/a/photos " << twins << "/a/photos ";
        // The same text as in the row above, but here no folder bears the blank, so the trimmed
        // path is the answer.
        QTest::newRow("a blank typed after the folder") << "/a/photos " << QStringList{QStringLiteral("/a/photos")} << "/a/photos";
        // The text as typed names no folder, so the blanks go at both ends at once; "/a/photos "
        // is not tried, although it exists.
        QTest::newRow("blanks typed around it") << "  /a/photos  " << twins << "/a/photos";
        QTest::newRow("a name that begins with a blank") << "/a/ b" << twins << "/a/ b";
        QTest::newRow("no folder") << " /nowhere " << twins << "/nowhere";
        QTest::newRow("blanks alone") << "   " << twins << "";
    }

    void typedFolder()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, folders);
        QFETCH(QString, named);
        // Records each question put to the callback, to show that a path without outer blanks is
        // returned without asking.
        QStringList asked;
        const QString result = TypedFolder(typed, [&](const QString &path) {
            asked << path;
            return folders.contains(path);
        });
        QCOMPARE(result, named);
        // The folders are asked about what was typed, and only when it has blanks at its ends.
        QCOMPARE(asked, typed.trimmed() == typed ? QStringList() : QStringList{typed});
    }

    void iconByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::newRow("tgz") << "site.tgz" << "ZipFile";
        QTest::newRow("upper case") << "README.TXT" << "TextFile";
        // Gets the general icon, the same as a name without an extension.
        QTest::newRow("htm") << "index.htm" << "File";
        QTest::newRow("html") << "index.html" << "File";
        QTest::newRow("jpeg") << "a.jpeg" << "File";
        QTest::newRow("gif") << "logo.gif" << "ImageFile";
        QTest::newRow("none") << "Makefile" << "File";
        QTest::newRow("bat") << "run.bat" << "ExeFile";
        QTest::newRow("hlp") << "x.hlp" << "HelpFile";
    }

    void iconByExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QCOMPARE(IconByExtension(name), icon);
    }

    void localParent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("parent");
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("/a") << "/a" << "/";
        // A separator at the end is no level of its own: "/a/" and "/a" have the same parent.
        QTest::newRow("/a/") << "/a/" << "/";
        QTest::newRow("/a/b") << "/a/b" << "/a/";
        QTest::newRow("/a/b/") << "/a/b/" << "/a/";
    }

    void localParent()
    {
        QFETCH(QString, path);
        QFETCH(QString, parent);
        QCOMPARE(LocalParent(path), parent);
    }

    void uniqueName_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("name");
        QTest::newRow("free") << QStringList{QStringLiteral("a")} << false << "New Folder";
        // Numbering begins at 0, so with "New Folder" and "New Folder0" taken the next try is "New
        // Folder1".
        QTest::newRow("taken, then 0") << QStringList{QStringLiteral("New Folder"), QStringLiteral("New Folder0")}
                                       << false << "New Folder1";
        QTest::newRow("case ignored (local)") << QStringList{QStringLiteral("new folder")} << false << "New Folder0";
        QTest::newRow("case counts (remote)") << QStringList{QStringLiteral("new folder")} << true << "New Folder";
    }

    void uniqueName()
    {
        QFETCH(QStringList, taken);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, name);
        QCOMPARE(UniqueName(QStringLiteral("New Folder"), taken, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive),
                 name);
    }

    // BadLocalName answers with a text that is empty for a usable name, hence the negation for the
    // bad ones.
    void badLocalNames()
    {
        for (const QString &bad : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                                   QStringLiteral("a\nb"), QStringLiteral("a\x01")})
            QVERIFY2(!BadLocalName(bad).isEmpty(), qPrintable(bad));
        QVERIFY(BadLocalName(QStringLiteral("photos [2023]")).isEmpty());
        QVERIFY(BadLocalName(QStringLiteral(".hidden")).isEmpty());
    }

    void numbers()
    {
        QCOMPARE(LeadingNumber(QStringLiteral(" 12.5")), 12.5);
        QCOMPARE(LeadingNumber(QStringLiteral("abc")), 0.0);
        QCOMPARE(LeadingNumber(QStringLiteral("9999")), 9999.0);
        QCOMPARE(LeadingNumber(QStringLiteral("12abc")), 12.0);
        // Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
        QCOMPARE(RoundToInt32(12.5), 12);
        QCOMPARE(RoundToInt32(13.5), 14);
        // 4294967296 is 2 to the 32nd; its low 32 bits are zero, so the value wraps instead of
        // stopping at the largest int.
        QCOMPARE(RoundToInt32(4294967296.0), 0);
        // An index past the entries still gives "EBCIDIC", and an empty text maps back to its
        // number, 2.
        QCOMPARE(TransferTypeEntry(7), QStringLiteral("EBCIDIC"));
        QCOMPARE(TransferTypeOfEntry(QStringLiteral("EBCIDIC")), 2);
        QCOMPARE(TransferTypeOfEntry(QString()), 2);
        QCOMPARE(TransferTypeOfEntry(QStringLiteral("Ascii")), 0);
    }
};

// No application object is created, so nothing here may need widgets or an event loop.
QTEST_APPLESS_MAIN(TestFtpPaths)
#include "tst_ftppaths.moc"
