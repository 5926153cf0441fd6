// A long rendered show keeps its memory flat: an hour of show time needs no more memory than five
// minutes of the same show. Nothing a show keeps per frame or per picture may pile up (the
// headless window's records of every paint once grew the hour by about 4 MB).
//
// The show runs on the virtual clock, so an hour is about 36000 frames and some seconds of real
// time; the check is on the tool's peak resident memory as the kernel accounts it for the ended
// process, never on time.
#include <gtest/gtest.h>

#include "support/SpawnedProgram.h"
#include "support/ToolRunner.h"
#include "writers/BmpWriter.h"

namespace tavrel::render_test {
namespace {

// Runs the built tool with its output thrown away.
test::SpawnedRun RunForPeakMemory(const std::vector<std::string>& arguments) {
  return test::RunSpawned(std::string(TAVREL_BIN_DIR) + "/tavrel-render", arguments, "/dev/null", "/dev/null");
}

class RenderMemoryTest : public ToolTest {};

TEST_F(RenderMemoryTest, AnHoursShowPeaksNoHigherThanFiveMinutesOfIt) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer keeps freed memory aside on purpose: peak memory says nothing here";
#endif
  // A picture a second at the fastest speed, shuffled, with captions: every part of the show
  // runs once a second, about ten frames each.
  fs::create_directories(Path("saver"));
  WriteBmpFile(Path("saver/a.bmp"), Bitmap(32, 24, MakeColour(255, 0, 0)));
  WriteBmpFile(Path("saver/b.bmp"), Bitmap(20, 14, MakeColour(0, 255, 0)));
  std::ofstream(Path("saver/show.002")) << "[Set]\nEffectSpeed2=1\nImageInterval=1\nRandomImage=1\n"
                                        << "[Caption]\nForceHide=0\nPosition=3\n"
                                        << "[Pictures]\na.bmp=1\nb.bmp=1\n";
  const auto show = [&](const char* seconds) {
    const std::string out = Path(std::string("frames-") + seconds);
    const test::SpawnedRun run = RunForPeakMemory(
        {"show", "--settings", Path("saver/show.002"), "--size", "32x24", "--seconds", seconds, "--out", out});
    fs::remove_all(out);  // some 36000 small files for the hour
    return run;
  };
  const test::SpawnedRun fiveMinutes = show("300");
  const test::SpawnedRun anHour = show("3600");
  ASSERT_EQ(fiveMinutes.exitCode, 0);
  ASSERT_EQ(anHour.exitCode, 0);
  ASSERT_GT(fiveMinutes.peakKb, 0);
  // Room for the allocator's rounding between two runs, well below the 4 MB the paint records
  // once added over the hour: 10 % and 1 MiB.
  EXPECT_LE(anHour.peakKb, fiveMinutes.peakKb + fiveMinutes.peakKb / 10 + 1024)
      << "five minutes of show peaked at " << fiveMinutes.peakKb << " KiB, an hour at " << anHour.peakKb << " KiB";
}

}  // namespace
}  // namespace tavrel::render_test
