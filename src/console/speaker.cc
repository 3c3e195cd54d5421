#include "console/speaker.h"

namespace voca {

std::vector<int16_t> SquareWave(double, double, int, int16_t) { return {}; }

namespace {
class SilentSpeaker : public Speaker {
 public:
  void Tone(double, double) override {}
};
}  // namespace

std::unique_ptr<Speaker> OpenSpeaker(int) { return std::make_unique<SilentSpeaker>(); }

}  // namespace voca
