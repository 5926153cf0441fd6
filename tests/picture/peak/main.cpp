// Reads one picture file for a stage of the given size, exactly as the show does, and says whether
// it shows: the program the picture tests run in a process of its own to read its peak memory.
//
//   tavrel-picture-peak FILE WIDTH HEIGHT    exit 0 shown, 2 refused (prints why)
//
// Its last line is the kernel's figure for the process's peak resident memory (VmHWM, in KiB).
// That figure belongs to the program's own memory since it started: the peak resident size that
// wait4 reports would also carry the peak of the process that started it, from before the exec.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "stage/PicturePreparation.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: tavrel-picture-peak FILE WIDTH HEIGHT\n";
    return 1;
  }
  tavrel::PreparationStage stage;
  stage.Width = std::atoi(argv[2]);
  stage.Height = std::atoi(argv[3]);
  const std::string why = tavrel::PictureRefusalOnStage(stage, argv[1]);
  std::cout << (why.empty() ? "shown" : "refused: " + why) << "\n";
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) std::cout << "peak-kb " << std::atol(line.c_str() + 6) << "\n";
  }
  return why.empty() ? 0 : 2;
}
