#include "startup/Startup.h"

int main(int argc, char** argv) { return tavrel::RunSaver(argc, argv); }
