#pragma once

#include "core/TranslatedDialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The FTP settings dialog: host, user, password, remote folder, transfer
// type, port, passive mode and time-out. Confirming stores the eight
// settings (the password in the secret store) and leaves its answer flag
// 0; cancelling leaves it -1; the close box leaves it as it was. The answer
// flag is bSkipTransfer unless the opener gives another one (a dialog
// opened while a transfer run goes on must not touch the run's flag).
class frmConnect : public TranslatedDialog
{
    Q_OBJECT

public:
    explicit frmConnect(QWidget *parent = nullptr, bool *answer = nullptr);

    QGroupBox *fraConnect = nullptr;
    QLabel *SkinLabel1 = nullptr;
    QLabel *SkinLabel2 = nullptr;
    QLabel *SkinLabel3 = nullptr;
    QLabel *SkinLabel4 = nullptr;
    QLineEdit *txtRemoteHost = nullptr;
    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPassword = nullptr;
    QLineEdit *txtRemoteDir = nullptr;
    QVector<QLabel *> Labels;
    QListWidget *lstTransferType = nullptr;
    QLineEdit *txtRemotePort = nullptr;
    QCheckBox *chkPassive = nullptr;
    QLineEdit *txtTimeout = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void ShowTransferType();
    int ReadTransferType() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    bool *m_answer;   // -1 (true): cancelled or closed; 0: confirmed
};
