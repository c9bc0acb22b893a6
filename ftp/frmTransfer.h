#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class frmFTP;

// Asked when the target of a transfer exists: Overwrite, Rename the
// existing target, Resume from its size, or Cancel (skip); "All" keeps the
// answer for the rest of the run. Fixed English texts.
class frmTransfer : public QDialog
{
    Q_OBJECT

public:
    explicit frmTransfer(frmFTP *owner);

    QLabel *lblMessage = nullptr;
    QCheckBox *chkSelectedAll = nullptr;
    QPushButton *cmdTransfer = nullptr;
    QPushButton *cmdRename = nullptr;
    QPushButton *cmdResume = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Shows the dialog (and frmRename, and the dialog again...) until an
    // answer; the flags of the item in transfer hold it afterwards.
    static void Ask(frmFTP *owner);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    frmFTP *m_owner;
    bool m_renameChosen = false;
};

// Asks for a new name for the existing target of a transfer and gives it.
class frmRename : public QDialog
{
    Q_OBJECT

public:
    explicit frmRename(frmFTP *owner);

    QLabel *Label1 = nullptr;
    QLineEdit *txtRename = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    // True when frmTransfer must ask again (the name was taken or refused).
    bool askAgain() const { return m_askAgain; }

private:
    void cmdOK_Click();
    frmFTP *m_owner;
    bool m_askAgain = false;
};
