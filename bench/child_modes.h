// The child runs of the benchmarks (see child_process.h), one per measurement
// that needs a process of its own.  Each writes a RESULT line and returns the
// exit code.
#pragma once

#include <string>
#include <vector>

#include "child_process.h"

namespace voca::bench {

// Opens the table `args[0]` with its index `args[1]` and draws the main
// screen's layout and first card on a headless console; reports the time,
// the peak resident memory before and after and the bytes read meanwhile.
int FirstCardChild(const std::vector<std::string>& args);

// Runs args[1] (looked for on PATH) with args[2...], standard input from the
// file args[0] ("" for none) and its output thrown away; reports its time,
// its exit status and the peak resident memory that the kernel counts for
// it, which starts from this small process's, not from the benchmarks'.
int ProcessChild(const std::vector<std::string>& args);

// On the real terminal backend: the processor time of the quiz's blocking
// wait for a key that comes after two seconds.
int QuizWaitChild(ChildLink& link);

// On the real terminal backend: the bytes sent for steps of the title's
// third pass, where all three bands move.
int TitleStepChild(ChildLink& link);

// On the real terminal backend: the bytes sent for each of the 240 steps of
// the whole title (MARLIN itself, pauses and all).
int TitleBytesChild(ChildLink& link);

// On the real terminal backend: the time of the whole title, until the
// terminal has taken its last byte.
int TitleTimeChild(ChildLink& link);

// On the real terminal backend: the bytes sent for one "Adelantar" of the
// main screen, and for a search.
int MainKeyChild(ChildLink& link, const std::vector<std::string>& args);

}  // namespace voca::bench
