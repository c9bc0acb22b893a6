#pragma once

#include "platform/ProgramDialog.h"

class QFrame;
class QLabel;

// Splash window, on screen while the main window loads.
class frmSplash : public ProgramDialog
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);

    QFrame *fr2 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *lbNom = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblPlatform = nullptr;
    QLabel *lblCopyright = nullptr;

private:
    void Form_Load();
};
