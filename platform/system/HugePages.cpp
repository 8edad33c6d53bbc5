#include "platform/system/HugePages.h"

#include <gnu/libc-version.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kf {
namespace {

// Set in the started-again program: "1" followed by the user's own GLIBC_TUNABLES when there was one.
constexpr const char* kRestarted = "KF_HUGE_PAGES_RESTART";
constexpr const char* kTunable = "glibc.malloc.hugetlb";

// Whether the system backs with huge pages only the memory that asks for them.
bool HugePagesOnRequest() {
  FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
  if (!f) return false;
  char mode[128] = {};
  const size_t n = std::fread(mode, 1, sizeof mode - 1, f);
  std::fclose(f);
  mode[n] = 0;
  return std::strstr(mode, "[madvise]") != nullptr;
}

// glibc reads glibc.malloc.hugetlb from version 2.35 on.
bool LibraryKnowsTheTunable() {
  int major = 0, minor = 0;
  if (std::sscanf(gnu_get_libc_version(), "%d.%d", &major, &minor) != 2) return false;
  return major > 2 || (major == 2 && minor >= 35);
}

}  // namespace

void RestartWithHugePages(char** argv) {
  if (const char* restarted = std::getenv(kRestarted)) {
    // The allocator has read the tunables: the user's own come back for the programs started from here.
    const std::string own = restarted[0] == '1' ? restarted + 1 : "";
    if (own.empty()) unsetenv("GLIBC_TUNABLES");
    else setenv("GLIBC_TUNABLES", own.c_str(), 1);
    unsetenv(kRestarted);
    return;
  }
  const char* current = std::getenv("GLIBC_TUNABLES");
  const std::string own = current ? current : "";
  if (own.find(kTunable) != std::string::npos) return;  // the user's choice stands
  if (!argv || !argv[0] || !HugePagesOnRequest() || !LibraryKnowsTheTunable()) return;
  const std::string tunables = (own.empty() ? std::string() : own + ':') + kTunable + "=1";
  setenv(kRestarted, ("1" + own).c_str(), 1);
  setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
  execv("/proc/self/exe", argv);
  // Not started again: the program goes on as it is, with the environment it had.
  unsetenv(kRestarted);
  if (current) setenv("GLIBC_TUNABLES", own.c_str(), 1);
  else unsetenv("GLIBC_TUNABLES");
}

}  // namespace kf
