/*
 * Passes an error's text to a message box, with the caller's routine as fallback title.
 */
#include "ErrorBox.h"

#include "platform/MsgBox.h"

void ShowError(const QString &routine, const AppError &error)
{
    MsgBox(error.boxText(), MsgStyle::OKOnly, error.routine().isEmpty() ? routine : error.routine());
}
