#pragma once

namespace quorvane {

// The program's name: the application name, the start of the window caption and the title of
// every message box.
inline constexpr char ProgramName[] = "Quorvane";

} // namespace quorvane
