/*
 * Checks how PrintTemplate reads template files: the shipped ones against their expected paper,
 * grid and fields, and small ones written here for single rules of the format. Good input is
 * loaded or parsed and then questioned through cells, fields, objects and items. Bad input must
 * end in an AppError, whose number and description are compared with what the test expects. Most
 * of the small templates start with HEAD, so its number of lines is part of the expected line
 * numbers. Nothing is printed; positions are tenths of a millimetre.
 */
#include "platform/AppError.h"
#include "platform/PrintTemplate.h"
#include "support/LogicTestEnv.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray HEAD = "talvorine-template 1\npaper A4 portrait\nfield f.a default=\"x\"\n";

// The objects of a shipped label template lie 1.5 mm inside their label.
void checkInsideLabel(const PrintTemplate &tpl)
{
    // Objects are placed relative to their cell, so the label is moved to 0,0 first. A cell of 991
    // x 381 leaves 15,15 to 976,366.
    const QRectF inner = QRectF(QPointF(0, 0), tpl.cellRect(0).size()).adjusted(15, 15, -15, -15);
    for (const PrintTemplate::Object &o : tpl.objects()) {
        // The tiny margin absorbs floating-point rounding for objects that lie exactly on the
        // border. On failure the object's line in the template is printed.
        QVERIFY2(inner.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(o.rect), qPrintable(QString::number(o.line)));
        if (o.kind == PrintTemplate::Object::Barcode) {
            // Lower limits in tenths of a millimetre: modules of 0.264 mm, which is 0.8 of the 3.3
            // used elsewhere in these tests, and bars 10 mm high.
            QVERIFY(o.module >= 2.64);
            QVERIFY(o.barHeight >= 100.0);
        }
    }
}

}

// Each slot loads or parses its own template, so the tests share no state beyond the constant
// HEAD.
class TestPrintTemplate : public QObject
{
    Q_OBJECT

private slots:
    // Each layout is centred on the A4 page, which helps when checking a changed number. In the
    // first row the columns end at 46.5 + 1016 + 991 = 2053.5, leaving 46.5 on the right as on the
    // left; seven rows of 381 from 151.5 end at 2818.5, leaving 151.5 below.
    void shippedTemplates_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QRectF>("firstCell");   // tenths of a mm
        QTest::addColumn<QPointF>("pitch");
        QTest::addColumn<QStringList>("fields");
        const QStringList label = {QStringLiteral("Ean13"), QStringLiteral("Nom"), QStringLiteral("PrixTTC")};
        // The pitch runs from one cell's corner to the next, so 1016 against a width of 991 means
        // a gap of 2.5 mm between columns, while the rows touch.
        QTest::newRow("2 colonnes") << QStringLiteral("etiquette1.tpl") << 2 << 7 << QRectF(46.5, 151.5, 991, 381)
                                    << QPointF(1016, 381) << (label + QStringList{QStringLiteral("RefArticle")});
        QTest::newRow("avec description")
            << QStringLiteral("etiquette2.tpl") << 2 << 4 << QRectF(46.5, 131, 991, 677) << QPointF(1016, 677)
            << (label + QStringList{QStringLiteral("RefArticle"), QStringLiteral("dDescription")});
        QTest::newRow("3 colonnes") << QStringLiteral("etiquette3.tpl") << 3 << 7 << QRectF(72.5, 151.5, 635, 381)
                                    << QPointF(660, 381) << label;
        QTest::newRow("4 colonnes") << QStringLiteral("etiquette4.tpl") << 4 << 10 << QRectF(80, 215, 485, 254)
                                    << QPointF(485, 254) << (label + QStringList{QStringLiteral("RefArticle")});
    }

    void shippedTemplates()
    {
        QFETCH(QString, file);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QRectF, firstCell);
        QFETCH(QPointF, pitch);
        QFETCH(QStringList, fields);
        LogicTestEnv env;
        const PrintTemplate tpl = PrintTemplate::Load(env.file(file));
        QCOMPARE(tpl.paperSize(), QSizeF(2100, 2970));
        QCOMPARE(tpl.columns(), columns);
        QCOMPARE(tpl.rows(), rows);
        QCOMPARE(tpl.cellRect(0), firstCell);
        // Cell numbers run along the rows, so columns + 1 is the second cell of the second row,
        // one pitch away in both directions. With 2 columns that is cell 3.
        QCOMPARE(tpl.cellRect(columns + 1).topLeft(), firstCell.topLeft() + pitch);
        for (const QString &f : {QStringLiteral("Ean13"), QStringLiteral("Nom"), QStringLiteral("dDescription"),
                                 QStringLiteral("RefArticle"), QStringLiteral("PrixTTC")}) {
            // Checked both ways: a field the row does not list must be absent from the template,
            // not just empty.
            QCOMPARE(tpl.HasField(QStringLiteral("fArticle"), f), fields.contains(f));
            if (fields.contains(f))
                QCOMPARE(tpl.FieldText(QStringLiteral("fArticle"), f), QString());
        }
        // A failed check inside the helper returns from the helper only, so it is called last,
        // where nothing depends on it.
        checkInsideLabel(tpl);
    }

    void productSheetTemplate()
    {
        LogicTestEnv env;
        PrintTemplate tpl = PrintTemplate::Load(env.file(QStringLiteral("ft1.tpl")));
        QCOMPARE(tpl.paperSize(), QSizeF(2100, 2970));
        // A product sheet fills the page once, unlike the labels.
        QVERIFY(!tpl.hasGrid());
        for (const char *f : {"Nom", "dDescription", "Ean13", "RefArticle", "PrixTTC", "Marque", "Model",
                              "copyright", "SSCategorie"}) {
            QVERIFY2(tpl.HasField(QStringLiteral("fArticle"), QString::fromLatin1(f)), f);
            QCOMPARE(tpl.FieldText(QStringLiteral("fArticle"), QString::fromLatin1(f)), QString());
        }
        // The picture and the characteristics table are the program's.
        const QRectF picture(QPointF(1246, 769), QPointF(1857, 1412));
        // Corner points again, not a size: the table area is 1701 wide and 1200 high.
        const QRectF table(QPointF(203, 1533), QPointF(1904, 2733));
        for (const PrintTemplate::Object &o : tpl.objects()) {
            // A line is given by two end points and has its rectangle built here; normalized()
            // keeps width and height from being negative when it runs leftwards or upwards.
            const QRectF r = o.kind == PrintTemplate::Object::Line ? QRectF(o.from, o.to).normalized() : o.rect;
            QVERIFY2(!r.intersects(picture) && !r.intersects(table), qPrintable(QString::number(o.line)));
        }
        // An unknown field and an unknown group are both answered with false, not an exception;
        // the second call uses a field name that does exist, but under another group.
        QVERIFY(!tpl.SetFieldAsString(QStringLiteral("fArticle"), QStringLiteral("Inconnu"), QStringLiteral("x")));
        QVERIFY(!tpl.SetFieldAsString(QStringLiteral("autre"), QStringLiteral("Nom"), QStringLiteral("x")));
        QVERIFY(tpl.SetFieldAsString(QStringLiteral("fArticle"), QStringLiteral("Nom"), QStringLiteral("Lampe")));
        QCOMPARE(tpl.FieldText(QStringLiteral("fArticle"), QStringLiteral("Nom")), QStringLiteral("Lampe"));
    }

    void fieldsAndGrid()
    {
        // The quotes are escaped twice, for C++ and for the template: the parser sees \" inside a
        // quoted text and must turn it into a plain quote.
        const PrintTemplate tpl = PrintTemplate::Parse(
            HEAD + "grid cell=100,50 columns=3 rows=2 origin=10,20 pitch=110,60\n"
                   "text rect=0,0,100,50 field=f.a\n"
                   "text rect=5,5,50,20 text=\"fixe \\\"q\\\"\" size=8 minsize=7.5 bold italic align=right valign=middle wrap\n",
            QStringLiteral("t.tpl"), QString());
        QCOMPARE(tpl.cellCount(), 6);
        // Cell 4 is row 1, column 1, counted from 0: 10 + 110 = 120 and 20 + 60 = 80.
        QCOMPARE(tpl.cellRect(4), QRectF(120, 80, 100, 50));
        const QVector<PrintItem> items = tpl.Items();
        // Two objects in each of six cells. Items come cell by cell, in template order within a
        // cell.
        QCOMPARE(items.size(), 12);
        const auto &first = std::get<PrintTextItem>(items.at(0));
        QCOMPARE(first.text, QStringLiteral("x"));
        QCOMPARE(first.rect, QRectF(10, 20, 100, 50));
        // Item 9 = 4 x 2 + 1, the second object of cell 4. Its rect 5,5,50,20 is moved by 120,80
        // and becomes 125,85 with a size of 45 x 15.
        const auto &fixed = std::get<PrintTextItem>(items.at(9));
        QCOMPARE(fixed.text, QStringLiteral("fixe \"q\""));
        QCOMPARE(fixed.rect, QRectF(125, 85, 45, 15));
        QVERIFY(fixed.bold && fixed.italic && fixed.wrap);
        QCOMPARE(fixed.points, 8.0);
        QCOMPARE(fixed.minPoints, 7.5);
        // Zero stands for a template line without minsize; written out as minsize=0 it is refused,
        // see malformed_data().
        QCOMPARE(first.minPoints, 0.0);   // the default
        QCOMPARE(fixed.alignment, Qt::AlignRight | Qt::AlignVCenter);
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("says");
        QTest::newRow("empty") << QByteArray() << 0 << QStringLiteral("no Talvorine print template");
        QTest::newRow("no header") << QByteArray("paper A4 portrait\n") << 1 << QStringLiteral("talvorine-template 1");
        QTest::newRow("version 2") << QByteArray("# c\ntalvorine-template 2\n") << 2 << QStringLiteral("version");
        QTest::newRow("no paper") << QByteArray("talvorine-template 1\n") << 0 << QStringLiteral("paper");
        QTest::newRow("paper size") << QByteArray("talvorine-template 1\npaper A9 portrait\n") << 2
                                    << QStringLiteral("A9");
        QTest::newRow("keyword") << HEAD + "texte rect=1,1,2,2 text=a\n" << 4 << QStringLiteral("texte");
        QTest::newRow("attribute") << HEAD + "text rect=1,1,9,9 text=a colour=red\n" << 4 << QStringLiteral("colour");
        QTest::newRow("twice") << HEAD + "text rect=1,1,9,9 text=a text=b\n" << 4 << QStringLiteral("twice");
        QTest::newRow("quote") << HEAD + "text rect=1,1,9,9 text=\"a\n" << 4 << QStringLiteral("not closed");
        QTest::newRow("number") << HEAD + "box rect=1,1,9,x\n" << 4 << QStringLiteral("no number");
        QTest::newRow("smallest size") << HEAD + "text rect=1,1,9,9 text=a minsize=0\n" << 4 << QStringLiteral("minsize");
        QTest::newRow("inverted") << HEAD + "box rect=9,1,1,9\n" << 4 << QStringLiteral("right > left");
        // One tenth of a millimetre past the A4 width of 2100; the next row does the same with the
        // height of 2970.
        QTest::newRow("off the page") << HEAD + "box rect=0,0,2101,10\n" << 4 << QStringLiteral("paper");
        QTest::newRow("line off") << HEAD + "line from=0,0 to=10,2971\n" << 4 << QStringLiteral("paper");
        QTest::newRow("out of cell")
            << HEAD + "grid cell=100,50 columns=2 rows=2 origin=0,0 pitch=100,50\nbox rect=0,0,101,10\n" << 5
            << QStringLiteral("cell");
        // 3 x 67 = 201, one more than the 200 named in the message.
        QTest::newRow("201 cells") << HEAD + "grid cell=10,10 columns=3 rows=67 origin=0,0 pitch=10,10\n" << 4
                                   << QStringLiteral("200");
        // The third column starts at 2000 and would end at 3000, beyond the 2100 of the paper.
        QTest::newRow("grid off") << HEAD + "grid cell=1000,10 columns=3 rows=1 origin=0,0 pitch=1000,10\n" << 4
                                  << QStringLiteral("fit");
        QTest::newRow("undeclared") << HEAD + "text rect=1,1,9,9 field=f.b\n" << 4 << QStringLiteral("f.b");
        QTest::newRow("both texts") << HEAD + "text rect=1,1,9,9 field=f.a text=b\n" << 4 << QStringLiteral("either");
        QTest::newRow("thin module") << HEAD + "barcode rect=0,0,500,300 field=f.a module=2.5 height=100\n" << 4
                                     << QStringLiteral("module");
        // An EAN-13 code is 95 modules wide: 95 x 3.3 = 313.5 is over 300 even before the quiet
        // zones at its sides.
        QTest::newRow("narrow code") << HEAD + "barcode rect=0,0,300,300 field=f.a module=3.3 height=100\n" << 4
                                     << QStringLiteral("quiet");
        // The width is enough here, 113 modules with quiet zones or 372.9 of 400. It is the height
        // that fails: bars of 100 leave 20 for the digits.
        QTest::newRow("low code") << HEAD + "barcode rect=0,0,400,120 field=f.a module=3.3 height=100 digits\n"
                                  << 4 << QStringLiteral("higher");
        QTest::newRow("picture up") << HEAD + "picture rect=0,0,10,10 file=../logo.png\n" << 4
                                    << QStringLiteral("beside");
        QTest::newRow("picture absolute") << HEAD + "picture rect=0,0,10,10 file=/etc/logo.png\n" << 4
                                          << QStringLiteral("beside");
        QTest::newRow("picture missing") << HEAD + "picture rect=0,0,10,10 file=none.png\n" << 4
                                         << QStringLiteral("none.png");
        // The byte E9 followed by a line end is not valid UTF-8. It stands in a comment line, so
        // the encoding matters even where the content does not.
        QTest::newRow("not utf-8") << QByteArray("talvorine-template 1\npaper A4 portrait\n# \xe9\n") << 0
                                   << QStringLiteral("UTF-8");
    }

    // A template the program cannot use is refused with the file and the line.
    void malformed()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, line);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bad.tpl"));
        // Written as raw bytes, so that the row with broken UTF-8 reaches the loader unchanged.
        WriteTestFile(file, content);
        try {
            PrintTemplate::Load(file);
            QFAIL("the template was accepted");
        } catch (const AppError &e) {
            QVERIFY2(e.description().contains(file), qPrintable(e.description()));
            QVERIFY2(e.description().contains(says), qPrintable(e.description()));
            if (line > 0)
                QVERIFY2(e.description().contains(QStringLiteral(", line %1:").arg(line)), qPrintable(e.description()));
            // Either number passes for any row; the text in says is what tells the causes apart.
            QVERIFY(e.number() == ErrorNumbers::InvalidFileFormat || e.number() == ErrorNumbers::FileNotFound);
        }
    }

    // A path that does not exist and one that exists but is a folder must give different error
    // numbers.
    void missingAndUnreadable()
    {
        QTemporaryDir dir;
        try {
            PrintTemplate::Load(dir.filePath(QStringLiteral("ft1.tpl")));
            QFAIL("a missing template was read");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), ErrorNumbers::FileNotFound);
            QVERIFY(e.description().contains(QStringLiteral("ft1.tpl")));
        }
        try {
            PrintTemplate::Load(dir.path());
            QFAIL("a folder was read as a template");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), ErrorNumbers::PathFileAccess);
        }
    }

    void pictureBesideTheTemplate()
    {
        QTemporaryDir dir;
        // The image is 40 x 30 pixels and the rectangle below 400 x 300. The size check further
        // down shows that the loaded image keeps its own pixels and is not scaled to the
        // rectangle.
        QImage logo(40, 30, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QVERIFY(logo.save(dir.filePath(QStringLiteral("logo.png"))));
        // The picture is named without a folder and has to be found next to the template, not in
        // the working directory.
        WriteTestFile(dir.filePath(QStringLiteral("t.tpl")), HEAD + "picture rect=10,10,410,310 file=logo.png\n");
        const PrintTemplate tpl = PrintTemplate::Load(dir.filePath(QStringLiteral("t.tpl")));
        QCOMPARE(tpl.objects().first().image.size(), QSize(40, 30));

        // A picture that is no picture is refused with its line.
        WriteTestFile(dir.filePath(QStringLiteral("bad.png")), "not a picture");
        WriteTestFile(dir.filePath(QStringLiteral("u.tpl")), HEAD + "picture rect=10,10,410,310 file=bad.png\n");
        try {
            PrintTemplate::Load(dir.filePath(QStringLiteral("u.tpl")));
            QFAIL("an unreadable picture was accepted");
        } catch (const AppError &e) {
            // This number is not among those malformed() accepts, so the case could not simply be
            // another row there.
            QCOMPARE(e.number(), ErrorNumbers::InvalidPicture);
            QVERIFY(e.description().contains(QStringLiteral("line 4")));
            QVERIFY(e.description().contains(QStringLiteral("bad.png")));
        }
    }
};

// Runs without a GUI application: templates are only read here, and QImage can load and save
// without one.
QTEST_GUILESS_MAIN(TestPrintTemplate)
#include "tst_printtemplate.moc"
