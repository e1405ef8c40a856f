#pragma once
// A reserve of address space held from the start and given up the first time an allocation
// fails, so that what follows the failure has room: the program unwinds (destroying a large
// parsed document allocates as it goes, inside a destructor, where a second failure would end
// the process), removes what it began, says "out of memory" in one line and exits. Without it
// a reader that ran out of memory mid-document aborted instead.

#include <cstddef>

namespace marrowick {

// The reserve's size: enough for the unwinding of any document the readers accept.
inline constexpr std::size_t kMemoryReserveBytes = std::size_t{32} << 20;

// Holds the reserve and installs the handler that gives it up: the first allocation that
// fails afterwards frees it and fails (std::bad_alloc), and later ones fail as they would.
// Call once, at the start of main.
void holdMemoryReserve();

}  // namespace marrowick
