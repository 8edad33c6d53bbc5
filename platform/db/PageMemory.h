// SQLite's memory: the pages of the loaded tables, most of it, come from chunks of 2 MB that the
// system may back with huge pages, so that loading a large database costs a fault per 2 MB rather
// than per 4 KB; the other blocks come from malloc. A chunk whose pages are all freed goes back to
// the system.
#pragma once

namespace kf::db {

// Installs that allocator in SQLite; only before SQLite's first use (false after it, SQLite then
// keeps its own).
bool UsePageMemory();

}  // namespace kf::db
