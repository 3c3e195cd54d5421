#include "terminal/output_pace.h"

#include <algorithm>
#include <limits>

namespace voca {

bool OutputPace::MayWrite(PaceTime now) {
  if (answering_ == Answering::kNo || requests_.empty()) return true;
  if (now < Deadline()) return false;
  if (answering_ == Answering::kUnknown) {
    answering_ = Answering::kNo;
    requests_.clear();
  }
  return true;
}

bool OutputPace::Asks() const {
  return answering_ != Answering::kNo && requests_.size() < kMaxRequests;
}

void OutputPace::Wrote(size_t bytes, bool asked, PaceTime now) {
  unasked_bytes_ += bytes;
  if (!asked) return;
  requests_.push_back({now, unasked_bytes_});
  unasked_bytes_ = 0;
}

void OutputPace::Answered(int count, PaceTime now) {
  if (count <= 0) return;
  answering_ = Answering::kYes;
  for (int i = 0; i < count && !requests_.empty(); ++i) {
    const Request request = requests_.front();
    requests_.pop_front();
    const PaceTime::duration waited = now - request.at;
    if (!quickest_ || waited < *quickest_) quickest_ = waited;
    // Small frames tell the link's delay, not its rate.
    if (request.bytes < kRateSampleBytes) continue;
    const double beyond = std::chrono::duration<double>(waited - *quickest_).count();
    if (beyond < std::chrono::duration<double>(kNoticeableWait).count()) {
      bytes_per_second_.reset();
    } else {
      bytes_per_second_ = static_cast<double>(request.bytes) / beyond;
    }
  }
}

size_t OutputPace::Budget() const {
  if (!bytes_per_second_) return std::numeric_limits<size_t>::max();
  const double budget = *bytes_per_second_ * std::chrono::duration<double>(kFrameSpan).count();
  return std::max(kMinFrameBudget, static_cast<size_t>(budget));
}

// The newest request's time, plus the patience for all the bytes that went
// before it and are not yet known to have arrived.
PaceTime OutputPace::Deadline() const {
  if (requests_.empty()) return PaceTime::max();
  size_t bytes = 0;
  for (const Request& request : requests_) bytes += request.bytes;
  return requests_.back().at + kAnswerPatience + kAnswerPerByte * static_cast<long>(bytes);
}

}  // namespace voca
