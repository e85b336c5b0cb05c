/*
 * Spreads indexed work over forked child processes and gathers the string answers through files in
 * a temporary folder. Each child writes its own file, so the children need no locking between
 * them. The parent waits for the children before it reads, puts each answer back by its index, and
 * returns only if every child exited with 0 and every index was seen.
 */
#include "workers.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <spdlog/spdlog.h>

#include "driver.h"

namespace playtest {

namespace {

// A child's file: per answer its index, its length in bytes and the bytes.
void WriteAnswers(const std::filesystem::path& file, int first, int step, int count,
                  const std::function<std::string(int)>& work) {
  std::ofstream out(file, std::ios::binary);
  for (int index = first; index < count; index += step) {
    const std::string answer = work(index);
    out << index << ' ' << answer.size() << '\n' << answer;
    out.flush();
  }
}

// Stops at the first record that is cut short or has an index out of range; indices not read stay
// false in `seen`.
void ReadAnswers(const std::filesystem::path& file, std::vector<std::string>& answers,
                 std::vector<bool>& seen) {
  std::ifstream in(file, std::ios::binary);
  int index = 0;
  size_t size = 0;
  while (in >> index >> size) {
    // Skips the newline after the length; otherwise it would count as the answer's first byte and
    // the last byte would be lost.
    in.get();
    std::string answer(size, '\0');
    in.read(answer.data(), static_cast<std::streamsize>(size));
    if (!in || index < 0 || index >= static_cast<int>(answers.size())) break;
    answers[static_cast<size_t>(index)] = std::move(answer);
    seen[static_cast<size_t>(index)] = true;
  }
}

}  // namespace

std::vector<std::string> RunInWorkers(int count, int jobs,
                                      const std::function<std::string(int)>& work) {
  std::vector<std::string> answers(static_cast<size_t>(std::max(count, 0)));
  if (count <= 0) return answers;
  // No child is left without work: 8 jobs for 3 indices become 3, and 0 jobs become 1.
  jobs = std::clamp(jobs, 1, count);
  std::string pattern =
      (std::filesystem::temp_directory_path() / "tarnwick-workers-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw StepFailure("cannot make a folder for the workers");
  const std::filesystem::path folder(pattern);
  std::vector<pid_t> children;
  // Text still buffered at the fork would be copied into each child and printed again by its
  // flush.
  std::cout.flush();
  std::cerr.flush();
  for (int k = 0; k < jobs; ++k) {
    const pid_t child = fork();
    if (child < 0) throw StepFailure("cannot start a worker");
    if (child == 0) {
      int code = 0;
      try {
        WriteAnswers(folder / std::to_string(k), k, jobs, count, work);
      } catch (const std::exception& error) {
        std::cerr << "worker " << k << ": " << error.what() << "\n";
        code = 1;
      }
      // _exit flushes no streams, so it is done by hand here.
      spdlog::shutdown();
      std::cout.flush();
      std::cerr.flush();
      // The parent's objects belong to the parent: leave without running their destructors.
      _exit(code);
    }
    children.push_back(child);
  }
  bool failed = false;
  for (const pid_t child : children) {
    int status = 0;
    if (waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      failed = true;
    }
  }
  // Kept apart from the answers because an empty string is a valid answer.
  std::vector<bool> seen(answers.size(), false);
  for (int k = 0; k < jobs; ++k) ReadAnswers(folder / std::to_string(k), answers, seen);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (failed || std::find(seen.begin(), seen.end(), false) != seen.end()) {
    throw StepFailure("a worker failed");
  }
  return answers;
}

}  // namespace playtest
