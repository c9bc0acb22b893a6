/*
 * Prints pictures to a PDF with ImprimerImage and checks where they land on the page, then checks
 * what CapturerFenetreActive takes from the active window. The printing test draws through a
 * PrinterDocument on a QPrinter, ends the document, and has readPlacement parse the finished PDF
 * into a Placement in points. Expected sizes are given in millimetres and converted with
 * kPointsPerMm. EndDoc has to come before readPlacement, because the PDF is complete on disk only
 * after it.
 */
#include "core/Routines.h"
#include "core/WindowRoutines.h"
#include "platform/AppError.h"
#include "platform/PrinterDocument.h"
#include "support/TestEnv.h"

#include <QDialog>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTransform>
#include <QtTest>

namespace {

struct Placement {
    QSizeF page;        // points
    QRectF image;       // points, y from the top of the page
    int images = 0;
};

// Reads a PDF that QPrinter wrote: the page size and where the (single)
// picture was drawn, by following the page's graphics state.
Placement readPlacement(const QString &file)
{
    // A file that cannot be opened gives this default result; its image count of 0 then fails the
    // caller's comparison with 1.
    Placement result;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return result;
    const QByteArray pdf = f.readAll();
    const QRegularExpression media(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    // Latin-1 turns each byte into one character, so the binary streams in the file cannot upset
    // the search. The first MediaBox found is used.
    const auto m = media.match(QString::fromLatin1(pdf));
    if (m.hasMatch())
        result.page = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());

    int pos = 0;
    for (;;) {
        // The search also matches the end of "endstream\n". Setting pos to e + 9, the length of
        // "endstream", steps over that word so it is not taken for a new stream.
        const int s = int(pdf.indexOf("stream\n", pos));
        if (s < 0)
            break;
        const int dictStart = int(pdf.lastIndexOf("<<", s));
        const QByteArray dict = pdf.mid(dictStart, s - dictStart);
        const int dataStart = s + 7;
        const int e = int(pdf.indexOf("endstream", dataStart));
        pos = e + 9;
        // Image data streams carry /Image in their dictionary and are skipped; the drawing
        // commands are in the other compressed streams.
        if (!dict.contains("FlateDecode") || dict.contains("/Image"))
            continue;
        QByteArray packed = pdf.mid(dataStart, e - dataStart);
        QByteArray sized(4, '\0');
        // qUncompress wants a four-byte big-endian length before the zlib data, which a PDF stream
        // does not have. 1 << 20 gives the bytes 00 10 00 00.
        const quint32 hint = 1u << 20;
        sized[0] = char(hint >> 24);
        sized[1] = char(hint >> 16);
        sized[2] = char(hint >> 8);
        sized[3] = char(hint);
        const QByteArray content = qUncompress(sized + packed);
        if (!content.contains(" Do"))
            continue;

        QList<QTransform> stack;
        QTransform ctm;
        QList<double> numbers;
        // PDF operands come before their operator, so numbers are collected until a word turns up.
        // simplified() makes line breaks single spaces, so one split is enough.
        for (const QByteArray &token : content.simplified().split(' ')) {
            bool isNumber = false;
            const double n = token.toDouble(&isNumber);
            if (isNumber) {
                numbers << n;
                continue;
            }
            if (token == "q") {
                stack << ctm;
            } else if (token == "Q") {
                if (!stack.isEmpty())
                    ctm = stack.takeLast();
            } else if (token == "cm" && numbers.size() >= 6) {
                const int k = int(numbers.size()) - 6;
                const QTransform mtx(numbers[k], numbers[k + 1], numbers[k + 2], numbers[k + 3], numbers[k + 4],
                                     numbers[k + 5]);
                // QTransform works on row vectors, so the newer matrix goes on the left and is
                // applied first. With a ctm that scales by 0.5, "100 0 0 50 20 30 cm" turns the
                // unit square into 100 x 50 at (20, 30), then 50 x 25 at (10, 15).
                ctm = mtx * ctm;
            } else if (token == "Do") {
                const QRectF r = ctm.mapRect(QRectF(0, 0, 1, 1));
                // A PDF image fills the unit square, and y grows upwards, so bottom() is the upper
                // edge on paper. On a page 842 high, a picture reaching up to y = 800 starts 42
                // points from the top.
                result.image = QRectF(r.x(), result.page.height() - r.bottom(), r.width(), r.height());
                ++result.images;
            }
            // Operators not handled here drop their operands too, so these cannot leak into a
            // later cm.
            numbers.clear();
        }
    }
    return result;
}

// An inch is 72 points or 25.4 mm, so 10 mm is about 28.35 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

}

class TestImpression : public QObject
{
    Q_OBJECT

private slots:
    // A4 with 10 mm margins: 190 x 277 mm printable upright, 277 x 190 lying.
    void imprimerImage_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<double>("heightMm");
        // The smaller scale wins: min(277 / 800, 190 / 600) = 0.3167, giving 253.33 x 190. The
        // height is the limit here.
        QTest::newRow("800 x 600") << QSize(800, 600) << true << 253.33 << 190.0;
        QTest::newRow("600 x 800") << QSize(600, 800) << false << 190.0 << 253.33;
        // A square picture is not wider than high, so it stays upright.
        QTest::newRow("700 x 700") << QSize(700, 700) << false << 190.0 << 190.0;
        // Here the width is the limit: 277 / 2000 = 0.1385, and 500 x 0.1385 = 69.25.
        QTest::newRow("very wide") << QSize(2000, 500) << true << 277.0 << 69.25;
        QTest::newRow("very tall") << QSize(100, 1000) << false << 27.7 << 277.0;
    }

    void imprimerImage()
    {
        QFETCH(QSize, picture);
        QFETCH(bool, landscape);
        QFETCH(double, widthMm);
        QFETCH(double, heightMm);
        TestEnv env(TestEnv::EmptyProgramFolder);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("page.pdf"));

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // Start from the other orientation: the routine must set it.
        printer.setPageOrientation(landscape ? QPageLayout::Portrait : QPageLayout::Landscape);
        // Margins are equal on all sides, so the printable corner is at 10 mm in both
        // orientations.
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Qt::red);
        {
            PrinterDocument doc(&printer);
            ImprimerImage(doc, image);
            // Left open for the caller.
            QVERIFY(doc.isOpen());
            QCOMPARE(printer.pageLayout().orientation() == QPageLayout::Landscape, landscape);
            QVERIFY(doc.EndDoc());
        }
        const Placement p = readPlacement(file);
        QCOMPARE(p.images, 1);
        if (landscape)
            QVERIFY2(p.page.width() > p.page.height(), "page is not landscape");
        else
            QVERIFY2(p.page.width() < p.page.height(), "page is not portrait");
        // Half a millimetre, about 1.42 points, leaves room for rounding in the PDF and in the
        // expected values.
        const double tolerance = 0.5 * kPointsPerMm;
        // Top-left corner of the printable area.
        QVERIFY2(qAbs(p.image.x() - 10 * kPointsPerMm) < tolerance, qPrintable(QString::number(p.image.x())));
        QVERIFY2(qAbs(p.image.y() - 10 * kPointsPerMm) < tolerance, qPrintable(QString::number(p.image.y())));
        QVERIFY2(qAbs(p.image.width() - widthMm * kPointsPerMm) < tolerance,
                 qPrintable(QString::number(p.image.width() / kPointsPerMm)));
        QVERIFY2(qAbs(p.image.height() - heightMm * kPointsPerMm) < tolerance,
                 qPrintable(QString::number(p.image.height() / kPointsPerMm)));
    }

    void imprimerImageOfHeightZero()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("none.pdf")));
        // Starting in landscape makes the portrait found at the end proof that the orientation was
        // changed before the error.
        printer.setPageOrientation(QPageLayout::Landscape);
        PrinterDocument doc(&printer);
        try {
            // An empty picture: 0 x 0, not wider than high.
            ImprimerImage(doc, QImage());
            QFAIL("no error raised");
        } catch (const AppError &e) {
            QCOMPARE(int(e.number()), 11);
        }
        // Orientation set first; nothing drawn, no document opened.
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
        QVERIFY(!doc.isOpen());
    }

    void captureOfTheActiveWindow()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        // Holds whether or not a window is active at the start: the picture is null exactly when
        // there is none.
        QCOMPARE(CapturerFenetreActive().isNull(), QApplication::activeWindow() == nullptr);
        QDialog window;
        window.resize(320, 200);
        window.setStyleSheet(QStringLiteral("background: rgb(0, 128, 255);"));
        window.show();
        window.activateWindow();
        // Activation is asynchronous, so the capture has to wait until the window system reports
        // it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QImage image = CapturerFenetreActive();
        QVERIFY(!image.isNull());
        // Pictures are measured in device pixels: at a ratio of 1.5, 320 x 200 becomes 480 x 300.
        const qreal ratio = window.devicePixelRatioF();
        QVERIFY(image.width() >= qRound(320 * ratio));
        QVERIFY(image.height() >= qRound(200 * ratio));
        // With the lower bounds above, this accepts a picture with or without the window frame.
        QVERIFY(image.width() <= qRound(window.frameGeometry().width() * ratio));
        // The window's own surface is in the picture.
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        QCOMPARE(centre, QColor(0, 128, 255));
    }
};

QTEST_MAIN(TestImpression)
#include "tst_impression.moc"
