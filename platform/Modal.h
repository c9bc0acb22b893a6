#pragma once

#include <QString>
#include <functional>

class QDialog;

// Every window of the program that is shown modally goes through ShowModal().
// Tests queue handlers that run once the dialog's own event loop is running,
// so they can fill fields and click buttons of a dialog that a routine opens.
int ShowModal(QDialog *dialog);

// Shows a dialog made with `new` (OpenModal owns it and deletes it once
// `then` has run) and calls `then` with its result. Outside a nested wait
// (NestedWait) it is ShowModal(), and `then` runs before the return. While
// one runs beneath (a handler acting in the middle of an FTP call), the
// dialog opens window-modal and OpenModal returns at once, so that the work
// beneath goes on; `then` runs when the dialog closes. The test handlers
// and guard of ModalSeam act on both kinds alike.
void OpenModal(QDialog *dialog, std::function<void(int result)> then = {});

namespace ModalSeam {
using Handler = std::function<void(QDialog *)>;
// The next dialog shown through ShowModal() gets this handler (first in,
// first out). A dialog that its handler leaves open is rejected after the
// watchdog delay, so a faulty test fails instead of hanging.
void push(Handler handler);
// What happens to a dialog shown while no handler is queued: with no guard
// (the program) it waits for the user; tests install a guard that reports
// the dialog, which is then rejected at once instead of waiting for an
// answer that never comes.
void setUnansweredGuard(Handler guard);
void clear();
int pending();
void setWatchdogMs(int ms);
// Object names of the dialogs shown so far (for test checks), and a reset.
QStringList shown();
void clearShown();
}
