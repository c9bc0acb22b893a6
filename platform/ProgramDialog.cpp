#include "ProgramDialog.h"

#include <QAbstractButton>
#include <QKeyEvent>

ProgramDialog::ProgramDialog(QWidget *parent)
    : QDialog(parent)
{
}

void ProgramDialog::setCancelButton(QAbstractButton *button)
{
    m_cancel = button;
}

void ProgramDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject the window on Escape whatever it holds.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        if (event->modifiers() == Qt::NoModifier && m_cancel && m_cancel->isVisible() && m_cancel->isEnabled())
            m_cancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
