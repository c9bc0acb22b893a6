// Draws the pictures the generated web shop uses (theme headers, title band,
// buttons, menu arrows) and writes them as GIF files into a folder.
//
//   mkwebassets <folder>
//
// Qt reads GIF but does not write it, so the files go through the small GIF
// writer below: a palette of at most 256 colours and LZW codes written
// without compression (a clear code every 250 pixels keeps every code 9 bits
// wide), which every decoder reads.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// GIF stores 16-bit numbers low byte first: 760 is 0x02F8 and goes out as F8 02. Higher bits of v
// are dropped.
void putShort(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// Palette index of every pixel: the exact colours when there are at most 255
// of them, else a 6x6x6 colour cube. Index 255 is the transparent one.
QByteArray indexPixels(const QImage &image, QVector<QRgb> *palette, bool *hasTransparent)
{
    // Colour to palette index, numbered from 0 in the order met. It holds at most 255 entries, 0
    // to 254, which leaves 255 free for transparent pixels.
    QHash<QRgb, int> exact;
    *hasTransparent = false;
    bool tooMany = false;
    for (int y = 0; y < image.height() && !tooMany; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // A GIF pixel is either opaque or transparent: alpha below 128 counts as transparent,
            // and from 128 up the pixel is kept with its alpha dropped.
            if (qAlpha(p) < 128) {
                *hasTransparent = true;
                continue;
            }
            const QRgb c = qRgb(qRed(p), qGreen(p), qBlue(p));
            if (!exact.contains(c)) {
                if (exact.size() == 255) {
                    // The break leaves only this row; the outer loop's condition then ends the
                    // scan.
                    tooMany = true;
                    break;
                }
                exact.insert(c, int(exact.size()));
            }
        }
    }
    palette->fill(qRgb(0, 0, 0), 256);
    if (tooMany) {
        // Red counts in 36s, green in 6s and blue in ones, each with six levels 51 apart, so the
        // cube fills entries 0 to 215 and the others stay black.
        for (int i = 0; i < 216; ++i)
            (*palette)[i] = qRgb((i / 36) * 51, ((i / 6) % 6) * 51, (i % 6) * 51);
    } else {
        for (auto it = exact.constBegin(); it != exact.constEnd(); ++it)
            (*palette)[it.value()] = it.key();
    }
    QByteArray indices;
    indices.reserve(image.width() * image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) < 128) {
                indices.append(char(255));
            } else if (tooMany) {
                // Rounds to the nearest of the six levels: 25 gives 0, 26 gives 1, 128 gives 3.
                // The orange 255, 128, 0 becomes 5 * 36 + 3 * 6 + 0 = 198, whose palette entry is
                // 255, 153, 0.
                const auto level = [](int v) { return (v + 25) / 51; };
                indices.append(char(level(qRed(p)) * 36 + level(qGreen(p)) * 6 + level(qBlue(p))));
            } else {
                indices.append(char(exact.value(qRgb(qRed(p), qGreen(p), qBlue(p)))));
            }
        }
    }
    return indices;
}

// Builds the whole file in memory: header, palette, an optional transparency block, then the
// pixels as LZW codes cut into blocks. Width and height must fit in 16 bits.
QByteArray encodeGif(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QVector<QRgb> palette;
    bool transparent = false;
    const QByteArray indices = indexPixels(image, &palette, &transparent);

    QByteArray out("GIF89a");
    putShort(out, image.width());
    putShort(out, image.height());
    out.append(char(0xF7));   // global colour table of 256 entries
    out.append(char(0));
    out.append(char(0));
    for (const QRgb c : palette) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    if (transparent) {
        // This extension must come before the image it applies to. Flag 0x01 turns transparency
        // on, the delay is 0, and 255 is the index indexPixels gives to transparent pixels; the
        // last zero closes the block.
        out.append("\x21\xF9\x04", 3);
        out.append(char(0x01));
        putShort(out, 0);
        out.append(char(255));
        out.append(char(0));
    }
    out.append(char(0x2C));
    putShort(out, 0);
    putShort(out, 0);
    putShort(out, image.width());
    putShort(out, image.height());
    out.append(char(0));
    out.append(char(8));      // LZW minimum code size

    QByteArray data;
    quint32 bits = 0;
    int nbits = 0;
    // Packs 9-bit codes, low bits first. Fewer than 8 bits remain between calls, so at most 16 are
    // held at once. The first clear code, 256, gives one byte 00 and leaves a single 1 bit, above
    // which the next code is placed.
    const auto code = [&](int c) {
        bits |= quint32(c) << nbits;
        nbits += 9;
        while (nbits >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            nbits -= 8;
        }
    };
    const int clear = 256;
    const int end = 257;
    int sinceClear = 0;
    code(clear);
    for (const char i : indices) {
        // A decoder adds a table entry for each code but the first after a clear, starting at 258.
        // After 250 pixels the last entry is 506, short of the point where codes widen to 10 bits.
        if (sinceClear == 250) {
            code(clear);
            sinceClear = 0;
        }
        // Where char is signed, index 255 would otherwise arrive as -1 and set all the higher
        // bits.
        code(uchar(i));
        ++sinceClear;
    }
    code(end);
    if (nbits > 0)
        data.append(char(bits & 0xFF));
    // A block starts with its length in one byte, so it carries at most 255 bytes: 600 bytes go
    // out as 255, 255 and 90. The zero after the loop ends the image data.
    for (int pos = 0; pos < data.size(); pos += 255) {
        const int n = qMin(255, int(data.size()) - pos);
        out.append(char(n));
        out.append(data.mid(pos, n));
    }
    out.append(char(0));
    out.append(char(0x3B));
    return out;
}

bool save(const QDir &dir, const QString &name, const QImage &image)
{
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(encodeGif(image)) >= 0;
}

QImage blank(int w, int h, const QColor &fill = Qt::transparent)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(fill);
    return img;
}

// Theme k: a gradient between two colours of its own hue with a band of
// soft circles, different for every theme.
QImage theme(int k)
{
    QImage img = blank(760, 83);
    QPainter p(&img);
    // 37 shares no factor with 360, so themes 1 to 30 all start from different hues. Theme 3 runs
    // from hue 111 to hue 151, along the diagonal because 3 is odd; even themes run straight
    // across.
    const int hue = (k * 37) % 360;
    const QColor a = QColor::fromHsv(hue, 90 + (k % 4) * 30, 250);
    const QColor b = QColor::fromHsv((hue + 40) % 360, 200, 150 + (k % 3) * 40);
    QLinearGradient g(0, 0, 760, k % 2 ? 83 : 0);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 8; ++i) {
        QColor c = QColor::fromHsv((hue + 180) % 360, 60, 255);
        c.setAlpha(50);
        p.setBrush(c);
        // Radii go from 12 to 44 in steps of 8. Centres stay within x 220 to 749 and y 20 to 69,
        // so large circles are cut by the picture's edge.
        const int r = 12 + ((i * k) % 5) * 8;
        p.drawEllipse(QPoint(220 + i * 70 + (k * 13) % 40, 20 + (i * 17 + k * 7) % 50), r, r);
    }
    return img;
}

// The colour changes only from top to bottom, so a narrow picture can be repeated side by side
// without a seam.
QImage gradient(int w, int h, const QColor &top, const QColor &bottom)
{
    QImage img = blank(w, h);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    return img;
}

QImage labelled(int w, int h, const QColor &bg, const QColor &fg, const QString &text, int points)
{
    QImage img = blank(w, h, bg);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(fg.darker(130), 1));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so the full
    // size would lose its right and bottom sides.
    p.drawRect(0, 0, w - 1, h - 1);
    QFont font(QStringLiteral("DejaVu Sans"));
    // points is a size in pixels here, so the text does not depend on the screen's resolution.
    font.setPixelSize(points);
    font.setBold(true);
    p.setFont(font);
    p.setPen(fg);
    p.drawText(img.rect(), Qt::AlignCenter, text);
    return img;
}

// Direction 0 points right, 1 down and any other value left. Antialiasing stays off, so pixels are
// fully black or fully transparent and the alpha limit in indexPixels changes no edge.
QImage arrow(int w, int h, int direction)
{
    QImage img = blank(w, h);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    QPolygon tri;
    if (direction == 0)
        tri << QPoint(0, 0) << QPoint(w - 1, h / 2) << QPoint(0, h - 1);
    else if (direction == 1)
        tri << QPoint(0, 0) << QPoint(w - 1, 0) << QPoint(w / 2, h - 1);
    else
        tri << QPoint(w - 1, 0) << QPoint(0, h / 2) << QPoint(w - 1, h - 1);
    p.drawPolygon(tri);
    return img;
}

QImage envelope()
{
    QImage img = blank(81, 68, QColor(255, 255, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 70, 140), 2));
    p.setBrush(QColor(250, 240, 200));
    p.drawRect(6, 14, 69, 44);
    p.drawLine(6, 14, 40, 40);
    p.drawLine(75, 14, 40, 40);
    return img;
}

QImage cart()
{
    QImage img = blank(24, 20);
    QPainter p(&img);
    // On a transparent ground, smoothing makes partly transparent edge pixels. indexPixels turns
    // the fainter ones transparent and the others into opaque blue.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 80, 160), 2));
    p.drawLine(1, 3, 5, 3);
    p.drawLine(5, 3, 8, 13);
    p.drawLine(8, 13, 20, 13);
    p.drawLine(20, 13, 22, 6);
    p.drawLine(22, 6, 6, 6);
    p.setBrush(QColor(0, 80, 160));
    p.drawEllipse(QPoint(10, 17), 2, 2);
    p.drawEllipse(QPoint(18, 17), 2, 2);
    return img;
}

QImage cards()
{
    QImage img = blank(164, 26, QColor(255, 255, 255));
    QPainter p(&img);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    const struct { QColor bg; const char *text; } boxes[] = {
        {QColor(20, 40, 140), "VISA"}, {QColor(230, 120, 0), "MC"}, {QColor(0, 110, 60), "COD"}};
    for (int i = 0; i < 3; ++i) {
        // The boxes start at x 2, 56 and 110, with 4 pixels between them.
        const QRect r(2 + i * 54, 2, 50, 22);
        p.fillRect(r, boxes[i].bg);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, QString::fromLatin1(boxes[i].text));
    }
    return img;
}

}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkwebassets <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // The result is not looked at: without the folder, the saves below fail and clear ok.
    QDir().mkpath(dir.path());
    // &= calls save() even after a failure, so one bad file does not stop the others from being
    // written.
    bool ok = true;
    for (int k = 1; k <= 30; ++k)
        ok &= save(dir, QStringLiteral("topbkg%1.gif").arg(k), theme(k));
    ok &= save(dir, QStringLiteral("spacer.gif"), blank(1, 1));
    ok &= save(dir, QStringLiteral("blackline.gif"), blank(1, 1, Qt::black));
    ok &= save(dir, QStringLiteral("motif_m.gif"), gradient(8, 26, QColor(120, 200, 255), QColor(60, 140, 220)));
    ok &= save(dir, QStringLiteral("titre_left.gif"), gradient(12, 28, QColor(235, 245, 255), QColor(170, 200, 235)));
    ok &= save(dir, QStringLiteral("titre_motif.gif"), gradient(8, 28, QColor(245, 250, 255), QColor(190, 215, 240)));
    ok &= save(dir, QStringLiteral("titre_right.gif"), gradient(12, 28, QColor(235, 245, 255), QColor(170, 200, 235)));
    ok &= save(dir, QStringLiteral("bluebar1.gif"), gradient(8, 6, QColor(153, 204, 255), QColor(80, 150, 230)));
    ok &= save(dir, QStringLiteral("pp.gif"), labelled(120, 40, QColor(255, 196, 57), QColor(0, 48, 135), QStringLiteral("PayPal"), 18));
    ok &= save(dir, QStringLiteral("cards.gif"), cards());
    ok &= save(dir, QStringLiteral("mail.gif"), envelope());
    ok &= save(dir, QStringLiteral("shopcart.gif"), cart());
    ok &= save(dir, QStringLiteral("tri.gif"), arrow(5, 10, 0));
    ok &= save(dir, QStringLiteral("tridown.gif"), arrow(10, 5, 1));
    ok &= save(dir, QStringLiteral("trileft.gif"), arrow(5, 10, 2));
    if (!ok) {
        std::fprintf(stderr, "mkwebassets: could not write every picture\n");
        return 1;
    }
    return 0;
}
