#pragma once
// The program's title: the main window caption and the caption of every
// message box. Kept at the bottom layer so message boxes can use it.

namespace razo {

inline constexpr char kAppTitle[] = "Tarvimax Razoziraz";

} // namespace razo
