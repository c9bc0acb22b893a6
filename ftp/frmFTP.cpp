#include "frmFTP.h"

frmFTP::frmFTP(QWidget *parent)
    : PlaceholderDialog(QStringLiteral("frmFTP"), QStringLiteral("FTP"),
                        QStringLiteral("La publication par FTP n'est pas encore disponible dans cette version."), parent)
{
}
