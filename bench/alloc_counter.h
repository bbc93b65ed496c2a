#pragma once
// Counts heap allocations made through global operator new, so benchmarks can
// report allocations per steady frame.
#include <cstdint>

namespace wl::bench {
std::uint64_t Allocations();
}
