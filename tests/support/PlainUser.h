// Cases about a file the user cannot read or a folder the user cannot write mean nothing to the
// superuser, who reads and writes everything. Such a case starts with
//
//     TAVREL_RUN_AS_PLAIN_USER();
//
// Run by a plain user, the case goes on where it is. Run by root (as on every test machine and in
// CI), the case is run again, whole, in a child process of the same test program as the plain
// user kPlainUser (made when missing), and passes or fails with it; the root run returns at once.
// It skips, saying why, only when no plain user can run it (the user cannot be made, or cannot
// reach the test program). POSIX systems only: elsewhere the macro does nothing.
#pragma once

#include <string>

namespace tavrel::test {

inline constexpr const char* kPlainUser = "tavrel-test";

struct PlainUserRun {
  enum class Kind { Here, Done, Impossible } kind = Kind::Here;
  std::string output;  // the child's output (Done), or why no plain user could run it (Impossible)
  int exitCode = 0;    // the child's exit code (Done)
};

// Here: this process is no superuser, run the case. Done: the case ran as kPlainUser. Impossible:
// it could not.
PlainUserRun RunCurrentCaseAsPlainUser();

}  // namespace tavrel::test

#ifdef _WIN32
#define TAVREL_RUN_AS_PLAIN_USER() static_cast<void>(0)
#else
#define TAVREL_RUN_AS_PLAIN_USER()                                                                        \
  do {                                                                                                    \
    const ::tavrel::test::PlainUserRun plainRun = ::tavrel::test::RunCurrentCaseAsPlainUser();            \
    if (plainRun.kind == ::tavrel::test::PlainUserRun::Kind::Impossible) GTEST_SKIP() << plainRun.output; \
    if (plainRun.kind == ::tavrel::test::PlainUserRun::Kind::Done) {                                      \
      EXPECT_EQ(plainRun.exitCode, 0) << "as the plain user " << ::tavrel::test::kPlainUser << ":\n"      \
                                      << plainRun.output;                                                 \
      EXPECT_EQ(plainRun.output.find("[  SKIPPED ]"), std::string::npos) << plainRun.output;              \
      EXPECT_NE(plainRun.output.find("[  PASSED  ] 1 test."), std::string::npos) << plainRun.output;      \
      return;                                                                                             \
    }                                                                                                     \
  } while (false)
#endif
