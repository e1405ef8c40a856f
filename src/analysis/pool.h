#pragma once
// One pool of threads over a count of independent tasks.

#include <atomic>
#include <functional>

namespace marrowick::analysis {

// Calls task(i) once for each i in [0, count), on up to `jobs` threads (>= 1), each thread
// taking the next index as soon as it is free. Once `cancel` (if set) holds true no task
// starts. When the system refuses a thread, the pool runs with those it has, the calling
// thread itself if none, and never more than half the address space allowed (ulimit -v)
// holds stacks for. Returns the number of threads that ran the tasks. A task that throws
// (out of memory, say) stops the others from starting new tasks; once every thread is done
// the first such exception is thrown again on the calling thread.
int runTasks(long long count, int jobs, const std::function<void(long long)>& task,
             const std::atomic<bool>* cancel = nullptr);

}  // namespace marrowick::analysis
