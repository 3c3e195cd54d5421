#include "console/output_pace.h"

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

void OutputPace::Answered(int count) {
  if (count <= 0) return;
  answering_ = Answering::kYes;
  for (int i = 0; i < count && !requests_.empty(); ++i) requests_.pop_front();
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
