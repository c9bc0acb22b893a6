#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

// Reading back the PDF files the print layer writes, with poppler-utils
// (pdftotext, pdftoppm, pdfinfo) and zbar-tools (zbarimg). Lengths are
// tenths of a millimetre from the page's top-left corner, like the print
// layer's.

struct PdfWord {
    QString text;
    QRectF box;
};

// The words of page 1 with their boxes (pdftotext -bbox).
QVector<PdfWord> PdfWords(const QString &pdf);
// The words as one text (pdftotext), for "is this text anywhere".
QString PdfText(const QString &pdf);
// The same laid out as on the page (pdftotext -layout): the words of one
// printed line stay together on one line, in their order.
QString PdfLayoutText(const QString &pdf);
// Number of pages (pdfinfo); 0 when the file cannot be read.
int PdfPageCount(const QString &pdf);
// Page 1 as a picture (pdftoppm) at the given resolution.
QImage PdfPage(const QString &pdf, int dpi = 300);
// The part of a page picture of the given resolution under a rectangle.
QImage PageArea(const QImage &page, const QRectF &tenths, int dpi = 300);
// The codes zbarimg finds in a picture, one per symbol.
QStringList DecodeBarcodes(const QImage &image);

// The words lying inside a rectangle, with a tolerance (tenths of a mm).
QVector<PdfWord> WordsInside(const QVector<PdfWord> &words, const QRectF &rect, double tolerance = 5.0);
// How many words have exactly this text.
int CountWords(const QVector<PdfWord> &words, const QString &text);
