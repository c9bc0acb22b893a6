#pragma once

#include <functional>

// The number of cores this process may run on (at least 1).
int UsableCores();

// Runs work(0) to work(count - 1) on `threads` threads, the caller's among
// them, each index once, in no fixed order; 0 threads means one per usable
// core. Between two items the caller's thread calls tick(items done) when
// given. Returns when every item is done. work must not throw.
void ParallelWork(int count, int threads, const std::function<void(int)> &work,
                  const std::function<void(int done)> &tick = {});
