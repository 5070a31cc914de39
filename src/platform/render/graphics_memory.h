#pragma once

namespace trailhead::render {

/// The graphics memory the driver reports for the current GL context, in MB, or 0 when it
/// reports none (then the settings' figure stands). Main thread, with a context current.
int QueryGraphicsMemoryMB();

}  // namespace trailhead::render
