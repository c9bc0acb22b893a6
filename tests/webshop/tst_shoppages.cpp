/*
 * Generates small web shops into a temporary folder and checks the files byte by byte, as parsed
 * HTML, or by running the scripts in a JavaScript engine. Helpers build a ShopSnapshot and the
 * rows of its category grid; a ShopGenerator made from them writes pages, collects search rows and
 * fills a run report, which the tests then read back. Order matters within a run: the fixed pages
 * and the menu come before the family and product pages, and the search script comes last because
 * it holds the rows gathered so far. Generators for one shop folder must not overlap in lifetime.
 * The conversion from HTML to text, which feeds the search index, is tested on its own without any
 * folder.
 */
#include "HtmlDoc.h"
#include "core/Globales.h"
#include "core/ShopFiles.h"
#include "platform/Recordset.h"
#include "support/TestEnv.h"
#include "webshop/Module4.h"
#include "webshop/PageWriter.h"
#include "webshop/ShopGenerator.h"
#include "webshop/WebText.h"

#include <QDir>
#include <QJSEngine>
#include <QUrl>
#include <QtTest>

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// A snapshot writing into the test's temp folder, prepared like the load.
ShopSnapshot Snapshot(TestEnv &env)
{
    // The folder has to be prepared before the snapshot is filled, since the snapshot takes both
    // its output path and its usable flag from the result.
    QStringList failed;
    const OutputFolders o = PrepareOutputFolder(env.programDir(), QString(), &failed);
    ShopSnapshot s;
    s.params.temp = QStringLiteral("1");
    s.params.langHtm = QStringLiteral("FR");
    s.params.titre = QStringLiteral("Boutique");
    s.langueNom = QStringLiteral("French");
    s.signature = QStringLiteral("2004 talvorine x");
    s.author = QStringLiteral("ADMIN");
    s.info = QStringList{QStringLiteral("Boutique")};
    s.texts = LanguageSection(QStringLiteral("FR"), QStringLiteral("CATALOG"));
    s.currency = QStringLiteral("EUR");
    s.programLanguage = QStringLiteral("FR");
    s.programDir = env.programDir();
    s.outputDir = o.output;
    s.outputUsable = o.usable;
    s.runList = ShopFiles::runListFile();
    s.year = 2026;
    return s;
}

// Relies on the snapshot's output going to temp/ under the data folder; tests read the generated
// files back through this path.
QString Out(TestEnv &env, const QString &name)
{
    return env.dataFile(QStringLiteral("temp/") + name);
}

// Runs a generated script and returns the engine for checks.
void RunScript(QJSEngine &js, const QByteArray &bytes)
{
    // The cast matters where char is signed: a byte such as 0xE0 would be negative there and pass
    // the comparison. A failed check leaves only this helper by default, so the caller goes on
    // with an engine that has evaluated nothing.
    for (const char c : bytes)
        QVERIFY2(uchar(c) < 0x80, "the script is ASCII");
    const QJSValue r = js.evaluate(QString::fromLatin1(bytes));
    QVERIFY2(!r.isError(), qPrintable(r.toString()));
}

// The generators the driver runs before the family and product pages.
void PagesBeforeFamilies(ShopGenerator &g)
{
    // The call order shows in the search index: the home page's row comes first, then the four
    // rows from GenererContact. GenererMenu also fills listePages from the grid, so it stands
    // before GenererPages in the tests.
    g.GenererCart();
    g.GenererCheck();
    g.GenererHome();
    g.GenererContact();
    g.GenererMenu();
}

// The files of the search index's rows, in order.
QStringList IndexedFiles(const ShopGenerator &g)
{
    // The index closes with a row that has no file name, so a complete comparison ends in an empty
    // string and the list is one longer than the number of indexed pages.
    QStringList files;
    for (const SearchIndexRow &r : g.indexRecherche())
        files << r.fileName;
    return files;
}

// Builds a nine-column category row: tick in column 0, label in 1, id in 4, then first, last and
// their count in 6 to 8. With first 2 and last 3 the count is 3 - 2 + 1 = 2. The families
// belonging to a category are the rows that follow it.
QStringList GridCategory(const QString &id, const QString &label, int first, int last, bool ticked = true)
{
    return {ticked ? S("1") : S("0"), label, QString(), QString(), id, QString(), QString::number(first),
            QString::number(last), QString::number(last - first + 1)};
}

// Same nine columns, but tick, label and id sit in columns 2, 3 and 5, and the category columns
// stay empty. That difference in position is what tells a family row from a category row here.
QStringList GridFamily(const QString &id, const QString &label, bool ticked = true)
{
    return {QString(), QString(), ticked ? S("1") : S("0"), label, QString(), id, QString(), QString(), QString()};
}

}

// Qt Test calls each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The generator tests each create their own TestEnv, but sLangueProgramme is a global,
// so tests comparing French texts set it themselves.
class TestShopPages : public QObject
{
    Q_OBJECT

private slots:
    // Expected texts spell out every \r\n and blank, because the comparison is exact. The rows fix
    // the converter's spacing rules as much as its words.
    void converter_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // The title brings the two line breaks after it, and the opening paragraph adds none: the
        // next row has no paragraph and still expects the same two.
        QTest::newRow("title and paragraph") << S("<html><head><title>T</title></head><body><p>Hello world</p></body></html>\r\n")
                                              << S("T\r\n\r\nHello world");
        // The pages escape their title; the index holds its text.
        QTest::newRow("title references") << S("<html><head><title>L&#39;Atelier &amp; &lt;b&gt; &#34;x&#34; &#337; & co</title></head><body>y</body></html>\r\n")
                                          << S("L'Atelier & <b> \"x\" \u0151 & co\r\n\r\ny");
        // A line break between two tags disappears, giving "ab", while one between two words
        // becomes a single blank, giving "c d".
        QTest::newRow("glued tags") << S("<body>a</b>\r\n<i>b c\r\nd x</body></html>\r\n") << S("ab c d x");
        // Consecutive br tags collapse: two of them give one line break, not an empty line.
        QTest::newRow("two br") << S("<body>a<br><br>b x</body></html>\r\n") << S("a\r\nb x");
        // Named and numeric references decode to their characters, &nbsp; to character 160 and not
        // a plain blank. References that are not known stay in the text as written, and &quot;
        // contributes no character to the expected text.
        QTest::newRow("references") << S("<body>x &quot;&amp;&lt;&gt;&nbsp;&Eacute;&eacute;&#65;&#8364;&unknown;&abcdefg; y</body></html>\r\n")
                                    << (S("x &<>") + QChar(160) + S("ÉéA€&unknown;&abcdefg; y"));
        // A row whose cells hold no break stays on one line, its cells parted by three blanks. The
        // following row shows the other layout: one br inside a cell puts every cell of that row
        // on its own line.
        QTest::newRow("short row") << S("<body>x<table><tr><td>a</td><td>b</td></tr></table> y</body></html>\r\n")
                                   << S("x\r\n\r\na   b y");
        QTest::newRow("long row") << S("<body>x<table><tr><td>a<br>b</td><td>c</td></tr></table> y</body></html>\r\n")
                                  << S("x\r\n\r\n\r\na\r\nb\r\nc y");
        // A list opens with three line breaks and closes with two, so the five between "2. b" and
        // the bullet are 2 from the end of the ordered list plus 3 from the start of the next.
        // Items need no closing tag.
        QTest::newRow("lists") << S("<body>x<ol><li>a<li>b</ol><ul><li>c</ul>y</body></html>\r\n")
                               << S("x\r\n\r\n\r\n1. a\r\n2. b\r\n\r\n\r\n\r\n\r\n• c\r\n\r\ny");
        // The comment vanishes whole, its dashes included. The script's words vanish too, but the
        // dash in "x-1" survives, which is where the dash in "ab-c" comes from.
        QTest::newRow("comment and script") << S("<body>a<!-- hidden -->b<script>var x-1;</script>c</body></html>\r\n")
                                            << S("ab-c");
        // The notice for browsers without scripts is no text of the page,
        // its dashes neither.
        QTest::newRow("noscript") << S("<body>a <noscript>Your browser does not support script</noscript>b c</body></html>\r\n")
                                  << S("a b c");
        // The element is recognised in capitals, with an attribute, and with blanks in its end
        // tag. Nothing replaces it, so the words on either side join.
        QTest::newRow("noscript glued") << S("<body>rouge<NOSCRIPT class=x>no - script</ NOSCRIPT >clou</body></html>\r\n")
                                        << S("rougeclou");
        QTest::newRow("tag case") << S("<html><head><t\u0131tle>T</t\u0131tle></head><BoDy><P>x</body></html>\r\n")
                                  << S("T\r\n\r\nx");
        // Tags the converter passes over, and blanks and case in those it acts on.
        QTest::newRow("blank in cell end") << S("<body>x<table><tr><td>a< /td ><td>b</td></tr></table> y</body></html>\r\n")
                                           << S("x\r\n\r\na   b y");
        // The p inside the third cell switches the row to one cell per line, and it adds an empty
        // line between c and d. Blanks around the slash or before the tag name do not stop a cell
        // from being read.
        QTest::newRow("cells and a break") << S("<body>x<table><tr>< td>a</td><TD>b<  /  TD><td>c<p>d</td></tr></table> y</body></html>\r\n")
                                           << S("x\r\n\r\n\r\na\r\nb\r\nc\r\n\r\nd y");
        // The long s has S as its capital, so the tag counts as a script: its text goes and its
        // dash stays, as with the plain spelling.
        QTest::newRow("long s script") << S("<body>a<\u017Fcript>var x-1;</script>b c</body></html>\r\n") << S("a-b c");
        QTest::newRow("blank in tags") << S("<body>a< script>var x-1;</ script>b<ol><li>x</ OL>c</body></html>\r\n")
                                       << S("a-b\r\n\r\n\r\n1. x\r\n\r\nc");
        // Each option goes on a line of its own behind a tab, closing tag or not. The list after
        // the select still opens with its three line breaks.
        QTest::newRow("options and lists") << S("<body><select><option>a<OPTION>b</select><ul><li>c</ul>d<!-- x -->e</body></html>\r\n")
                                           << S("\r\n\ta\r\n\tb\r\n\r\n\r\n• c\r\n\r\nde");
        // Text ahead of the body tag is dropped unless it is a title.
        QTest::newRow("before body") << S("<html>junk<body>a b</body></html>\r\n") << S("a b");
        // Input that stops inside a tag is no failure: the text up to that tag is returned.
        QTest::newRow("early end") << S("<body>text<b") << S("text");
    }
    void converter()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        // An absent result is turned into a visible marker, so a refused conversion shows up as an
        // ordinary mismatch for that row.
        QCOMPARE(HtmlVersTexte(html).value_or(S("(failed)")), text);
    }

    void converterWrapAndLimits()
    {
        // Sixteen words of ten letters and a blank make 176 characters, far more than one line.
        // The first line is expected to hold seven of them, 7 x 11 = 77, so the blank after the
        // last word stays on the line it ends.
        QString words;
        for (int i = 0; i < 16; ++i)
            words += QStringLiteral("abcdefghij ");
        const QString out = HtmlVersTexte(S("<body>") + words + S("x</body></html>\r\n")).value();
        QCOMPARE(out.split(S("\r\n")).first().size(), 77);
        // Text that is too long gives no value at all rather than a shortened text, so callers
        // have to test the result before using it.
        QVERIFY(!HtmlVersTexte(S("<body>") + QString(32800, QLatin1Char('a')) + S(" </body></html>\r\n")).has_value());
        // The decoder takes the inside of a reference, without the ampersand and semicolon.
        QCOMPARE(DecoderEntite(S("AGRAVE")), S("À"));
        QCOMPARE(DecoderEntite(S("#eacute")), S("É"));
        QCOMPARE(DecoderEntite(S("x41")), QString());
        QCOMPARE(SupprimerEspaces(S(" a b ")), S("ab"));
        QVERIFY(ComparerExact(S("a"), S("a")) && !ComparerExact(S("a"), S("A")));
    }

    // Entries are numbered by position. Five are always there, the last being Menu5, and each
    // ticked option adds one behind them without a gap.
    void menu_data()
    {
        QTest::addColumn<QVector<QStringList>>("grid");
        QTest::addColumn<QString>("options");   // terme, expedition, privacy boxes
        QTest::addColumn<QStringList>("lines"); // expected entry lines (without the head)
        QTest::addColumn<int>("pages");
        QTest::newRow("nothing published") << QVector<QStringList>{} << S("000")
            << QStringList{S("Menu2=new Array(\"Catalogue\",\"\",\"\",0);"), S("Menu5=new Array(\"Commander\",\"checkout.htm\",\"\",0);")} << 0;
        // With the other two options off, privacy moves up to Menu6; in the next row, with all
        // three on, it is Menu8.
        QTest::newRow("privacy only") << QVector<QStringList>{} << S("001")
            << QStringList{S("Menu6=new Array(\"Confidentialit\\u00e9\",\"privacy.htm\",\"\",0);")} << 0;
        // Covers what the menu leaves out: an unticked family, a ticked family under an unticked
        // category, and a category without an id together with its family. Two pages remain. File
        // names join the ids, so category 3 and family 12 give g3_s12.htm. Labels are trimmed, an
        // @ comes out as an escaped apostrophe, and only the first entry of each submenu carries
        // the trailing 20,150.
        QTest::newRow("categories") << QVector<QStringList>{
                GridCategory(S("3"), S("  Outils  "), 2, 3), GridFamily(S("12"), S("Vis")), GridFamily(S("13"), S("Clous"), false),
                GridCategory(S("5"), S("Hidden"), 5, 5, false), GridFamily(S("50"), S("Ticked")),
                GridCategory(S("7"), S("Jardin"), 7, 7), GridFamily(S("20"), S("Pot@s")),
                GridCategory(S(""), S("No id"), 9, 9), GridFamily(S("9"), S("X"))} << S("111")
            << QStringList{S("Menu2=new Array(\"Catalogue\",\"\",\"\",2);"),
                           S("Menu2_1=new Array(\"Outils\",\"blank.htm\",\"\",1,20,150);"),
                           S("Menu2_1_1=new Array(\"Vis\",\"g3_s12.htm\",\"\",0,20,150);"),
                           S("Menu2_2=new Array(\"Jardin\",\"blank.htm\",\"\",1);"),
                           S("Menu2_2_1=new Array(\"Pot\\u0027s\",\"g7_s20.htm\",\"\",0,20,150);"),
                           S("Menu8=new Array(\"Confidentialit\\u00e9\",\"privacy.htm\",\"\",0);")} << 2;
    }
    void menu()
    {
        QFETCH(QVector<QStringList>, grid);
        QFETCH(QString, options);
        QFETCH(QStringList, lines);
        QFETCH(int, pages);
        TestEnv env;
        sLangueProgramme = S("FR");
        ShopSnapshot s = Snapshot(env);
        s.groupGrid = grid;
        s.params.optTerme = options.at(0) == QLatin1Char('1');
        s.params.optExpedition = options.at(1) == QLatin1Char('1');
        s.params.optPrivacy = options.at(2) == QLatin1Char('1');
        // The menu is built from the grid alone, so no database connection is passed.
        ShopGenerator g(s, nullptr);
        g.GenererMenu();
        QCOMPARE(g.listePages().size(), pages);
        const QString script = QString::fromLatin1(ReadTestFile(Out(env, S("menu_var.js"))));
        for (const QString &l : lines)
            QVERIFY2(script.contains(l + S("\r\n")), qPrintable(l));
        // Ties the count to the options: "001" gives 5 + 1 = 6 and "111" gives 8. Menu9 can
        // therefore never appear, which the next check confirms.
        QVERIFY(script.contains(S("var FirstLevelCount=%1;").arg(5 + options.count(QLatin1Char('1')))));
        QVERIFY(!script.contains(S("Menu9")));
        // Only the row with categories yields two pages. The page list keeps the label with its
        // blanks, although the menu entry is trimmed.
        if (pages == 2) {
            QCOMPARE(g.listePages().at(0).groupLabel, S("  Outils  "));
            QCOMPARE(g.listePages().at(1).fileName, S("g7_s20.htm"));
        }
    }

    // Looking for escaped text in the file would not prove that it is valid script, so the file is
    // executed and the values read back from the engine.
    void menuScriptRunsWithHostileLabels()
    {
        TestEnv env;
        sLangueProgramme = S("FR");
        ShopSnapshot s = Snapshot(env);
        // Holds what could end or corrupt a script string: both quotes, a backslash, a closing
        // script tag and a letter outside Latin-1. All come back unchanged except the @, which the
        // menu turns into an apostrophe.
        const QString label = S("a'b\"c\\d@e</script>ő");
        s.groupGrid = {GridCategory(S("3"), label, 2, 2), GridFamily(S("12"), label)};
        ShopGenerator g(s, nullptr);
        g.GenererMenu();
        QJSEngine js;
        RunScript(js, ReadTestFile(Out(env, S("menu_var.js"))));
        QCOMPARE(js.evaluate(S("Menu2_1[0]")).toString(), S("a'b\"c\\d'e</script>ő"));
        QCOMPARE(js.evaluate(S("Menu2_1_1[1]")).toString(), S("g3_s12.htm"));
        // Eight is the five fixed entries plus three options, none of which is set in this test:
        // the snapshot's defaults have them on.
        QCOMPARE(js.evaluate(S("FirstLevelCount")).toInt(), 8);
        QCOMPARE(js.evaluate(S("ArrowImages.length")).toInt(), 9);
        QVERIFY(js.evaluate(S("typeof OnAllClosed")).toString() == S("function"));
    }

    void homePage()
    {
        TestEnv env;
        ShopSnapshot s = Snapshot(env);
        // Only [titre] is a placeholder inside the message and becomes "Boutique"; [SHIP] and
        // topbkg1 stay as typed although they resemble template text. Each line feed becomes a br
        // while the carriage return before it stays, hence "\r<br>" in the expected bytes. The à
        // is the single byte E0.
        s.params.message = S("Bonjour 'à' \"tous\"\r\n[titre] [SHIP] topbkg1 <b>gras</b>");
        s.params.shipping[1] = {S("Standard"), S("5.50")};
        s.params.shipping[2] = {S("Express"), S("8")};
        // One generator at a time holds the shop folder: each goes before the next.
        auto g = std::make_unique<ShopGenerator>(s, nullptr);
        g->GenererHome();
        const QByteArray bytes = ReadTestFile(Out(env, S("index.htm")));
        QVERIFY(bytes.endsWith("</html>\r\n\r\n"));
        // Apostrophes and quotes of the message are kept.
        QVERIFY(bytes.contains("Bonjour '\xE0' \"tous\"\r<br>Boutique [SHIP] topbkg1 <b>gras</b>"));
        QVERIFY(bytes.contains("SetCookie(\"kvship\", \"5.50\", null, \"/\");"));
        // One page and the closing row without a name make two.
        QCOMPARE(g->indexRecherche().size(), 2);
        QCOMPARE(g->indexRecherche().at(0).fileName, S("index.htm"));
        // The indexed text is put on one line, whatever breaks the conversion produced.
        QVERIFY(!g->indexRecherche().at(0).text.contains(QLatin1Char('\n')));
        g.reset();
        const QByteArray search = ReadTestFile(Out(env, S("searchfunc.html")));
        QVERIFY(search.contains("charset=iso-8859-1"));
        QVERIFY(search.contains("2004 talvorine x"));
        QVERIFY(!search.contains("[generated]"));

        s.params.optTrans = 1;
        s.params.optSearch = 0;
        // The earlier run left this file behind. Without removing it, the check that no search
        // page is written would fail for the wrong reason.
        QFile::remove(Out(env, S("searchfunc.html")));
        {
            ShopGenerator free(s, nullptr);
            free.GenererHome();
            QVERIFY(ReadTestFile(Out(env, S("index.htm"))).contains("SetCookie(\"kvship\", \"0\", null, \"/\");"));
            QVERIFY(!QFile::exists(Out(env, S("searchfunc.html"))));
            // With the search off the count falls from 2 to 1.
            QCOMPARE(free.indexRecherche().size(), 1);
        }

        // A cost that is no number is passed over for the next one.
        s.params.optTrans = 0;
        s.params.shipping[1] = {S("Standard"), S("1);x=1//")};
        {
            ShopGenerator odd(s, nullptr);
            odd.GenererHome();
            QVERIFY(ReadTestFile(Out(env, S("index.htm"))).contains("SetCookie(\"kvship\", \"8\", null, \"/\");"));
        }
        s.params.shipping[2] = {S("Express"), S("huit")};
        ShopGenerator none(s, nullptr);
        none.GenererHome();
        QVERIFY(ReadTestFile(Out(env, S("index.htm"))).contains("SetCookie(\"kvship\", \"\", null, \"/\");"));
    }

    // The expected block is the complete content of the message cell, so an extra or missing line
    // break fails the test.
    void contactPages_data()
    {
        QTest::addColumn<QStringList>("info");
        QTest::addColumn<QString>("bloc");
        // Quotes, apostrophe and the @ of the email are written as numeric references. Postal code
        // and town share one line, and the line after them is empty both here and in the row
        // without a sixth entry.
        QTest::newRow("full") << QStringList{S("L'\"Shop"), S("Rue 1"), S("Rue 2"), S("75000"), S("Paris"), S("FR"), S("01"), S("02"), S("a@b.c")}
            << S("L&#39;&#34;Shop<br><br>\r\n<br>Rue 1\r\n<br>Rue 2\r\n<br>75000 - Paris\r\n<br>\r\n<br>Téléphone: \r\n01\r\n<br>Fax: 02\r\n<br>Email: a&#64;b.c\r\n");
        // Entries past the end of the list give no phone, fax or email line, whereas an entry that
        // is only a blank still keeps its line.
        QTest::newRow("five") << QStringList{S("S"), S("A"), S(" "), S("1"), S("C")}
            << S("S<br><br>\r\n<br>A\r\n<br> \r\n<br>1 - C\r\n<br>\r\n");
        QTest::newRow("empty") << QStringList{} << S("<br>\r\n<br>\r\n");
    }
    void contactPages()
    {
        QFETCH(QStringList, info);
        QFETCH(QString, bloc);
        TestEnv env;
        sLangueProgramme = S("FR");
        ShopSnapshot s = Snapshot(env);
        s.info = info;
        s.params.modalite = S("Ligne 1\r\nLigne 'deux' \"x\" [titre] <i>ok</i>");
        ShopGenerator g(s, nullptr);
        g.GenererContact();
        // The page is stored in Windows-1252, so it is decoded before being compared with text
        // that contains é.
        const QString contact = FromWindows1252(ReadTestFile(Out(env, S("contact.htm"))));
        QVERIFY2(contact.contains(S("<td class=\"message\">") + bloc + S("</td>")), qPrintable(contact));
        const QByteArray terme = ReadTestFile(Out(env, S("terme.htm")));
        // Unlike the message of the home page, the terms go in as typed: line breaks stay line
        // breaks and [titre] is not replaced.
        QVERIFY(terme.contains("Ligne 1\r\nLigne 'deux' \"x\" [titre] <i>ok</i>"));
        QCOMPARE(HtmlDoc(terme).value(S("//td[@class='caption']")), S("Conditions de vente"));
        QVERIFY(QFile::exists(Out(env, S("privacy.htm"))));
        // Four pages, contact, terms, shipping and privacy, plus the closing row.
        QCOMPARE(g.indexRecherche().size(), 5);
    }

    // One family is built so that its products collide: references that lead to the same page
    // name, pictures that share a file name, and a picture named like one of the shop's own.
    void listAndProductPages()
    {
        TestEnv env;
        env.openCatalogue();
        sLangueProgramme = S("FR");
        QTemporaryDir pics;
        QDir(pics.path()).mkpath(S("a"));
        QDir(pics.path()).mkpath(S("b"));
        WriteTestFile(pics.filePath(S("a/one.jpg")), "one-a");
        WriteTestFile(pics.filePath(S("b/one.jpg")), "one-b");
        WriteTestFile(pics.filePath(S("a/two.jpg")), "two");
        WriteTestFile(pics.filePath(S("a/spacer.gif")), "mine");
        // Category 3 and family 12 are fixed, so every product lands in g3_s12.htm. A QVariant
        // without a value stores NULL.
        const auto product = [](int id, const QVariant &ref, const QVariant &name, const QString &price, const QVariant &desc) {
            ExecuterSql(cnxBase, S("INSERT INTO T_PRODUIT (idProduit, sRef, sNomFR, sPrixVenteTTC, sObservationFR, idCategorie, "
                                   "idFamille, sCategorie, sFamille) VALUES (?, ?, ?, ?, ?, 3, 12, 'G', 'F')"),
                        {id, ref, name, price, desc});
        };
        const auto picture = [](int id, const QString &path) {
            ExecuterSql(cnxBase, S("INSERT INTO T_PRODUIT_IMAGE (idProduit, sImage, iSmall) VALUES (?, ?, 0)"), {id, path});
        };
        // Slashes are dropped from a reference to make the page name: 12/34 gives 1234.htm, while
        // 1/23 and 12/3 both give 123.htm. The colon in a:b is not dropped; that reference is
        // refused.
        product(1, S("12/34"), S("Lampe d'or [prix]"), S("12.5"), S("Desc <b>\"x\"</b>"));
        product(2, S("1/23"), QVariant(), S("3"), QVariant());
        product(3, S("12/3"), S("Autre"), S("4"), S("d"));
        product(4, S("a:b"), S("Bad"), S("5"), S("d"));
        // The two one.jpg files differ in content, so the copies must not overwrite each other,
        // and spacer.gif clashes with the shop's own image. The missing file between two good ones
        // shows that a failed copy does not stop the rest.
        picture(1, pics.filePath(S("a/one.jpg")));
        picture(1, pics.filePath(S("a/missing.jpg")));
        picture(1, pics.filePath(S("a/two.jpg")));
        picture(2, pics.filePath(S("b/one.jpg")));
        picture(3, pics.filePath(S("a/spacer.gif")));
        // The characteristic belongs to the family through idRef_parent 12, so it appears on both
        // product pages; the value in the next statement is for product 1 only. Doubled quotes are
        // SQL escapes and store one apostrophe.
        ExecuterSql(cnxBase, S("INSERT INTO REF_CATEGORIE_P (idRef_Categorie, idRef_parent, sLibelle, iNiveau) VALUES (40, 12, 'Cou''leur', 3)"));
        ExecuterSql(cnxBase, S("INSERT INTO REF_EXTENSION (idRef_Categorie, idRef_produit, sValeur) VALUES (40, 1, 'Rouge \"vif\" l''or <b>')"));

        ShopSnapshot s = Snapshot(env);
        s.params.lDest = S("shop@example.com");
        s.groupGrid = {GridCategory(S("3"), S("G"), 2, 2), GridFamily(S("12"), S("F"))};
        ShopGenerator g(s, cnxBase);
        PagesBeforeFamilies(g);
        g.GenererPages();
        g.GenererSearch();

        const QByteArray listBytes = ReadTestFile(Out(env, S("g3_s12.htm")));
        const HtmlDoc list(listBytes);
        QCOMPARE(list.value(S("//meta[@name='email']/@content")), S("shop@example.com"));
        // Refused products still appear in the list and can be ordered; what they lose is their
        // own page.
        QCOMPARE(list.values(S("//form[@name='order']/input[@name='ID_NUM']/@value")),
                 (QStringList{S("12/34"), S("1/23"), S("12/3"), S("a:b")}));
        QCOMPARE(list.values(S("//form[@name='order']/input[@name='PRICE']/@value")),
                 (QStringList{S("12.5"), S("3"), S("4"), S("5")}));
        // The placeholder inside the product's name is filled with its price on the list page. The
        // product page keeps the name as typed, as its caption check below shows.
        QCOMPARE(list.value(S("//form[@name='order']/input[@name='NAME']/@value")), S("Lampe d'or 12.5"));
        QCOMPARE(list.values(S("//form[@name='order']/input[@name='NAME']/@value")).at(1), QString());
        QCOMPARE(list.value(S("//input[@name='QUANTITY']/@onchange")), S("this.value=CKquantity(this.value)"));
        QVERIFY(listBytes.contains("12.5 EUR"));
        // The second picture of a name gets "-2" before the extension. The third product's own
        // spacer.gif is renamed the same way, because the plain name belongs to the shop's image,
        // which is what product 4 shows for want of a picture.
        QCOMPARE(list.values(S("//table[@id='table1']//img[@width='184']/@src")),
                 (QStringList{S("images/one.jpg"), S("images/one-2.jpg"), S("images/spacer-2.gif"), S("images/spacer.gif")}));
        // The products whose page was refused (12/3 takes 1/23's name, a:b
        // gives none) are listed without a link.
        QCOMPARE(list.values(S("//table[@id='table1']//a/@href")),
                 (QStringList{S("1234.htm"), S("1234.htm"), S("123.htm"), S("123.htm")}));
        QCOMPARE(list.values(S("//table[@id='table1']//td[@width='12%' and not(@bgcolor)]")),
                 (QStringList{S("12/34"), S("1/23"), S("12/3"), S("a:b")}));
        QCOMPARE(list.value(S("//script[2]/@src")), S("cart.js"));
        QCOMPARE(list.value(S("//script[1]/@src")), S("language-fr.js"));

        const HtmlDoc product1(ReadTestFile(Out(env, S("1234.htm"))));
        QCOMPARE(product1.value(S("//img[@name='bigimage']/@src")), S("images/one.jpg"));
        // The missing picture is left out: no page names it.
        QCOMPARE(product1.values(S("//table[@id='table6']//a/@href")), (QStringList{S("images/one.jpg"), S("images/two.jpg")}));
        QCOMPARE(product1.value(S("//table[@id='table6']//a/@onclick")), S("return(loadPosterImage('images/one.jpg'))"));
        QCOMPARE(product1.value(S("//td[@class='description']")), S("Desc <b>\"x\"</b>"));
        QCOMPARE(product1.value(S("//td[@bgcolor='#CCCCFF']/b")), S("Cou'leur"));
        QCOMPARE(product1.value(S("(//td[@bgcolor='#CCCCFF'])[2]")), S("Rouge \"vif\" l'or <b>"));
        QCOMPARE(product1.value(S("//td[@class='caption']")), S("12/34 / Lampe d'or [prix]"));
        // Comparing contents shows that each name holds the right source, which the addresses in
        // the pages cannot prove.
        QCOMPARE(ReadTestFile(Out(env, S("images/one.jpg"))), QByteArray("one-a"));
        QCOMPARE(ReadTestFile(Out(env, S("images/one-2.jpg"))), QByteArray("one-b"));
        QCOMPARE(ReadTestFile(Out(env, S("images/spacer-2.gif"))), QByteArray("mine"));
        QCOMPARE(ReadTestFile(Out(env, S("images/spacer.gif"))), ReadTestFile(env.file(S("img/spacer.gif"))));
        // 123.htm stays the page of 1/23, met first.
        const HtmlDoc product2(ReadTestFile(Out(env, S("123.htm"))));
        // The product has a NULL name, so nothing follows the separator.
        QCOMPARE(product2.value(S("//td[@class='caption']")), S("1/23 / "));
        QCOMPARE(product2.value(S("//img[@name='bigimage']/@src")), S("images/one-2.jpg"));
        QCOMPARE(product2.value(S("(//td[@bgcolor='#CCCCFF'])[2]")), QString());   // no value: an empty cell
        QVERIFY(!QFile::exists(Out(env, S("ab.htm"))));
        QVERIFY(!QFile::exists(Out(env, S("a:b.htm"))));

        // The order is that of the products, and the missing picture of product 1 therefore comes
        // first. A refused page is named with its reference in brackets, since the page name alone
        // would not say which product was meant.
        QCOMPARE(g.report().fileNames(), (QStringList{S("images/missing.jpg"), S("123.htm (12/3)"), S("a:b.htm (a:b)")}));
        QCOMPARE(g.report().notWritten.at(0).reason, RunReport::Reason::NoSource);
        QCOMPARE(g.report().notWritten.at(1).reason, RunReport::Reason::NameTaken);
        QCOMPARE(g.report().notWritten.at(1).detail, S("123.htm (1/23)"));
        QCOMPARE(g.report().notWritten.at(2).reason, RunReport::Reason::UnsafeName);

        // Product pages are indexed ahead of the list page of their family, and refused products
        // have no row.
        QCOMPARE(IndexedFiles(g), (QStringList{S("index.htm"), S("contact.htm"), S("terme.htm"), S("expedition.htm"), S("privacy.htm"),
                                               S("1234.htm"), S("123.htm"), S("g3_s12.htm"), QString()}));
        QJSEngine js;
        RunScript(js, ReadTestFile(Out(env, S("searchdb.js"))));
        // Nine rows were collected, but the closing one is not counted in the script. Entries
        // count from 0, so index 5 is the sixth file, the first after the five fixed pages.
        QCOMPARE(js.evaluate(S("file_count")).toInt(), 8);
        QCOMPARE(js.evaluate(S("array_files[5][2]")).toString(), S("1234.htm"));
        QCOMPARE(js.evaluate(S("array_files[5][3]")).toString(), S("Boutique"));
        QVERIFY(js.evaluate(S("array_files[5][6]")).toString().contains(S("12/34 / Lampe d'or [prix]")));
        QVERIFY(js.evaluate(S("array_files[5][6]")).toString().contains(S("Rouge \"vif\" l'or <b>")));
        // The pages' notice for browsers without scripts is in no excerpt.
        QVERIFY(ReadTestFile(Out(env, S("1234.htm"))).contains("<noscript>Your browser does not support script</noscript>"));
        // Goes through every entry, as the notice could come from a fixed page as well as from a
        // product page.
        for (int k = 0; k < js.evaluate(S("file_count")).toInt(); ++k) {
            const QString excerpt = js.evaluate(S("array_files[%1][6]").arg(k)).toString();
            QVERIFY2(!excerpt.contains(S("support script")), qPrintable(excerpt));
        }
        QVERIFY(!ReadTestFile(Out(env, S("searchdb.js"))).contains("support script"));

        // Every local address in the written pages names a written file.
        const QDir out(env.dataFile(S("temp")));
        int links = 0;
        for (const QString &name : out.entryList({S("*.htm"), S("*.html")}, QDir::Files)) {
            const HtmlDoc doc(ReadTestFile(out.filePath(name)));
            // Covers links, images, backgrounds and form targets at once. Addresses that leave the
            // shop or run script have no file to look for and are skipped.
            for (const QString &link : doc.values(S("//@href | //@src | //@background | //form/@action"))) {
                if (link.contains(S("://")) || link.startsWith(S("javascript:"), Qt::CaseInsensitive) || link.startsWith(S("mailto:")))
                    continue;
                // Addresses are percent-encoded in the pages while files carry the plain name, so
                // they have to be decoded before the lookup.
                const QString file = QUrl::fromPercentEncoding(link.toUtf8());
                QVERIFY2(QFileInfo(out.filePath(file)).isFile(), qPrintable(name + S(": ") + link));
                ++links;
            }
        }
        // Without this, a page set in which no address was found would pass the loop unnoticed.
        QVERIFY(links > 0);
    }

    // No product page ever takes the name of another page of the run, letter
    // case ignored: the product is told and gets no link anywhere, and the
    // other page stays as it was.
    void pageNamesNeverReplaceAnother_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("taken");   // the page that keeps the name
        QTest::newRow("home page") << S("in/dex") << S("index.htm");
        // On a file system that ignores case, INDEX.htm and index.htm are one file, so names have
        // to be compared without case even where the disk would keep them apart.
        QTest::newRow("home page, case") << S("INDEX") << S("index.htm");
        QTest::newRow("checkout") << S("check/out") << S("checkout.htm");
        QTest::newRow("order form") << S("Checkout_CC") << S("checkout_cc.htm");
        QTest::newRow("order form 2") << S("checkout_mf") << S("checkout_mf.htm");
        QTest::newRow("contact") << S("Contact") << S("contact.htm");
        QTest::newRow("terms") << S("terme") << S("terme.htm");
        QTest::newRow("shipping") << S("expe/dition") << S("expedition.htm");
        QTest::newRow("privacy") << S("PRIVACY") << S("privacy.htm");
        // The product would ask for managecart.htm and the cart is managecart.html. The names are
        // refused as equal although the extensions differ.
        QTest::newRow("cart") << S("managecart") << S("managecart.html");
        QTest::newRow("search") << S("SearchFunc") << S("searchfunc.html");
        // The list page is indexed after its products, yet its name is already taken when they are
        // handled.
        QTest::newRow("this family") << S("g3_s12") << S("g3_s12.htm");
        // The grid of this test holds only category 3 and family 12, so this name is refused even
        // though that family is not in the run.
        QTest::newRow("another family") << S("G7_S20") << S("g7_s20.htm");
        // A/B becomes AB.htm, and ab differs from it only in case. The holder is reported with its
        // reference because it is a product page.
        QTest::newRow("another product") << S("ab") << S("AB.htm (A/B)");
    }
    void pageNamesNeverReplaceAnother()
    {
        QFETCH(QString, reference);
        QFETCH(QString, taken);
        TestEnv env;
        env.openCatalogue();
        sLangueProgramme = S("FR");
        const auto product = [](int id, const QString &ref, const QString &name) {
            ExecuterSql(cnxBase, S("INSERT INTO T_PRODUIT (idProduit, sRef, sNomFR, sPrixVenteTTC, idCategorie, idFamille, "
                                   "sCategorie, sFamille) VALUES (?, ?, ?, '1', 3, 12, 'G', 'F')"),
                        {id, ref, name});
        };
        // Inserted first so that it holds AB.htm in every row, and its page shows that a refusal
        // leaves the other products alone.
        product(1, S("A/B"), S("First"));
        product(2, reference, S("Refused"));
        ShopSnapshot s = Snapshot(env);
        s.groupGrid = {GridCategory(S("3"), S("G"), 2, 2), GridFamily(S("12"), S("F"))};
        ShopGenerator g(s, cnxBase);
        PagesBeforeFamilies(g);
        const QDir out(env.dataFile(S("temp")));
        // Taken after the fixed pages and before the product pages, so any later difference in
        // these files comes from GenererPages or GenererSearch.
        QHash<QString, QByteArray> before;
        for (const QString &name : out.entryList(QDir::Files))
            before.insert(name, ReadTestFile(out.filePath(name)));
        g.GenererPages();
        g.GenererSearch();

        // Repeats the naming rule to predict the report: "in/dex" becomes index.htm and is told as
        // "index.htm (in/dex)".
        QString page = reference;
        page.remove(QLatin1Char('/'));
        page += S(".htm");
        QCOMPARE(g.report().fileNames(), QStringList{page + S(" (") + reference + S(")")});
        QCOMPARE(g.report().notWritten.first().reason, RunReport::Reason::NameTaken);
        QCOMPARE(g.report().notWritten.first().detail, taken);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(ReadTestFile(out.filePath(it.key())) == it.value(), qPrintable(it.key()));
        QVERIFY(ReadTestFile(Out(env, S("AB.htm"))).contains("A/B / First"));
        // No file of the run but AB.htm and the family page holds the product.
        for (const QString &name : out.entryList({S("*.htm"), S("*.html")}, QDir::Files)) {
            // The family list may name the refused product, since it is still listed there without
            // a link.
            if (name != S("g3_s12.htm"))
                QVERIFY2(!ReadTestFile(out.filePath(name)).contains("Refused"), qPrintable(name));
        }
        const HtmlDoc list(ReadTestFile(Out(env, S("g3_s12.htm"))));
        // A listed product is linked twice, from its picture and from its reference. Two links in
        // total mean that the refused one has none.
        QCOMPARE(list.values(S("//table[@id='table1']//a/@href")), (QStringList{S("AB.htm"), S("AB.htm")}));
        QCOMPARE(IndexedFiles(g), (QStringList{S("index.htm"), S("contact.htm"), S("terme.htm"), S("expedition.htm"), S("privacy.htm"),
                                               S("AB.htm"), S("g3_s12.htm"), QString()}));
    }

    // Two labels of one family lead to one page: it is written once, said
    // once, and nothing written is told as not written.
    void familyReachedFromTwoLabels()
    {
        TestEnv env;
        env.openCatalogue();
        sLangueProgramme = S("FR");
        // Both products carry the same ids and differ only in the family's label, so they belong
        // to one page.
        ExecuterSql(cnxBase, S("INSERT INTO T_PRODUIT (idProduit, sRef, sNomFR, sPrixVenteTTC, idCategorie, idFamille, sCategorie, "
                               "sFamille) VALUES (1, 'R1', 'Vis', '1', 3, 12, 'Outils', 'Vis'), "
                               "(2, 'R2', 'Vis inox', '2', 3, 12, 'Outils', 'Vis inox')"));
        ShopSnapshot s = Snapshot(env);
        s.groupGrid = {GridCategory(S("3"), S("Outils"), 2, 3), GridFamily(S("12"), S("Vis")), GridFamily(S("12"), S("Vis inox"))};
        ShopGenerator g(s, cnxBase);
        g.GenererMenu();
        g.GenererPages();
        // The page list keeps one entry per label even though both name the same file; the sharing
        // is settled when the pages are written.
        QCOMPARE(g.listePages().size(), 2);
        QVERIFY(g.report().notWritten.isEmpty());
        QCOMPARE(g.report().shared.size(), 1);
        QCOMPARE(g.report().shared.first().fileName, S("g3_s12.htm"));
        QCOMPARE(g.report().shared.first().labels, (QStringList{S("Outils / Vis"), S("Outils / Vis inox")}));
        QCOMPARE(IndexedFiles(g), (QStringList{S("R1.htm"), S("R2.htm"), S("g3_s12.htm"), QString()}));
        const HtmlDoc list(ReadTestFile(Out(env, S("g3_s12.htm"))));
        // The label met first in the grid gives the caption, and the single page still holds the
        // products of both labels.
        QCOMPARE(list.value(S("//td[@class='caption']")), S("Outils / Vis"));
        QCOMPARE(list.count(S("//form[@name='order']")), 2);
    }

    // The report in three parts, each under its heading, in that order;
    // a part with nothing to tell is left out.
    void reportInThreeParts()
    {
        TestEnv env;
        sLangueProgramme = S("FR");
        RunReport r;
        QCOMPARE(FormatRunReport(r), QString());
        // Added before the other parts on purpose: the formatted report puts shared pages last,
        // whatever the order of filling.
        r.shared.append(RunReport::SharedPage{S("g3_s12.htm"), {S("Outils / Vis"), S("Outils / Vis inox")}});
        QCOMPARE(FormatRunReport(r),
                 S("Ces pages sont atteintes par deux libellés d'une même famille ; chacune n'a été écrite qu'une fois :\n"
                   "g3_s12.htm : Outils / Vis, Outils / Vis inox"));
        r.addFile(S("index.htm (in/dex)"), RunReport::Reason::NameTaken, S("index.htm"));
        r.addFile(S("images/a.jpg"), RunReport::Reason::NoSource, S("/pics/a.jpg"));
        // The same file, reason and detail a second time adds no line; the expected report names
        // this picture once.
        r.addFile(S("images/a.jpg"), RunReport::Reason::NoSource, S("/pics/a.jpg"));
        r.addFile(S("x.htm (x)"), RunReport::Reason::Unwritable);
        r.addFile(S("a:b.htm (a:b)"), RunReport::Reason::UnsafeName, S("a:b"));
        r.addFile(S("GenererPages"), RunReport::Reason::Failed, S("6: Dépassement de capacité"));
        // The second value says where the setting stands and the third what was typed; with its
        // decimal comma, 5,50 does not count as a number. For the site language, the second value
        // is the rejected one and the third the language used instead.
        r.ignored.append(RunReport::Ignored{RunReport::Setting::ShippingCost, S("1"), S("5,50")});
        r.ignored.append(RunReport::Ignored{RunReport::Setting::SiteLanguage, S("xx"), S("FR")});
        QCOMPARE(FormatRunReport(r).split(QLatin1Char('\n')),
                 (QStringList{S("Ces fichiers du site n'ont pas pu être écrits ou copiés :"),
                              S("index.htm (in/dex) : nom déjà pris par index.htm"),
                              S("images/a.jpg : image introuvable : /pics/a.jpg"),
                              S("x.htm (x) : écriture impossible"),
                              S("a:b.htm (a:b) : « a:b » ne donne pas un nom de fichier"),
                              S("GenererPages : 6: Dépassement de capacité"),
                              QString(),
                              S("Ces réglages ont été laissés de côté :"),
                              S("Transport \u2014 ligne 1 : « 5,50 » n'est pas un nombre"),
                              S("Langue \u2014 « xx » n'est pas une des six langues : les produits sont écrits en FR"),
                              QString(),
                              S("Ces pages sont atteintes par deux libellés d'une même famille ; chacune n'a été écrite qu'une fois :"),
                              S("g3_s12.htm : Outils / Vis, Outils / Vis inox")}));
        // Told in the program language, also while the generator reads the
        // texts of an English site.
        const QString french = FormatRunReport(r);
        // Puts the globals in the state they have while the texts of an English site are read. The
        // open flag is cleared again below because it outlives this test.
        bCatalogueOuvert = true;
        sLangueCatalogue = S("EN");
        QCOMPARE(FormatRunReport(r), french);
        bCatalogueOuvert = false;
    }

    // The pages and pictures made on several threads are the files made on
    // one, byte for byte, and the report is the same, in the same order.
    void sameShopOnOneThreadOrMany()
    {
        TestEnv env;
        env.openCatalogue();
        sLangueProgramme = S("FR");
        QTemporaryDir pics;
        for (int p = 0; p < 40; ++p)
            WriteTestFile(pics.filePath(S("p%1.jpg").arg(p % 30)), QByteArray("picture ") + QByteArray::number(p % 30));
        // Spreads 120 products over families 10 to 13 and plants failures. Product 17 has
        // reference ref/16, which wants the same page as product 16, and product 23 has bad:23,
        // which gives no file name. These multiples recur along the run, so several threads meet
        // them.
        for (int i = 1; i <= 120; ++i) {
            const int family = 10 + i % 4;
            const QString ref = i % 17 == 0 ? S("ref/%1").arg(i - 1) : i % 23 == 0 ? S("bad:%1").arg(i) : S("ref%1").arg(i);
            ExecuterSql(cnxBase, S("INSERT INTO T_PRODUIT (idProduit, sRef, sNomFR, sPrixVenteTTC, sObservationFR, idCategorie, "
                                   "idFamille, sCategorie, sFamille) VALUES (?, ?, ?, '9.90', ?, 3, ?, 'G', 'F')"),
                        {i, ref, S("Lampe d'été %1").arg(i), S("abat-jour n° %1 <b>").arg(i), family});
            // A product has none, one or two pictures. The number wraps at 35 but only p0 to p29
            // exist, so product 32 asks for p32 and p33, both missing, while other pictures are
            // shared by several products.
            for (int k = 0; k < i % 3; ++k) {
                const QString path = pics.filePath(S("p%1.jpg").arg((i + k) % 35));   // p30 to p34 are missing
                ExecuterSql(cnxBase, S("INSERT INTO T_PRODUIT_IMAGE (idProduit, sImage, iSmall) VALUES (?, ?, 0)"), {i, path});
            }
        }
        // Family 11 alone has a characteristic; product 5 is in it, as 10 + 5 % 4 = 11.
        ExecuterSql(cnxBase, S("INSERT INTO REF_CATEGORIE_P (idRef_Categorie, idRef_parent, sLibelle, iNiveau) VALUES (40, 11, 'Couleur', 3)"));
        ExecuterSql(cnxBase, S("INSERT INTO REF_EXTENSION (idRef_Categorie, idRef_produit, sValeur) VALUES (40, 5, 'Rouge')"));
        ShopSnapshot s = Snapshot(env);
        s.groupGrid = {GridCategory(S("3"), S("G"), 2, 5), GridFamily(S("10"), S("A")), GridFamily(S("11"), S("B")),
                       GridFamily(S("12"), S("C")), GridFamily(S("13"), S("D"))};

        const QDir temp(env.dataFile(S("temp")));
        // Runs a whole generation with the given number of threads. The generator is gone when the
        // lambda returns, which frees the shop folder for the next run. A failed check inside
        // leaves only the lambda, and the caller's report then stays empty.
        const auto generate = [&](int threads, RunReport *report) {
            QStringList failed;
            const OutputFolders o = PrepareOutputFolder(env.programDir(), QString(), &failed);
            QVERIFY(o.usable);
            // A page that cannot be replaced, on both runs.
            WriteTestFile(temp.filePath(S("ref50.htm")), "kept");
            // Product 50 has the plain reference ref50, so its page is this file. Being read-only,
            // it must be reported as unwritable and keep its content.
            QFile::setPermissions(temp.filePath(S("ref50.htm")), QFileDevice::ReadOwner);
            ShopGenerator g(s, cnxBase);
            g.setThreads(threads);
            g.GenererHome();
            g.GenererContact();
            g.GenererMenu();
            g.GenererPages();
            g.GenererSearch();
            *report = g.report();
        };
        RunReport one;
        generate(1, &one);
        // Reads the whole tree into memory, because the folder is deleted before the next run.
        const QMap<QString, QByteArray> first = ReadTestTree(temp.path());
        QVERIFY(first.size() > 100);
        QVERIFY(first.contains(S("images/p7.jpg")));
        QCOMPARE(first.value(S("ref50.htm")), QByteArray("kept"));
        // Checks both more and fewer threads than there are families.
        for (int threads : {8, 3}) {
            // Windows does not delete a read-only file, so the permission comes back before the
            // folder is emptied. Emptying it keeps files of the previous run from hiding ones that
            // this run failed to write.
            QFile::setPermissions(temp.filePath(S("ref50.htm")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QVERIFY(QDir(temp.path()).removeRecursively());
            RunReport many;
            generate(threads, &many);
            const QMap<QString, QByteArray> second = ReadTestTree(temp.path());
            // Equal key lists rule out extra files as well as lost ones; the loop that follows
            // then only needs to walk the first run.
            QCOMPARE(second.keys(), first.keys());
            for (auto it = first.cbegin(); it != first.cend(); ++it)
                QVERIFY2(second.value(it.key()) == it.value(), qPrintable(it.key()));
            QCOMPARE(FormatRunReport(many), FormatRunReport(one));
        }
        QStringList reasons;
        for (const RunReport::File &f : one.notWritten)
            reasons << QString::number(int(f.reason));
        // Makes sure the data really provoked four kinds of failure; otherwise the equal reports
        // above could be equal for having little in them.
        QVERIFY(reasons.contains(S("0")) && reasons.contains(S("1")) && reasons.contains(S("2")) && reasons.contains(S("3")));
        // Lets the temporary folder be cleaned up at the end.
        QFile::setPermissions(temp.filePath(S("ref50.htm")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void listOptions_data()
    {
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<bool>("purchase");
        QTest::newRow("pictures and purchase") << true << true;
        QTest::newRow("pictures only") << true << false;
        QTest::newRow("purchase only") << false << true;
        QTest::newRow("neither") << false << false;
    }
    void listOptions()
    {
        QFETCH(bool, pictures);
        QFETCH(bool, purchase);
        TestEnv env;
        env.openCatalogue();
        sLangueProgramme = S("FR");
        sMonnaieProgramme = S("EUR");
        QTemporaryDir pics;
        WriteTestFile(pics.filePath(S("p.jpg")), "p");
        // One product in a family without characteristics.
        ExecuterSql(cnxBase, S("INSERT INTO T_PRODUIT (idProduit, sRef, sNomFR, sPrixVenteTTC, idCategorie, idFamille, "
                               "sCategorie, sFamille) VALUES (1, 'R1', 'N1', '7', 3, 12, 'G', 'F')"));
        ExecuterSql(cnxBase, S("INSERT INTO T_PRODUIT_IMAGE (idProduit, sImage, iSmall) VALUES (1, ?, 0)"),
                    {pics.filePath(S("p.jpg"))});
        ShopSnapshot s = Snapshot(env);
        s.params.optPhoto = pictures ? 1 : 0;
        s.params.optAchat = purchase ? 1 : 0;
        s.groupGrid = {GridCategory(S("3"), S("G"), 2, 2), GridFamily(S("12"), S("F"))};
        ShopGenerator g(s, cnxBase);
        g.GenererMenu();
        g.GenererPages();

        const QByteArray bytes = ReadTestFile(Out(env, S("g3_s12.htm")));
        const HtmlDoc list(bytes);
        // Three columns are fixed and each option adds one, so the header row has 3, 4 or 5 cells.
        QCOMPARE(list.count(S("//table[@id='table1']/tr[1]/td")), 3 + int(pictures) + int(purchase));
        QCOMPARE(list.count(S("//table[@id='table1']//a/img")), int(pictures));
        QCOMPARE(list.count(S("//form[@name='order']")), int(purchase));
        // The price belongs to the purchase column and disappears with it.
        QCOMPARE(bytes.contains("7 EUR"), purchase);
        // The reference stays a link in all four cases, so the product page can be reached without
        // its picture.
        QCOMPARE(list.values(S("//table[@id='table1']//td/a")).contains(S("R1")), true);
        // The product page shows its picture whatever the options say; no
        // characteristics give no table.
        const QByteArray productBytes = ReadTestFile(Out(env, S("R1.htm")));
        const HtmlDoc product(productBytes);
        QCOMPARE(product.value(S("//img[@name='bigimage']/@src")), S("images/p.jpg"));
        QCOMPARE(ReadTestFile(Out(env, S("images/p.jpg"))), QByteArray("p"));
        // No characteristic was inserted for family 12, and the template's table and its
        // placeholder must both be gone.
        QCOMPARE(product.count(S("//table[@id='table7'] | //td[@bgcolor='#CCCCFF']")), 0);
        QVERIFY(!productBytes.contains("[attribut]"));
        QVERIFY(g.report().isEmpty());
    }

    // Feeds one row straight into the index, so that the escaping in the search script is tested
    // without the pages around it.
    void searchScriptStrings()
    {
        TestEnv env;
        ShopSnapshot s = Snapshot(env);
        s.params.titre = S("L'a \"b\" \\c@ </script> \u0151-");
        ShopGenerator g(s, nullptr);
        // The conversion turns the escaped tag back into a real closing script tag before the text
        // reaches the script, so the script's own escaping has to deal with it.
        g.AddIndexRow(S("a\"b'.htm"), S("<html><body>x \"y\" \\z@ &lt;/script&gt; \u0151 l'eau - fin</body></html>\r\n"));
        g.GenererSearch();
        QJSEngine js;
        // Also checks that the file is plain ASCII, which means the ő in title and text must have
        // been written as an escape.
        RunScript(js, ReadTestFile(Out(env, S("searchdb.js"))));
        QCOMPARE(js.evaluate(S("file_count")).toInt(), 1);
        QCOMPARE(js.evaluate(S("array_files[0][1]")).toString(), S("HTM"));
        QCOMPARE(js.evaluate(S("array_files[0][2]")).toString(), S("a\"b'.htm"));
        // Apostrophes and dashes stay: the search page compares the typed
        // words with the same texts.
        QCOMPARE(js.evaluate(S("array_files[0][3]")).toString(), S("L'a \"b\" \\c@ </script> \u0151-"));
        // The @ stays here, unlike in the menu script, where it becomes an apostrophe.
        QCOMPARE(js.evaluate(S("array_files[0][6]")).toString(), S("x \"y\" \\z@ </script> \u0151 l'eau - fin"));
    }
};

// Supplies main with an application object and runs the class. The moc output is included below
// because the class, with its Q_OBJECT, is defined in a source file and not in a header.
QTEST_MAIN(TestShopPages)
#include "tst_shoppages.moc"
