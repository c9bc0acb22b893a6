/*
 * Paints the small icons of the reference tree and its tool bar with QPainter at run time, so no
 * image file is loaded. The two public functions map a position or a button key to a painting
 * function and pass it to draw, which supplies the canvas and turns the result into a QIcon.
 * Painting functions that run on the same painter share its pen, brush and transform, so what one
 * sets is still in force in the next. A QPixmap needs a running GUI application, so the icons can
 * be asked for only once that exists. Nothing is cached: each request paints again.
 */
#include "ReferencePictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QtMath>

#include <functional>

namespace {

// The coordinates below are written for this size and nothing scales them, so another value alone
// would crop the pictures or leave a margin.
constexpr int SIZE = 16;

QIcon draw(const std::function<void(QPainter &)> &paint)
{
    QPixmap pixmap(SIZE, SIZE);
    // A new pixmap has undefined content, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    // Painting ends before the pixmap goes into the icon, as a pixmap should not be copied while a
    // painter is active on it.
    p.end();
    return QIcon(pixmap);
}

// A sheet of paper with a folded top right corner.
void page(QPainter &p)
{
    // Half coordinates centre the 1 wide pen on a pixel, which keeps straight edges sharp under
    // antialiasing.
    QPainterPath sheet;
    sheet.moveTo(2.5, 1.5);
    sheet.lineTo(10.5, 1.5);
    sheet.lineTo(13.5, 4.5);
    sheet.lineTo(13.5, 14.5);
    sheet.lineTo(2.5, 14.5);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.drawLine(QPointF(10.5, 1.5), QPointF(10.5, 4.5));
    p.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
}

void textLines(QPainter &p, int count)
{
    // Lines lie 2 apart from y 6.5: four end at 12.5, while a fifth would fall on the sheet's
    // bottom edge at 14.5.
    p.setPen(QPen(QColor(120, 120, 160), 1));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(4.5, 6.5 + 2 * i), QPointF(11.5, 6.5 + 2 * i));
}

void tick(QPainter &p, const QPointF &at)
{
    p.setPen(QPen(QColor(20, 150, 40), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath also fills, and page leaves a white brush behind; without this the angle of the
    // tick would be filled.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(at);
    path.lineTo(at + QPointF(2.5, 2.5));
    path.lineTo(at + QPointF(7, -4));
    p.drawPath(path);
}

void shapes(QPainter &p)
{
    p.setPen(QPen(QColor(60, 60, 60), 0.8));
    p.setBrush(QColor(220, 40, 40));
    p.drawEllipse(QRectF(1, 1, 7, 7));
    p.setBrush(QColor(40, 170, 60));
    p.drawRect(QRectF(8.5, 2.5, 6, 6));
    p.setBrush(QColor(40, 90, 220));
    const QPointF triangle[] = {{8, 8.5}, {12.5, 15}, {3.5, 15}};
    p.drawPolygon(triangle, 3);
}

void ball(QPainter &p)
{
    // The light centre sits up and left of the ball's own centre (8, 8), which gives the look of a
    // sphere.
    QRadialGradient g(QPointF(6, 6), 8);
    g.setColorAt(0, QColor(170, 200, 255));
    g.setColorAt(1, QColor(10, 50, 180));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(2, 2, 12, 12));
}

void triangles(QPainter &p)
{
    const QRectF r(1.5, 1.5, 13, 13);
    const QPointF c = r.center();
    // The corners go round in order, so each one with the next and the centre makes a quarter; % 4
    // joins the last corner to the first.
    const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    const QColor colours[] = {QColor(230, 190, 30), QColor(40, 90, 220), QColor(220, 40, 40), QColor(40, 170, 60)};
    p.setPen(QPen(QColor(60, 60, 60), 0.8));
    for (int i = 0; i < 4; ++i) {
        const QPointF t[] = {corners[i], corners[(i + 1) % 4], c};
        p.setBrush(colours[i]);
        p.drawPolygon(t, 3);
    }
}

void arrows(QPainter &p)
{
    const QPointF c(8, 8);
    const double radius = 5.5;
    p.setPen(QPen(QColor(20, 130, 60), 1.6, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < 3; ++i) {
        // Three arcs of 80 degrees start 120 apart (15 to 95, 135 to 215, 255 to 335), which
        // leaves gaps of 40 for the heads.
        const double start = 120.0 * i + 15;
        const double span = 80;
        p.setBrush(Qt::NoBrush);
        // drawArc takes angles in sixteenths of a degree, hence the factor 16.
        p.drawArc(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), qRound(start * 16),
                  qRound(span * 16));
        // Head at the end of the arc, pointing along it (counter-clockwise).
        const double end = qDegreesToRadians(start + span);
        // The y axis points down, so the sine is subtracted to match drawArc's counter-clockwise
        // angles.
        const QPointF tip(c.x() + radius * std::cos(end), c.y() - radius * std::sin(end));
        const QPointF along(-std::sin(end), -std::cos(end));
        const QPointF out(std::cos(end), -std::sin(end));
        const QPointF head[] = {tip + along * 2.5, tip - along * 0.5 + out * 2.2, tip - along * 0.5 - out * 2.2};
        p.setBrush(QColor(20, 130, 60));
        p.drawPolygon(head, 3);
    }
}

// A tree branch: a box with "+" or "-" and two child lines.
void branch(QPainter &p, bool expanded)
{
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.drawLine(QPointF(4.5, 8.5), QPointF(4.5, 14.5));
    p.drawLine(QPointF(4.5, 11.5), QPointF(8.5, 11.5));
    p.drawLine(QPointF(4.5, 14.5), QPointF(8.5, 14.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 6, 6));
    p.drawLine(QPointF(3, 4.5), QPointF(6, 4.5));
    // The box has its horizontal stroke in both states; the upright one turns "-" into "+" for a
    // collapsed branch.
    if (!expanded)
        p.drawLine(QPointF(4.5, 3), QPointF(4.5, 6));
    p.setPen(QPen(QColor(40, 90, 220), 2));
    p.drawLine(QPointF(10, 4.5), QPointF(15, 4.5));
    if (expanded) {
        p.drawLine(QPointF(10, 11.5), QPointF(15, 11.5));
        p.drawLine(QPointF(10, 14.5), QPointF(15, 14.5));
    }
}

void pencil(QPainter &p)
{
    // With the origin at the centre and a turn of -45 degrees, the pencil is drawn as if lying
    // flat and its point, at negative x, ends at the bottom left. The transform stays on the
    // painter, so later drawing would be turned too.
    p.translate(8, 8);
    p.rotate(-45);
    p.setPen(QPen(QColor(60, 60, 60), 0.8));
    p.setBrush(QColor(240, 190, 40));
    p.drawRect(QRectF(-4, -2, 9, 4));
    p.setBrush(QColor(230, 140, 150));
    p.drawRect(QRectF(5, -2, 2, 4));
    p.setBrush(QColor(240, 220, 180));
    const QPointF point[] = {{-4, -2}, {-4, 2}, {-7.5, 0}};
    p.drawPolygon(point, 3);
}

void newPage(QPainter &p)
{
    page(p);
    textLines(p, 3);
    // A yellow star in the top left corner.
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart alternate between the outer and inner radius, which makes
        // five tips; -90 puts the first at the top.
        const double r = i % 2 == 0 ? 4.0 : 1.7;
        const double a = qDegreesToRadians(-90.0 + 36.0 * i);
        const QPointF pt(4.5 + r * std::cos(a), 4.5 + r * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(QPen(QColor(160, 120, 0), 0.6));
    p.setBrush(QColor(255, 215, 0));
    p.drawPath(star);
}

}

QIcon ReferenceTreeIcon(int picture)
{
    switch (picture) {
    case 1: return draw(shapes);
    case 2: return draw(ball);
    case 3: return draw(triangles);
    case 4: return draw(arrows);
    case 5: return draw([](QPainter &p) {
        page(p);
        textLines(p, 4);
    });
    // The sheet comes first, as its white fill would cover the tick.
    case 6: return draw([](QPainter &p) {
        page(p);
        tick(p, QPointF(4.5, 10));
    });
    default: return QIcon();
    }
}

QIcon ReferenceToolIcon(const QString &key)
{
    if (key == QLatin1String("Nouveau"))
        return draw(newPage);
    if (key == QLatin1String("Modif"))
        return draw(pencil);
    if (key == QLatin1String("Ouvrir"))
        return draw([](QPainter &p) { branch(p, true); });
    if (key == QLatin1String("Fermer"))
        return draw([](QPainter &p) { branch(p, false); });
    return QIcon();
}
