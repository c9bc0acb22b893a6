#pragma once

#include "platform/ProgramDialog.h"

class QTimer;

// Hidden closing window, loaded by the main window when it closes: it
// releases the main window and ends the program on the first tick of Timer1,
// 2000 ms later. It deletes itself after that tick.
class frmEnd : public ProgramDialog
{
    Q_OBJECT
public:
    explicit frmEnd(QWidget *parent = nullptr);

    QTimer *Timer1 = nullptr;

public slots:
    void Timer1_Timer();

private:
    void Form_Load();
};
