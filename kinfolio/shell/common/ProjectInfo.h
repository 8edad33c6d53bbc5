// Facts about the project that the program writes into files and shows to the user.
#pragma once

namespace kf {

// The program's home page: written on the "3 ADDR" line of exported GEDCOM headers and shown in the
// about box.
inline constexpr char kProjectWebAddress[] = "https://kinfolio.example.org/";

}  // namespace kf
