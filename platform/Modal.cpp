/*
 * Shows dialogs modally and lets tests answer them through shared queues and settings. ShowModal()
 * and OpenModal() pass a dialog through ArmSeam(), which notes its name and either lets the guard
 * answer it or takes the next handler and starts it with a zero timer, to fire once events are
 * processed. Handlers must therefore be pushed before the dialog is shown.
 */
#include "Modal.h"

#include "platform/NestedWait.h"

#include <QDialog>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QTimer>

namespace {
QQueue<ModalSeam::Handler> &handlers()
{
    static QQueue<ModalSeam::Handler> q;
    return q;
}
int &watchdog()
{
    static int ms = 30000;
    return ms;
}
QStringList &shownNames()
{
    static QStringList l;
    return l;
}
ModalSeam::Handler &unansweredGuard()
{
    static ModalSeam::Handler guard;
    return guard;
}

// What the tests queued for a dialog about to be shown: its handler (run
// once the dialog is up) and the watchdog. False when the guard answered
// it instead, rejected.
bool ArmSeam(QDialog *dialog)
{
    // Noted before the guard is asked, so shown() also lists the dialogs it rejects.
    shownNames() << dialog->objectName();
    if (handlers().isEmpty() && unansweredGuard()) {
        unansweredGuard()(dialog);
        dialog->reject();
        return false;
    }
    if (!handlers().isEmpty()) {
        ModalSeam::Handler h = handlers().dequeue();
        QPointer<QDialog> guard(dialog);
        QTimer::singleShot(0, dialog, [guard, h]() {
            if (guard)
                h(guard.data());
        });
        // The delay is read now, so a later setWatchdogMs() does not affect this dialog. One that
        // is already closed or deleted is left alone.
        QTimer::singleShot(watchdog(), dialog, [guard]() {
            if (guard && guard->isVisible()) {
                qWarning("ShowModal: dialog %s left open by its test handler; rejected",
                         qPrintable(guard->objectName()));
                guard->reject();
            }
        });
    }
    return true;
}
}

int ShowModal(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    if (!ArmSeam(dialog))
        return QDialog::Rejected;
    return dialog->exec();
}

void OpenModal(QDialog *dialog, std::function<void(int result)> then)
{
    if (!dialog)
        return;
    if (!NestedWait::running()) {
        const int result = ShowModal(dialog);
        if (then)
            then(result);
        dialog->deleteLater();
        return;
    }
    // Connected before ArmSeam(): when the guard answers, reject() emits finished, and so `then`
    // runs and the dialog is deleted although open() is never called.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, then](int result) {
        // Once only: the dialog goes now.
        QObject::disconnect(dialog, &QDialog::finished, dialog, nullptr);
        if (then)
            then(result);
        dialog->deleteLater();
    });
    if (ArmSeam(dialog))
        dialog->open();
}

namespace ModalSeam {
void push(Handler handler)
{
    handlers().enqueue(std::move(handler));
}

void setUnansweredGuard(Handler guard)
{
    unansweredGuard() = std::move(guard);
}

void clear()
{
    // Drops the queued handlers; the guard, the watchdog delay and the shown names stay.
    handlers().clear();
}

int pending()
{
    return handlers().size();
}

void setWatchdogMs(int ms)
{
    watchdog() = ms;
}

QStringList shown()
{
    return shownNames();
}

void clearShown()
{
    shownNames().clear();
}
}
