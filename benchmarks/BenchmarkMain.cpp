#include <benchmark/benchmark.h>

// Each benchmark file registers its own cases; they report "realtime_factor", the seconds
// of audio rendered per CPU second.
BENCHMARK_MAIN();
