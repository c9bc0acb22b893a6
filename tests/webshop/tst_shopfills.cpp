/*
 * Checks the road a shop page takes: values are escaped, put into a template, encoded to bytes and
 * written to an output folder, next to the loading and saving of the settings that feed it. Two
 * helpers build a snapshot of shop data and run it through the fills, so a test changes a few
 * fields and reads the page as text or through HtmlDoc. The file tests work in temporary folders
 * and look at the disk between steps, because new content goes to a hidden file first and gets its
 * name at the commit. Their blocks build on one another, so their order matters.
 */
#include "HtmlDoc.h"
#include "core/Globales.h"
#include "core/Reglages.h"
#include "core/ShopFiles.h"
#include "support/LogicTestEnv.h"
#include "webshop/CatalogueTemplates.h"
#include "webshop/PageWriter.h"
#include "webshop/PublishingParams.h"
#include "webshop/RunFileList.h"
#include "webshop/ShopGenerator.h"
#include "webshop/WebText.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Decodes the literal as UTF-8 and hands back a QString, the type the string columns of the data
// tables are declared with.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// The baseline shop that the fill tests change field by field. Without an output folder it is
// marked unusable, which is enough for fills that work on a page in memory.
ShopSnapshot Snapshot(const QString &outputDir = QString())
{
    ShopSnapshot s;
    s.params.temp = QStringLiteral("1");
    s.params.langHtm = QStringLiteral("FR");
    s.params.titre = QStringLiteral("Ma boutique");
    s.langueNom = QStringLiteral("Français");
    s.signature = QStringLiteral("2004 talvorine https://talvorine.example/");
    s.author = QStringLiteral("ADMIN");
    s.texts = LanguageSection(QStringLiteral("FR"), QStringLiteral("CATALOG"));
    s.currency = QStringLiteral("EUR");
    s.programLanguage = QStringLiteral("FR");
    s.info = QStringList{QStringLiteral("Boutique")};
    s.outputDir = outputDir;
    s.outputUsable = !outputDir.isEmpty();
    s.year = 2026;
    return s;
}

// Loads one template by row and column and fills it in memory. Theme and logo go first: their
// targets are bare names such as topbkg1 and logo.gif, and a title holding the same words would be
// changed too if it were already in the page.
QString Filled(const ShopSnapshot &s, int row, int col, FillOrder order = FillOrder::Common)
{
    ShopGenerator g(s, nullptr);
    QString page = LireModele(row, col);
    g.FillThemeAndLogo(page);
    g.FillCommon(page, order);
    return page;
}

// Takes the write permission off the file but not off its folder. On Unix a rename over such a
// file would still succeed, so a test that finds the old content afterwards shows that the file's
// own permission was heeded.
void MakeReadOnly(const QString &path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

}

// QtTest runs the private slots in the order declared; a slot ending in _data is no test, it fills
// the table for the test it is named after. The class has no fields, so a test sets up its own
// snapshot, folder or environment and can be run alone.
class TestShopFills : public QObject
{
    Q_OBJECT

private slots:
    // One input with its expected form in three contexts. The html column serves text and
    // attribute alike.
    void escapers_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << S("Abc 12") << S("Abc 12") << S("Abc 12") << S("Abc%2012");
        // Quotes, the ampersand and @ are turned into references as well as the angle brackets, so
        // the same result fits between tags and inside an attribute quoted either way.
        QTest::newRow("markup") << S("<a href=\"x\">&'@") << S("&lt;a href=&#34;x&#34;&gt;&amp;&#39;&#64;")
                                << S("\\u003ca href=\\u0022x\\u0022\\u003e\\u0026\\u0027\\u0040") << S("%3Ca%20href%3D%22x%22%3E%26%27%40");
        QTest::newRow("script end") << S("</script>\\") << S("&lt;/script&gt;\\") << S("\\u003c\\u002fscript\\u003e\\u005c")
                                    << S("%3C%2Fscript%3E%5C");
        QTest::newRow("accents") << QStringLiteral("é€ő") << QStringLiteral("é€ő") << S("\\u00e9\\u20ac\\u0151")
                                 << S("%C3%A9%E2%82%AC%C5%91");
        // A raw line break would end a script string literal, so it is escaped there; the HTML
        // form keeps both characters.
        QTest::newRow("line break") << S("a\r\nb") << S("a\r\nb") << S("a\\u000d\\u000ab") << S("a%0D%0Ab");
    }
    void escapers()
    {
        QFETCH(QString, in);
        QFETCH(QString, html);
        QFETCH(QString, script);
        QFETCH(QString, url);
        QCOMPARE(EscapeHtmlText(in), html);
        // Text and attribute escaping are held to the same output, so a change to one of them
        // alone fails here.
        QCOMPARE(EscapeHtmlAttribute(in), html);
        QCOMPARE(EscapeScriptString(in), script);
        QCOMPARE(EscapeUrlPart(in), url);
    }

    // Pages are written in Windows-1252, and a character without a byte there becomes a decimal
    // reference instead of being lost.
    void pageBytes()
    {
        // The euro sign has the byte 0x80 and é has 0xE9. The letter U+0151 has none and becomes
        // &#337;. The emoji is two UTF-16 units but has to give one reference, &#128512;, for its
        // whole code point.
        const QByteArray bytes = EncodePage(QStringLiteral("a\r\n€ é ő 😀"));
        QCOMPARE(bytes, QByteArray("a\r\n\x80 \xE9 &#337; &#128512;"));
        QCOMPARE(EncodePage(QString()), QByteArray());
        // Control characters without a byte, lone surrogates, and a page of
        // references only (longer than the text it comes from).
        const char16_t odd[] = {0x81, 0xD800, u'x', 0xDC00, 0x9D, 0xFF, 0x153};
        // 0x81 and 0x9D are unassigned in Windows-1252 and come out as 129 and 157. The x between
        // 0xD800 and 0xDC00 keeps them from forming a pair, so they are written as 55296 and
        // 56320. U+0153 does have a byte, 0x9C.
        QCOMPARE(EncodePage(QString::fromUtf16(odd, qsizetype(std::size(odd)))),
                 QByteArray("&#129;&#55296;x&#56320;&#157;\xFF\x9C"));
        // Here 300 characters grow to 1800 bytes, six for each reference. The final point shows
        // that the output goes on correctly after that growth.
        const QString many(300, QChar(0x0151));
        QByteArray expected;
        for (int i = 0; i < 300; ++i)
            expected += "&#337;";
        QCOMPARE(EncodePage(many + QLatin1Char('.')), expected + '.');
    }

    // Text files follow another rule than pages: Windows-1252 when the whole text fits it,
    // otherwise UTF-8 for the whole text, with no references.
    void textFiles()
    {
        const QString latin = QStringLiteral("Ligne 1\r\nPrix 5 €, été");
        QCOMPARE(EncodeTextFile(latin), QByteArray("Ligne 1\r\nPrix 5 \x80, \xE9t\xE9"));
        // Decoding is given bytes alone and has to find out which encoding they are in. Here 0xE9
        // followed by a plain t is not valid UTF-8, so the content itself rules that reading out.
        QCOMPARE(DecodeTextFile(EncodeTextFile(latin)), latin);
        const QString wide = QStringLiteral("Nagy ő\r\n");
        // A single letter without a Windows-1252 byte moves the whole file to UTF-8.
        QCOMPARE(EncodeTextFile(wide), wide.toUtf8());
        QCOMPARE(DecodeTextFile(wide.toUtf8()), wide);
    }

    // The rules of the replacement that the fills rest on: it takes the matches from left to
    // right, minds case, and does not look again at what it has put in.
    void primitive_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("out");
        QTest::newRow("every") << S("[x] and [x]") << S("[x]") << S("1") << S("1 and 1");
        // The first two letters match and become b; the search goes on behind them, where a single
        // a is left, which gives "ba".
        QTest::newRow("no overlap") << S("aaa") << S("aa") << S("b") << S("ba");
        // A value that contains its own target would make a rescanning replacement run forever or
        // grow; here it goes in once, as typed.
        QTest::newRow("no rescan") << S("[x]") << S("[x]") << S("[x][x]") << S("[x][x]");
        QTest::newRow("case") << S("[TITRE] [titre]") << S("[titre]") << S("T") << S("[TITRE] T");
        QTest::newRow("empty value") << S("a[x]b") << S("[x]") << S("") << S("ab");
    }
    void primitive()
    {
        QFETCH(QString, text);
        QFETCH(QString, target);
        QFETCH(QString, value);
        QFETCH(QString, out);
        QCOMPARE(Remplacer(text, target, value), out);
    }

    // The search cell has two forms. The filled one is put into pages as ready markup, so its
    // label has to arrive escaped.
    void searchCells()
    {
        // With the search off, a cell of the same width is still written, which keeps the table's
        // layout; the label is not used.
        QCOMPARE(CelluleRecherche(false, QStringLiteral("x")),
                 QStringLiteral("<td width=\"50%\">\r\n<p align=\"right\">&nbsp;</td>\r\n"));
        const QString cell = CelluleRecherche(true, QStringLiteral("L'\"ok\""));
        QCOMPARE(cell.count(QLatin1String("\r\n")), 14);
        // The label passed in holds an apostrophe, so this fails if the label goes in unescaped or
        // if the markup around it uses single quotes.
        QVERIFY(!cell.contains(QLatin1Char('\'')));
        QVERIFY(cell.contains(QLatin1String("<form name=form_search action=\"JavaScript:OnSearchSubmit()\">")));
        QVERIFY(cell.contains(QLatin1String("<input type=\"text\" name=\"sw\" size=\"20\">")));
        // A fragment declares no charset, so the encoding is named to the parser. Parsing decodes
        // the references, and the button's value has to equal the label as it was passed in.
        const HtmlDoc doc(cell.toUtf8(), "utf-8");
        QCOMPARE(doc.value(QStringLiteral("//input[@type='submit']/@value")), QStringLiteral("L'\"ok\""));
    }

    // Checks the fills that the page templates share, first on the baseline and then with fields
    // changed or missing. Text checks show raw placeholders; parsed checks show what a browser
    // would read.
    void commonFills()
    {
        ShopSnapshot s = Snapshot();
        QString page = Filled(s, 1, 1);
        QVERIFY(page.contains(QLatin1String("images/topbkg1.gif")));
        QVERIFY(page.contains(QLatin1String("images/spacer.gif")));
        // The baseline names no logo file, so the logo target has to be gone from the page, with
        // no image left pointing to a missing file.
        QVERIFY(!page.contains(QLatin1String("logo.gif")));
        QVERIFY(page.contains(QLatin1String("[bienvenue]")));   // its own fill, not a common one
        HtmlDoc doc(EncodePage(page));
        QCOMPARE(doc.value(QStringLiteral("//meta[@name='copyright']/@content")), QStringLiteral("Boutique - 2026"));
        // The language's name is put in lower case and followed by the code: "Français" and "FR"
        // give "français, FR".
        QCOMPARE(doc.value(QStringLiteral("//meta[@name='language']/@content")), QStringLiteral("français, FR"));
        QCOMPARE(doc.value(QStringLiteral("//meta[@name='author']/@content")), QStringLiteral("ADMIN"));
        QCOMPARE(doc.value(QStringLiteral("//title")), QStringLiteral("Ma boutique"));
        QCOMPARE(doc.count(QStringLiteral("//form[@name='form_search']")), 1);

        // The second round turns the optional parts round: another theme, a logo, no search box,
        // no shop information and no language name.
        s.params.temp = QStringLiteral("30");
        s.params.file = QStringLiteral("shop.jpg");
        s.params.optSearch = 0;
        s.info.clear();
        s.langueNom.reset();
        page = Filled(s, 1, 4);
        QVERIFY(page.contains(QLatin1String("images/topbkg30.gif")));
        QVERIFY(page.contains(QLatin1String("images/shop.jpg")));
        // A value that is missing leaves its placeholder standing, which is not the same as an
        // empty value, which would remove it.
        QVERIFY(page.contains(QLatin1String("content=\"[COPYRIGHT]\"")));
        QVERIFY(page.contains(QLatin1String("content=\"[TAGLNG], FR\"")));
        QVERIFY(page.contains(QLatin1String("<td width=\"50%\">\r\n<p align=\"right\">&nbsp;</td>")));

        // A title naming the theme or logo targets stays as typed; a later
        // placeholder in an earlier value is filled, an earlier one is not.
        s = Snapshot();
        // The theme and logo fills have already run when the title goes in, so its first words
        // stay. [KEYWORD] is filled after the title and becomes "kw [titre]"; the turn of [titre]
        // is over by then, so that one stays as text.
        s.params.titre = QStringLiteral("topbkg1 logo.gif [KEYWORD]");
        s.params.keyword = QStringLiteral("kw [titre]");
        page = Filled(s, 1, 2);
        QCOMPARE(HtmlDoc(EncodePage(page)).value(QStringLiteral("//title")), QStringLiteral("topbkg1 logo.gif kw [titre]"));
        // The list order fills [generated] last.
        s.params.titre = QStringLiteral("[generated]");
        // With the list order the title is in the page before [generated] is filled, so the
        // signature lands inside it. With the common order that fill has already passed, and the
        // same title keeps the placeholder.
        QVERIFY(Filled(s, 1, 3, FillOrder::List).contains(QLatin1String("<title>2004 talvorine")));
        QVERIFY(Filled(s, 1, 2, FillOrder::Common).contains(QLatin1String("<title>[generated]")));
    }

    // Puts values full of quotes, tags and script into the fields and checks that the parsed page
    // gives them back unchanged as values. The columns of row 1 tried here use the order their
    // page needs, List for column 3 and Common for the others.
    void hostileValuesStayValues()
    {
        ShopSnapshot s = Snapshot();
        const QString evil = QStringLiteral("\"><script>window.x=1</script><img src=x onerror=alert(1)>'@ ő");
        s.params.titre = evil;
        s.params.keyword = evil;
        s.params.description = evil;
        s.params.lDest = QStringLiteral("shop@example.com\"><b>");
        s.author = evil;
        s.info = QStringList{evil};
        s.langueNom = evil;
        s.params.file = QStringLiteral("a b'&.png");
        for (const int col : {1, 2, 3, 4}) {
            const QString page = Filled(s, 1, col, col == 3 ? FillOrder::List : FillOrder::Common);
            // The same template filled with the harmless baseline is the measure for the counts
            // below.
            const HtmlDoc clean(EncodePage(Filled(Snapshot(), 1, col, col == 3 ? FillOrder::List : FillOrder::Common)));
            const HtmlDoc doc(EncodePage(page));
            // The parser undoes the escaping, so comparing with the raw text proves both that
            // nothing broke out of the attribute and that nothing was escaped twice.
            QCOMPARE(doc.value(QStringLiteral("//meta[@name='keywords']/@content")), evil);
            QCOMPARE(doc.value(QStringLiteral("//meta[@name='description']/@content")), evil);
            QCOMPARE(doc.value(QStringLiteral("//meta[@name='email']/@content")), QStringLiteral("shop@example.com\"><b>"));
            QCOMPARE(doc.value(QStringLiteral("//meta[@name='copyright']/@content")), evil + QStringLiteral(" - 2026"));
            QCOMPARE(doc.value(QStringLiteral("//title")), evil);
            // A file name goes through the address escaping first: the blank becomes %20, the
            // apostrophe %27 and the ampersand %26.
            QCOMPARE(doc.value(QStringLiteral("//table[@class='header']//img/@src")), QStringLiteral("images/a%20b%27%26.png"));
            // Markup that got through would add elements. The baseline has no logo and still has
            // to give the same count, so the logo's place holds one image either way.
            QCOMPARE(doc.count(QStringLiteral("//*")), clean.count(QStringLiteral("//*")));
            QCOMPARE(doc.count(QStringLiteral("//script")), clean.count(QStringLiteral("//script")));
        }
    }

    // Pins properties of the stored templates that the rest of the code leans on, such as CRLF
    // line ends and a declared charset that matches the bytes EncodePage writes.
    void listTemplateHasNoApostropheNorAt()
    {
        const QString list = LireModele(1, 3);
        QVERIFY(!list.isEmpty());
        QVERIFY(!list.contains(QLatin1Char('\'')));
        QVERIFY(!list.contains(QLatin1Char('@')));
        QVERIFY(list.contains(QLatin1String("charset=windows-1252")));
        QVERIFY(LireModele(1, 1).contains(QLatin1String("\r\n")));
        QVERIFY(!LireModele(1, 1).contains(QLatin1String("\n\n")));
        // A place outside the table gives an empty string: row 0, row 8, and column 14 in row 1. A
        // caller can tell a missing template by testing for that.
        QCOMPARE(LireModele(0, 1), QString());
        QCOMPARE(LireModele(1, 14), QString());
        QCOMPARE(LireModele(8, 1), QString());
    }

    // A copy through the list of the files runs wrote lands whatever stands
    // at the target's name: a new file, a file that already holds the
    // bytes (kept as it is), a file the run wrote, also under a second name
    // (replaced, the other name keeps its file); a link, a folder, the
    // owner's file or a write-protected one stays, and only regular files
    // are read. It tells what it did: a file it made, one it found holding
    // the bytes, or the source itself at the target's name.
    void copyReplacing()
    {
        // One file list serves the whole test, so what a block writes counts as the run's own file
        // in the blocks after it.
        QTemporaryDir dir;
        const QDir d(dir.path());
        QVERIFY(d.mkpath(QStringLiteral("out/images")));
        const QDir out(d.filePath(QStringLiteral("out")));
        // Gives the file's identity, or -1 when the name does not exist; lstat looks at a link
        // itself and not at its target. An unchanged number shows that a file was left alone,
        // where equal bytes could also come from a fresh copy.
        const auto inode = [](const QString &path) {
            struct stat st;
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_ino) : qint64(-1);
        };
        const QString src = out.filePath(QStringLiteral("src.gif"));
        WriteTestFile(src, "picture");
        const QString older = d.filePath(QStringLiteral("older.gif"));
        WriteTestFile(older, "older picture");
        RunFileList files(out.path(), d.filePath(QStringLiteral("list.txt")));
        // A copy only prepares a hidden file; the commit gives it its name. Committing here lets
        // the checks after a call read the target at once.
        const auto copy = [&](const QString &from, const char *name) {
            const CopyResult result = files.copy(from, S(name), RunFileList::Role::Picture);
            files.commit();
            return result;
        };
        QCOMPARE(copy(src, "new.gif"), CopyResult::Made);
        QCOMPARE(ReadTestFile(out.filePath(QStringLiteral("new.gif"))), QByteArray("picture"));

        WriteTestFile(out.filePath(QStringLiteral("same.gif")), "picture");
        const qint64 same = inode(out.filePath(QStringLiteral("same.gif")));
        // Equal bytes are enough even though no run wrote this file: nothing is written, and the
        // inode stays the same.
        QCOMPARE(copy(src, "same.gif"), CopyResult::HeldBytes);
        QCOMPARE(inode(out.filePath(QStringLiteral("same.gif"))), same);
        // The source named as its own target is left as it is.
        const qint64 source = inode(src);
        QCOMPARE(copy(src, "src.gif"), CopyResult::IsSource);
        QCOMPARE(inode(src), source);
        QCOMPARE(ReadTestFile(src), QByteArray("picture"));

        // The run's own file is replaced, also under a second name of it.
        QCOMPARE(copy(older, "old.gif"), CopyResult::Made);
        // The first copy made old.gif the run's own file, and that is what allows this one to
        // replace it with other content.
        QCOMPARE(copy(src, "old.gif"), CopyResult::Made);
        QCOMPARE(ReadTestFile(out.filePath(QStringLiteral("old.gif"))), QByteArray("picture"));
        QCOMPARE(copy(older, "second.gif"), CopyResult::Made);
        // A hard link gives one file two names. Writing into the file would change both; putting a
        // new file under second.gif leaves mine.gif with the older bytes.
        QVERIFY(::link(QFile::encodeName(out.filePath(QStringLiteral("second.gif"))).constData(),
                       QFile::encodeName(out.filePath(QStringLiteral("mine.gif"))).constData()) == 0);
        QCOMPARE(copy(src, "second.gif"), CopyResult::Made);
        QCOMPARE(ReadTestFile(out.filePath(QStringLiteral("second.gif"))), QByteArray("picture"));
        QCOMPARE(ReadTestFile(out.filePath(QStringLiteral("mine.gif"))), QByteArray("older picture"));

        QTemporaryDir outside;
        const QString victim = QDir(outside.path()).filePath(QStringLiteral("victim"));
        WriteTestFile(victim, "v");
        // A link in the output folder may lead anywhere, so a copy must neither write through it
        // nor replace it. The file it points to lies in another folder and is read back to prove
        // that.
        QVERIFY(QFile::link(victim, out.filePath(QStringLiteral("link.gif"))));
        QCOMPARE(copy(src, "link.gif"), CopyResult::Kept);
        QVERIFY(QFileInfo(out.filePath(QStringLiteral("link.gif"))).isSymLink());
        QCOMPARE(ReadTestFile(victim), QByteArray("v"));
        QCOMPARE(files.canTake(src, S("link.gif")), Take::Taken);

        WriteTestFile(out.filePath(QStringLiteral("ro.gif")), "kept");
        MakeReadOnly(out.filePath(QStringLiteral("ro.gif")));
        // A write-protected file and a folder count as failures, while an owner's writable file
        // with other content, further down, is reported as kept.
        QCOMPARE(copy(src, "ro.gif"), CopyResult::Failed);
        QCOMPARE(ReadTestFile(out.filePath(QStringLiteral("ro.gif"))), QByteArray("kept"));
        QVERIFY(out.mkdir(QStringLiteral("folder.gif")));
        QCOMPARE(copy(src, "folder.gif"), CopyResult::Failed);
        QVERIFY(QFileInfo(out.filePath(QStringLiteral("folder.gif"))).isDir());
        QCOMPARE(copy(d.filePath(QStringLiteral("missing.gif")), "x.gif"), CopyResult::Failed);
        // Opening a pipe that nobody writes to would block the reader. The copy has to notice that
        // the source is not a regular file, or the test would hang here.
        QVERIFY(::mkfifo(QFile::encodeName(d.filePath(QStringLiteral("fifo"))).constData(), 0600) == 0);
        QCOMPARE(copy(d.filePath(QStringLiteral("fifo")), "y.gif"), CopyResult::Failed);
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("x.gif"))) && !QFile::exists(out.filePath(QStringLiteral("y.gif"))));

        // The owner's file is kept as it is; the bytes it holds already,
        // its own source and a new name are taken.
        WriteTestFile(out.filePath(QStringLiteral("theirs.gif")), "theirs");
        const qint64 theirs = inode(out.filePath(QStringLiteral("theirs.gif")));
        // canTake gives the answer beforehand, without writing, and has to agree with what the
        // copy then does: Taken here, Kept on the next line.
        QCOMPARE(files.canTake(src, S("theirs.gif")), Take::Taken);
        QCOMPARE(copy(src, "theirs.gif"), CopyResult::Kept);
        QCOMPARE(ReadTestFile(out.filePath(QStringLiteral("theirs.gif"))), QByteArray("theirs"));
        QCOMPARE(inode(out.filePath(QStringLiteral("theirs.gif"))), theirs);
        // Bytes written directly follow the same rules as a copied file: other content is kept
        // out, equal content is accepted.
        QCOMPARE(files.write(S("theirs.gif"), "page"), CopyResult::Kept);
        QCOMPARE(files.write(S("theirs.gif"), "theirs"), CopyResult::HeldBytes);
        // This name exists but already holds the source's bytes, so it counts as free, like the
        // source under its own name and a name nobody uses.
        QCOMPARE(files.canTake(src, S("same.gif")), Take::Free);
        QCOMPARE(files.canTake(src, S("src.gif")), Take::Free);
        QCOMPARE(files.canTake(src, S("free.gif")), Take::Free);
        // A name that cannot be looked at: too long, or no plain name.
        QCOMPARE(files.canTake(src, QString(256, QLatin1Char('n'))), Take::Error);
        // A name with a slash would reach below a file; it gives an error and not Free, which
        // keeps a caller from treating it as usable.
        QCOMPARE(files.canTake(src, S("src.gif/x.gif")), Take::Error);
        QVERIFY(files.finish({}));
        // The hidden files the writes went through are gone.
        for (const QString &folder : {out.path(), out.filePath(QStringLiteral("images"))})
            QCOMPARE(QDir(folder).entryList({QStringLiteral(".tlv-*")}, QDir::AllEntries | QDir::Hidden | QDir::System),
                     QStringList());
    }

    // A file gets its name from the hidden file it was written to, never
    // over a name that another process made meanwhile: a name taken stays
    // with its file (a link too), and a replacement goes only over the
    // very file it was meant to replace.
    void namesNeverReplaceAnotherFile()
    {
        // Works directly on the open folder, the layer that makes hidden files and gives them
        // their names. Steps done through ordinary file calls play the part of the other process.
        QTemporaryDir dir;
        const QDir d(dir.path());
        const OpenFolder folder(d.path());
        QVERIFY(folder.isOpen());
        // makeFile returns 0 or an errno value. It creates the file only if the name is free, so
        // the second call gives EEXIST and the first content stays.
        QCOMPARE(folder.makeFile(S(".new"), "new bytes"), 0);
        QCOMPARE(folder.makeFile(S(".new"), "again"), EEXIST);
        QCOMPARE(ReadTestFile(d.filePath(S(".new"))), QByteArray("new bytes"));
        // A free name.
        QCOMPARE(folder.giveName(S(".new"), S("free.htm")), OpenFolder::Named::Yes);
        QCOMPARE(ReadTestFile(d.filePath(S("free.htm"))), QByteArray("new bytes"));
        // Giving the name moves the file: the content is under one name afterwards, and the hidden
        // one can be used again below.
        QVERIFY(!QFile::exists(d.filePath(S(".new"))));
        // A name another process took: both stay as they are.
        QCOMPARE(folder.makeFile(S(".new"), "new bytes"), 0);
        WriteTestFile(d.filePath(S("theirs.htm")), "theirs");
        QCOMPARE(folder.giveName(S(".new"), S("theirs.htm")), OpenFolder::Named::Taken);
        QCOMPARE(ReadTestFile(d.filePath(S("theirs.htm"))), QByteArray("theirs"));
        QCOMPARE(ReadTestFile(d.filePath(S(".new"))), QByteArray("new bytes"));
        QVERIFY(QFile::link(d.filePath(S("theirs.htm")), d.filePath(S("link.htm"))));
        // The name counts as taken because the link itself exists; what it points to plays no
        // part.
        QCOMPARE(folder.giveName(S(".new"), S("link.htm")), OpenFolder::Named::Taken);
        QVERIFY(QFileInfo(d.filePath(S("link.htm"))).isSymLink());
        // A replacement of the file expected; of another one put in its
        // place meanwhile, nothing.
        struct stat expected;
        // Notes which file the replacement is meant for before another one is put under the same
        // name. A file system may hand the freed inode number to the new file, so a match on that
        // number alone could confuse the two.
        QVERIFY(folder.stat(S("free.htm"), &expected));
        QVERIFY(QFile::remove(d.filePath(S("free.htm"))));
        WriteTestFile(d.filePath(S("free.htm")), "put there meanwhile");
        QCOMPARE(folder.replace(S(".new"), S("free.htm"), expected), OpenFolder::Named::Taken);
        QCOMPARE(ReadTestFile(d.filePath(S("free.htm"))), QByteArray("put there meanwhile"));
        QCOMPARE(ReadTestFile(d.filePath(S(".new"))), QByteArray("new bytes"));
        struct stat st;
        QVERIFY(folder.stat(S("free.htm"), &st));
        // The details are read afresh, so they describe the file that stands there now, and the
        // replacement that was just refused goes through.
        QCOMPARE(folder.replace(S(".new"), S("free.htm"), st), OpenFolder::Named::Yes);
        QCOMPARE(ReadTestFile(d.filePath(S("free.htm"))), QByteArray("new bytes"));
        // The file replaced is gone, and so is the hidden name.
        QCOMPARE(d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                 (QStringList{S("free.htm"), S("link.htm"), S("theirs.htm")}));
        // A replacement whose file is gone meanwhile takes the free name.
        QCOMPARE(folder.makeFile(S(".new"), "newer"), 0);
        QVERIFY(QFile::remove(d.filePath(S("free.htm"))));
        // The details passed in are those of a file that no longer exists. With nothing under the
        // name there is nothing to protect, so this succeeds as giveName would.
        QCOMPARE(folder.replace(S(".new"), S("free.htm"), st), OpenFolder::Named::Yes);
        QCOMPARE(ReadTestFile(d.filePath(S("free.htm"))), QByteArray("newer"));
        QVERIFY(folder.holdsBytes(S("free.htm"), "newer"));
        // The whole content has to match: "newe" is only the beginning of "newer". A link gives
        // false even when its target holds the bytes, as the next line shows.
        QVERIFY(!folder.holdsBytes(S("free.htm"), "newe"));
        QVERIFY(!folder.holdsBytes(S("link.htm"), "theirs"));
    }

    // A write never takes a name that exists for the hidden file it goes
    // through: a file named like the page and ".part" (a download, a
    // draft) stays as it is, and so does any file of the folder. Each
    // hidden file is named in the list before it is made, and none is
    // left once the files have their names.
    void writesLeaveEveryOtherName()
    {
        // Plays two runs on one folder with the same list, with the owner's .part files lying
        // beside the pages from the start.
        QTemporaryDir dir;
        const QDir d(dir.path());
        QVERIFY(d.mkpath(S("out/images")));
        const QDir out(d.filePath(S("out")));
        const QString list = d.filePath(S("list.txt"));
        WriteTestFile(out.filePath(S("index.htm.part")), "a draft");
        WriteTestFile(out.filePath(S("new.htm.part")), "another draft");
        {
            // The first run ends within this block and leaves its list behind. The second reads
            // from it that index.htm was written by a run; without that, the page would count as
            // the owner's and be kept.
            RunFileList files(out.path(), list);
            QCOMPARE(files.write(S("index.htm"), "old page"), CopyResult::Made);
            QVERIFY(files.finish({}));
        }
        RunFileList files(out.path(), list);
        QCOMPARE(files.write(S("index.htm"), "new page"), CopyResult::Made);
        QCOMPARE(files.write(S("new.htm"), "new"), CopyResult::Made);
        // Not named yet: the old page is whole under its name.
        QCOMPARE(ReadTestFile(out.filePath(S("index.htm"))), QByteArray("old page"));
        QVERIFY(!QFile::exists(out.filePath(S("new.htm"))));
        QStringList parts;
        // A line starting with + announces a hidden file and has its name as the sixth field. The
        // lookups use value(), which gives an empty field for a short line, such as the one after
        // the last line end.
        for (const QByteArray &line : ReadTestFile(list).split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.value(0) == "+")
                parts << QString::fromUtf8(fields.value(5));
        }
        // Two writes are waiting, so two names are expected; the finished first run has left no
        // such line.
        QCOMPARE(parts.size(), 2);
        for (const QString &part : std::as_const(parts)) {
            QVERIFY2(IsHiddenFileName(part), qPrintable(part));
            // The files are already on disk while the pages do not have their names yet. A run
            // that stopped here would leave them behind, and the list would say which they are.
            QVERIFY(QFile::exists(out.filePath(part)));
        }
        files.commit();
        QCOMPARE(ReadTestFile(out.filePath(S("index.htm"))), QByteArray("new page"));
        QCOMPARE(ReadTestFile(out.filePath(S("new.htm"))), QByteArray("new"));
        QCOMPARE(ReadTestFile(out.filePath(S("index.htm.part"))), QByteArray("a draft"));
        QCOMPARE(ReadTestFile(out.filePath(S("new.htm.part"))), QByteArray("another draft"));
        // Hidden files are included in this listing, so a leftover one would show up next to the
        // four expected names.
        QCOMPARE(out.entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{S("index.htm"), S("index.htm.part"), S("new.htm"), S("new.htm.part")}));
    }

    // The search for a free picture name ends: on the first name that is
    // free, at a name that cannot be looked at, and after a bounded number
    // of names taken; every name it tries fits the file-name limit.
    void freePictureName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("taken");      // the first names that are taken
        QTest::addColumn<int>("errorAt");    // the try whose name cannot be looked at (0: none)
        QTest::addColumn<QString>("chosen");
        // 251 letters and ".gif" make 255 bytes, exactly the limit, so any number put into the
        // name forces the stem to be cut.
        const QString longStem(251, QLatin1Char('a'));
        QTest::newRow("free") << S("banner.gif") << 0 << 0 << S("banner.gif");
        // The numbering starts at 2: banner.gif and banner-2.gif are taken, and the third try is
        // free.
        QTest::newRow("taken twice") << S("banner.gif") << 2 << 0 << S("banner-3.gif");
        QTest::newRow("no suffix") << S("banner") << 1 << 0 << S("banner-2");
        // The number goes in front of the last suffix only, so a.tar.gz becomes a.tar-2.gz.
        QTest::newRow("two suffixes") << S("a.tar.gz") << 1 << 0 << S("a.tar-2.gz");
        QTest::newRow("error at once") << S("banner.gif") << 0 << 1 << S("");
        // Five names would be taken, but the third cannot be looked at, and the search stops there
        // with no name instead of going on.
        QTest::newRow("error later") << S("banner.gif") << 5 << 3 << S("");
        // More names are taken than the search may try, so it has to give up with an empty result.
        QTest::newRow("all taken") << S("banner.gif") << 100000 << 0 << S("");
        // "-2.gif" needs 6 of the 255 bytes, which leaves 249 for the stem.
        QTest::newRow("at the limit") << longStem + S(".gif") << 1 << 0 << QString(249, QLatin1Char('a')) + S("-2.gif");
        // The limit counts UTF-8 bytes, and é takes two: 125 of them and "x.gif" make 255. With
        // "-2.gif" there is room for 249 bytes, and since half a letter cannot be kept, 124
        // letters or 248 bytes remain.
        QTest::newRow("accents at the limit") << QString(125, QChar(0xE9)) + S("x.gif") << 1 << 0
                                              << QString(124, QChar(0xE9)) + S("-2.gif");
    }
    void freePictureName()
    {
        QFETCH(QString, name);
        QFETCH(int, taken);
        QFETCH(int, errorAt);
        QFETCH(QString, chosen);
        int tries = 0;
        // Stands in for the folder and answers by the number of the try. A name over the limit
        // gives an error, so a stem cut too little ends with an empty result and fails the row.
        const QString got = FreePictureName(name, [&](const QString &n) {
            ++tries;
            if (!NameFits(n))
                return Take::Error;
            // The count starts at 1, so a row with errorAt 0 never gets here.
            if (tries == errorAt)
                return Take::Error;
            return tries <= taken ? Take::Taken : Take::Free;
        });
        QCOMPARE(got, chosen);
        QVERIFY(tries <= 10000);
    }

    // Follows whole pages through PageWriter, from text to bytes on disk, and checks that what
    // could not be written is reported by name.
    void writer()
    {
        QTemporaryDir dir;
        RunReport report;
        PageWriter w(dir.path(), true, &report);
        QVERIFY(w.EcrirePage(QStringLiteral("a.htm"), QStringLiteral("x\r\n€ ő")));
        QCOMPARE(ReadTestFile(dir.filePath(QStringLiteral("a.htm"))), QByteArray("x\r\n\x80 &#337;"));
        WriteTestFile(dir.filePath(QStringLiteral("ro.htm")), "old");
        MakeReadOnly(dir.filePath(QStringLiteral("ro.htm")));
        QVERIFY(!w.EcrirePage(QStringLiteral("ro.htm"), QStringLiteral("new")));
        QCOMPARE(ReadTestFile(dir.filePath(QStringLiteral("ro.htm"))), QByteArray("old"));
        // A name leading out of the folder is refused, and the check after it looks for the file
        // in the parent folder.
        QVERIFY(!w.EcrirePage(QStringLiteral("../b.htm"), QStringLiteral("new")));
        QVERIFY(!QFile::exists(QDir(dir.path()).filePath(QStringLiteral("../b.htm"))));
        // The failures are reported in the order they happened; a.htm, which was written, is not
        // among them.
        QCOMPARE(report.fileNames(), (QStringList{QStringLiteral("ro.htm"), QStringLiteral("../b.htm")}));
        // A link left where the new file is first written is not followed.
        QTemporaryDir outside;
        const QString victim = QDir(outside.path()).filePath(QStringLiteral("victim"));
        WriteTestFile(victim, "v");
        // A link placed under the obvious temporary name would redirect the content to the file
        // outside if the writer opened that name.
        QVERIFY(QFile::link(victim, dir.filePath(QStringLiteral("c.htm.part"))));
        QVERIFY(w.EcrirePage(QStringLiteral("c.htm"), QStringLiteral("c")));
        QCOMPARE(ReadTestFile(dir.filePath(QStringLiteral("c.htm"))), QByteArray("c"));
        QCOMPARE(ReadTestFile(victim), QByteArray("v"));
    }

    // Opens the output folder three times: empty, then full of files that no list accounts for,
    // then with one of them deleted. The second and third calls also pass a logo.
    void outputFolder()
    {
        LogicTestEnv env;
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QStringList failed;
        OutputFolders o = PrepareOutputFolder(env.programDir(), QString(), &failed);
        QVERIFY(o.usable);
        QVERIFY(failed.isEmpty());
        QVERIFY(QFile::exists(QDir(o.images).filePath(QStringLiteral("topbkg30.gif"))));
        QVERIFY(QFile::exists(QDir(temp).filePath(QStringLiteral("store.css"))));
        QVERIFY(QFile::exists(QDir(temp).filePath(QStringLiteral("tri.gif"))));
        QVERIFY(QDir(env.dataFile(QStringLiteral("catalog"))).exists());

        // Fills the folder with what an owner may have there: a page, a locked page, a picture, a
        // changed copy of a shipped picture and a link that leads outside.
        WriteTestFile(QDir(temp).filePath(QStringLiteral("page.htm")), "x");
        WriteTestFile(QDir(temp).filePath(QStringLiteral("locked.htm")), "keep");
        MakeReadOnly(QDir(temp).filePath(QStringLiteral("locked.htm")));
        WriteTestFile(QDir(o.images).filePath(QStringLiteral("product.jpg")), "jpg");
        WriteTestFile(QDir(o.images).filePath(QStringLiteral("spacer.gif")), "stale");
        QTemporaryDir outside;
        WriteTestFile(QDir(outside.path()).filePath(QStringLiteral("victim.htm")), "v");
        QVERIFY(QFile::link(QDir(outside.path()).filePath(QStringLiteral("victim.htm")), QDir(temp).filePath(QStringLiteral("link.htm"))));
        WriteTestFile(env.file(QStringLiteral("logo.png")), "logo");

        // No list of the files runs wrote: nothing tells them from the
        // owner's, and nothing is removed nor replaced (the first opening
        // noted its own copies: the list is there now, and no run wrote
        // these).
        QVERIFY(QFile::remove(ShopFiles::runListFile()));
        QStringList kept;
        o = PrepareOutputFolder(env.programDir(), env.file(QStringLiteral("logo.png")), &failed, &kept);
        QVERIFY(failed.isEmpty());
        QCOMPARE(ReadTestFile(QDir(temp).filePath(QStringLiteral("page.htm"))), QByteArray("x"));
        QCOMPARE(ReadTestFile(QDir(temp).filePath(QStringLiteral("locked.htm"))), QByteArray("keep"));
        QVERIFY(QFileInfo(QDir(temp).filePath(QStringLiteral("link.htm"))).isSymLink());
        QCOMPARE(ReadTestFile(QDir(outside.path()).filePath(QStringLiteral("victim.htm"))), QByteArray("v"));
        QCOMPARE(ReadTestFile(QDir(o.images).filePath(QStringLiteral("product.jpg"))), QByteArray("jpg"));
        // The shipped spacer.gif is not put over the one found there: it is
        // told kept; deleted, the next opening copies it again.
        QCOMPARE(ReadTestFile(QDir(o.images).filePath(QStringLiteral("spacer.gif"))), QByteArray("stale"));
        // Names are told relative to the output folder. The other shipped files still hold their
        // own bytes from the first opening, so they are not told as kept.
        QCOMPARE(kept, QStringList{QStringLiteral("images/spacer.gif")});
        // The logo is copied under the fixed name logo.gif, whatever the suffix of the file it
        // comes from.
        QCOMPARE(ReadTestFile(QDir(o.images).filePath(QStringLiteral("logo.gif"))), QByteArray("logo"));
        QVERIFY(QFile::remove(QDir(o.images).filePath(QStringLiteral("spacer.gif"))));
        // Emptied so that the check after the call speaks of the third opening alone.
        kept.clear();
        o = PrepareOutputFolder(env.programDir(), env.file(QStringLiteral("logo.png")), &failed, &kept);
        QVERIFY(failed.isEmpty() && kept.isEmpty());
        QCOMPARE(ReadTestFile(QDir(o.images).filePath(QStringLiteral("spacer.gif"))),
                 ReadTestFile(env.file(QStringLiteral("img/spacer.gif"))));
    }

    // If the output folder is itself a link, the shop would be written somewhere else, so the
    // folder is refused before anything is made in it.
    void symlinkedOutputIsRefused()
    {
        LogicTestEnv env;
        QTemporaryDir outside;
        WriteTestFile(QDir(outside.path()).filePath(QStringLiteral("keep.txt")), "k");
        // The data folder has to exist first, because a link can only be made inside an existing
        // folder.
        QVERIFY(QDir().mkpath(env.dataDir()));
        QVERIFY(QFile::link(outside.path(), env.dataFile(QStringLiteral("temp"))));
        QStringList failed;
        const OutputFolders o = PrepareOutputFolder(env.programDir(), QString(), &failed);
        QVERIFY(!o.usable);
        // The folder behind the link still has its one file: no images folder and no copied files
        // were put there before the refusal.
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("keep.txt")});
        RunReport report;
        // The refusal carries over to the writer: with the flag false it writes no page, though
        // the path leads to a folder that exists.
        PageWriter w(o.output, o.usable, &report);
        QVERIFY(!w.EcrirePage(QStringLiteral("index.htm"), QStringLiteral("x")));
        QVERIFY(!QFile::exists(QDir(outside.path()).filePath(QStringLiteral("index.htm"))));
    }

    // A shipping cost as its grid takes it: "," is the point, blanks around
    // and leading zeros go; anything else is no cost the shop could charge.
    void shippingCostEntry_data()
    {
        // Three outcomes are told apart: a cost in its plain form, an empty string when nothing
        // was typed, and a refusal. Blank input counts as nothing typed and is not refused.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cost");   // "(refused)" for none
        const QString refused = S("(refused)");
        QTest::newRow("comma") << S("5,50") << S("5.50");
        QTest::newRow("point") << S("5.50") << S("5.50");
        QTest::newRow("blanks") << S(" 5,50 ") << S("5.50");
        QTest::newRow("whole") << S("12") << S("12");
        QTest::newRow("leading zeros") << S("007,5") << S("7.5");
        QTest::newRow("zero") << S("0") << S("0");
        // A cost gets a digit in front of the point and no bare point at the end: ",5" becomes
        // "0.5" and "5." becomes "5".
        QTest::newRow("no whole part") << S(",5") << S("0.5");
        QTest::newRow("final point") << S("5.") << S("5");
        QTest::newRow("empty") << S("") << S("");
        QTest::newRow("blanks only") << S("   ") << S("");
        QTest::newRow("letters") << S("cinq") << refused;
        QTest::newRow("two points") << S("5,5,0") << refused;
        // Blanks are dropped at the ends only; one between digits makes the entry unreadable.
        QTest::newRow("digit grouping") << S("1 234,50") << refused;
        QTest::newRow("minus") << S("-2") << refused;
        QTest::newRow("plus") << S("+2") << refused;
        QTest::newRow("exponent") << S("1e3") << refused;
        QTest::newRow("point alone") << S(",") << refused;
        QTest::newRow("currency") << S("5,50 EUR") << refused;
    }
    void shippingCostEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cost);
        const std::optional<QString> taken = ShippingCostEntry(typed);
        // The marker stands for "no value", so a refusal and an accepted empty entry give
        // different texts.
        QCOMPARE(taken.value_or(S("(refused)")), cost);
        // An accepted cost that is not empty must also pass the check for plain decimals, which
        // ties the two functions together.
        if (taken && !taken->isEmpty())
            QVERIFY(PlainDecimal(*taken));
    }

    void parametersLoad_data()
    {
        // A row lists the settings stored beforehand and the fields to look at afterwards; fields
        // it does not name are not compared.
        QTest::addColumn<QStringList>("stored");   // key=value
        QTest::addColumn<QStringList>("expected"); // field=value
        QTest::newRow("first use") << QStringList{}
            << QStringList{S("temp="), S("titre=Ma boutique"), S("symbol=€"), S("ppDevise=EUR"), S("optAchat=1"),
                           S("optTrans=0"), S("ppEmail="), S("ppRetour="), S("shipping=")};
        // Values an option does not know are not taken over: 7 for the search gives 1 and x gives
        // 0, while 2 is a value that optPhoto accepts.
        QTest::newRow("checks") << QStringList{S("OPTACHAT=0"), S("OPTPHOTO=2"), S("OPTSEARCH=7"), S("OPTTRANS=x"), S("OPTTERME=0")}
            << QStringList{S("optAchat=0"), S("optPhoto=2"), S("optSearch=1"), S("optTrans=0"), S("optTerme=0")};
        // Theme 31 is dropped. A logo path ending in ".." yields no file name, and the stored FILE
        // does not step in for it.
        QTest::newRow("theme and file") << QStringList{S("TEMP=31"), S("LOGO=/pics/.."), S("FILE=x.png")}
                                        << QStringList{S("temp="), S("file=")};
        // The name is taken from the end of the logo path, so it wins over a different stored
        // FILE.
        QTest::newRow("theme 17") << QStringList{S("TEMP=17"), S("LOGO=/pics/shop.jpg"), S("FILE=other.jpg")}
                                  << QStringList{S("temp=17"), S("file=shop.jpg")};
        // The name follows the box: an emptied box left a name by an earlier version.
        QTest::newRow("logo box emptied") << QStringList{S("LOGO="), S("FILE=shop.jpg")} << QStringList{S("file=")};
        // Blanks around the path are dropped and the backslash counts as a separator on any
        // platform.
        QTest::newRow("logo of a Windows path") << QStringList{S("LOGO= C:\\pics\\shop.jpg ")}
                                                << QStringList{S("file=shop.jpg")};
        // The second slot has a cost but no label, so it is no choice, and its 7 does not appear.
        QTest::newRow("shipping packed") << QStringList{S("SNT1=A"), S("SVT1=5"), S("SNT2="), S("SVT2=7"), S("SNT3=B"), S("SVT3=12")}
            << QStringList{S("shipping=A:5|B:12")};
        QTest::newRow("stored values") << QStringList{S("TITRE=T"), S("SYMBOL=$"), S("PPDEVISE=USD"), S("LANGHTM=xx")}
            << QStringList{S("titre=T"), S("symbol=$"), S("ppDevise=USD"), S("langHtm=xx")};
    }
    void parametersLoad()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, expected);
        LogicTestEnv env;
        // The text is cut at the first equals sign, so a value may contain further ones.
        for (const QString &kv : stored)
            EcrireReglage(Settings::programSetting(kv.section(QLatin1Char('='), 0, 0)), kv.section(QLatin1Char('='), 1));
        PublishingParams p;
        LoadPublishingParams(p, QStringLiteral("Ma boutique"), QStringLiteral("EUR"));
        QString shipping;
        // Joins the labelled slots into one text such as "A:5|B:12", so a row can state them like
        // any other field.
        for (const ShippingChoice &c : p.shipping)
            if (!c.label.isEmpty())
                shipping += (shipping.isEmpty() ? QString() : QStringLiteral("|")) + c.label + QLatin1Char(':') + c.cost;
        const QMap<QString, QString> got{
            {QStringLiteral("temp"), p.temp}, {QStringLiteral("titre"), p.titre}, {QStringLiteral("symbol"), p.symbol},
            {QStringLiteral("ppDevise"), p.ppDevise}, {QStringLiteral("ppEmail"), p.ppEmail},
            {QStringLiteral("ppRetour"), p.ppRetour}, {QStringLiteral("file"), p.file},
            {QStringLiteral("langHtm"), p.langHtm}, {QStringLiteral("shipping"), shipping},
            {QStringLiteral("optAchat"), QString::number(p.optAchat)}, {QStringLiteral("optPhoto"), QString::number(p.optPhoto)},
            {QStringLiteral("optSearch"), QString::number(p.optSearch)}, {QStringLiteral("optTrans"), QString::number(p.optTrans)},
            {QStringLiteral("optTerme"), QString::number(p.optTerme)}};
        // A field named in a row has to be listed in the map above as well, since value() gives an
        // empty string for an unknown key.
        for (const QString &kv : expected)
            QCOMPARE(got.value(kv.section(QLatin1Char('='), 0, 0)), kv.section(QLatin1Char('='), 1));
    }

    // Saves, loads and saves again, which shows that a round trip loses nothing and leaves the
    // text files with the same bytes.
    void parametersSave()
    {
        LogicTestEnv env;
        PublishingParams p;
        p.shipping[0] = {QStringLiteral("A"), QStringLiteral("5")};
        p.shipping[1] = {QString(), QStringLiteral("7")};
        p.shipping[2] = {QStringLiteral("B"), QStringLiteral("12")};
        // Fills the six label settings with old text first, so that a slot the save does not clear
        // would show.
        for (int slot = 1; slot <= 6; ++slot)
            EcrireReglage(Settings::programSetting(QStringLiteral("SNT%1").arg(slot)), QStringLiteral("old"));
        p.message = QStringLiteral("Ligne 1\r\nLigne 2 € é");
        p.privacy = QStringLiteral("ő");
        p.titre = QString();
        // An empty result means that nothing failed to be saved.
        QVERIFY(SaveParam(p).isEmpty());
        // The slot without a label is left out and the later ones move up: B was in the third
        // place and is stored as number 2.
        QCOMPARE(LireReglage(Settings::programSetting(QStringLiteral("SNT2"))), QStringLiteral("B"));
        QCOMPARE(LireReglage(Settings::programSetting(QStringLiteral("SVT2"))), QStringLiteral("12"));
        QCOMPARE(LireReglage(Settings::programSetting(QStringLiteral("SNT3"))), QString());
        QCOMPARE(LireReglage(Settings::programSetting(QStringLiteral("SNT6"))), QString());
        QCOMPARE(ReadTestFile(env.dataFile(QStringLiteral("accueil.txt"))), QByteArray("Ligne 1\r\nLigne 2 \x80 \xE9"));
        QCOMPARE(ReadTestFile(env.dataFile(QStringLiteral("des.txt"))), QByteArray());
        // Windows-1252 and UTF-8 files come back byte for byte.
        WriteTestFile(env.dataFile(QStringLiteral("modalite.txt")), "Conditions \xE9t\xE9\r\n\x80");
        PublishingParams q;
        // The title was saved empty, so loading falls back to the default passed here, "Shop".
        LoadPublishingParams(q, QStringLiteral("Shop"), QString());
        QCOMPARE(q.message, p.message);
        QCOMPARE(q.privacy, p.privacy);
        QCOMPARE(q.titre, QStringLiteral("Shop"));
        // Saving what was just loaded has to pick the same encoding again: Windows-1252 for the
        // conditions, UTF-8 for the privacy text with its U+0151.
        QVERIFY(SaveParam(q).isEmpty());
        QCOMPARE(ReadTestFile(env.dataFile(QStringLiteral("modalite.txt"))), QByteArray("Conditions \xE9t\xE9\r\n\x80"));
        QCOMPARE(ReadTestFile(env.dataFile(QStringLiteral("privacy.txt"))), QStringLiteral("ő").toUtf8());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// the class because a Q_OBJECT class defined in a source file needs its generated code in the same
// unit.
QTEST_GUILESS_MAIN(TestShopFills)
#include "tst_shopfills.moc"
