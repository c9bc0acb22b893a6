#pragma once

#include <QPixmap>

// The program's picture on the splash and about windows (drawn, so that no
// picture file is needed).
QPixmap ProductPicture(const QSize &taille);
