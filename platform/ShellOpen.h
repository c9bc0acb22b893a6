#pragma once

#include <QUrl>
#include <functional>

class QObject;

// The desktop's "open" of a document or web address (the default browser,
// PDF reader...). Returns false when the desktop refused it at once (no way
// to hand it over). Where the desktop's opener (xdg-open) does the work, it
// may find no program for the target only after this returned: failedLater,
// when given, then runs on the user-interface thread, unless context has
// been destroyed by then. Tests install a handler that records the address
// instead of starting a program.
bool ShellOpen(const QUrl &target, QObject *context = nullptr, std::function<void()> failedLater = {});

namespace ShellOpenSeam {
using Handler = std::function<bool(const QUrl &)>;
// nullptr restores the real desktop call.
void install(Handler handler);
}
