// Memory in huge pages for the program that loads whole databases.
//
// Opening a large database writes hundreds of megabytes of tables and lists into fresh memory. In
// pages of 4 KB every first write of a page is a fault, and on a virtual machine a fault costs tens
// of microseconds: at the largest databases most of the open went there. glibc's allocator asks the
// system for transparent huge pages (2 MB) when its tunable glibc.malloc.hugetlb is 1, and tunables
// are read only when a program starts.
#pragma once

namespace kf {

// Starts the running program again, once and with the same arguments, with glibc.malloc.hugetlb=1
// added to GLIBC_TUNABLES, when the system gives huge pages only to memory that asks for them
// (transparent_hugepage "madvise") and the C library knows the tunable. Returns at once when there
// is nothing to gain (huge pages always or never given, an older library, the tunable set by the
// user), in the started-again program (which gets back the user's own GLIBC_TUNABLES, so that the
// programs it starts see what the user set), and when the new start fails. Call it first in main.
void RestartWithHugePages(char** argv);

}  // namespace kf
