#pragma once

#include <QUrl>
#include <functional>

// The desktop's "open" of a document or web address (the default browser,
// PDF reader...). Returns false when the desktop refused it. Tests install a
// handler that records the address instead of starting a program.
bool ShellOpen(const QUrl &target);

namespace ShellOpenSeam {
using Handler = std::function<bool(const QUrl &)>;
// nullptr restores the real desktop call.
void install(Handler handler);
}
