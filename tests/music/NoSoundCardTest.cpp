// MP3 music on a machine without a sound card or sound server, through the real decoder library:
// the output modules' and ALSA's complaints never reach standard error, and the saver says once,
// in one line of its own, that the music stays silent.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "music/MusicPlaylist.h"
#include "support/TestAudio.h"
#include "support/TestFolder.h"

namespace tavrel {
namespace {

// Everything written to file descriptor 2 while `run` runs.
template <class Run>
std::string StandardErrorOf(Run&& run) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  std::FILE* capture = std::tmpfile();
  dup2(fileno(capture), STDERR_FILENO);
  run();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string text;
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(capture);
  return text;
}

TEST(MusicWithoutASoundCard, SaysSoInOneLineOnce) {
  const test::ScopedEnv noServer("PULSE_SERVER", "unix:/nonexistent/tavrel-test");
  test::TempFolder folder;
  const std::string mp3 = test::MakeMp3(folder, "tone.mp3", 0.2);
  AfterCreateMPEGPlayer = [](TMPEGPlayer& player) { player.SetPathToDLL(TAVREL_LIB_DIR); };
  // The audio libraries keep what they allocate while they look for an output, in modules they
  // unload again, where a sanitizer build's leak checker can neither name nor suppress it. So the
  // music plays in a child process, which hands back what it wrote and ends without that check.
  int words[2];
  ASSERT_EQ(pipe(words), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(words[0]);
    const std::string written = StandardErrorOf([&] {
      for (int track = 0; track < 3; ++track) {
        PlayByMPEGPlayer(mp3);
        StopMPEGPlayer();
      }
    });
    FreeMusicPlayers();
    const bool sent = write(words[1], written.data(), written.size()) == static_cast<ssize_t>(written.size());
    _exit(sent ? 0 : 1);
  }
  close(words[1]);
  std::string said;
  char buffer[512];
  for (ssize_t got; (got = read(words[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<std::size_t>(got));
  close(words[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child that played the music failed";
  AfterCreateMPEGPlayer = nullptr;
  if (said.empty()) GTEST_SKIP() << "this machine has a sound output";
  EXPECT_EQ(said, "tavrel: no sound output can be opened (no sound card or sound server): MP3 music stays silent\n");
}

}  // namespace
}  // namespace tavrel
#endif
