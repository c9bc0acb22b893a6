/*
 * Replaces the administrator password after checking the old one and a repeated new one. Form_Load
 * fetches the stored form once, and cmdOK_Click checks the typed old password against that copy
 * before it compares the two new entries and asks for the new one to be stored. The window closes
 * with accept only when storing succeeds; each failure shows its own message and leaves the fields
 * as typed.
 */
#include "frmPW.h"

#include "core/Controls.h"
#include "core/Message.h"
#include "core/Passwords.h"
#include "core/StringTable.h"
#include "core/Traduction.h"
#include "core/frmTrad.h"
#include "platform/ErrorBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmPW::frmPW(QWidget *parent)
    : TranslatedDialog(parent, QStringLiteral("frmPW"), QStringLiteral("PW"), QStringLiteral("Mot de passe"))
{

    Label1 = Label(this, "Label1", QStringLiteral("Ancien:"), "1");
    Label2 = Label(this, "Label2", QStringLiteral("Nouveau:"), "2");
    Label3 = Label(this, "Label3", QStringLiteral("Confirmé:"), "3");
    txtPWA = PasswordField(this, "txtPWA");
    txtPWN = PasswordField(this, "txtPWN");
    txtPWC = PasswordField(this, "txtPWC");
    txtPWA->setMinimumWidth(180);

    cmdOK = CaptionedControl<QPushButton>(this, "cmdOK", QStringLiteral("&Valider"), "4");
    cmdOK->setDefault(true);
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("&Annuler"), "5");
    setCancelButton(cmdCancel);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtPWA, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(txtPWN, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(txtPWC, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmPW::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPW::cmdCancel_Click);

    Form_Load();
}

void frmPW::Form_Load()
{
    translate();
    // Later checks use this copy, so it has to be loaded before cmdOK can be clicked.
    sMotDePasseAdmin = StoredAdminPassword();
}

void frmPW::cmdOK_Click()
{
    const QString ancien = txtPWA->text();
    const QString nouveau = txtPWN->text();
    const QString confirmation = txtPWC->text();
    // The order matters: a wrong old password is reported first, and StoreAdminPassword runs only
    // when both earlier tests have passed. Each refusal moves the focus to the field to correct.
    if (!CheckAdminPassword(ancien, sMotDePasseAdmin)) {
        AfficherMessage(ResourceString(2020));
        txtPWA->setFocus();
    } else if (nouveau != confirmation) {
        // The comparison is exact, so "Abc" and "abc" end here, with the focus on the
        // confirmation.
        AfficherMessage(ResourceString(2021));
        txtPWC->setFocus();
    } else if (StoreAdminPassword(nouveau)) {
        // StoreAdminPassword returned true. On false the branch below builds an AppError just to
        // display it; nothing is thrown out of the slot.
        accept();
    } else {
        // Nothing was stored: the window stays open with what was typed.
        ShowError(QStringLiteral("cmdOK_Click"),
                  AppError(ErrorNumbers::PathFileAccess, UserText::key(QStringLiteral("pw1"))));
    }
}

void frmPW::cmdCancel_Click()
{
    reject();
}

