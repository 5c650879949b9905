#pragma once
// Test stand-in, linked into tests only: the sound capture. While it is on,
// tones are appended to SpeakerCaptured() and not played; switching it on
// clears what was captured.
#include <vector>

#include "screen/SPEAKER.h"

void SpeakerCaptureOn();
void SpeakerCaptureOff();
const std::vector<Tone>& SpeakerCaptured();
