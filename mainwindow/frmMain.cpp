#include "frmMain.h"

#include "core/frmEnd.h"

#include <QCloseEvent>

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setProperty("Tag", QStringLiteral("MAIN"));
    resize(1024, 700);
    Form_Load();
}

void frmMain::Form_Load()
{
    setWindowTitle(QStringLiteral("TALVORINE"));
}

void frmMain::closeEvent(QCloseEvent *event)
{
    Form_QueryUnload();
    Form_Unload();
    event->accept();
}

void frmMain::Form_QueryUnload()
{
    // Nothing to release for the language files: every lookup opens its file.
}

void frmMain::Form_Unload()
{
    // The closing window ends the program 2000 ms from now.
    auto *fin = new frmEnd;
    fin->hide();
}
