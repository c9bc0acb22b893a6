#include "frmEnd.h"

#include "core/Globales.h"
#include "mainwindow/frmMain.h"
#include "platform/ProgramEnd.h"

#include <QTimer>

frmEnd::frmEnd(QWidget *parent)
    : ProgramDialog(parent)
{
    setObjectName(QStringLiteral("frmEnd"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &frmEnd::Timer1_Timer);
    Timer1->start();
    Form_Load();
}

void frmEnd::Form_Load()
{
    // The main window is normally in the middle of closing: release it once
    // its close has returned.
    if (fPrincipal)
        fPrincipal->deleteLater();
    fPrincipal = nullptr;
}

void frmEnd::Timer1_Timer()
{
    Timer1->stop();
    EndProgram(0);
    deleteLater();
}
