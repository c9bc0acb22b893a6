#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>

// The base of every dialog of the program, for its keys: Enter presses the
// default button (as in any dialog), and Escape presses the window's cancel
// button when it has one. A window without a cancel button takes Escape as
// nothing at all: it never closes and never drops what was typed. Only its
// own buttons, or its close box, close it.
class ProgramDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ProgramDialog(QWidget *parent = nullptr);

    // The button that Escape presses; nullptr (the default) for none.
    void setCancelButton(QAbstractButton *button);
    QAbstractButton *cancelButton() const { return m_cancel; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<QAbstractButton> m_cancel;
};
