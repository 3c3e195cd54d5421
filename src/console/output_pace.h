// Keeps a terminal's frames to what its line carries.  Each frame goes out
// with a request for the terminal's attributes, which the terminal answers
// once it has taken in everything before it; the next frame waits for that
// answer.  On a slow line the frames that it could not carry are then never
// sent: the one sent next is drawn from the latest picture, and the screen
// keeps the program's pace instead of falling behind it.  A terminal that
// does not answer is not waited for after the first request.  Pure: times
// come in, decisions go out; the terminal backend does the writing.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace voca {

using PaceTime = std::chrono::steady_clock::time_point;

// How long an answer is awaited: this much beyond the time the bytes before
// it take on the slowest line waited for (9,600 baud and a little slower).
inline constexpr std::chrono::milliseconds kAnswerPatience{500};
inline constexpr std::chrono::microseconds kAnswerPerByte{1250};

class OutputPace {
 public:
  // Whether a frame may go at `now`: nothing is awaited, or the patience
  // with the terminal has run out.  A terminal that has never answered and
  // runs out of patience is taken for one that does not answer at all.
  bool MayWrite(PaceTime now);

  // Whether the next frame should carry a request.
  bool Asks() const;

  // A frame of `bytes` went at `now`, carrying a request when `asked`.
  void Wrote(size_t bytes, bool asked, PaceTime now);

  // `count` answers came.
  void Answered(int count);

  // When a frame held back may go without an answer; PaceTime::max() when no
  // answer is awaited.
  PaceTime Deadline() const;

  // Requests sent and not yet answered.
  int Unanswered() const { return static_cast<int>(requests_.size()); }

 private:
  enum class Answering : uint8_t { kUnknown, kYes, kNo };
  struct Request {
    PaceTime at;
    size_t bytes;  // what went before it since the request answered last
  };
  // More than this many unanswered requests are not sent.
  static constexpr size_t kMaxRequests = 8;

  Answering answering_ = Answering::kUnknown;
  std::deque<Request> requests_;
  size_t unasked_bytes_ = 0;  // sent after the last request
};

}  // namespace voca
