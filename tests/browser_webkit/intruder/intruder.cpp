// A module that must never reach a page process: once loaded, it leaves an
// empty file at the path QVE_TEST_INTRUDER_MARK names.
#include <cstdio>
#include <cstdlib>

namespace {

struct Mark {
  Mark() {
    const char* path = std::getenv("QVE_TEST_INTRUDER_MARK");
    if (FILE* file = path ? std::fopen(path, "w") : nullptr) std::fclose(file);
  }
} g_mark;

}  // namespace
