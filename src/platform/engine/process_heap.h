#pragma once

namespace trailhead::engine {

/// Keeps every thread of the process on one malloc heap. Each heap a thread takes for itself
/// keeps megabytes of freed memory resident: one heap holds a headless run's peak 3–7 MB lower.
/// Threads that allocate all the time (a software rasteriser's) then wait on each other, so
/// it suits runs where the other threads allocate little. Call before the threads that
/// allocate start; a no-op where the C library has no such setting.
void UseOneHeap();

}  // namespace trailhead::engine
