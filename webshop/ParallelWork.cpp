/*
 * Spreads work over threads in two ways. ParallelWork shares out a known range of indexes through
 * an atomic counter, with the caller working too. TaskQueue keeps threads waiting on a bounded
 * queue, where one mutex and one condition variable serve pushing, taking and closing. In both,
 * tick runs on the calling thread.
 */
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
    // hardware_concurrency() may answer 0 when the count is unknown, hence the floor of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

void ParallelWork(int count, int threads, const std::function<void(int)> &work, const std::function<void(int)> &tick)
{
    if (count <= 0)
        return;
    if (threads <= 0)
        threads = UsableCores();
    // With 3 items and 8 cores, 3 threads work: the caller and two helpers.
    threads = std::min(threads, count);
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    const auto run = [&] {
        // Each next++ hands an index to one thread only; done rises after the work, so done ==
        // count means that nothing is still in hand.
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

TaskQueue::TaskQueue(int threads, size_t waiting) : m_waiting(std::max<size_t>(1, waiting))
{
    // Set before any thread starts, since each thread lowers it as it leaves.
    m_running = std::max(1, threads);
    for (int t = 0; t < m_running; ++t) {
        m_threads.emplace_back([this] {
            for (;;) {
                std::function<void()> task;
                {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    m_changed.wait(lock, [this] { return m_closing || !m_tasks.empty(); });
                    // Closing alone does not end a thread: tasks still queued are run first.
                    if (m_tasks.empty()) {
                        --m_running;
                        m_changed.notify_all();
                        return;
                    }
                    task = std::move(m_tasks.front());
                    m_tasks.pop_front();
                }
                // Wakes a push() waiting for room. The task then runs without the lock, so others
                // can go on.
                m_changed.notify_all();
                task();
            }
        });
    }
}

TaskQueue::~TaskQueue()
{
    finish();
}

void TaskQueue::push(std::function<void()> task)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_tasks.size() < m_waiting; });
        m_tasks.push_back(std::move(task));
    }
    m_changed.notify_all();
}

void TaskQueue::finish(const std::function<void()> &tick)
{
    // A second call, such as the destructor's after an explicit finish(), ends here.
    if (m_threads.empty())
        return;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_closing = true;
        m_changed.notify_all();
        while (m_running > 0) {
            m_changed.wait_for(lock, std::chrono::milliseconds(20));
            if (tick && m_running > 0) {
                // Released during tick, or the threads could take no task meanwhile.
                lock.unlock();
                tick();
                lock.lock();
            }
        }
    }
    for (std::thread &t : m_threads)
        t.join();
    m_threads.clear();
}
