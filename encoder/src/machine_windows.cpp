// SPDX-License-Identifier: MIT
#include <windows.h>

#include "orvelane/encoder/machine.h"

namespace orvelane::encoder {

int usableCores() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    int cores = 0;
    for (DWORD_PTR bits = process; bits != 0; bits &= bits - 1)
      ++cores;
    return cores;
  }
  const DWORD all = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return all > 0 ? static_cast<int>(all) : 1;
}

std::int64_t memoryBytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return static_cast<std::int64_t>(status.ullTotalPhys);
}

}  // namespace orvelane::encoder
