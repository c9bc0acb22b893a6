#pragma once

#include "core/TranslatedDialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// About window: product name, version and the maker's details.
class frmAbout : public TranslatedDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    QWidget *P2 = nullptr;   // panel holding everything but the OK button
    QLabel *Picture4 = nullptr;
    QLabel *lbNom = nullptr;
    QPlainTextEdit *Text2 = nullptr;
    QLabel *ActiveLink2 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *cmdOK = nullptr;

public slots:
    void cmdOK_Click();


private:
    void Form_Load();
};
