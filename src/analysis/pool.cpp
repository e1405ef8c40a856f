#include "analysis/pool.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace marrowick::analysis {

int runTasks(long long count, int jobs, const std::function<void(long long)>& task,
             const std::atomic<bool>* cancel) {
    std::atomic<long long> next{0};
    auto worker = [&] {
        for (long long i = next++; i < count; i = next++) {
            if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return;
            task(i);
        }
    };
    const long long wanted = std::max<long long>(1, std::min<long long>(jobs, count));
    std::vector<std::jthread> threads;
    threads.reserve(static_cast<std::size_t>(wanted));
    try {
        while (static_cast<long long>(threads.size()) < wanted)
            threads.emplace_back(worker);
    } catch (const std::system_error&) {
        // Fewer threads than asked: the ones started share the work.
    }
    if (threads.empty()) {
        worker();
        return 1;
    }
    const int started = static_cast<int>(threads.size());
    threads.clear();  // joins
    return started;
}

}  // namespace marrowick::analysis
