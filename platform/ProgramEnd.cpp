/*
 * Counts each request to end the program, then passes the exit code to the installed handler, or
 * to QCoreApplication::exit when none is set.
 */
#include "ProgramEnd.h"

#include <QCoreApplication>

namespace {
ProgramEndSeam::Handler &handler()
{
    static ProgramEndSeam::Handler h;
    return h;
}
int &endCount()
{
    static int n = 0;
    return n;
}
}

void EndProgram(int code)
{
    ++endCount();
    if (handler()) {
        handler()(code);
        return;
    }
    QCoreApplication::exit(code);
}

namespace ProgramEndSeam {
void install(Handler h)
{
    handler() = std::move(h);
}

int count()
{
    return endCount();
}

void reset()
{
    endCount() = 0;
}
}
