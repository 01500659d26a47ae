#pragma once
// Threads for the heavy jobs (reading and writing overpass documents).

#include <functional>

namespace korvane {

// The workers a heavy job uses when it is not told: min(8, cores - 1), at least 1.
int defaultWorkers();

// Runs body(0) .. body(n - 1), body(0) on the calling thread, and returns when all have ended.
// The bodies must not wait for one another: when no thread can be had, the rest run one after
// the other on the calling thread. The first exception of any of them is thrown again here.
void runOnThreads(int n, const std::function<void(int)>& body);

}  // namespace korvane
