/*
 * Paints print items through a QPainter, turning tenths of a millimetre into the device's dots,
 * and reads pictures at the size a print needs. PaintPrintItems builds one Scale from the
 * painter's device and sends each item to the function for its type. These functions save and
 * restore the painter around their work, so no pen, font or clip passes from one item to the next.
 * Texts are tried at falling sizes, with the single-line and wrapped painters reporting whether
 * the text fitted.
 */
#include "PrintItem.h"

#include "platform/AppError.h"
#include "platform/Ean13.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Tenths of a millimetre to the device's dots.
class Scale
{
public:
    // An inch is 254 tenths of a millimetre, so at 1200 dots per inch one unit is about 4.72 dots.
    // The two directions are kept apart because a device may have different resolutions across and
    // down.
    explicit Scale(const QPaintDevice *device)
        : m_x(device->logicalDpiX() / 254.0), m_y(device->logicalDpiY() / 254.0)
    {
    }
    double x(double v) const { return v * m_x; }
    double y(double v) const { return v * m_y; }
    QPointF point(const QPointF &p) const { return QPointF(x(p.x()), y(p.y())); }
    QRectF rect(const QRectF &r) const { return QRectF(point(r.topLeft()), point(r.bottomRight())); }
    // A pen has one width for both directions, so it takes the mean of the two scales.
    double pen(double v) const { return v * (m_x + m_y) / 2.0; }

private:
    double m_x;
    double m_y;
};

QFont printFont(const QString &family, double points, bool bold, bool italic)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    // Without kerning and hinting, glyph widths do not depend on neighbouring letters or get
    // rounded to the device's dots, which keeps line lengths in step between devices of different
    // resolution.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::ForceOutline);
    return font;
}

// Plain text for one line: every control character (line breaks included)
// becomes a blank.
QString oneLine(const QString &text)
{
    QString s = text;
    for (QChar &c : s) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return s;
}

// Plain text over several lines: line breaks (CR LF, CR, LF) as line
// separators for the layout, other control characters as blanks.
QString severalLines(const QString &text)
{
    QString s = text;
    // The pair is replaced first; otherwise the loop would turn CR LF into two separators and
    // leave an empty line. The result can therefore be shorter than the input.
    s.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    for (QChar &c : s) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
        else if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return s;
}

// The longest start of the text (whole characters) that fits the width.
QString fittingStart(const QString &text, const QFontMetricsF &fm, double width)
{
    if (fm.horizontalAdvance(text) <= width)
        return text;
    // Cuts are allowed only between graphemes, so a letter is not parted from its combining
    // accent. The end of the text is left out, as the full width was tested above.
    QVector<int> cuts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype p = finder.toNextBoundary(); p > 0 && p < text.size(); p = finder.toNextBoundary())
        cuts << int(p);
    int lo = 0;
    int hi = int(cuts.size()) - 1;
    int best = 0;
    // Binary search for the last cut that fits. With cuts 1, 2, 3 and room for two characters, cut
    // 2 fits and becomes best, cut 3 fails, and the first two characters are returned. If no cut
    // fits, best stays 0 and the result is empty.
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (fm.horizontalAdvance(text.left(cuts[mid])) <= width) {
            best = cuts[mid];
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return text.left(best);
}

// Gives the left edge for content of width used; any alignment other than right or centre starts
// at the left.
double alignedX(Qt::Alignment alignment, double left, double width, double used)
{
    if (alignment & Qt::AlignRight)
        return left + width - used;
    if (alignment & Qt::AlignHCenter)
        return left + (width - used) / 2.0;
    return left;
}

// Content taller than the area gets a negative offset when centred or at the bottom: 14 dots
// centred in 10 start 2 above the top, and the caller's clip trims both ends.
double alignedY(Qt::Alignment alignment, double top, double height, double used)
{
    if (alignment & Qt::AlignBottom)
        return top + height - used;
    if (alignment & Qt::AlignVCenter)
        return top + (height - used) / 2.0;
    return top;
}

// What a text does when it does not fit: nothing is printed (a smaller
// size is tried next), or it is cut with the sign.
enum class Overflow { PrintNothing, CutWithSign };

const QString CutSign = QStringLiteral("\u2026");

// The start of a text that fits the width with the sign after it.
QString cutWithSign(const QString &text, const QFontMetricsF &fm, double width)
{
    // Room for the sign is set aside first. If the sign alone is wider than the area, the
    // remaining width is negative, nothing is kept and only the sign is returned.
    QString kept = fittingStart(text, fm, width - fm.horizontalAdvance(CutSign));
    // Blanks before the sign are dropped, so it follows the last visible character.
    while (!kept.isEmpty() && kept.back().isSpace())
        kept.chop(1);
    return kept + CutSign;
}

// False, and nothing printed, when the text does not fit and overflow is
// PrintNothing.
bool paintSingleLine(QPainter &painter, const QRectF &area, const QString &text, const QFont &font,
                     Qt::Alignment alignment, Overflow overflow = Overflow::CutWithSign)
{
    const QFontMetricsF fm(font, painter.device());
    QString shown = oneLine(text);
    const bool wide = fm.horizontalAdvance(shown) > area.width();
    // Height counts as well as width while smaller sizes remain. At the last size a line that is
    // too tall is still painted, and the clip of paintText trims it.
    if ((wide || fm.ascent() + fm.descent() > area.height()) && overflow == Overflow::PrintNothing)
        return false;
    if (wide)
        shown = cutWithSign(shown, fm, area.width());
    if (shown.isEmpty())
        return true;
    const double used = fm.horizontalAdvance(shown);
    const double x = alignedX(alignment, area.left(), area.width(), used);
    const double y = alignedY(alignment, area.top(), area.height(), fm.ascent() + fm.descent());
    painter.setFont(font);
    // drawText places the baseline, not the top, at the given point, hence the added ascent.
    painter.drawText(QPointF(x, y + fm.ascent()), shown);
    return true;
}

// Lays the text out in lines from height 0 and paints only once it is known whether all of them
// fit, so a false return leaves the page untouched. The layout handles horizontal alignment only;
// the block as a whole is moved down by alignedY.
bool paintWrapped(QPainter &painter, const QRectF &area, const QString &text, const QFont &font,
                  Qt::Alignment alignment, Overflow overflow)
{
    const QString laidOut = severalLines(text);
    QTextLayout layout(laidOut, font, painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(alignment & Qt::AlignHorizontal_Mask);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    double height = 0.0;
    int kept = 0;
    bool whole = true;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, height));
        // Lines that would reach below the rectangle are not printed.
        if (height + line.height() > area.height()) {
            whole = false;
            break;
        }
        height += line.height();
        // kept counts the lines that fit; the line that ended the loop is in the layout too but is
        // never drawn from there.
        ++kept;
    }
    layout.endLayout();
    if (!whole && overflow == Overflow::PrintNothing)
        return false;
    if (!whole && kept == 0) {
        // Not even one line: its start, cut with the sign.
        paintSingleLine(painter, area, laidOut, font, alignment);
        return true;
    }
    const double top = alignedY(alignment, area.top(), area.height(), height);
    // With a cut, the last fitting line is held back here and painted separately below. If three
    // lines fit out of five, two are drawn as laid out and the third carries the sign.
    const int drawn = whole ? kept : kept - 1;
    for (int i = 0; i < drawn; ++i)
        layout.lineAt(i).draw(&painter, QPointF(area.left(), top));
    if (!whole) {
        // The last line that fits takes what is left, cut with the sign.
        const QTextLine last = layout.lineAt(kept - 1);
        const QFontMetricsF fm(font, painter.device());
        // textStart() is a position in laidOut, which may differ from the one in text once CR LF
        // pairs have shrunk. Everything from there to the end is joined into one line, so the cut
        // fills the width instead of stopping at the old wrap point.
        const QString shown = cutWithSign(oneLine(laidOut.mid(last.textStart())), fm, area.width());
        const double x = alignedX(alignment, area.left(), area.width(), fm.horizontalAdvance(shown));
        painter.setFont(font);
        painter.drawText(QPointF(x, top + last.y() + last.ascent()), shown);
    }
    return true;
}

// Tries sizes from the item's own downwards until a painter returns true. A 9 point text without a
// minimum tries 9, 8.5, 8 and so on to 6.
void paintText(QPainter &painter, const Scale &scale, const PrintTextItem &item)
{
    const QRectF area = scale.rect(item.rect);
    const double smallest =
        item.minPoints > 0.0 ? std::min(item.minPoints, item.points) : PrintSmallestPoints(item.points);
    painter.save();
    painter.setClipRect(area);
    painter.setPen(Qt::black);
    // The largest size, in half points, at which the whole text fits; at
    // the smallest it is cut with the sign.
    for (double points = item.points;; points = std::max(smallest, points - 0.5)) {
        const QFont font = printFont(item.family, points, item.bold, item.italic);
        const Overflow overflow = points <= smallest ? Overflow::CutWithSign : Overflow::PrintNothing;
        if (item.wrap ? paintWrapped(painter, area, item.text, font, item.alignment, overflow)
                      : paintSingleLine(painter, area, item.text, font, item.alignment, overflow))
            break;
    }
    painter.restore();
}

// Centres the whole symbol, quiet zones included, in the rectangle and works in modules from
// there. Positions stay in tenths of a millimetre until each shape is scaled.
void paintBarcode(QPainter &painter, const Scale &scale, const PrintBarcodeItem &item)
{
    const double m = item.module;
    // The digits are 8 modules high, converted to points at 72 per 254 units: a module of 3.3
    // gives about 7.5 points.
    const QFont digitsFont = printFont(PrintDigitsFamily, 8.0 * m * 72.0 / 254.0, false, false);
    const QString bars = Ean13Modules(item.code);
    painter.save();
    painter.setClipRect(scale.rect(item.rect));
    if (bars.isEmpty()) {
        painter.setPen(Qt::black);
        paintSingleLine(painter, scale.rect(item.rect), item.code, digitsFont, Qt::AlignCenter);
        painter.restore();
        return;
    }
    const double left = item.rect.left() + (item.rect.width() - item.symbolWidth()) / 2.0;
    const double top = item.rect.top() + (item.rect.height() - item.symbolHeight()) / 2.0;
    // The 11 modules of the left quiet zone come before the first bar; with 95 modules of bars and
    // 7 on the right they make the 113 of symbolWidth().
    const double barsLeft = left + 11.0 * m;
    const double guardExtra = item.digits ? 5.0 * m : 0.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Smoothing would turn bar edges that fall between dots grey; without it they stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < bars.size();) {
        if (bars.at(i) != QLatin1Char('1')) {
            ++i;
            continue;
        }
        // Neighbouring dark modules are drawn as one rectangle, so rounding to dots cannot open a
        // gap inside a wide bar.
        int end = i;
        while (end < bars.size() && bars.at(end) == QLatin1Char('1'))
            ++end;
        // The guards: modules 0-2, 45-49 and 92-94.
        const bool guard = i < 3 || (i >= 45 && i < 50) || i >= 92;
        const QRectF run(barsLeft + i * m, top, (end - i) * m, item.barHeight + (guard ? guardExtra : 0.0));
        painter.drawRect(scale.rect(run));
        i = end;
    }
    if (item.digits) {
        painter.setPen(Qt::black);
        painter.setFont(digitsFont);
        const QFontMetricsF fm(digitsFont, painter.device());
        // The tops of the digits sit one module below the normal bars, between the guards, which
        // reach 5 modules down.
        const double baseline = scale.y(top + item.barHeight + 1.0 * m) + fm.capHeight();
        const auto digit = [&](int index, double slotLeft) {
            const QString d = item.code.mid(index, 1);
            // Each digit is centred in a slot of 7 modules, the width of its bar pattern.
            const double centre = scale.x(slotLeft + 3.5 * m);
            painter.drawText(QPointF(centre - fm.horizontalAdvance(d) / 2.0, baseline), d);
        };
        digit(0, left + 3.0 * m);
        for (int k = 0; k < 6; ++k) {
            // Digits 1 to 6 start after the 3 modules of the first guard, digits 7 to 12 at module
            // 50, after the middle guard.
            digit(1 + k, barsLeft + (3.0 + 7.0 * k) * m);
            digit(7 + k, barsLeft + (50.0 + 7.0 * k) * m);
        }
    }
    painter.restore();
}

void paintPicture(QPainter &painter, const Scale &scale, const PrintPictureItem &item)
{
    if (item.image.isNull() || item.image.width() <= 0 || item.image.height() <= 0)
        return;
    const QRectF area = item.rect;
    // The smaller ratio keeps both sides inside. A 400 by 200 image in a 200 by 200 area gets 0.5
    // and becomes 200 by 100, with 50 free above and below. A small image is enlarged in the same
    // way.
    const double ratio = std::min(area.width() / item.image.width(), area.height() / item.image.height());
    const QSizeF size(item.image.width() * ratio, item.image.height() * ratio);
    const QRectF target(area.left() + (area.width() - size.width()) / 2.0,
                        area.top() + (area.height() - size.height()) / 2.0, size.width(), size.height());
    painter.save();
    painter.setClipRect(scale.rect(area));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(scale.rect(target), item.image);
    painter.restore();
}

QPen thinPen(const Scale &scale, double width)
{
    QPen pen(Qt::black);
    pen.setWidthF(scale.pen(width));
    // Flat caps end a line exactly at its two points, and mitred joins keep the corners of a frame
    // square.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// The pen is centred on the outline, so half its width lies outside the rectangle; no clip is set
// here that would remove it.
void paintFrame(QPainter &painter, const Scale &scale, const PrintFrameItem &item)
{
    painter.save();
    painter.setPen(thinPen(scale, item.pen));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(scale.rect(item.rect));
    painter.restore();
}

void paintLine(QPainter &painter, const Scale &scale, const PrintLineItem &item)
{
    if (item.from == item.to)
        return;
    painter.save();
    painter.setPen(thinPen(scale, item.pen));
    painter.drawLine(scale.point(item.from), scale.point(item.to));
    painter.restore();
}

}

double PrintSmallestPoints(double points)
{
    // 20 points may shrink to 10, 9 points to 6, and 5 points stays at 5 because of the outer
    // minimum.
    return std::min(points, std::max(6.0, points / 2.0));
}

// The painter must already be active, since the scale is read from its device. The final else
// takes the line item, so a type added to PrintItem needs its own branch before it.
void PaintPrintItems(QPainter &painter, const QVector<PrintItem> &items)
{
    const Scale scale(painter.device());
    for (const PrintItem &item : items) {
        std::visit(
            [&](const auto &i) {
                using T = std::decay_t<decltype(i)>;
                if constexpr (std::is_same_v<T, PrintTextItem>)
                    paintText(painter, scale, i);
                else if constexpr (std::is_same_v<T, PrintBarcodeItem>)
                    paintBarcode(painter, scale, i);
                else if constexpr (std::is_same_v<T, PrintPictureItem>)
                    paintPicture(painter, scale, i);
                else if constexpr (std::is_same_v<T, PrintFrameItem>)
                    paintFrame(painter, scale, i);
                else
                    paintLine(painter, scale, i);
            },
            item);
    }
}

QImage ReadPrintPicture(const QString &file, const QSizeF &rect)
{
    if (!QFileInfo(file).isFile())
        throw AppError(ErrorNumbers::FileNotFound,
                       Detailed(ErrorText(ErrorNumbers::FileNotFound), UserText::outside(file)));
    QImageReader reader(file);
    reader.setAutoTransform(true);
    // No more dots than 300 per inch over the rectangle: a large photo is
    // decoded at the size the print needs.
    const QSize most(std::max(1, int(std::ceil(rect.width() / 254.0 * 300.0))),
                     std::max(1, int(std::ceil(rect.height() / 254.0 * 300.0))));
    QSize size = reader.size();
    // size() gives the stored size, before the turn. The Rotate90 bit is also set for 270 degrees
    // and the mirrored quarter turns, so width and height are swapped for all of these before
    // comparing with the upright limit.
    if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    if (size.isValid() && (size.width() > most.width() || size.height() > most.height())) {
        QSize scaled = size.scaled(most, Qt::KeepAspectRatio);
        // The reader scales before it turns, so the size goes back to the stored orientation. A
        // stored 4000 by 3000 photo is 3000 by 4000 upright; a limit of 600 by 600 makes it 450 by
        // 600, set as 600 by 450.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            scaled.transpose();
        // A very long, thin picture can round to a side of 0, which is raised to 1 here. When the
        // format does not tell its size beforehand, this step is skipped and the image is read in
        // full.
        reader.setScaledSize(scaled.expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    if (image.isNull())
        throw AppError(ErrorNumbers::InvalidPicture,
                       Detailed(ErrorText(ErrorNumbers::InvalidPicture),
                                UserText::key(QStringLiteral("join2"), {file, reader.errorString()})));
    return image;
}
