/*
 * Builds a fixed-size frameless window centred on the primary screen: a boxed frame holding a
 * picture and four labels. The constructor creates everything with the frame hidden, then ends
 * with Form_Load, which shows the frame, translates the texts and sets the name last.
 */
#include "frmSplash.h"

#include "core/Controls.h"
#include "core/ProductPicture.h"
#include "core/Traduction.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

frmSplash::frmSplash(QWidget *parent)
    : ProgramDialog(parent)
{
    setObjectName(QStringLiteral("frmSplash"));
    // No title-bar buttons, no task-bar entry.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(424, 342);
    // The size must be fixed before this, since rect() gives the half-size to subtract. On a free
    // area of 1920 x 1040 at the origin, (959, 519) less (211, 170) puts the corner at (748, 349).
    if (QScreen *ecran = QGuiApplication::primaryScreen())
        move(ecran->availableGeometry().center() - rect().center());

    fr2 = new QFrame(this);
    fr2->setObjectName(QStringLiteral("fr2"));
    fr2->setFrameShape(QFrame::Box);
    fr2->setGeometry(8, 8, 408, 326);
    fr2->setVisible(false);

    Image1 = new QLabel(fr2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, 160, 120);
    Image1->setPixmap(ProductPicture(QSize(160, 120)));

    lbNom = Label(fr2, "lbNom", QString(), "1059", QRect(192, 48, 200, 40));
    QFont grand = lbNom->font();
    grand.setBold(true);
    grand.setPointSize(grand.pointSize() + 10);
    lbNom->setFont(grand);

    lblVersion = Label(fr2, "lblVersion", QStringLiteral("Version 2.0"), "1060", QRect(192, 100, 200, 24));
    lblPlatform = Label(fr2, "lblPlatform", QStringLiteral("Plate-forme Win 95,98, NT, XP"), "1062",
                        QRect(16, 200, 376, 24));
    lblCopyright = Label(fr2, "lblCopyright", QStringLiteral("© 2026 Atelier Talvorine. Tous droits réservés."),
                         "1063", QRect(16, 280, 376, 24));

    Form_Load();
}

void frmSplash::Form_Load()
{
    fr2->setVisible(true);
    TraduireFenetreRes(this);
    // Set after the translation, so the name stands whatever text that gave the label.
    lbNom->setText(QStringLiteral("TALVORINE"));
}
