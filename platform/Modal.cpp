#include "Modal.h"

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
}

int ShowModal(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    shownNames() << dialog->objectName();
    if (handlers().isEmpty() && unansweredGuard()) {
        unansweredGuard()(dialog);
        dialog->reject();
        return QDialog::Rejected;
    }
    if (!handlers().isEmpty()) {
        ModalSeam::Handler h = handlers().dequeue();
        QPointer<QDialog> guard(dialog);
        QTimer::singleShot(0, dialog, [guard, h]() {
            if (guard)
                h(guard.data());
        });
        QTimer::singleShot(watchdog(), dialog, [guard]() {
            if (guard && guard->isVisible()) {
                qWarning("ShowModal: dialog %s left open by its test handler; rejected",
                         qPrintable(guard->objectName()));
                guard->reject();
            }
        });
    }
    return dialog->exec();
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
