// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "orvelane/encoder/stop.h"

namespace orvelane::encoder {

// Runs job(0) .. job(count - 1), at most `jobs` at a time, each on a thread of its own (one job:
// on the caller's thread, in order). The first job to stop ends the rest: no job starts after it,
// abandon is called once so that those running end early, and its Stop is returned once every
// job has returned.
std::optional<Stop> runJobs(std::size_t count, int jobs,
                            const std::function<std::optional<Stop>(std::size_t)>& job,
                            const std::function<void()>& abandon);

}  // namespace orvelane::encoder
