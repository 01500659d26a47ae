/*
 * Spreads numbered jobs over threads, with the caller doing its share, and hands the first failure
 * back to the caller.
 */
#include "parallel.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace korvane {

int defaultWorkers()
{
    // hardware_concurrency may return 0 when the count is unknown; the clamp then still gives one
    // worker.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 8);
}

void runOnThreads(int n, const std::function<void(int)>& body)
{
    std::exception_ptr failure;
    std::mutex failureLock;
    auto guarded = [&](int k) {
        try {
            body(k);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failureLock);
            if (!failure) failure = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(std::max(0, n - 1)));
    try {
        for (int k = 1; k < n; ++k) threads.emplace_back(guarded, k);
    } catch (...) {
        // No thread to be had: what could not start runs here, after the others.
        for (int k = static_cast<int>(threads.size()) + 1; k < n; ++k) guarded(k);
    }
    if (n > 0) guarded(0);
    // All threads are joined before the rethrow, since they use this function's locals.
    for (std::thread& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace korvane
