// tavrel-make, run as a program: a saver made from a folder tree of pictures, one line and exit
// code 2 for each kind of bad argument, folders and files it must not write, the per-user
// settings of the installed saver, and its line in xscreensaver's list.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/TestFolder.h"

namespace tavrel::test {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class Maker : public ::testing::Test {
 protected:
  // Runs `program` with `args` (already quoted for the shell), keeping what it printed.
  ToolRun RunIt(const std::string& program, const std::string& args) {
    const std::string command = program + " " + args + " >" + (folder_ / "out.txt") + " 2>" + (folder_ / "err.txt");
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile(folder_ / "out.txt"),
            ReadWholeFile(folder_ / "err.txt")};
  }
  // The fixtures are small pictures: they are kept, not skipped as thumbnails, unless a test says.
  ToolRun Make(const std::string& args) { return MakeWithDefaults("--min-side 0 " + args); }
  ToolRun MakeWithDefaults(const std::string& args) {
    return RunIt(std::string(TAVREL_BIN_DIR) + "/tavrel-make", args);
  }
  void Fixture(const std::string& name, const std::string& as) {
    fs::create_directories(fs::path(folder_ / as).parent_path());
    fs::copy_file(std::string(TAVREL_FIXTURES) + "/pictures/" + name, folder_ / as);
  }
  static std::string Q(const std::string& text) { return "'" + text + "'"; }

  std::string Read(const std::string& path) { return ReadWholeFile(path); }

  TestFolder folder_;
  ScopedEnv runtime_{"XDG_RUNTIME_DIR", folder_.Path()};
  ScopedEnv config_{kUserConfigVariable, folder_ / "config"};
  ScopedEnv home_{"HOME", folder_ / "home"};
  ScopedEnv display_{"DISPLAY", ""};
};

TEST_F(Maker, MakesASaverOfEveryPictureItCanReadAndSaysWhyTheOthersAreLeftOut) {
  Fixture("jpeg-quadrants.jpg", "Pictures/a.jpg");
  Fixture("png-rgb.png", "Pictures/trips/b=c.png");
  Fixture("bmp-24bit.bmp", "Pictures/trips/deep/c.bmp");
  Fixture("webp-lossy.webp", "Pictures/d.webp");
  Fixture("jpeg-truncated.jpg", "Pictures/broken.jpg");
  Fixture("bmp-8bit.bmp", "single.bmp");
  folder_.Write("Pictures/notes.txt", "not a picture");
  folder_.Write("song.wav", "RIFF");

  const ToolRun run =
      Make("--name " + Q("My Trips") + " --out " + Q(folder_ / "out") + " --interval 7 --captions --music " +
           Q(folder_ / "song.wav") + " " + Q(folder_ / "Pictures") + " " + Q(folder_ / "single.bmp"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string pictures = folder_ / "Pictures";
  for (const char* shown : {"/a.jpg", "/trips/b=c.png", "/trips/deep/c.bmp", "/d.webp"}) {
    EXPECT_NE(run.out.find("shows    " + pictures + shown), std::string::npos) << shown << "\n" << run.out;
  }
  EXPECT_NE(run.out.find("skipped  " + pictures + "/notes.txt  not a picture format"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("skipped  " + pictures + "/broken.jpg  "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("5 of 7 files will show"), std::string::npos) << run.out;

  const std::string out = folder_ / "out";
  EXPECT_TRUE(fs::exists(out + "/libmpegdll.so"));
  EXPECT_TRUE(fs::exists(out + "/song.wav"));
  ASSERT_TRUE(fs::exists(out + "/My Trips"));
  EXPECT_NE(fs::status(out + "/My Trips").permissions() & fs::perms::owner_exec, fs::perms::none);

  // The saver made reads its own settings file and finds every picture listed there.
  const ToolRun settings = RunIt(Q(out + "/My Trips"), "--print-settings");
  ASSERT_EQ(settings.exitCode, 0) << settings.err;
  EXPECT_NE(settings.out.find("\"ImageInterval\": 7,"), std::string::npos) << settings.out;
  EXPECT_NE(settings.out.find("\"Position\": 3,"), std::string::npos);
  EXPECT_NE(settings.out.find("\"ScrName\": \"My Trips\""), std::string::npos);
  for (const std::string& listed : {pictures + "/a.jpg", pictures + "/trips/b=c.png", pictures + "/trips/deep/c.bmp",
                                    pictures + "/d.webp", folder_ / "single.bmp", out + "/song.wav"}) {
    EXPECT_NE(settings.out.find("\"" + listed + "\""), std::string::npos) << listed << "\n" << settings.out;
  }
  EXPECT_EQ(settings.out.find("broken.jpg"), std::string::npos);
  EXPECT_EQ(settings.out.find("notes.txt"), std::string::npos);
}

TEST_F(Maker, ABadArgumentEndsWithOneLineAndCode2) {
  Fixture("bmp-24bit.bmp", "p.bmp");
  const std::string out = " --out " + Q(folder_ / "out");
  const std::string picture = " " + Q(folder_ / "p.bmp");
  struct Case {
    std::string args;
    std::string said;
  };
  const Case cases[] = {
      {out + picture, "--name NAME is missing"},
      {"--name x" + picture, "--out DIR is missing"},
      {"--name x" + out, "no picture or folder given"},
      {"--name x" + out + " " + Q(folder_ / "missing"), "no such picture or folder"},
      {"--name x" + out + " --interval 0" + picture, "--interval takes whole seconds"},
      {"--name x" + out + " --interval soon" + picture, "--interval takes whole seconds"},
      {"--name x" + out + " --monitors 1" + picture, "--monitors takes own, same or main, not '1'"},
      {"--name x" + out + " --monitors Same" + picture, "--monitors takes own, same or main"},
      {"--name x" + out + picture + " --monitors", "--monitors needs a value"},
      {"--name a/b" + out + picture, "--name must be a plain file name"},
      {"--name a\\\\b" + out + picture, "--name must be a plain file name"},
      {"--name My.Saver" + out + picture, "would read the settings file 'My.002'"},
      {"--name x" + out + " --screen 1920" + picture, "--screen takes a size"},
      {"--name x" + out + " --remove" + picture, "--remove goes with --xscreensaver"},
      {"--user --name x" + picture, "--user makes no saver of its own"},
      {"--name x" + out + " --music " + Q(folder_ / "none.mp3") + picture, "no such music file"},
      {"--name x" + out + " --fast" + picture, "unknown option --fast"},
      {"--name x" + out + picture + " --music", "--music needs a value"},
      {"--windows --name " + Q("a?b") + out + picture, "cannot name a Windows saver"},
      {"--windows --name con" + out + picture, "cannot name a Windows saver"},
      {"--windows --name " + Q("trailing ") + out + picture, "cannot name a Windows saver"},
      {"--installer --user" + picture, "--windows makes a saver for Windows"},
      {"--name x" + out + " --windows-program " + Q(folder_ / "tavrel.scr") + picture,
       "--windows-program goes with --windows"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Make(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.args;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.args << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(fs::exists(folder_ / "out")) << c.args;
  }
}

TEST_F(Maker, NothingIsMadeWhenNoPictureWouldShow) {
  Fixture("jpeg-truncated.jpg", "only/broken.jpg");
  const ToolRun run = Make("--name x --out " + Q(folder_ / "out") + " " + Q(folder_ / "only"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("0 of 1 files will show"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("no picture"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(folder_ / "out"));
}

// Hidden folders and files, and thumbnails, are listed as skipped with the reason; --min-side 0
// keeps the small picture. Two music files of one name both come along.
TEST_F(Maker, SkipsHiddenFilesAndThumbnailsAndKeepsMusicOfOneName) {
  Fixture("jpeg-quadrants.jpg", "P/.thumbnails/t.jpg");
  Fixture("jpeg-quadrants.jpg", "P/.hidden.jpg");
  Fixture("jpeg-quadrants.jpg", "P/small.jpg");  // 64 x 64
  Fixture("jpeg-quadrants.jpg", "P/x**y.jpg");   // "**" reads back as "="
  folder_.Write("a/song.wav", "RIFF");
  folder_.Write("b/song.wav", "RIFF");
  const std::string pictures = folder_ / "P";
  const std::string music = " --music " + Q(folder_ / "a/song.wav") + " --music " + Q(folder_ / "b/song.wav");

  ToolRun run = MakeWithDefaults("--name s --out " + Q(folder_ / "out") + music + " " + Q(pictures));
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  for (const std::string& skipped : {pictures + "/.thumbnails/  hidden folder", pictures + "/.hidden.jpg  hidden file",
                                     pictures + "/small.jpg  a thumbnail", pictures + "/x**y.jpg  its name cannot"}) {
    EXPECT_NE(run.out.find("skipped  " + skipped), std::string::npos) << skipped << "\n" << run.out;
  }

  run = Make("--name s --out " + Q(folder_ / "out") + " --min-side 0" + music + " " + Q(pictures));
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("shows    " + pictures + "/small.jpg"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1 of 4 files will show"), std::string::npos) << run.out;
  const ToolRun settings = RunIt(Q(folder_ / "out/s"), "--print-settings");
  EXPECT_NE(settings.out.find("\"MusicList\": [\"" + (folder_ / "out/song.wav") + "\", \"" +
                              (folder_ / "out/song (2).wav") + "\"]"),
            std::string::npos)
      << settings.out;
}

// The memory budget is that of the screen the saver shows on: a picture that needs more than a
// 1920x1080 stage allows is refused there and shown on a 3840x2160 one. A JPEG is judged as the
// show decodes it, reduced to its fitted size: 48 megapixels show at 1920x1080, although a full
// decode would need more than that stage allows.
TEST_F(Maker, JudgesEachPictureForTheScreensBudget) {
  const std::string photo = folder_ / "photo.jpg";
  ASSERT_EQ(std::system(("convert -size 8000x6000 xc:'#336699' " + Q(photo)).c_str()), 0);
  ToolRun run = Make("--name s --out " + Q(folder_ / "out") + " --screen 1920x1080 " + Q(photo));
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("shows    " + photo + "  8000x6000"), std::string::npos) << run.out;

  const std::string big = folder_ / "big.png";
  ASSERT_EQ(std::system(("convert -size 8000x6000 xc:'rgba(0,0,255,0.5)' " + Q(big)).c_str()), 0);
  run = Make("--name s --out " + Q(folder_ / "out") + " --screen 1920x1080 " + Q(big));
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("skipped  " + big), std::string::npos) << run.out;
  run = Make("--name s --out " + Q(folder_ / "out") + " --screen 3840x2160 " + Q(big));
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("shows    " + big + "  8000x6000"), std::string::npos) << run.out;
}

// A HEIC is judged from its boxes, as the show judges it before it decodes: a 48-megapixel phone
// photo shows on a 1920x1080 screen, and a file coded far larger than it declares is refused
// there and shown on a 3840x2160 one, as the show does.
TEST_F(Maker, JudgesHeicPhotosFromTheirBoxesAsTheShowDoes) {
  Fixture("heic-phone-48mp.heic", "phone.heic");
  Fixture("heic-coded-size-lie.heic", "lie.heic");
  const std::string phone = folder_ / "phone.heic", lie = folder_ / "lie.heic";
  ToolRun run =
      Make("--name s --out " + Q(folder_ / "out") + " --min-side 0 --screen 1920x1080 " + Q(phone) + " " + Q(lie));
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("shows    " + phone + "  8064x6048"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("skipped  " + lie), std::string::npos) << run.out;
  run = Make("--name s --out " + Q(folder_ / "out") + " --min-side 0 --screen 3840x2160 " + Q(lie));
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("shows    " + lie + "  64x64"), std::string::npos) << run.out;
}

// tavrel-make writes only into a folder of its own making, or an empty one of the user's, and
// never through a link: anything else is refused before a file is written.
TEST_F(Maker, RefusesFoldersAndFilesItDidNotMake) {
  Fixture("jpeg-quadrants.jpg", "p.jpg");
  folder_.Write("victim", "precious");
  const std::string victim = folder_ / "victim";
  struct Case {
    std::string name;
    std::function<std::string()> setUp;  // makes the folder, answers its path
    std::string said;
  };
  const Case cases[] = {
      {"a folder every user may write",
       [&] {
         fs::create_directories(folder_ / "shared");
         chmod((folder_ / "shared").c_str(), 01777);
         return folder_ / "shared";
       },
       "every user may write into"},
      {"a folder of the user's own files",
       [&] {
         folder_.Write("mine/notes.txt", "mine");
         return folder_ / "mine";
       },
       "holds files tavrel-make did not make"},
      {"a link to a folder",
       [&] {
         fs::create_directories(folder_ / "target");
         fs::create_symlink(folder_ / "target", folder_ / "link");
         return folder_ / "link";
       },
       "is a link"},
      {"a link planted under the saver's name in its own folder",
       [&] {
         EXPECT_EQ(Make("--name s --out " + Q(folder_ / "made") + " " + Q(folder_ / "p.jpg")).exitCode, 0);
         fs::create_symlink(victim, folder_ / "made/t.002");
         fs::create_symlink(victim, folder_ / "made/t");
         return folder_ / "made";
       },
       "tavrel-make did not make it"},
  };
  for (const Case& c : cases) {
    const std::string out = c.setUp();
    const std::string name = c.name == cases[3].name ? "t" : "s";
    const ToolRun run = Make("--name " + name + " --out " + Q(out) + " " + Q(folder_ / "p.jpg"));
    EXPECT_EQ(run.exitCode, 1) << c.name;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(run.out.find("files will show"), std::string::npos) << c.name << ": refused only after the reading";
    if (name == "s") {
      EXPECT_FALSE(fs::exists(fs::path(out) / "s.002")) << c.name;
    }
    EXPECT_EQ(Read(victim), "precious") << c.name;
  }
}

// Run again on its own folder, tavrel-make replaces each file with a new one renamed into place:
// a saver running from the old program keeps it whole (no "Text file busy"), and the user's
// lines in the settings file stay.
TEST_F(Maker, UpdatesItsOwnFolderWithNewFilesKeepingTheUsersLines) {
  Fixture("jpeg-quadrants.jpg", "p.jpg");
  Fixture("png-rgb.png", "q.png");
  const std::string args = "--name s --out " + Q(folder_ / "out") + " ";
  ASSERT_EQ(Make(args + Q(folder_ / "p.jpg")).exitCode, 0);
  const std::string settings = folder_ / "out/s.002";
  std::string text = Read(settings) + "[captions]\r\np.jpg=By the sea\r\n";
  folder_.Write("out/s.002", text);
  struct stat before {};
  ASSERT_EQ(stat((folder_ / "out/s").c_str(), &before), 0);
  const int running = open((folder_ / "out/s").c_str(), O_RDONLY);  // as the kernel holds a running program
  ASSERT_GE(running, 0);

  const ToolRun run = Make(args + "--interval 8 --monitors main " + Q(folder_ / "q.png"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  struct stat after {
  }, old{};
  ASSERT_EQ(stat((folder_ / "out/s").c_str(), &after), 0);
  ASSERT_EQ(fstat(running, &old), 0);
  close(running);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(old.st_size, before.st_size);
  text = Read(settings);
  EXPECT_NE(text.find("[captions]\r\np.jpg=By the sea\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ImageInterval=8"), std::string::npos) << text;
  EXPECT_NE(text.find("MultiMonitor=2\r\n"), std::string::npos) << text;
  // Made again without the option, the saver keeps the choice; with it, takes the new one.
  ASSERT_EQ(Make(args + Q(folder_ / "q.png")).exitCode, 0);
  EXPECT_NE(Read(settings).find("MultiMonitor=2\r\n"), std::string::npos);
  ASSERT_EQ(Make(args + "--monitors same " + Q(folder_ / "q.png")).exitCode, 0);
  const ToolRun loaded = RunIt(Q(folder_ / "out/s"), "--print-settings");
  EXPECT_NE(loaded.out.find("\"MultiMonitor\": 1"), std::string::npos) << loaded.out;
  text = Read(settings);
  EXPECT_EQ(text.find("p.jpg=1"), std::string::npos) << text;
  EXPECT_NE(text.find(Q(folder_ / "q.png").substr(1, (folder_ / "q.png").size()) + "=1"), std::string::npos) << text;
}

// The saver made is loaded back as it loads itself: when another settings file would take over
// (a whole copy of that saver's settings an older version left in the user's own folder), the
// lists differ and tavrel-make says so.
TEST_F(Maker, FailsWhenTheSaverWouldReadOtherPictures) {
  Fixture("jpeg-quadrants.jpg", "p.jpg");
  folder_.Write("config/tavrel/s.002", "[Set]\nScrName=older\n[Pictures]\n");
  const ToolRun run = Make("--name s --out " + Q(folder_ / "out") + " " + Q(folder_ / "p.jpg"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("the saver reads 0 pictures from " + (folder_ / "config/tavrel/s.002")), std::string::npos)
      << run.err;
}

// --user gives the installed saver this user's pictures, in the settings file it reads for the
// user; the options already there stay.
TEST_F(Maker, UserSettingsGiveTheInstalledSaverThesePicturesAndKeepTheOptions) {
  Fixture("jpeg-quadrants.jpg", "p.jpg");
  folder_.Write("config/tavrel/tavrel.002", "[Set]\nMouseMove=1\n[Pictures]\n/old.jpg=1\n");
  const ToolRun run = Make("--user " + Q(folder_ / "p.jpg"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string text = Read(folder_ / "config/tavrel/tavrel.002");
  EXPECT_NE(text.find("MouseMove=1\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("/old.jpg"), std::string::npos) << text;
  const ToolRun settings = RunIt(std::string(TAVREL_BIN_DIR) + "/tavrel", "--print-settings");
  EXPECT_NE(settings.out.find("\"PictureList\": [\"" + (folder_ / "p.jpg") + "\"]"), std::string::npos) << settings.out;

  // A user settings file that is a link is refused before a picture is read; its target stays.
  fs::remove(folder_ / "config/tavrel/tavrel.002");
  folder_.Write("victim", "precious");
  fs::create_symlink(folder_ / "victim", folder_ / "config/tavrel/tavrel.002");
  const ToolRun refused = Make("--user " + Q(folder_ / "p.jpg"));
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("is a link"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.out.find("files will show"), std::string::npos) << refused.out;
  EXPECT_EQ(Read(folder_ / "victim"), "precious");
}

// The saver's line in xscreensaver's list goes at its end and comes out again; every other line
// stays as it was, and "selected" keeps naming the same saver.
TEST_F(Maker, AddsToXscreensaversListAndRemovesKeepingEveryOtherLine) {
  const std::string list = folder_ / "home/.xscreensaver";
  const std::string original =
      "mode:\tone\nselected:\t3\nprograms:\t\\\n\t\tmaze --root \\n\\\n- GL:\t\tsuperquadrics --root "
      "\\n\\\n\t\tqix --root \\n\\\n\t\tblitspin --root \\n\n\nlock:\tFalse\n";
  folder_.Write("home/.xscreensaver", original);
  const std::string saver = " --name Trips --out " + Q(folder_ / "out");
  const std::string entry = "\"Trips\"  " + (folder_ / "out/Trips") + " --root \\n";

  ToolRun run = Make("--xscreensaver" + saver);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string text = Read(list);
  EXPECT_EQ(text, original.substr(0, original.find("blitspin --root \\n") + 18) + "\\\n\t\t\t\t" + entry +
                      "\n\nlock:\tFalse\n");
  EXPECT_EQ(Make("--xscreensaver" + saver).exitCode, 0);
  EXPECT_EQ(Read(list), text) << "added twice";

  ASSERT_EQ(Make("--xscreensaver --remove" + saver).exitCode, 0);
  EXPECT_EQ(Read(list), original);

  // An entry before the selected one goes: "selected" moves down with the list.
  folder_.Write("home/.xscreensaver",
                "selected:\t2\nprograms:\t\\\n\t\tmaze --root \\n\\\n\t\t" + entry + "\\\n\t\tqix --root \\n\n");
  ASSERT_EQ(Make("--xscreensaver --remove" + saver).exitCode, 0);
  EXPECT_EQ(Read(list), "selected:\t1\nprograms:\t\\\n\t\tmaze --root \\n\\\n\t\tqix --root \\n\n");

  // A list that is a link is not written through: the line to add by hand is printed instead.
  fs::remove(list);
  folder_.Write("elsewhere", "keep");
  fs::create_symlink(folder_ / "elsewhere", list);
  run = Make("--xscreensaver" + saver);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(entry), std::string::npos) << run.err;
  EXPECT_EQ(Read(folder_ / "elsewhere"), "keep");
}

// A Windows saver: the program named by --windows-program copied as NAME.scr, the library beside
// it with music, every picture and music file copied in under a name Windows accepts and takes
// for a file of its own (Windows compares letters of every script without case), and NAME.002 in
// CRLF listing them as "sample\<name>" in the order of the table, "=" written as "**". With
// --installer, NAME-setup.exe is a Windows program; made again without, it goes.
TEST_F(Maker, MakesAWindowsSaverWithItsPicturesCopiedInUnderNamesWindowsTakes) {
  folder_.Write("win/tavrel.scr", "MZ the Windows saver");
  folder_.Write("win/mpegdll.dll", "MZ the decoder");
  Fixture("png-rgb.png", "P/1/Фото.png");
  Fixture("png-rgb.png", "P/2/ФОТО.PNG");
  Fixture("png-rgb.png", "P/3/a?b.png");
  Fixture("png-rgb.png", "P/4/con.png");
  Fixture("png-rgb.png", "P/5/x=y.png");
  Fixture("png-rgb.png", "P/6/Отпуск.scr.png");
  folder_.Write("song.wav", "RIFF");
  const std::string out = folder_ / "out";
  const std::string common = "--name Отпуск --out " + Q(out) + " --windows-program " + Q(folder_ / "win/tavrel.scr") +
                             " --music " + Q(folder_ / "song.wav") + " " + Q(folder_ / "P");

  ToolRun run = Make("--installer " + common);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(Read(out + "/Отпуск.scr"), "MZ the Windows saver");
  EXPECT_EQ(Read(out + "/mpegdll.dll"), "MZ the decoder");
  EXPECT_EQ(Read(out + "/Отпуск-setup.exe").substr(0, 2), "MZ");
  struct Copied {
    const char* from;
    const char* as;
  };
  const Copied copies[] = {{"P/1/Фото.png", "Фото.png"}, {"P/2/ФОТО.PNG", "ФОТО (2).PNG"},
                           {"P/3/a?b.png", "a_b.png"},   {"P/4/con.png", "_con.png"},
                           {"P/5/x=y.png", "x=y.png"},   {"P/6/Отпуск.scr.png", "Отпуск.scr.png"},
                           {"song.wav", "song.wav"}};
  for (const Copied& copy : copies) {
    EXPECT_EQ(Read(out + "/" + copy.as), Read(folder_ / copy.from)) << copy.as;
  }
  EXPECT_EQ(Read(out + "/Отпуск.002"),
            "[Set]\r\nScrName=Отпуск\r\nPlayMusic=1\r\n[Caption]\r\nPosition=0\r\nForceHide=1\r\n"
            "[Pictures]\r\nsample\\Фото.png=1\r\nsample\\ФОТО (2).PNG=1\r\nsample\\a_b.png=1\r\n"
            "sample\\_con.png=1\r\nsample\\x**y.png=1\r\nsample\\Отпуск.scr.png=1\r\n"
            "[Music]\r\nsample\\song.wav=1\r\n");

  run = Make("--windows " + common);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_FALSE(fs::exists(out + "/Отпуск-setup.exe"));
  EXPECT_TRUE(fs::exists(out + "/Отпуск.scr"));
}

TEST_F(Maker, AWindowsSaverNeedsTheWindowsProgram) {
  Fixture("png-rgb.png", "p.png");
  const ToolRun run = Make("--windows --name x --out " + Q(folder_ / "out") + " --windows-program " +
                           Q(folder_ / "none.scr") + " " + Q(folder_ / "p.png"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("no Windows saver program"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(folder_ / "out"));
}

}  // namespace
}  // namespace tavrel::test
