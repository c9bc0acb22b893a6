#include "frmTransfer.h"

#include "core/Controls.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmTransfer::frmTransfer(QWidget *owner, const ClashQuestion &q)
    : ProgramDialog(owner)
{
    setObjectName(QStringLiteral("frmTransfer"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(5820), TwipsToPixels(1350) + 20);
    lblMessage = Named<QLabel>(this, "lblMessage", QRect(8, 8, TwipsToPixels(4215), TwipsToPixels(615)));
    lblMessage->setWordWrap(true);
    chkSelectedAll = Named<QCheckBox>(this, "chkSelectedAll", QRect(TwipsToPixels(4400), 20, TwipsToPixels(1300), 24));
    chkSelectedAll->setText(QStringLiteral("All"));
    int x = 8;
    const auto next = [&] {
        const QRect r(x, height() - TwipsToPixels(375) - 8, TwipsToPixels(1335), TwipsToPixels(375));
        x += TwipsToPixels(1335) + 6;
        return r;
    };
    cmdTransfer = Button(this, "cmdTransfer", QStringLiteral("Overwrite"), nullptr, next());
    cmdRename = Button(this, "cmdRename", QStringLiteral("&Rename"), nullptr, next());
    cmdResume = Button(this, "cmdResume", QStringLiteral("Re&sume"), nullptr, next());
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("&Cancel"), nullptr, next());
    cmdTransfer->setDefault(true);
    setTabOrder(cmdTransfer, cmdRename);
    setTabOrder(cmdRename, cmdResume);
    setTabOrder(cmdResume, cmdCancel);
    setTabOrder(cmdCancel, chkSelectedAll);

    // The existing target first, then what would replace it.
    if (q.storing) {
        setWindowTitle(QStringLiteral("Storing File..."));
        lblMessage->setText(QStringLiteral("Overwrite %1%2(%3) with %4%5(%6)")
                                .arg(q.remoteFolder, q.remoteName).arg(q.remoteSize)
                                .arg(q.localFolder, q.localName).arg(q.localSize));
    } else {
        setWindowTitle(QStringLiteral("Retrieving File..."));
        lblMessage->setText(QStringLiteral("Overwrite %1%2(%3) with %4%5(%6)")
                                .arg(q.localFolder, q.localName).arg(q.localSize)
                                .arg(q.remoteFolder, q.remoteName).arg(q.remoteSize));
    }
    cmdResume->setEnabled(q.resumeOffered);

    connect(cmdTransfer, &QPushButton::clicked, this, [this] { answer(ClashAnswer::Overwrite); });
    connect(cmdResume, &QPushButton::clicked, this, [this] { answer(ClashAnswer::Resume); });
    connect(cmdRename, &QPushButton::clicked, this, [this] { answer(ClashAnswer::Rename); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { answer(ClashAnswer::Skip); });
}

void frmTransfer::answer(ClashAnswer answer)
{
    m_answer = answer;
    accept();
}

ClashReply frmTransfer::reply() const
{
    ClashReply r;
    r.answer = m_answer;
    r.all = chkSelectedAll->isChecked();
    return r;
}

frmRename::frmRename(QWidget *owner, const ClashQuestion &q)
    : ProgramDialog(owner)
{
    setObjectName(QStringLiteral("frmRename"));
    setWindowTitle(QStringLiteral("Rename"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(4170), TwipsToPixels(1200) + 20);
    Label1 = Label(this, "Label1", QStringLiteral("Name:"), "", QRect(8, 12, TwipsToPixels(700), 24));
    txtRename = Field(this, "txtRename", QRect(TwipsToPixels(800), 10, TwipsToPixels(3255), 26));
    cmdOK = Button(this, "cmdOK", QStringLiteral("&OK"), nullptr, QRect(TwipsToPixels(800), 48, 90, 28));
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("&Cancel"), nullptr, QRect(TwipsToPixels(800) + 100, 48, 90, 28));
    cmdOK->setDefault(true);
    txtRename->setText(q.storing ? q.remoteName : q.localName);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    setCancelButton(cmdCancel);
}
