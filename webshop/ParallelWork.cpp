#include "ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <sched.h>

int UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return std::max(1u, std::thread::hardware_concurrency());
}

void ParallelWork(int count, int threads, const std::function<void(int)> &work, const std::function<void(int)> &tick)
{
    if (count <= 0)
        return;
    if (threads <= 0)
        threads = UsableCores();
    threads = std::min(threads, count);
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    const auto run = [&] {
        for (int i = next++; i < count; i = next++) {
            work(i);
            ++done;
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(threads - 1));
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(run);
    for (int i = next++; i < count; i = next++) {
        work(i);
        ++done;
        if (tick)
            tick(done.load());
    }
    // The last items may still be in hand on other threads.
    while (done.load() < count) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (tick)
            tick(done.load());
    }
    for (std::thread &h : helpers)
        h.join();
    if (tick)
        tick(done.load());
}
