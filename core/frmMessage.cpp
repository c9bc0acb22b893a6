/*
 * Shows texts to the user, either in the small frmMessage window or through MsgBox. ShowMessages
 * walks a list in order and sends notices to AfficherMessage, which first offers the message to
 * MessageBoxSeam and opens the window only when the offer is declined. The other kinds go to
 * MsgBox, whose answer is kept.
 */
#include "frmMessage.h"

#include "core/Message.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmMessage::frmMessage(QWidget *parent)
    : ProgramDialog(parent)
{
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(ApplicationTitle());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    lbMessage = new QLabel(this);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    lbMessage->setWordWrap(true);
    lbMessage->setMinimumWidth(240);
    lbMessage->setAlignment(Qt::AlignCenter);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    setCancelButton(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbMessage);
    layout->addLayout(buttons);
    // Ties the window size to the layout, so it follows the wrapped text and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AfficherMessage(const QString &texte)
{
    Beep();
    MessageBoxRecord box;
    box.kind = QStringLiteral("AfficherMessage");
    box.title = ApplicationTitle();
    box.text = texte;
    box.style = MsgStyle::OKOnly;
    // A true result means the message has been dealt with, and no window is built.
    if (MessageBoxSeam::offer(box, nullptr))
        return;
    frmMessage fenetre(QApplication::activeWindow());
    fenetre.lbMessage->setText(texte);
    ShowModal(&fenetre);
}

int ShowMessages(const UserMessages &messages)
{
    // Stays 0 when the list is empty or holds only notices. With several boxes the last answer
    // wins: a notice after a box does not reset it.
    int answer = 0;
    for (const UserMessage &m : messages) {
        if (m.kind == UserMessage::Notice)
            AfficherMessage(m.text);
        else
            answer = MsgBox(m.text, m.style, m.title);
    }
    return answer;
}
