// The quiz's rules, apart from the screen: where the pick count stops, the
// kind hint and the verdict on an answer.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace voca {

// The time one step of the pick count stands for: the count moves on by one
// record number per microsecond that the user waits.
inline constexpr std::chrono::nanoseconds kPickStep{1000};

// The record number the pick count stands on when the key comes after the
// user waited `waited`: the count runs 1, 2, ... `lastrec` (at least 1) and
// round again, one step per kPickStep, so a key already waiting gives 1.
uint32_t PickCount(std::chrono::nanoseconds waited, uint32_t lastrec);

// The kind hint for a term: chosen by the first character of `sig`, with the
// first character of `name` as stored appended for the kinds that name it;
// "" for a code outside the six.
std::string KindHint(const std::string& sig, const std::string& name);

enum class Outcome { kEmpty, kRight, kWrong };

// The verdict on the answer `ca` (as typed, blank-padded) for the term `pal`
// (NAME as stored), first match wins: all blanks is empty; right when `pal`
// begins with the upper-cased answer (only a to z change), trailing blanks
// included, so a NAME shorter than the answer is never right; else wrong.
Outcome Judge(const std::string& ca, const std::string& pal);

}  // namespace voca
