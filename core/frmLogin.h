#pragma once

#include "core/TranslatedDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Login window, shown modally by start-up. OK is true once a login was
// accepted; the window then hides itself.
class frmLogin : public TranslatedDialog
{
    Q_OBJECT
public:
    explicit frmLogin(QWidget *parent = nullptr);

    bool OK = false;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPassword = nullptr;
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
