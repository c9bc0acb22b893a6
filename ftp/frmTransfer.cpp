#include "frmTransfer.h"

#include "core/Controls.h"
#include "core/Globales.h"
#include "ftp/EntryRenames.h"
#include "ftp/FtpTexts.h"
#include "ftp/frmFTP.h"
#include "platform/FtpClient.h"
#include "platform/Modal.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

frmTransfer::frmTransfer(frmFTP *owner)
    : QDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("frmTransfer"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(5820), TwipsToPixels(1350) + 20);
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    lblMessage->setGeometry(8, 8, TwipsToPixels(4215), TwipsToPixels(615));
    chkSelectedAll = new QCheckBox(QStringLiteral("All"), this);
    chkSelectedAll->setObjectName(QStringLiteral("chkSelectedAll"));
    chkSelectedAll->setGeometry(TwipsToPixels(4400), 20, TwipsToPixels(1300), 24);
    cmdTransfer = Button(this, "cmdTransfer", QStringLiteral("Overwrite"));
    cmdRename = Button(this, "cmdRename", QStringLiteral("&Rename"));
    cmdResume = Button(this, "cmdResume", QStringLiteral("Re&sume"));
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdTransfer->setDefault(true);
    int x = 8;
    for (QPushButton *b : {cmdTransfer, cmdRename, cmdResume, cmdCancel}) {
        b->setGeometry(x, height() - TwipsToPixels(375) - 8, TwipsToPixels(1335), TwipsToPixels(375));
        x += TwipsToPixels(1335) + 6;
    }
    setTabOrder(cmdTransfer, cmdRename);
    setTabOrder(cmdRename, cmdResume);
    setTabOrder(cmdResume, cmdCancel);
    setTabOrder(cmdCancel, chkSelectedAll);

    // Opening.
    bSkipTransfer = true;
    bTargetRenamed = false;
    iApplyToAll = 0;
    const bool binary = lFtpTransferType == 1;
    if (bStoring) {
        setWindowTitle(QStringLiteral("Storing File..."));
        lblMessage->setText(QStringLiteral("Overwrite %1%2(%3) with %4%5(%6)")
                                .arg(sRemoteFolder, sRemoteName).arg(lRemoteSize)
                                .arg(sLocalFolder, sLocalName).arg(lLocalSize));
        cmdResume->setEnabled(lRemoteSize < lLocalSize);
    } else {
        setWindowTitle(QStringLiteral("Retrieving File..."));
        lblMessage->setText(QStringLiteral("Overwrite %1%2(%3) with %4%5(%6)")
                                .arg(sLocalFolder, sLocalName).arg(lLocalSize)
                                .arg(sRemoteFolder, sRemoteName).arg(lRemoteSize));
        cmdResume->setEnabled(lLocalSize < lRemoteSize && bServerCanResume);
    }
    // A resumed ASCII transfer would corrupt the file.
    if (!binary)
        cmdResume->setEnabled(false);
    cmdTransfer->setText(QStringLiteral("Overwrite"));

    connect(chkSelectedAll, &QCheckBox::clicked, this, [](bool on) { iApplyToAll = on ? 1 : 0; });
    connect(cmdTransfer, &QPushButton::clicked, this, [this] {
        bSkipTransfer = false;
        bOverwriteChosen = true;
        bTargetRenamed = false;
        accept();
    });
    connect(cmdResume, &QPushButton::clicked, this, [this] {
        bSkipTransfer = false;
        bOverwriteChosen = false;
        bTargetRenamed = false;
        accept();
    });
    connect(cmdRename, &QPushButton::clicked, this, [this] {
        bTargetRenamed = true;
        m_renameChosen = true;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        bSkipTransfer = true;
        bTargetRenamed = false;
        reject();
    });
}

// Escape does nothing here.
void frmTransfer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmTransfer::Ask(frmFTP *owner)
{
    for (;;) {
        bool rename = false;
        {
            frmTransfer dialog(owner);
            ShowModal(&dialog);
            rename = dialog.m_renameChosen;
        }
        if (!rename || owner->unloading())
            return;
        frmRename names(owner);
        ShowModal(&names);
        if (!names.askAgain())
            return;
    }
}

frmRename::frmRename(frmFTP *owner)
    : QDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("frmRename"));
    setWindowTitle(QStringLiteral("Rename"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(4170), TwipsToPixels(1200) + 20);
    Label1 = new QLabel(QStringLiteral("Name:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 12, TwipsToPixels(700), 24);
    txtRename = new QLineEdit(this);
    txtRename->setObjectName(QStringLiteral("txtRename"));
    txtRename->setGeometry(TwipsToPixels(800), 10, TwipsToPixels(3255), 26);
    cmdOK = Button(this, "cmdOK", QStringLiteral("&OK"));
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdOK->setDefault(true);
    cmdOK->setGeometry(TwipsToPixels(800), 48, 90, 28);
    cmdCancel->setGeometry(TwipsToPixels(800) + 100, 48, 90, 28);
    txtRename->setText(bStoring ? sRemoteName : sLocalName);
    connect(cmdOK, &QPushButton::clicked, this, &frmRename::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        bSkipTransfer = true;
        reject();
    });
}

// The new name must be free (on the server, which is asked; on disk,
// hidden entries and links too) and be one name. A refused rename goes to
// the log and brings the question back.
void frmRename::cmdOK_Click()
{
    bSkipTransfer = false;
    const QString name = txtRename->text();
    QString why;
    if (bStoring) {
        why = RenameOnServer(*m_owner->Ftp1, sRemoteFolder, sRemoteName, name);
        m_owner->DoRemoteRefresh(sRemoteFolder);
    } else {
        why = RenameOnDisk(sLocalFolder, sLocalName, name);
    }
    if (name == (bStoring ? sRemoteName : sLocalName))
        why = FtpText(QStringLiteral("Exists")).arg((bStoring ? sRemoteFolder : sLocalFolder) + name);
    if (!why.isEmpty()) {
        m_owner->AppendLog(why + QStringLiteral("\r\n"));
        m_askAgain = true;
    }
    accept();
}
