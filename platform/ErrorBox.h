#pragma once

#include "platform/AppError.h"

#include <QString>
#include <exception>
#include <utility>

// How windows show a failure: "<number>: <description>", OK alone, in a box
// titled with the routine (the error's own routine when the logic named
// one). Window code only.
void ShowError(const QString &routine, const AppError &error);

// Runs one step of a window's work. A failure (AppError or any other
// exception) is shown with ShowError and false is returned, so the window
// carries on where its behaviour says so; true when the step ran through.
template <class Work>
bool RunReported(const QString &routine, Work &&work)
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const AppError &e) {
        ShowError(routine, e);
    } catch (const std::exception &e) {
        ShowError(routine, AppError(ErrorNumbers::GenericFailure, UserText::outside(QString::fromLocal8Bit(e.what()))));
    }
    return false;
}
