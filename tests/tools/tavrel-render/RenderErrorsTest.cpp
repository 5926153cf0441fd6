// tavrel-render refuses bad arguments and unreadable inputs with one line on standard error,
// exit code 2, and nothing written.
#include <gtest/gtest.h>

#include "support/ToolRunner.h"
#include "writers/BmpWriter.h"

namespace tavrel::render_test {
namespace {

// The files made in SetUp each feed a case below. The two bitmaps are valid inputs. broken.png and
// notes.txt are text that no picture reader accepts. "file" is a plain file where a folder is
// expected. Each earlier-* folder holds a file named like a frame. Because all of this exists
// before the listing is taken, none of it counts as output.
class RenderErrorsTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    WriteBmpFile(Path("a.bmp"), Bitmap(8, 6, MakeColour(255, 0, 0)));
    WriteBmpFile(Path("b.bmp"), Bitmap(8, 6, MakeColour(0, 255, 0)));
    std::ofstream(Path("broken.png")) << "not a picture";
    std::ofstream(Path("notes.txt")) << "a picture? no";
    std::ofstream(Path("file")) << "a file where a folder should be";
    fs::create_directories(Path("saver"));
    // The settings file points at ../a.bmp, so it can be read as a show. settings.ini lacks the
    // .002 ending, which the NAME.002 case rejects.
    std::ofstream(Path("saver/saver.002")) << "[Set]\nImageInterval=1\n[Pictures]\n../a.bmp=1\n";
    std::ofstream(Path("saver/settings.ini")) << "[Set]\n";
    fs::create_directories(Path("earlier-show"));
    std::ofstream(Path("earlier-show/0000100.png")) << "a frame of an earlier run";
    fs::create_directories(Path("earlier-transition"));
    std::ofstream(Path("earlier-transition/050.png")) << "a frame of an earlier run";
  }
};

// message need not be the whole error line. The test only checks that it appears somewhere in
// standard error, so a short prefix such as "--seconds must be" covers several bad values.
struct ErrorCase {
  std::vector<std::string> arguments;
  std::string message;  // a part of the error line
};

// Builds a complete, valid transition command and then applies option/value pairs from change. For
// example, {"--style", "128"} turns "42" into "128", while {"--colour", "red"} matches nothing and
// is appended at the end.
std::vector<std::string> Transition(std::vector<std::string> change) {
  std::vector<std::string> base = {"transition", "--style", "42",  "--start", "a.bmp", "--picture",
                                   "b.bmp",      "--size",  "8x6", "--out",   "t.gif"};
  // Steps over change two at a time. A trailing option left without a value is ignored.
  for (std::size_t i = 0; i + 1 < change.size(); i += 2) {
    bool replaced = false;
    // Starts at 1 to skip the command word, so only option names at odd positions are compared.
    for (std::size_t j = 1; j + 1 < base.size(); j += 2) {
      if (base[j] == change[i]) {
        base[j + 1] = change[i + 1];
        replaced = true;
      }
    }
    // An option missing from the base goes on the end, which is how unknown options and --step or
    // --seed get in.
    if (!replaced) base.insert(base.end(), {change[i], change[i + 1]});
  }
  return base;
}

// Unlike Transition, this only appends. A case needing a different --out or --size cannot go
// through Show, so such cases spell out the whole command.
std::vector<std::string> Show(std::vector<std::string> extra) {
  std::vector<std::string> base = {"show", "--size", "8x6", "--out", "frames"};
  base.insert(base.end(), extra.begin(), extra.end());
  return base;
}

TEST_F(RenderErrorsTest, EachFaultIsOneLineWithExitCodeTwoAndNothingWritten) {
  const std::vector<ErrorCase> cases = {
      // The command itself.
      {{}, "missing the command"},
      {{"paint"}, "unknown command \"paint\""},
      // Missing and malformed options.
      {{"transition", "--style", "1", "--start", "a.bmp", "--picture", "b.bmp", "--size", "8x6"}, "missing --out"},
      {{"transition", "--start", "a.bmp", "--picture", "b.bmp", "--size", "8x6", "--out", "t.gif"}, "missing --style"},
      {{"transition", "--style"}, "--style needs a value"},
      {Transition({"--colour", "red"}), "unknown option \"--colour\""},
      {{"transition", "--style", "1", "--style", "2"}, "--style is given twice"},
      // Bad numbers.
      {Transition({"--style", "128"}), "--style must be a whole number from 0 to 127, not \"128\""},
      {Transition({"--style", "four"}), "--style must be a whole number"},
      {Transition({"--style", "-1"}), "--style must be a whole number"},
      {Transition({"--step", "65536"}), "--step must be a whole number from 0 to 65535"},
      {Transition({"--seed", "1e3"}), "--seed must be a whole number"},
      {Show({"--settings", "saver/saver.002", "--seconds", "0"}), "--seconds must be a number of seconds above 0"},
      {Show({"--settings", "saver/saver.002", "--seconds", "-1"}), "--seconds must be"},
      {Show({"--settings", "saver/saver.002", "--seconds", "1.2345"}), "--seconds must be"},
      {Show({"--settings", "saver/saver.002", "--seconds", "2."}), "--seconds must be"},
      {Show({"--settings", "saver/saver.002", "--seconds", "10000"}), "--seconds must be"},
      {{"styles", "--out", "s.png", "--columns", "0"}, "--columns must be a whole number from 1 to 127"},
      // Bad sizes.
      {Transition({"--size", "0x6"}), "--size must be WIDTHxHEIGHT"},
      {Transition({"--size", "8"}), "--size must be WIDTHxHEIGHT"},
      {Transition({"--size", "8x"}), "--size must be WIDTHxHEIGHT"},
      {Transition({"--size", "8X6"}), "--size must be WIDTHxHEIGHT"},
      {Transition({"--size", "8x99999"}), "--size must be WIDTHxHEIGHT, each 1 to 8192"},
      {{"styles", "--out", "s.png", "--size", "-4x3"}, "--size must be WIDTHxHEIGHT"},
      // Unreadable inputs.
      {Transition({"--start", "missing.jpg"}), "cannot read --start missing.jpg"},
      {Transition({"--picture", "broken.png"}), "cannot read --picture broken.png"},
      {Transition({"--picture", "notes.txt"}), "cannot read --picture notes.txt"},
      {{"styles", "--out", "s.png", "--start", "a.bmp"}, "--start and --picture go together"},
      {{"styles", "--out", "s.png", "--start", "a.bmp", "--picture", "broken.png"}, "cannot read --picture"},
      {Show({"--settings", "nowhere/saver.002", "--seconds", "1"}), "the folder of --settings does not exist: nowhere"},
      {Show({"--settings", "saver/settings.ini", "--seconds", "1"}), "--settings must name a settings file NAME.002"},
      {Show({"--settings", "saver/.002", "--seconds", "1"}), "--settings must name a settings file NAME.002"},
      {Show({"--settings", "saver/other.002", "--seconds", "1"}), "cannot read --settings saver/other.002"},
      // Targets that cannot be written.
      {Transition({"--out", "nowhere/t.gif"}), "the folder of --out does not exist: nowhere"},
      {{"styles", "--out", "nowhere/s.png"}, "the folder of --out does not exist"},
      {{"show", "--settings", "saver/saver.002", "--size", "8x6", "--seconds", "1", "--out", "file"},
       "--out names a file, not a folder"},
      {Show({"--settings", "saver/saver.002", "--seconds", "1", "--gif", "nowhere/s.gif"}),
       "the folder of --gif does not exist"},
      {Transition({"--out", "anim.png"}), "--out must name a .gif file or a folder (ending in /), not \"anim.png\""},
      {{"styles", "--out", "sheet.gif"}, "--out must name a .png file"},
      {Show({"--settings", "saver/saver.002", "--seconds", "1", "--gif", "show.png"}), "--gif must name a .gif file"},
      // A folder with frames of an earlier run: the two would mix.
      {{"show", "--settings", "saver/saver.002", "--size", "8x6", "--seconds", "1", "--out", "earlier-show"},
       "--out already holds frames (earlier-show/0000100.png)"},
      {Transition({"--out", "earlier-transition/"}), "--out already holds frames (earlier-transition/050.png)"},
  };
  // Taken once after SetUp and compared after every case. A file or folder left by any failing
  // run, even a partial one, makes that case fail.
  const std::set<std::string> before = Listing();
  for (const ErrorCase& c : cases) {
    std::string shown;
    // The joined arguments, with a trailing space, name the failing case in each message.
    for (const std::string& a : c.arguments) shown += a + " ";
    const ToolResult r = Run(c.arguments);
    EXPECT_EQ(r.exitCode, 2) << shown;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n  said: " << r.err;
    // rfind with position 0 matches only at the start, so this checks that the line begins with
    // the tool's name.
    EXPECT_EQ(r.err.rfind("tavrel-render: ", 0), 0u) << shown << "\n  said: " << r.err;
    // Exactly one newline means a single, terminated line: no usage text and no second message.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << "\n  said: " << r.err;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_EQ(Listing(), before) << shown;
  }
}

TEST_F(RenderErrorsTest, HelpPrintsTheUsageOfOneOrAllCommands) {
  // Each entry pairs the arguments with the usage lines that standard output must contain. Bare
  // --help must list all three commands.
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
      {{"--help"}, {"transition --style", "show --settings", "styles --out"}},
      {{"transition", "--help"}, {"transition --style"}},
      {{"show", "--style", "1", "-h"}, {"show --settings"}},
      {{"styles", "--help"}, {"styles --out"}},
  };
  // The show case puts "--style 1" before -h. It still expects exit code 0, so help is honoured
  // even when other arguments come first.
  for (const auto& [arguments, usages] : cases) {
    const ToolResult r = Run(arguments);
    EXPECT_EQ(r.exitCode, 0) << arguments[0];
    EXPECT_EQ(r.err, "");
    for (const std::string& usage : usages) {
      // Matches "usage: tavrel-render " followed by the start of one command's usage. An entry
      // that lists one command does not check that the others are absent.
      EXPECT_NE(r.out.find("usage: tavrel-render " + usage), std::string::npos) << arguments[0] << ": " << usage;
    }
  }
}

}  // namespace
}  // namespace tavrel::render_test
