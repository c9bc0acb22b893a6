#pragma once

#include "core/TranslatedDialog.h"
#include "platform/UserText.h"

#include <functional>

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
// The opener may also give the refusal of what the confirmation leads to
// (the login that follows it): asked at every confirmation, before
// anything is stored; when it refuses, its box shows, nothing is stored and
// the dialog stays open, as for a refused time-out.
class frmConnect : public TranslatedDialog
{
    Q_OBJECT

public:
    // Why a confirmation may not act now; nothing when it may.
    using Refusal = std::function<UserText()>;

    explicit frmConnect(QWidget *parent = nullptr, bool *answer = nullptr, Refusal refusal = {});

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
    Refusal m_refusal;
};
