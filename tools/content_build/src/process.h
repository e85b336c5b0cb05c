#pragma once
// Runs the outside programs of the content build (abc2midi, fluidsynth, sox). Arguments go to the
// program as a list, never through a shell, so no file name can change what is run.
#include <string>
#include <vector>

namespace content {

struct ProcessResult {
  int ExitCode = 0;
  std::string Output;  // stdout and stderr together
};

/// Runs `program` (a path or a name on PATH) with `args` and waits for it.
/// Throws when the program cannot be started.
ProcessResult Run(const std::string& program, const std::vector<std::string>& args);

/// Runs the program and throws with its output when it exits with anything but 0.
std::string RunChecked(const std::string& program, const std::vector<std::string>& args);

}  // namespace content
