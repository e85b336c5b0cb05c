#pragma once

#include <functional>
#include <string>
#include <vector>

namespace playtest {

/// Runs work(0) .. work(count - 1) in `jobs` child processes (each battle sets up process-wide
/// services, so they cannot share one process) and returns their answers in index order. Child k
/// takes the indices k, k + jobs, ...; the answers are the same whatever the number of jobs.
/// Throws when a child fails or dies.
std::vector<std::string> RunInWorkers(int count, int jobs,
                                      const std::function<std::string(int)>& work);

}  // namespace playtest
