#include "Pictures.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "picture/PictureFormats.h"
#include "platform/system/ProfileFile.h"
#include "settings/Catalogue.h"
#include "stage/PicturePreparation.h"

namespace fs = std::filesystem;

namespace tavrel::make {
namespace {

bool Hidden(const fs::path& path) {
  const std::string name = path.filename().string();
  return !name.empty() && name.front() == '.';
}

struct Walk {
  std::vector<Row>& rows;
  std::vector<std::size_t> toJudge;  // indexes into rows of files to read

  void File(const fs::path& file) {
    const fs::path absolute = fs::absolute(file).lexically_normal();
    Row row{absolute, false, {}};
    if (Hidden(file)) {
      row.what = "hidden file";
    } else if (!PictureFormatOfFile(absolute.string())) {
      row.what = "not a picture format the saver reads";
    } else if (std::string why = WhyNotAKey(absolute.string()); !why.empty()) {
      row.what = why;
    } else {
      toJudge.push_back(rows.size());
    }
    rows.push_back(std::move(row));
  }

  // Every level below `folder` in name order; hidden folders are listed once, not entered.
  void Folder(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
      entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    for (const fs::directory_entry& entry : entries) {
      std::error_code kind;
      // Links to folders are not followed: a link loop or a link out of the tree would list
      // pictures nobody chose. A link to a file is read as the file.
      if (entry.is_directory(kind) && !entry.is_symlink(kind)) {
        if (Hidden(entry.path())) {
          rows.push_back({fs::absolute(entry.path()).lexically_normal() / "", false, "hidden folder, not searched"});
        } else {
          Folder(entry.path());
        }
      } else if (entry.is_regular_file(kind)) {
        File(entry.path());
      }
    }
  }
};

// Reads one picture as the show reads it on a stage of the screen's size: within that stage's
// memory budget, and decoded as the show decodes it there (a JPEG reduced to the fitted size, or
// only the part a crop keeps), since the budget is judged for that decode. A format whose
// structure tells what its decode would take (a HEIC's boxes) is judged from it, as the show
// judges it before decoding: a decode would take more than a second a photo.
PictureSize ReadForStage(const PreparationStage& stage, const std::string& file) {
  const PictureFormatRow* format = PictureFormatOfFile(file);
  if (!format) throw PictureError("\"" + file + "\": not a picture format the saver reads");
  const std::vector<std::uint8_t> bytes = ReadPictureFile(file);
  const auto planner = [&stage](PictureSize full) {
    const FitPlan plan = PlanFit(stage, full);
    JpegRequest request;
    if (plan.Action == FitAction::Stretch) request.ScaleTo = plan.Size;
    if (plan.Action == FitAction::Crop) request.Region = plan.Visible;
    return request;
  };
  const PictureRequest request{stage.Color, planner, PictureLimitsForStage(stage.Width, stage.Height)};
  try {
    if (format->JudgeFromHeader) {
      const std::optional<PictureSize> size = format->JudgeFromHeader(bytes, request);
      if (!size) throw PictureError("not a " + std::string(format->Name) + " picture this reader decodes");
      return *size;
    }
    return format->Decode(bytes, request).FullSize;
  } catch (const PictureError& error) {
    throw PictureError("\"" + file + "\": " + error.what());
  }
}

void Judge(Row& row, const Judging& judging) {
  PreparationStage stage;
  stage.Width = judging.screen.Width;
  stage.Height = judging.screen.Height;
  stage.FitMode = judging.fitMode;
  try {
    const PictureSize size = ReadForStage(stage, row.file.string());
    if (std::max(size.Width, size.Height) < judging.minSide) {
      row.what = "a thumbnail (" + std::to_string(size.Width) + "x" + std::to_string(size.Height) +
                 ", its longer side under " + std::to_string(judging.minSide) + " pixels)";
      return;
    }
    row.shows = true;
    row.what = std::to_string(size.Width) + "x" + std::to_string(size.Height);
  } catch (const std::exception& error) {
    row.what = error.what();
  }
}

}  // namespace

std::string EntryKey(const std::string& path) {
  std::string key;
  for (char c : path) key += c == '=' ? std::string("**") : std::string(1, c);
  return key;
}

std::string WhyNotAKey(const std::string& path) {
  if (path.find_first_of("\r\n") != std::string::npos)
    return "its name holds a line break, which a settings file cannot list";
  // The key as the settings file will read it back: one line, "**" turned into "=" again.
  const std::string key = EntryKey(path);
  const ProfileFile file = ProfileFile::FromText("", "[Pictures]\n" + key + "=1\n");
  const std::vector<std::string> keys = file.ReadAllSectionKeys("Pictures");
  if (keys.size() != 1 || EntryPathOfKey(keys.front()) != path) {
    return "its name cannot be written as a settings-file key (\"=\" next to \"*\", \"**\", or blanks at its "
           "ends read back as another name)";
  }
  return {};
}

std::vector<Row> FindPictures(const std::vector<fs::path>& given, const Judging& judging) {
  std::vector<Row> rows;
  Walk walk{rows, {}};
  for (const fs::path& path : given) {
    std::error_code error;
    if (fs::is_directory(path, error)) {
      walk.Folder(path);
    } else {
      walk.File(path);
    }
  }
  // The files are read on every core at once; each thread takes the next file still unread.
  const unsigned threads =
      std::max(1u, std::min<unsigned>(judging.threads != 0 ? judging.threads : std::thread::hardware_concurrency(),
                                      static_cast<unsigned>(walk.toJudge.size())));
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t at = next++; at < walk.toJudge.size(); at = next++) Judge(rows[walk.toJudge[at]], judging);
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& thread : pool) thread.join();
  return rows;
}

}  // namespace tavrel::make
