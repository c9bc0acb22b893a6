/*
 * Builds a fixed-size window from absolute positions, with no layout to move things when a text
 * grows. The details sit on the panel P2, which stays hidden until Form_Load shows it, and the OK
 * button sits below on the window itself. Form_Load translates first and then writes the product
 * name, and a click on OK accepts the dialog.
 */
#include "frmAbout.h"

#include "core/CaptionedControl.h"
#include "core/Globales.h"
#include "core/ProductPicture.h"
#include "core/Traduction.h"
#include "core/frmTrad.h"
#include "platform/ShellOpen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

frmAbout::frmAbout(QWidget *parent)
    : TranslatedDialog(parent, QStringLiteral("frmAbout"), QStringLiteral("ABOUT"), QString())
{
    // The numbers depend on each other: P2 ends at y 233, the button runs from 244 to 272, and its
    // x of 205 with width 85 centres it in 495. Changing the size means moving the children too.
    setFixedSize(495, 286);

    P2 = new QWidget(this);
    P2->setObjectName(QStringLiteral("P2"));
    P2->setGeometry(2, 0, 491, 233);
    P2->setVisible(false);

    Picture4 = new QLabel(P2);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Picture4->setGeometry(8, 8, 119, 101);
    Picture4->setAlignment(Qt::AlignCenter);
    Picture4->setPixmap(ProductPicture(QSize(100, 75)));

    lbNom = new QLabel(P2);
    lbNom->setObjectName(QStringLiteral("lbNom"));
    lbNom->setGeometry(8, 116, 180, 28);
    QFont grand = lbNom->font();
    grand.setBold(true);
    grand.setPointSize(grand.pointSize() + 6);
    lbNom->setFont(grand);

    Text2 = new QPlainTextEdit(P2);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(200, 8, 283, 64);
    Text2->setReadOnly(true);
    Text2->setPlainText(QStringLiteral("Atelier Talvorine\nLogiciels pour petits commerces"));

    ActiveLink2 = new QLabel(P2);
    ActiveLink2->setObjectName(QStringLiteral("ActiveLink2"));
    ActiveLink2->setGeometry(200, 80, 283, 22);
    // Rich text makes the anchor clickable. The address is HTML-escaped before it goes in, so a
    // quote or ampersand in it cannot break the tag.
    ActiveLink2->setTextFormat(Qt::RichText);
    // With this set to true, QLabel would open the address itself and not emit linkActivated, so
    // the connection to ShellOpen below would stay silent.
    ActiveLink2->setOpenExternalLinks(false);
    // No link when the build names no home page.
    if (!sProgramHomePage.isEmpty())
        ActiveLink2->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(sProgramHomePage.toHtmlEscaped()));
    connect(ActiveLink2, &QLabel::linkActivated, this,
            [](const QString &adresse) { ShellOpen(QUrl(adresse)); });

    Label2 = CaptionedControl<QLabel>(P2, "Label2", QStringLiteral("© 2026 Atelier Talvorine. Tous droits réservés."),
                                     "1059");
    Label2->setGeometry(200, 150, 283, 36);
    Label2->setWordWrap(true);

    Label1 = CaptionedControl<QLabel>(P2, "Label1", QStringLiteral("Version 2.0"), "1084");
    Label1->setGeometry(200, 190, 283, 22);

    cmdOK = CaptionedControl<QPushButton>(this, "cmdOK", QStringLiteral("OK"), "3");
    cmdOK->setDefault(true);
    setCancelButton(cmdOK);
    cmdOK->setGeometry(205, 244, 85, 28);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    // Comes last because Form_Load uses P2 and lbNom, which must exist by then.
    Form_Load();
}

void frmAbout::Form_Load()
{
    P2->setVisible(true);
    translate();
    // Set after the translation: the window always opens with the product name.
    setWindowTitle(QStringLiteral("TALVORINE"));
    lbNom->setText(QStringLiteral("TALVORINE"));
}

void frmAbout::cmdOK_Click()
{
    accept();
}

