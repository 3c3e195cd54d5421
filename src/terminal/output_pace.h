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
#include <optional>

namespace voca {

using PaceTime = std::chrono::steady_clock::time_point;

// How long an answer is awaited: this much beyond the time the bytes before
// it take on the slowest line waited for (9,600 baud and a little slower).
inline constexpr std::chrono::milliseconds kAnswerPatience{500};
inline constexpr std::chrono::microseconds kAnswerPerByte{1250};

// A frame on a slow line carries about this much of the line's time, and
// never less than kMinFrameBudget bytes.
inline constexpr std::chrono::milliseconds kFrameSpan{250};
inline constexpr size_t kMinFrameBudget = 256;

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

  // `count` answers came at `now`.
  void Answered(int count, PaceTime now);

  // How many bytes a frame should hold at most, so that the line carries it
  // in about a quarter of a second: no limit until the answers show a line
  // that slow.  Its rate is what the answers took beyond the quickest one
  // seen, which is the link's own delay.
  size_t Budget() const;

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
  // A frame this large tells the line's rate; an answer later than the
  // quickest by less than the noticeable wait says the line is fast.
  static constexpr size_t kRateSampleBytes = 128;
  static constexpr std::chrono::milliseconds kNoticeableWait{5};

  Answering answering_ = Answering::kUnknown;
  std::optional<PaceTime::duration> quickest_;  // the shortest wait for an answer
  std::optional<double> bytes_per_second_;      // the line's, once seen to be slow
  std::deque<Request> requests_;
  size_t unasked_bytes_ = 0;  // sent after the last request
};

}  // namespace voca
