#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The number of cores this process may run on (at least 1).
int UsableCores();

// Runs work(0) to work(count - 1) on `threads` threads, the caller's among
// them, each index once, in no fixed order; 0 threads means one per usable
// core. Between two items the caller's thread calls tick(items done) when
// given. Returns when every item is done. work must not throw.
void ParallelWork(int count, int threads, const std::function<void(int)> &work,
                  const std::function<void(int done)> &tick = {});

// Threads that run the tasks handed to them, taken in the order given,
// while the callers go on: the files of one folder, which the file system
// creates one at a time anyway, so a few threads are enough. At most
// `waiting` tasks wait; push() blocks beyond, so the bytes in hand stay few.
class TaskQueue
{
public:
    explicit TaskQueue(int threads = 1, size_t waiting = 256);
    // Runs what is left, then ends.
    ~TaskQueue();
    TaskQueue(const TaskQueue &) = delete;
    TaskQueue &operator=(const TaskQueue &) = delete;

    // Safe from several threads at once. A task must not throw.
    void push(std::function<void()> task);
    // Waits until every task has run; tick, when given, is called about
    // every 20 ms meanwhile.
    void finish(const std::function<void()> &tick = {});

private:
    const size_t m_waiting;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_tasks;
    bool m_closing = false;
    int m_running = 0;
    std::vector<std::thread> m_threads;
};
