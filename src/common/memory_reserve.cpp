#include "common/memory_reserve.h"

#include <cstdlib>
#include <new>

namespace marrowick {

namespace {

void* reserve = nullptr;

// Called by operator new when an allocation fails: the reserve goes, and this allocation
// fails all the same, so that the failure is said while there is room to say it.
void giveUpReserve() {
    if (reserve == nullptr) {
        std::set_new_handler(nullptr);
        throw std::bad_alloc();
    }
    std::free(reserve);
    reserve = nullptr;
    throw std::bad_alloc();
}

}  // namespace

void holdMemoryReserve() {
    if (reserve != nullptr) return;
    // Never touched: it costs address space, not memory, until it is given up.
    reserve = std::malloc(kMemoryReserveBytes);
    if (reserve != nullptr) std::set_new_handler(giveUpReserve);
}

}  // namespace marrowick
