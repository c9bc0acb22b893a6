#pragma once

#include "platform/ProgramDialog.h"

class QLabel;
class QPushButton;

// Small modal message window of AfficherMessage.
class frmMessage : public ProgramDialog
{
    Q_OBJECT
public:
    explicit frmMessage(QWidget *parent = nullptr);

    QLabel *lbMessage = nullptr;
    QPushButton *cmdOK = nullptr;
};
