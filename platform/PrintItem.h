#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>
#include <variant>

class QPainter;

// The drawing items of a print document. Every length is in tenths of a
// millimetre, x from the paper's left edge and y from its top edge.

// The family of every printed text unless a template names another; the
// DejaVu fonts come with the program's packages and are embedded in PDFs.
inline const QString PrintDefaultFamily = QStringLiteral("DejaVu Sans");
// The family of the digits under a barcode.
inline const QString PrintDigitsFamily = QStringLiteral("DejaVu Sans Mono");
// Thin black lines: frames, rules and the table of the product sheet.
constexpr double PrintThinPen = 2.0;

// A text, taken as plain text (no markup); a line break in a single-line
// text reads as a blank. It never leaves its rectangle, and is never cut
// without a sign: a text that does not fit at its size is printed smaller,
// down to its smallest size, and what still does not fit there is left out
// with "…" at the end of what is printed (a wrapped text keeps the lines
// that fit in its height, a single-line text the characters that fit in its
// width).
struct PrintTextItem {
    QRectF rect;
    QString text;
    QString family = PrintDefaultFamily;
    double points = 10.0;
    // The smallest size; 0 for PrintSmallestPoints(points), a size above
    // points for points (the text never gets smaller).
    double minPoints = 0.0;
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = false;
};

// An EAN-13 barcode, centred in its rectangle with its quiet zones (11
// modules left, 7 right). `digits` prints the code under the bars, its first
// digit in the left quiet zone. A code that is not a valid EAN-13 (see
// IsValidEan13) gets no bars: its text is printed in the rectangle instead.
struct PrintBarcodeItem {
    QRectF rect;
    QString code;
    double module = 3.3;        // width of one module
    double barHeight = 150.0;   // height of the bars (the guard bars reach lower under digits)
    bool digits = true;

    // Width of the symbol with its quiet zones, and its height.
    double symbolWidth() const { return 113.0 * module; }
    double symbolHeight() const { return barHeight + (digits ? DigitsHeightModules * module : 0.0); }
    static constexpr double DigitsHeightModules = 9.0;
};

// A picture fitted into its rectangle: as large as it fits, proportions
// kept, centred.
struct PrintPictureItem {
    QRectF rect;
    QImage image;
};

// A framed rectangle: its outline, nothing filled.
struct PrintFrameItem {
    QRectF rect;
    double pen = PrintThinPen;
};

// A straight line; one of length zero leaves no mark.
struct PrintLineItem {
    QPointF from;
    QPointF to;
    double pen = PrintThinPen;
};

// The smallest size of a text of this size, unless its template says: half
// its size, but not below 6 points (a text of 6 points or less keeps its
// size).
double PrintSmallestPoints(double points);

using PrintItem = std::variant<PrintTextItem, PrintBarcodeItem, PrintPictureItem, PrintFrameItem, PrintLineItem>;

// Draws the items in order (later ones over earlier ones) with a painter
// whose origin is the paper's top-left corner, at the painter device's
// resolution.
void PaintPrintItems(QPainter &painter, const QVector<PrintItem> &items);

// The largest part of an image file that a print needs: read through
// QImageReader (within its allocation limit), turned upright, and scaled
// down to at most 300 dots per inch over a rectangle of the given size in
// tenths of a millimetre. Throws AppError 481 naming the file when it cannot
// be read.
QImage ReadPrintPicture(const QString &file, const QSizeF &rect);
