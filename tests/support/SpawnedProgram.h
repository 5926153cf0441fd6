// Starting a built program straight from its path (no shell in between), its standard output and
// error sent to files, and waiting for its end. POSIX systems only.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace tavrel::test {

struct SpawnedRun {
  int exitCode = -1;  // -1 when the program could not start or did not end by itself
  long peakKb = 0;    // the largest resident set the process had, as the kernel counted it
};

// Runs `program` with `arguments`; "/dev/null" throws an output away.
inline SpawnedRun RunSpawned(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& outPath, const std::string& errPath) {
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  SpawnedRun run;
  if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status)) {
      run.exitCode = WEXITSTATUS(status);
      run.peakKb = usage.ru_maxrss;  // kilobytes on Linux
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

}  // namespace tavrel::test
