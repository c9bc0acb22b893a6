/*
 * Shows a fixed message with a single button that closes the dialog as rejected. The constructor
 * does all the work, and every widget has this dialog as its parent.
 */
#include "PlaceholderDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PlaceholderDialog::PlaceholderDialog(const QString &name, const QString &title, const QString &message,
                                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(title);

    lbMessage = new QLabel(message, this);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    lbMessage->setWordWrap(true);
    cmdFermer = new QPushButton(QStringLiteral("&Fermer"), this);
    cmdFermer->setObjectName(QStringLiteral("cmdFermer"));
    // Push buttons in a dialog are auto-default unless told otherwise, so Enter would press this
    // one.
    cmdFermer->setAutoDefault(false);
    connect(cmdFermer, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbMessage);
    layout->addStretch();
    layout->addWidget(cmdFermer, 0, Qt::AlignRight);
    resize(420, 180);
}
