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
    return QRectF(100 + 650 * (n % 3), 100 + 450 * (n / 3), 600, 400);
}

QString codeTemplate(int count)
{
    QString t = QStringLiteral("talvorine-template 1\npaper A4 portrait\n");
    for (int n = 0; n < count; ++n)
        t += QStringLiteral("field c.k%1\n").arg(n);
    for (int n = 0; n < count; ++n) {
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

QString writePdf(const QTemporaryDir &dir, PrintTemplate &tpl)
{
    PrintDocument doc;
    doc.NewDocument();
    doc.PlaceTemplate(tpl);
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    doc.WritePdf(file);
    return file;
}

}

class TestPrintDocument : public QObject
{
    Q_OBJECT

private slots:
    // Every first digit (the sets of the left half) and two known codes
    // decode to exactly their code.
    void barcodesDecode()
    {
        QStringList codes;
        for (int d = 0; d <= 9; ++d) {
            const QString twelve = QString::number(d) + QStringLiteral("23456789012");
            codes << twelve + Ean13CheckDigit(twelve);
        }
        codes << QStringLiteral("1001202004093") << QStringLiteral("4006381333931");
        PrintTemplate tpl = PrintTemplate::Parse(codeTemplate(int(codes.size())).toUtf8(), QStringLiteral("codes"), {});
        for (int n = 0; n < codes.size(); ++n)
            QVERIFY(tpl.SetFieldAsString(QStringLiteral("c"), QStringLiteral("k%1").arg(n), codes.at(n)));
        QTemporaryDir dir;
        const QString pdf = writePdf(dir, tpl);
        const QImage page = PdfPage(pdf);
        QVERIFY(!page.isNull());
        for (int n = 0; n < codes.size(); ++n)
            QCOMPARE(DecodeBarcodes(PageArea(page, codeRect(n))), QStringList{codes.at(n)});
    }

    // Anything but 13 digits with their check digit draws no bars and
    // prints its text in their place.
    void invalidCodesPrintTheirText()
    {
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
            QCOMPARE(inside.size(), texts.at(n).isEmpty() ? 0 : 1);
            if (!texts.at(n).isEmpty())
                QCOMPARE(inside.first().text, texts.at(n));
        }
    }

    // Values are plain text and never leave their rectangle: a single line
    // is cut at the right edge, a wrapped text keeps the lines that fit.
    void textStaysPlainAndInside()
    {
        const QByteArray t = "talvorine-template 1\npaper A4 portrait\n"
                             "field f.a\nfield f.b\nfield f.c\n"
                             "text rect=100,100,900,160 field=f.a size=10\n"
                             "text rect=100,200,500,260 field=f.b size=10\n"
                             "text rect=100,300,500,420 field=f.c size=10 wrap\n";
        PrintTemplate tpl = PrintTemplate::Parse(t, QStringLiteral("t"), {});
        const QString longText = QStringLiteral("Aaaa Bbbb Cccc Dddd Eeee Ffff Gggg Hhhh Iiii Jjjj Kkkk Llll Mmmm");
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
            if (w.box.intersects(b)) {
                QVERIFY2(b.adjusted(-2, -2, 2, 2).contains(w.box), qPrintable(w.text));
                ++inB;
            }
            if (w.box.intersects(c)) {
                QVERIFY2(c.adjusted(-2, -2, 2, 2).contains(w.box), qPrintable(w.text));
                ++inC;
            }
        }
        QVERIFY(inB > 2 && inB < 13);
        QVERIFY(inC > inB && inC < 26);
        QCOMPARE(words.first().text, QStringLiteral("<b>A&B</b>"));
    }

    void drawingNeedsAnOpenDocument()
    {
        PrintDocument doc;
        QVERIFY(!doc.DocumentOpen());
        QVERIFY_THROWS_EXCEPTION(AppError, doc.DrawLine(0, 0, 10, 10));
        doc.NewDocument();
        QVERIFY(doc.DocumentOpen());
        QVERIFY_THROWS_EXCEPTION(AppError, doc.SetFrameStyle(7));
        QVERIFY_THROWS_EXCEPTION(AppError, doc.DrawPicture(0, 0, 10, 10, QStringLiteral("x.png"), 0));
        QSignalSpy closed(&doc, &PrintDocument::Closed);
        doc.CloseDocument();
        QVERIFY(!doc.DocumentOpen());
        QCOMPARE(closed.count(), 1);
    }
};

QTEST_MAIN(TestPrintDocument)
#include "tst_printdocument.moc"
