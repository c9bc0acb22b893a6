#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QList>
#include <QPointer>

// The base of every dialog of the program.
//
// Keys: Enter presses the default button (as in any dialog), and Escape
// presses the window's cancel button when it has one. A window without a
// cancel button takes Escape as nothing at all: it never closes and never
// drops what was typed. Only its own buttons, or its close box, close it.
//
// Commands: whatever way a command of the window is given (a click, Alt and
// a button's letter, Enter, Escape, an action's keys, a menu entry), the
// entries being typed end first, and a refused one stops it (CommandGuard).
//
// Input held during a run: while an InputHold of the window lives, the
// window shows and repaints but takes no input from the user (keys, clicks,
// wheel, shortcuts of its menus, the translation editor's click), except on
// the controls the hold leaves open (a Stop button, a menu whose entries
// act during the run). Nor does the keyboard focus enter a held control,
// by a click, by Tab, or passed on by an open control that disables
// itself. Windows it opens meanwhile (a question asked by the
// run) take input as usual. Closing it (its close box, or code) is refused
// meanwhile; or, for a hold that lets closing stop the run, the run is
// told to stop at once (stopRun) and the window closes as soon as the last
// hold has ended.
class ProgramDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ProgramDialog(QWidget *parent = nullptr);

    // The button that Escape presses; nullptr (the default) for none.
    void setCancelButton(QAbstractButton *button);
    QAbstractButton *cancelButton() const { return m_cancel; }

    // True while a run holds the window's input.
    bool inputHeld() const { return m_holds > 0; }
    // True once the window was asked to close during a run that closing
    // stops: the run's remaining steps have nothing more to show.
    bool closePending() const { return m_closePending; }

    // Refused while the input is held (see above).
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Called once when the window is asked to close during a run that
    // closing stops: the run must end soon (its call in hand fails).
    virtual void stopRun() {}

private:
    friend class InputHold;
    // A close asked for while held: false when it is refused.
    bool deferClose();
    void holdEnded();

    QPointer<QAbstractButton> m_cancel;
    int m_holds = 0;
    int m_closableHolds = 0;
    bool m_closePending = false;
    int m_closeResult = QDialog::Rejected;
};

// Holds a window's input for as long as it lives (see ProgramDialog).
class InputHold
{
public:
    enum Closing { CloseRefused, CloseStopsRun };

    explicit InputHold(ProgramDialog *window, const QList<QWidget *> &open = {}, Closing closing = CloseRefused);
    ~InputHold();
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

private:
    QPointer<ProgramDialog> m_window;
    bool m_closable;
};
