/*
 * Builds the dialog that edits the global FTP settings and tells its opener through a flag whether
 * they were confirmed. The constructor lays out the controls, then Form_Load sets the flag to
 * cancelled and copies the globals into the fields. Confirming asks the opener's refusal, then
 * checks the time-out, and only then copies the fields back and calls WriteFtpSettings. Either
 * refusal sets the flag back to cancelled and returns with the dialog open. The transfer type
 * passes through the texts of the list in both directions.
 */
#include "frmConnect.h"

#include "core/Controls.h"
#include "core/Globales.h"
#include "ftp/FtpPaths.h"
#include "ftp/FtpSettings.h"
#include "platform/MsgBox.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

// The flag is kept by address, not owned, and is written already during construction, so it must
// outlive the dialog.
frmConnect::frmConnect(QWidget *parent, bool *answer, Refusal refusal)
    : TranslatedDialog(parent, QStringLiteral("frmConnect"), QStringLiteral("CONNECT"), QStringLiteral("Options serveur")),
      m_answer(answer ? answer : &bSkipTransfer), m_refusal(std::move(refusal))
{
    fraConnect = CaptionedControl<QGroupBox>(this, "fraConnect", QString(), "");
    SkinLabel2 = CaptionedControl<QLabel>(fraConnect, "SkinLabel2", QStringLiteral("Serveur distant"), "1");
    SkinLabel1 = CaptionedControl<QLabel>(fraConnect, "SkinLabel1", QStringLiteral("Utilisateur"), "2");
    SkinLabel3 = CaptionedControl<QLabel>(fraConnect, "SkinLabel3", QStringLiteral("Mot de passe"), "3");
    SkinLabel4 = CaptionedControl<QLabel>(fraConnect, "SkinLabel4", QStringLiteral("Répertoire distant"), "4");
    txtRemoteHost = Field(fraConnect, "txtRemoteHost");
    txtUserName = Field(fraConnect, "txtUserName");
    txtPassword = Field(fraConnect, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    txtRemoteDir = Field(fraConnect, "txtRemoteDir");
    // The order matters: the grid below takes labels 0 and 1 for the type list and the port, 2 and
    // 3 for the words around the time-out.
    for (const char *text : {"Transfer Type:", "Remote Port:", "Timeout:", "Seconds"}) {
        auto *l = new QLabel(QString::fromLatin1(text), fraConnect);
        l->setObjectName(QStringLiteral("Labels_%1").arg(Labels.size()));
        Labels << l;
    }
    lstTransferType = new QListWidget(fraConnect);
    lstTransferType->setObjectName(QStringLiteral("lstTransferType"));
    lstTransferType->addItems({QStringLiteral("Binary"), QStringLiteral("Ascii"), QStringLiteral("EBCIDIC")});
    lstTransferType->setFixedHeight(TwipsToPixels(900));
    txtRemotePort = Field(fraConnect, "txtRemotePort");
    chkPassive = CaptionedControl<QCheckBox>(fraConnect, "chkPassive", QStringLiteral("Passive Transfers:"), "");
    txtTimeout = Field(fraConnect, "txtTimeout");
    cmdOK = CaptionedControl<QPushButton>(this, "cmdOK", QStringLiteral("&Valider"), "6");
    cmdCancel = CaptionedControl<QPushButton>(this, "cmdCancel", QStringLiteral("&Fermer"), "5");
    setCancelButton(cmdCancel);
    cmdOK->setDefault(true);

    auto *grid = new QGridLayout(fraConnect);
    int row = 0;
    for (auto [label, field] : {std::pair<QLabel *, QWidget *>{SkinLabel2, txtRemoteHost}, {SkinLabel1, txtUserName},
                                {SkinLabel3, txtPassword}, {SkinLabel4, txtRemoteDir},
                                {Labels[0], lstTransferType}, {Labels[1], txtRemotePort}}) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1, 1, 2);
        ++row;
    }
    grid->addWidget(chkPassive, row++, 0, 1, 3);
    grid->addWidget(Labels[2], row, 0);
    grid->addWidget(txtTimeout, row, 1);
    grid->addWidget(Labels[3], row, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *main = new QVBoxLayout(this);
    main->addWidget(fraConnect);
    main->addLayout(buttons);

    // These four select their whole text on focus, through eventFilter; the port and the time-out
    // do not.
    for (QLineEdit *f : {txtRemoteHost, txtUserName, txtPassword, txtRemoteDir})
        f->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmConnect::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmConnect::cmdCancel_Click);
    // Comes last, because it fills the controls made above.
    Form_Load();
}

void frmConnect::Form_Load()
{
    translate();
    *m_answer = true;
    // The transfer type list stays usable. The disabled fields are still filled below, because a
    // confirmation reads them back into the globals like the others.
    if (bSettingsOnly) {
        for (QWidget *w : std::initializer_list<QWidget *>{txtRemoteHost, txtUserName, txtPassword, txtRemoteDir,
                                                            txtRemotePort, chkPassive, txtTimeout})
            w->setEnabled(false);
    }
    txtRemoteHost->setText(sFtpHost);
    txtUserName->setText(sFtpUserName);
    txtPassword->setText(sFtpPassword);
    txtRemoteDir->setText(sFtpRemoteDir);
    txtRemotePort->setText(QString::number(lFtpPort));
    txtTimeout->setText(QString::number(lFtpTimeout));
    ShowTransferType();
    chkPassive->setChecked(bFtpPassive);
}

void frmConnect::ShowTransferType()
{
    const QList<QListWidgetItem *> found =
        lstTransferType->findItems(TransferTypeEntry(lFtpTransferType), Qt::MatchExactly);
    // With no matching entry nothing is selected here, and ReadTransferType answers 2 unless the
    // user picks a row.
    if (!found.isEmpty())
        lstTransferType->setCurrentItem(found.first());
}

int frmConnect::ReadTransferType() const
{
    const QListWidgetItem *item = lstTransferType->currentItem();
    // A list can have a current row that is not selected, so both are checked.
    return item && item->isSelected() ? TransferTypeOfEntry(item->text()) : 2;
}

// Every way of confirming (a click, Enter, Alt+V) comes here. A refused
// confirmation stores nothing and leaves the dialog open, as cancelled: its
// close box never connects.
void frmConnect::cmdOK_Click()
{
    *m_answer = false;
    if (m_refusal) {
        const UserText why = m_refusal();
        if (!why.isEmpty()) {
            *m_answer = true;
            MsgBoxThen(this, why.text(), MsgStyle::Exclamation | MsgStyle::OKOnly, QStringLiteral("PLOVENA"));
            return;
        }
    }
    const double timeout = LeadingNumber(txtTimeout->text());
    // The number is checked before it is rounded: 1 and 9999 pass, while 0.5 and 9999.4 are
    // refused.
    if (timeout > 9999 || timeout < 1) {
        *m_answer = true;
        MsgBoxThen(this, QStringLiteral("Invalid Timeout Value. \r\n\r\nEnter a value between 0 and 9999"),
                   MsgStyle::Exclamation | MsgStyle::OKOnly, QStringLiteral("PLOVENA"));
        return;
    }
    // Nothing is refused past this point: the globals take the new values even if the write below
    // fails.
    lFtpTimeout = RoundToInt32(timeout);
    sFtpHost = txtRemoteHost->text();
    sFtpUserName = txtUserName->text();
    sFtpPassword = txtPassword->text();
    sFtpRemoteDir = txtRemoteDir->text();
    lFtpPort = RoundToInt32(LeadingNumber(txtRemotePort->text()));
    lFtpTransferType = ReadTransferType();
    bFtpPassive = chkPassive->isChecked();
    UserText notice;
    // A failed write still counts as confirmed: the flag stays false and the globals keep the new
    // values. When there is no notice to show, the dialog closes at once.
    if (!WriteFtpSettings(&notice) && !notice.isEmpty()) {
        // The dialog closes once the notice is read.
        const QPointer<frmConnect> self(this);
        // The guarded pointer turns null if the dialog is destroyed while the box is open, so the
        // callback never calls accept on a dead dialog.
        MsgBoxThen(this, notice.text(), MsgStyle::Exclamation | MsgStyle::OKOnly, QStringLiteral("PLOVENA"), [self](int) {
            if (self)
                self->accept();
        });
        return;
    }
    accept();
}

void frmConnect::cmdCancel_Click()
{
    *m_answer = true;
    reject();
}

bool frmConnect::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Selecting waits for the event loop, because the mouse press that gave the focus would
        // clear a selection made now. With the field as context, the call is dropped if the field
        // is destroyed first.
        if (auto *f = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, f, &QLineEdit::selectAll);
    }
    // The event is passed on, so the field still handles its own focus.
    return TranslatedDialog::eventFilter(watched, event);
}
