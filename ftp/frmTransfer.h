#pragma once

#include "ftp/TransferEngine.h"

#include "platform/ProgramDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asked when the target of a transfer exists: Overwrite, Rename the
// existing target, Resume from its size, or Cancel (skip); "All" keeps the
// answer for the rest of the run. Fixed English texts. The dialog only
// asks: the transfer engine carries the answer out.
class frmTransfer : public ProgramDialog
{
    Q_OBJECT

public:
    frmTransfer(QWidget *owner, const ClashQuestion &question);

    QLabel *lblMessage = nullptr;
    QCheckBox *chkSelectedAll = nullptr;
    QPushButton *cmdTransfer = nullptr;
    QPushButton *cmdRename = nullptr;
    QPushButton *cmdResume = nullptr;
    QPushButton *cmdCancel = nullptr;

    // The answer once the dialog has closed; the close box is Cancel.
    ClashReply reply() const;

private:
    void answer(ClashAnswer answer);
    ClashAnswer m_answer = ClashAnswer::Skip;
};

// Asks for a new name for the existing target of a transfer; the transfer
// engine gives it (and asks again when it cannot be given).
class frmRename : public ProgramDialog
{
    Q_OBJECT

public:
    frmRename(QWidget *owner, const ClashQuestion &question);

    QLabel *Label1 = nullptr;
    QLineEdit *txtRename = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};
