/*
 * Calls KeepFreedMemoryForReuse before anything else, then returns RunSaver's exit code.
 */
#include "platform/system/MemoryReuse.h"
#include "startup/Startup.h"

int main(int argc, char** argv) {
  tavrel::KeepFreedMemoryForReuse();
  return tavrel::RunSaver(argc, argv);
}
