// The version both programs report.
#pragma once

namespace rv {

inline constexpr char kVersion[] = "1.30";

}  // namespace rv
