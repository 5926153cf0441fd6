#include "support/PlainUser.h"

#ifndef _WIN32
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace tavrel::test {
namespace {

// The plain user, made as a system user without a home when missing. Several test processes may
// ask at once: useradd then fails for all but one, and the user is looked up again.
const passwd* FindOrMakePlainUser(std::string& why) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (const passwd* user = getpwnam(kPlainUser)) return user;
    const char* argv[] = {"useradd",  "--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                          kPlainUser, nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "useradd", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
      why = std::string("there is no user ") + kPlainUser + " and useradd cannot be started";
      return nullptr;
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (const passwd* user = getpwnam(kPlainUser)) return user;
    why = std::string("there is no user ") + kPlainUser + " and useradd could not make one (status " +
          std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    usleep(100000);  // another process may hold the user database's lock
  }
  return nullptr;
}

constexpr int kCannotRun = 127;
constexpr const char* kCannotRunMark = "plain user cannot run the case: ";

// In the child after the fork: only calls that are safe there.
[[noreturn]] void CannotRun(const char* what) {
  const char* reason = strerror(errno);
  for (const char* part : {kCannotRunMark, what, ": ", reason, "\n"}) (void)!write(2, part, strlen(part));
  _exit(kCannotRun);
}

// Runs `program` with `argv` as the user, its output and error read into `output`; the exit code,
// or kCannotRun with kCannotRunMark in the output when it could not start.
int RunAs(uid_t uid, gid_t gid, const std::string& program, std::vector<std::string> words,
          std::vector<std::string> variables, std::string& output) {
  // Everything the child needs is made before the fork: after it only calls safe there.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) {
    output = std::string(kCannotRunMark) + "cannot make a pipe";
    return kCannotRun;
  }
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    if (setgroups(0, nullptr) != 0) CannotRun("setgroups");
    if (setgid(gid) != 0) CannotRun("setgid");
    if (setuid(uid) != 0) CannotRun("setuid");
    execve(program.c_str(), argv.data(), environment.data());
    CannotRun("start the test program");
  }
  close(out[1]);
  char buffer[4096];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    output.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

PlainUserRun RunCurrentCaseAsPlainUser() {
  PlainUserRun run;
  if (geteuid() != 0) return run;
  run.kind = PlainUserRun::Kind::Impossible;
  const passwd* user = FindOrMakePlainUser(run.output);
  if (user == nullptr) return run;
  const uid_t uid = user->pw_uid;
  const gid_t gid = user->pw_gid;

  std::error_code error;
  const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error) {
    run.output = "cannot find the test program's own path";
    return run;
  }
  // The child's home and temporary folder: its own, so its files are made by it.
  std::string home = (std::filesystem::temp_directory_path() / "tavrel-plain-XXXXXX").string();
  if (mkdtemp(home.data()) == nullptr || chown(home.c_str(), uid, gid) != 0) {
    run.output = "cannot make a folder for the plain user: " + std::string(std::strerror(errno));
    return run;
  }
  // Folders named for root would be root's: the case names its own where it needs them.
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    const std::string name = variable.substr(0, variable.find('='));
    if (name != "HOME" && name != "TMPDIR" && name != "USER" && name != "LOGNAME" && name != "XDG_RUNTIME_DIR" &&
        name != "XDG_CONFIG_HOME" && name != "XDG_CACHE_HOME") {
      variables.push_back(variable);
    }
  }
  for (const char* name : {"HOME=", "TMPDIR="}) variables.push_back(name + home);
  for (const char* name : {"USER=", "LOGNAME="}) variables.push_back(name + std::string(kPlainUser));
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::vector<std::string> arguments = {
      std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name(), "--gtest_color=no"};

  auto words = [&](const std::string& path) {
    std::vector<std::string> all = {path};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
  };
  run.exitCode = RunAs(uid, gid, program, words(program), variables, run.output);
  if (run.exitCode == kCannotRun && run.output.find(kCannotRunMark) != std::string::npos) {
    // A build tree the plain user cannot reach (a clone under /root): a copy of the program in
    // the user's own folder runs instead.
    const std::string copy = home + "/" + std::filesystem::path(program).filename().string();
    std::string again;
    if (std::filesystem::copy_file(program, copy, error) && chown(copy.c_str(), uid, gid) == 0) {
      run.exitCode = RunAs(uid, gid, copy, words(copy), variables, again);
      run.output += again;
    }
  }
  std::filesystem::remove_all(home, error);
  if (run.exitCode == kCannotRun && run.output.find(kCannotRunMark) != std::string::npos) {
    run.output = "as the plain user " + std::string(kPlainUser) + ": " + run.output;
    return run;
  }
  run.kind = PlainUserRun::Kind::Done;
  return run;
}

}  // namespace tavrel::test
#endif
