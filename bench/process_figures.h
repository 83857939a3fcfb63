// SPDX-License-Identifier: MIT
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstddef>
#include <string>

// CPU time this process has used so far, user and system.
inline std::chrono::microseconds CpuTime() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// CPU time the calling thread has used so far, to the nanosecond.
inline std::chrono::nanoseconds ThreadCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Heap bytes in use now: every allocation, from the arenas and mapped on its own alike.
std::size_t HeapInUse();
// The process's peak resident memory so far, in KiB.
long PeakResidentKiB();
// The process's resident memory now, in KiB.
long ResidentKiB();
// Begins the peak resident memory again at what is resident now.
void ResetPeakResident();
// The most a program held resident, in MiB, as the launcher it ran through says last on its
// standard error.
double PeakResidentMiB(const std::string& err);
