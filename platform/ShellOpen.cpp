#include "ShellOpen.h"

#include <QDesktopServices>

namespace {
ShellOpenSeam::Handler &handler()
{
    static ShellOpenSeam::Handler h;
    return h;
}
}

bool ShellOpen(const QUrl &target)
{
    if (handler())
        return handler()(target);
    return QDesktopServices::openUrl(target);
}

namespace ShellOpenSeam {
void install(Handler h)
{
    handler() = std::move(h);
}
}
