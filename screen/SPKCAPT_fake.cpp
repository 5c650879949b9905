/*
 * Collects tones in gCaptured by installing Capture as the speaker's output; they stay readable
 * after switching off, until the next switch-on or reset.
 */
#include "screen/SPKCAPT.h"
#include "timedata/RESET.h"

namespace {

std::vector<Tone> gCaptured;

void Capture(const std::vector<Tone>& tones) { gCaptured.insert(gCaptured.end(), tones.begin(), tones.end()); }

}  // namespace

void SpeakerCaptureOn() {
  SpeakerSetOutput(Capture);
  gCaptured.clear();
}

void SpeakerCaptureOff() { SpeakerSetOutput(nullptr); }

const std::vector<Tone>& SpeakerCaptured() { return gCaptured; }

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll([] { gCaptured.clear(); });

}  // namespace
