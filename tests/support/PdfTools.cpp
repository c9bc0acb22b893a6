/*
 * Runs command-line PDF and barcode tools as child processes and turns their output into Qt
 * values. Every call goes through one runner, which gives empty output when a tool cannot start,
 * so the readers then return empty results rather than stop the test. Word boxes are converted
 * from points to tenths of a millimetre; PageArea converts such lengths to pixels, so it must get
 * the resolution the page was rendered at.
 */
#include "PdfTools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QtTest>

namespace {

// Arguments go to the program as a list, without a shell, so paths with spaces need no quoting. An
// exit code of -1 stands for a program that did not start.
QByteArray run(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(10000)) {
        qWarning("%s cannot start: install poppler-utils and zbar-tools (scripts/common.sh)",
                 qPrintable(program));
        if (exitCode)
            *exitCode = -1;
        return QByteArray();
    }
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    return p.readAllStandardOutput();
}

double pointsToTenths(double points)
{
    // A point is 1/72 inch and an inch is 254 tenths of a millimetre: 72 points give 254, and 595
    // points about 2099.
    return points * 254.0 / 72.0;
}

}

QVector<PdfWord> PdfWords(const QString &pdf)
{
    const QString html =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                            QStringLiteral("1"), QStringLiteral("-l"),
                                                            QStringLiteral("1"), pdf, QStringLiteral("-")}));
    // The lazy last group stops at the first closing tag; a greedy one could swallow several words
    // on one line.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">(.*?)</word>"));
    QVector<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        PdfWord w;
        // The tool escapes markup characters in its output; reading the text as HTML turns &amp;
        // back into & before tests compare it.
        w.text = QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText();
        w.box = QRectF(QPointF(pointsToTenths(m.captured(1).toDouble()), pointsToTenths(m.captured(2).toDouble())),
                       QPointF(pointsToTenths(m.captured(3).toDouble()), pointsToTenths(m.captured(4).toDouble())));
        words << w;
    }
    return words;
}

QString PdfText(const QString &pdf)
{
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
}

QString PdfLayoutText(const QString &pdf)
{
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
}

int PdfPageCount(const QString &pdf)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf}));
    // Multiline matching lets ^ match at the start of each line, as the page count is not on the
    // first line of the output.
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+([0-9]+)"),
                                          QRegularExpression::MultilineOption);
    const auto m = pages.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QImage PdfPage(const QString &pdf, int dpi)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    // With -singlefile the tool writes exactly base + ".png", with no page number added, so the
    // name to load is known.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                     QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                                     pdf, base});
    // The picture is loaded into memory before the temporary directory goes, and given one pixel
    // format whatever the PNG held.
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QImage PageArea(const QImage &page, const QRectF &tenths, int dpi)
{
    // Pixels per tenth of a millimetre: at 300 dpi, 254 tenths become 300 pixels.
    const double k = dpi / 254.0;
    // Coordinates are cut to whole pixels, and a QRect built from two points includes both
    // corners: 0 to 254 tenths at 300 dpi is 301 pixels wide.
    const QRect px(QPoint(int(tenths.left() * k), int(tenths.top() * k)),
                   QPoint(int(tenths.right() * k), int(tenths.bottom() * k)));
    return page.copy(px);
}

QStringList DecodeBarcodes(const QImage &image)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    if (!image.save(file))
        return {};
    const QString out =
        QString::fromUtf8(run(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), file}));
    // Each decoded symbol ends with a line break; skipping empty parts drops the empty text after
    // the last one.
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QVector<PdfWord> WordsInside(const QVector<PdfWord> &words, const QRectF &rect, double tolerance)
{
    const QRectF bounds = rect.adjusted(-tolerance, -tolerance, tolerance, tolerance);
    QVector<PdfWord> inside;
    for (const PdfWord &w : words) {
        // The whole box must fit: a word that crosses the edge by more than the tolerance is left
        // out.
        if (bounds.contains(w.box))
            inside << w;
    }
    return inside;
}

int CountWords(const QVector<PdfWord> &words, const QString &text)
{
    int n = 0;
    for (const PdfWord &w : words)
        n += (w.text == text) ? 1 : 0;
    return n;
}
