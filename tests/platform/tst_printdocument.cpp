/*
 * Prints small templates to PDF through PrintDocument and reads the file back, as a rendered page
 * for barcodes and as positioned words for text. The tests build the template's text, parse it,
 * set its fields and pass it to writePdf(). The path they get back lies in a QTemporaryDir of the
 * calling test, which has to stay alive while the PDF is read. The rectangles written into a
 * template are also the areas in which its output is looked for. The last test writes no PDF and
 * checks the state and the refusals of PrintDocument itself.
 */
#include "platform/AppError.h"
#include "platform/Ean13.h"
#include "platform/PrintDocument.h"
#include "platform/PrintTemplate.h"
#include "support/PdfTools.h"
#include "support/TestEnv.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A page of barcodes, one per field "c.k<n>", in rectangles of 600 x 400
// laid three across.
QRectF codeRect(int n)
{
    // Column n % 3, row n / 3: n = 4 gives 750,550 to 1350,950. Six rows end at 2750 on a page
    // 2970 high and a seventh would end at 3200, so 18 codes are the limit.
    return QRectF(100 + 650 * (n % 3), 100 + 450 * (n / 3), 600, 400);
}

QString codeTemplate(int count)
{
    QString t = QStringLiteral("talvorine-template 1\npaper A4 portrait\n");
    for (int n = 0; n < count; ++n)
        t += QStringLiteral("field c.k%1\n").arg(n);
    for (int n = 0; n < count; ++n) {
        // The template takes left, top, right and bottom where QRectF was built from a width and
        // height: n = 0 is written as 100,100,700,500.
        const QRectF r = codeRect(n);
        t += QStringLiteral("barcode rect=%1,%2,%3,%4 field=c.k%5 module=3.3 height=200 digits\n")
                 .arg(r.left())
                 .arg(r.top())
                 .arg(r.right())
                 .arg(r.bottom())
                 .arg(n);
    }
    return t;
}

// The file goes away with dir, so the caller must keep dir until it has read the PDF. The name is
// fixed: a second call with the same dir writes to the same path.
QString writePdf(const QTemporaryDir &dir, PrintTemplate &tpl)
{
    PrintDocument doc;
    // Comes before anything is placed, since drawing needs an open document;
    // drawingNeedsAnOpenDocument() shows the refusal for DrawLine().
    doc.NewDocument();
    doc.PlaceTemplate(tpl);
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    doc.WritePdf(file);
    return file;
}

}

// Qt Test runs the private slots one by one. Each makes its own template and document, so no test
// depends on another having run.
class TestPrintDocument : public QObject
{
    Q_OBJECT

private slots:
    // Every first digit (the sets of the left half) and two known codes
    // decode to exactly their code.
    void barcodesDecode()
    {
        QStringList codes;
        // EAN-13 has no bars for its first digit; that digit picks the code sets of the six digits
        // on the left, so the ten values of d go through all ten patterns. For d = 0 the weighted
        // sum of 023456789012 is 91, which makes the check digit 9.
        for (int d = 0; d <= 9; ++d) {
            const QString twelve = QString::number(d) + QStringLiteral("23456789012");
            codes << twelve + Ean13CheckDigit(twelve);
        }
        // With the ten codes above this makes 12, four rows of codeRect().
        codes << QStringLiteral("1001202004093") << QStringLiteral("4006381333931");
        PrintTemplate tpl = PrintTemplate::Parse(codeTemplate(int(codes.size())).toUtf8(), QStringLiteral("codes"), {});
        for (int n = 0; n < codes.size(); ++n)
            QVERIFY(tpl.SetFieldAsString(QStringLiteral("c"), QStringLiteral("k%1").arg(n), codes.at(n)));
        QTemporaryDir dir;
        const QString pdf = writePdf(dir, tpl);
        const QImage page = PdfPage(pdf);
        QVERIFY(!page.isNull());
        // Each area must give a list with exactly one entry, so a code that is missing, wrong or
        // read twice fails.
        for (int n = 0; n < codes.size(); ++n)
            QCOMPARE(DecodeBarcodes(PageArea(page, codeRect(n))), QStringList{codes.at(n)});
    }

    // Anything but 13 digits with their check digit draws no bars and
    // prints its text in their place.
    void invalidCodesPrintTheirText()
    {
        // In turn: twelve digits, fourteen digits, a letter among thirteen characters, a wrong
        // check digit (400638133393 needs 1, not 2), a text that is no number, and the empty text.
        // None contains a space, so a printed text comes back as one word.
        const QStringList texts = {QStringLiteral("400638133393"), QStringLiteral("40063813339310"),
                                   QStringLiteral("40063813339A1"), QStringLiteral("4006381333932"),
                                   QStringLiteral("ABC-123"), QString()};
        PrintTemplate tpl = PrintTemplate::Parse(codeTemplate(int(texts.size())).toUtf8(), QStringLiteral("codes"), {});
        for (int n = 0; n < texts.size(); ++n)
            tpl.SetFieldAsString(QStringLiteral("c"), QStringLiteral("k%1").arg(n), texts.at(n));
        QTemporaryDir dir;
        const QString pdf = writePdf(dir, tpl);
        const QImage page = PdfPage(pdf);
        const QVector<PdfWord> words = PdfWords(pdf);
        for (int n = 0; n < texts.size(); ++n) {
            QCOMPARE(DecodeBarcodes(PageArea(page, codeRect(n))), QStringList());
            const QVector<PdfWord> inside = WordsInside(words, codeRect(n), 0.0);
            // The empty value leaves its rectangle with neither bars nor words.
            QCOMPARE(inside.size(), texts.at(n).isEmpty() ? 0 : 1);
            if (!texts.at(n).isEmpty())
                QCOMPARE(inside.first().text, texts.at(n));
        }
    }

    // Values are plain text and never leave their rectangle: a single line
    // is cut at the right edge, a wrapped text (here one that may not get
    // smaller) keeps the lines that fit.
    void textStaysPlainAndInside()
    {
        // Rectangle c is as wide as b and twice as high. Its minsize equals its size, so shrinking
        // cannot make room and lines have to be dropped.
        const QByteArray t = "talvorine-template 1\npaper A4 portrait\n"
                             "field f.a\nfield f.b\nfield f.c\n"
                             "text rect=100,100,900,160 field=f.a size=10\n"
                             "text rect=100,200,500,260 field=f.b size=10\n"
                             "text rect=100,300,500,420 field=f.c size=10 minsize=10 wrap\n";
        PrintTemplate tpl = PrintTemplate::Parse(t, QStringLiteral("t"), {});
        const QString longText = QStringLiteral("Aaaa Bbbb Cccc Dddd Eeee Ffff Gggg Hhhh Iiii Jjjj Kkkk Llll Mmmm");
        // Read as markup this would print as A&B; the tags themselves must appear. Without a space
        // it counts as one word.
        tpl.SetFieldAsString(QStringLiteral("f"), QStringLiteral("a"), QStringLiteral("<b>A&B</b>"));
        tpl.SetFieldAsString(QStringLiteral("f"), QStringLiteral("b"), longText);
        tpl.SetFieldAsString(QStringLiteral("f"), QStringLiteral("c"), longText + QStringLiteral("\n") + longText);
        QTemporaryDir dir;
        const QVector<PdfWord> words = PdfWords(writePdf(dir, tpl));
        QCOMPARE(CountWords(words, QStringLiteral("<b>A&B</b>")), 1);
        const QRectF b(QPointF(100, 200), QPointF(500, 260));
        const QRectF c(QPointF(100, 300), QPointF(500, 420));
        int inB = 0;
        int inC = 0;
        for (const PdfWord &w : words) {
            // Picking the words that touch the rectangle, not just those inside it, is what lets
            // one that sticks out be noticed. The allowance is 0.2 mm; b and c lie 4 mm apart, so
            // the two areas stay distinct.
            if (w.box.intersects(b)) {
                QVERIFY2(b.adjusted(-2, -2, 2, 2).contains(w.box), qPrintable(w.text));
                ++inB;
            }
            if (w.box.intersects(c)) {
                QVERIFY2(c.adjusted(-2, -2, 2, 2).contains(w.box), qPrintable(w.text));
                ++inC;
            }
        }
        // longText has 13 words and c gets it twice, 26 in all. Staying under these totals shows
        // that text was cut, and the lower bounds that a useful part was printed.
        QVERIFY(inB > 2 && inB < 13);
        QVERIFY(inC > inB && inC < 26);
        // Field f.a belongs to the first object of the template, so its word is expected first.
        QCOMPARE(words.first().text, QStringLiteral("<b>A&B</b>"));
    }

    // A text that does not fit its rectangle at its size is printed
    // smaller, whole; one that does not fit at its smallest size (half its
    // size, not below 6 points, or the template's minsize) is cut with "…"
    // at the end of what is printed. A text that fits keeps its size, and
    // nothing leaves its rectangle. The size printed is measured against the
    // same object printed with room enough.
    void textFitsOrIsCutWithASign_data()
    {
        // The rows below give their values in the order of these columns.
        QTest::addColumn<QString>("object");   // the template's text line, without rect and field
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<int>("words");        // words of the text
        QTest::addColumn<bool>("whole");
        QTest::addColumn<double>("least");     // the size printed against the object's, from
        QTest::addColumn<double>("most");      // ... to
        QTest::newRow("one line, a little too long")
            << "size=12 bold" << QRectF(100, 100, 400, 60) << 4 << true << 0.5 << 0.97;
        // Half of 10 is 5, under the floor of 6 points, so 6 is used: 6 / 10 = 0.6, with 0.02
        // either way for the measuring.
        QTest::newRow("one line, far too long") << "size=10" << QRectF(100, 100, 400, 60) << 14 << false << 0.58 << 0.62;
        QTest::newRow("one line, no smaller than its minsize")
            << "size=12 minsize=12" << QRectF(100, 100, 400, 60) << 4 << false << 0.97 << 1.03;
        // 20 points are 20 x 25.4 / 72 = 7.06 mm, more than the 4.5 mm of height, so the height
        // forces a smaller size although the width is ample.
        QTest::newRow("one line, too low for its size")
            << "size=20" << QRectF(100, 100, 1500, 45) << 2 << true << 0.5 << 0.97;
        QTest::newRow("one line that fits") << "size=10" << QRectF(100, 100, 1500, 60) << 6 << true << 0.97 << 1.03;
        QTest::newRow("wrapped, too long for its size")
            << "size=20 bold wrap" << QRectF(100, 100, 1700, 180) << 40 << true << 0.5 << 0.97;
        QTest::newRow("wrapped, far too long")
            << "size=10 wrap" << QRectF(100, 100, 400, 120) << 60 << false << 0.58 << 0.62;
        // The test looks for "line break" in this row's name and only then puts a break into the
        // value, so renaming the row would change what it tests.
        QTest::newRow("wrapped with a line break, fits")
            << "size=10 wrap" << QRectF(100, 100, 800, 100) << 12 << true << 0.97 << 1.03;
        QTest::newRow("centred, far too long")
            << "size=10 align=center" << QRectF(100, 100, 400, 60) << 14 << false << 0.58 << 0.62;
    }

    void textFitsOrIsCutWithASign()
    {
        QFETCH(QString, object);
        QFETCH(QRectF, rect);
        QFETCH(int, words);
        QFETCH(bool, whole);
        QFETCH(double, least);
        QFETCH(double, most);
        // Starts at 2000, well under the lowest rectangle of the rows, which ends at 280, so
        // position alone tells the reference word from the tested ones.
        const QRectF room(100, 2000, 1800, 600);
        QString t = QStringLiteral("talvorine-template 1\npaper A4 portrait\nfield f.a\nfield f.room\n");
        // Both objects get the same attributes, so any difference in word height comes from the
        // fitting.
        for (const auto &[r, field] : {std::pair{rect, "a"}, std::pair{room, "room"}}) {
            t += QStringLiteral("text rect=%1,%2,%3,%4 field=f.%5 %6\n")
                     .arg(r.left())
                     .arg(r.top())
                     .arg(r.right())
                     .arg(r.bottom())
                     .arg(QLatin1String(field), object);
        }
        PrintTemplate tpl = PrintTemplate::Parse(t.toUtf8(), QStringLiteral("t"), {});
        QStringList text;
        // Numbered words are all different, so a lost, repeated or swapped one shows up in the
        // comparison.
        for (int i = 1; i <= words; ++i)
            text << QStringLiteral("Mot%1").arg(i);
        QString value = text.join(QLatin1Char(' '));
        if (QLatin1String(QTest::currentDataTag()).contains(QLatin1String("line break")))
            value.replace(QStringLiteral("Mot6 "), QStringLiteral("Mot6\r\n"));
        QVERIFY(tpl.SetFieldAsString(QStringLiteral("f"), QStringLiteral("a"), value));
        QVERIFY(tpl.SetFieldAsString(QStringLiteral("f"), QStringLiteral("room"), QStringLiteral("Mot1")));
        QTemporaryDir dir;
        const QVector<PdfWord> printed = PdfWords(writePdf(dir, tpl));
        const QVector<PdfWord> reference = WordsInside(printed, room);
        QCOMPARE(reference.size(), 1);
        const double height = reference.first().box.height();
        QStringList seen;
        for (const PdfWord &w : printed) {
            if (w.box.intersects(room))
                continue;
            QVERIFY2(rect.adjusted(-2, -2, 2, 2).contains(w.box), qPrintable(w.text));
            // Word height stands in for font size: an object of 10 points printed at 6 gives 0.6.
            const double scale = w.box.height() / height;
            QVERIFY2(scale >= least && scale <= most, qPrintable(QString::number(scale)));
            seen << w.text;
        }
        if (whole) {
            QCOMPARE(seen, text);
            return;
        }
        // The word with the sign is taken off first, because it is not a word of the text as it
        // stands.
        const QString last = seen.takeLast();
        QVERIFY2(last.endsWith(QStringLiteral("\u2026")), qPrintable(last));
        // What is printed is the text's start: whole words, the last one cut.
        QVERIFY(!seen.isEmpty());
        // If "Mot1 Mot2 Mo…" was printed, seen is now Mot1, Mot2 and equals the first two words;
        // "Mo" without its sign must then begin the third, Mot3.
        QCOMPARE(seen, text.mid(0, seen.size()));
        QVERIFY(text.at(seen.size()).startsWith(last.chopped(1)));
    }

    void drawingNeedsAnOpenDocument()
    {
        PrintDocument doc;
        QVERIFY(!doc.DocumentOpen());
        QVERIFY_THROWS_EXCEPTION(AppError, doc.DrawLine(0, 0, 10, 10));
        doc.NewDocument();
        QVERIFY(doc.DocumentOpen());
        // The document is open by now, so this refusal and the next come from the call itself and
        // not from a closed document.
        QVERIFY_THROWS_EXCEPTION(AppError, doc.SetFrameStyle(7));
        QVERIFY_THROWS_EXCEPTION(AppError, doc.DrawPicture(0, 0, 10, 10, QStringLiteral("x.png"), 0));
        // The spy records only what is emitted after it is made, so it has to exist before
        // CloseDocument().
        QSignalSpy closed(&doc, &PrintDocument::Closed);
        doc.CloseDocument();
        QVERIFY(!doc.DocumentOpen());
        QCOMPARE(closed.count(), 1);
    }
};

// Makes a GUI application object, which fonts and painting need. The moc file is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestPrintDocument)
#include "tst_printdocument.moc"
