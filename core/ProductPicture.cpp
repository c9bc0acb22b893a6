/*
 * Paints a rounded badge, with a diagonal blue-to-green gradient and a bold white T, onto a
 * transparent pixmap of the requested size.
 */
#include "ProductPicture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

QPixmap ProductPicture(const QSize &taille)
{
    QPixmap image(taille);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel border inside the image: a width of 100 runs from 0.5
    // to 99.5.
    const QRectF r(0.5, 0.5, taille.width() - 1.0, taille.height() - 1.0);
    QLinearGradient fond(r.topLeft(), r.bottomRight());
    fond.setColorAt(0.0, QColor(32, 84, 140));
    fond.setColorAt(1.0, QColor(18, 150, 136));
    p.setBrush(fond);
    p.setPen(QPen(QColor(12, 50, 90), 1.0));
    p.drawRoundedRect(r, 8, 8);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(qMax(8, taille.height() * 3 / 5));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("T"));
    return image;
}
