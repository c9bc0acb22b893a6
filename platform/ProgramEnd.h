#pragma once

#include <functional>

// Ends the program at once, whatever windows or objects are still alive: the
// event loop stops and main() returns. The library never calls exit() itself.
// Tests install a handler so that no test stops its own event loop.
void EndProgram(int code = 0);

namespace ProgramEndSeam {
using Handler = std::function<void(int)>;
// nullptr restores the real end (QCoreApplication::exit).
void install(Handler handler);
// How many times the program was asked to end since the last reset.
int count();
void reset();
}
