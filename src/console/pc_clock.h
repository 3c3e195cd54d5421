// The PC's clocks, as the program's timing was written for them: the pause
// of a counting loop, the display's refresh and the timer's tick.  The
// terminal and browser backends and the speaker lay their waits out on them.
#pragma once

#include <chrono>

namespace voca {

// The time one iteration of an empty counting loop took on the machine the
// program's pauses were written for.
inline constexpr std::chrono::microseconds kPauseIterationTime{300};

// The display's refresh rate in text mode, for the waits for its retrace.
inline constexpr int kRefreshHertz = 70;

// The timer's tick, the unit of a tone's length: 18.2 a second, which is 182
// in ten seconds exactly, the form a grid of ticks is counted in whole
// numbers from.
inline constexpr int kTicksPerTenSeconds = 182;
inline constexpr double kTicksPerSecond = kTicksPerTenSeconds / 10.0;

// A tone below this frequency is a silence of its length.
inline constexpr double kLowestToneHertz = 20;

}  // namespace voca
