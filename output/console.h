// The program's name and version, which open every console message.
#pragma once

namespace cratewise {

inline constexpr char kProgramName[] = "Cratewise";
inline constexpr char kVersion[] = "v0.5";

}  // namespace cratewise
