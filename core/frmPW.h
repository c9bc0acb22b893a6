#pragma once

#include "core/TranslatedDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Change of the administrator password.
class frmPW : public TranslatedDialog
{
    Q_OBJECT
public:
    explicit frmPW(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *txtPWA = nullptr;   // old password
    QLineEdit *txtPWN = nullptr;   // new password
    QLineEdit *txtPWC = nullptr;   // confirmation
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();


private:
    void Form_Load();

    // Stored form of the administrator password ("" when there is none).
    QString sMotDePasseAdmin;
};
