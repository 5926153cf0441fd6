// A saver copied into a fresh folder: the program path points there, the registry stand-in lives
// in the folder's own configuration folder, and the process-wide settings start empty.
#pragma once

#include <gtest/gtest.h>

#include "settings/Catalogue.h"
#include "settings/PathHelpers.h"
#include "settings/SaverSetting.h"
#include "settings/SettingsFile.h"
#include "support/TestFolder.h"

namespace tavrel::test {

class SaverFixture : public ::testing::Test {
 protected:
  SaverFixture() : config_(kUserConfigVariable, folder_ / "config") { ResetSaverData(); }
  ~SaverFixture() override {
    SetProgramPath("");
    ResetSaverData();
  }

  // Puts `settings` beside a program named `program` and loads as start-up does.
  void Load(const std::string& settings, const std::string& program = "tavrel") {
    folder_.Write(FileBaseName(program) + ".002", settings);
    LoadProgram(program);
  }
  void LoadProgram(const std::string& program = "tavrel") {
    SetProgramPath(folder_ / program);
    PrepareSettingsFile();
    ReadCatalogue();
    LoadSettings();
  }
  void WriteRegistry(const std::string& text) { folder_.Write("config/tavrel/registry.ini", text); }
  std::string SettingsText(const std::string& program = "tavrel") const {
    return ReadWholeFile(folder_ / (FileBaseName(program) + ".002"));
  }

  TestFolder folder_;
  ScopedEnv config_;
};

}  // namespace tavrel::test
