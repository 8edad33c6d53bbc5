// Run settings that every fuzz target carries, so that a long run beside a busy machine stops only on
// a real finding. AddressSanitizer normally hands freed memory back to the system every few seconds;
// under load that madvise stalls a free for long enough to read as a hang, so nothing is handed back
// (the run's memory is bounded by -rss_limit_mb anyway). The allocation stacks kept for reports are
// cut to the frames that locate a fault. ASAN_OPTIONS, when set, still overrides these.
extern "C" const char* __asan_default_options() {
  return "allocator_release_to_os_interval_ms=-1:malloc_context_size=10:detect_leaks=1";
}
