// A media control for playlist tests: records what it is asked to do into a shared log, refuses
// files whose names contain "unplayable", and ends its track when the test says so.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "music/MediaControl.h"

namespace tavrel::test {

struct MediaLog {
  std::vector<std::string> calls;   // "Close", "FileName=x", "Open", "Play", "Stop"
  std::vector<std::string> played;  // file names, in the order they started
  class FakeMediaControl* control = nullptr;
};

class FakeMediaControl : public MediaControl {
 public:
  explicit FakeMediaControl(std::shared_ptr<MediaLog> log) : log_(std::move(log)) { log_->control = this; }
  ~FakeMediaControl() override { log_->control = nullptr; }

  void Close() override {
    log_->calls.push_back("Close");
    open_ = playing_ = false;
  }
  void SetFileName(const std::string& fileName) override {
    log_->calls.push_back("FileName=" + fileName);
    fileName_ = fileName;
  }
  const std::string& FileName() const override { return fileName_; }
  void Open() override {
    log_->calls.push_back("Open");
    if (fileName_.find("unplayable") != std::string::npos) throw MediaControlError(fileName_ + ": cannot be opened");
    open_ = true;
  }
  void Play() override {
    log_->calls.push_back("Play");
    if (!open_) throw MediaControlError("nothing open");
    playing_ = true;
    log_->played.push_back(fileName_);
  }
  bool Playing() const override { return playing_; }
  void Stop() override {
    log_->calls.push_back("Stop");
    playing_ = false;
  }

  // The track played to its end: the notice the main loop would deliver.
  void Finish() {
    playing_ = false;
    if (OnNotify) OnNotify(*this);
  }

 private:
  std::shared_ptr<MediaLog> log_;
  std::string fileName_;
  bool open_ = false;
  bool playing_ = false;
};

}  // namespace tavrel::test
