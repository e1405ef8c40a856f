#include "analysis/pool.h"

#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace marrowick::analysis {

namespace {

// The threads whose stacks fit in half of the address space this process may use, so that
// the other half is left for the work itself; no bound when the address space has none.
long long threadsTheAddressSpaceHolds() {
    rlimit space{};
    if (getrlimit(RLIMIT_AS, &space) != 0 || space.rlim_cur == RLIM_INFINITY) return LLONG_MAX;
    rlimit stack{};
    rlim_t stackBytes = 8 << 20;  // glibc's default when the stack limit is unlimited
    if (getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY)
        stackBytes = std::max<rlim_t>(stack.rlim_cur, 1 << 16);
    return std::max<long long>(1, static_cast<long long>(space.rlim_cur / 2 / stackBytes));
}

}  // namespace

int runTasks(long long count, int jobs, const std::function<void(long long)>& task,
             const std::atomic<bool>* cancel) {
    std::atomic<long long> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::exception_ptr first;  // the first task's exception, thrown again once all are done
    auto worker = [&] {
        for (long long i = next++; i < count; i = next++) {
            if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return;
            if (failed.load(std::memory_order_relaxed)) return;
            try {
                task(i);
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!first) first = std::current_exception();
                failed = true;
            }
        }
    };
    const long long wanted = std::max<long long>(
        1, std::min({static_cast<long long>(jobs), count, threadsTheAddressSpaceHolds()}));
    std::vector<std::jthread> threads;
    threads.reserve(static_cast<std::size_t>(wanted));
    try {
        while (static_cast<long long>(threads.size()) < wanted)
            threads.emplace_back(worker);
    } catch (const std::system_error&) {
        // Fewer threads than asked: the ones started share the work.
    }
    int started = 1;
    if (threads.empty()) {
        worker();
    } else {
        started = static_cast<int>(threads.size());
        threads.clear();  // joins
    }
    if (first) std::rethrow_exception(first);
    return started;
}

}  // namespace marrowick::analysis
