// Facts about the project that the program writes into files and shows to the user.
#pragma once

namespace kf {

// The program's home page: written on the "3 ADDR" line of exported GEDCOM headers and shown in the
// about box.
inline constexpr char kProjectWebAddress[] = "https://kinfolio.example.org/";

// The download pages on the same host (after kProjectWebAddress), French and English, shown and
// opened by the about box.
inline constexpr char kProjectDownloadPathFr[] = "Download2.htm";
inline constexpr char kProjectDownloadPathEn[] = "Download.htm";

// Where users send their remarks; the about box writes a mail to it.
inline constexpr char kProjectFeedbackAddress[] = "feedback@kinfolio.example.org";

}  // namespace kf
