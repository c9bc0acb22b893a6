/*
 * Asks for a name and password and turns the outcome of TryLogin into messages, focus and the flag
 * OK. Form_Load reads the stored administrator password once and proposes a user name, and
 * cmdOK_Click passes both fields and that stored form to TryLogin. Only an accepted login closes
 * the window through accept; after the other outcomes it stays open for another try, and Cancel
 * rejects.
 */
#include "frmLogin.h"

#include "core/Controls.h"
#include "core/Globales.h"
#include "core/Login.h"
#include "core/Message.h"
#include "core/Passwords.h"
#include "core/Reglages.h"
#include "core/Traduction.h"
#include "core/frmTrad.h"
#include "platform/WaitCursor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmLogin::frmLogin(QWidget *parent)
    : TranslatedDialog(parent, QStringLiteral("frmLogin"), QStringLiteral("LOGIN"), QStringLiteral("Identification"))
{

    Label1 = Label(this, "Label1", QStringLiteral("Login"), "1");
    Label2 = Label(this, "Label2", QStringLiteral("Passeword"), "2");

    txtUserName = Field(this, "txtUserName");
    txtPassword = PasswordField(this, "txtPassword");

    cmdOK = CaptionedControl<QPushButton>(this, "cmdOK", QStringLiteral("&OK"), "3");
    cmdOK->setDefault(true);
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("&Cancel"), "4");
    setCancelButton(cmdCancel);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    txtUserName->setMinimumWidth(200);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);

    Form_Load();
}

void frmLogin::Form_Load()
{
    translate();
    // Must be read before the first click on OK, which hands it to TryLogin. A password changed
    // while the window is open is not picked up.
    sMotDePasseAdmin = StoredAdminPassword();

    // On a first launch the name comes from sLoginUtilisateur, and the saved setting and the
    // environment are not consulted.
    if (bPremierLancement) {
        txtUserName->setText(sLoginUtilisateur);
        txtPassword->clear();
        setTabOrder(txtUserName, txtPassword);
        setTabOrder(txtPassword, cmdOK);
        setTabOrder(cmdOK, cmdCancel);
        txtUserName->setFocus();
        return;
    }

    QString nom = LireReglage(Settings::NomLogin).trimmed();
    if (nom.isEmpty()) {
        // With no saved name, the system account name is proposed: USER first, then LOGNAME, cut
        // to 255 characters.
        nom = qEnvironmentVariable("USER");
        if (nom.isEmpty())
            nom = qEnvironmentVariable("LOGNAME");
        nom = nom.left(255);
    }
    txtUserName->setText(nom);

    // The saved name is already trimmed, but one from the environment is not, so a name of spaces
    // only is caught here and cleared below.
    if (!nom.trimmed().isEmpty()) {
        // The name is already filled in, so the tab chain starts at the password and reaches the
        // name last.
        setTabOrder(txtPassword, cmdOK);
        setTabOrder(cmdOK, cmdCancel);
        setTabOrder(cmdCancel, txtUserName);
        txtPassword->setFocus();
    } else {
        txtUserName->clear();
        setTabOrder(txtUserName, txtPassword);
        setTabOrder(txtPassword, cmdOK);
        setTabOrder(cmdOK, cmdCancel);
        txtUserName->setFocus();
    }
}

void frmLogin::cmdOK_Click()
{
    LoginOutcome outcome;
    {
        // The inner block ends the life of this object before ShowMessages runs, so the wait
        // cursor does not cover the message boxes.
        WaitCursor sablier;
        outcome = TryLogin(txtUserName->text(), txtPassword->text(), sMotDePasseAdmin);
    }
    // Messages come before the switch, so the focus set there is not disturbed by a box opening
    // afterwards.
    ShowMessages(outcome.messages);
    switch (outcome.result) {
    case LoginResult::Accepted:
        OK = true;
        accept();
        break;
    case LoginResult::NameEmpty:
        txtUserName->setFocus();
        break;
    case LoginResult::PasswordRequired:
    case LoginResult::PasswordInvalid:
        txtPassword->setFocus();
        break;
    case LoginResult::Refused:
        OK = false;
        txtPassword->setFocus();
        txtPassword->selectAll();
        break;
    case LoginResult::ConnectionProblem:
        OK = false;
        break;
    // Leaves OK and the focus as they were.
    case LoginResult::Failed:
        break;
    }
}

void frmLogin::cmdCancel_Click()
{
    OK = false;
    reject();
}

