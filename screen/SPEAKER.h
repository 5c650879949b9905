#pragma once
// The loudspeaker: the ten built-in tone sequences and the player for the
// music-macro tone strings ("L16O3EC"). Sound goes to the machine's default
// audio output as a square wave, as the old speaker made it; where there is
// no output the calls stay silent and quick and say nothing. An output set
// in the device's place (the tests' capture, SPKCAPT) takes the tones as
// data instead.
#include <string_view>
#include <vector>

/// Plays sequence 1-10 synchronously; waits one tick first, and the note
/// lengths in ticks. Other numbers: the one tick, no sound.
void PlayTones(int sequence);

/// Plays a music-macro string synchronously: L (length 1-64), O (octave
/// 0-6, octave 3 starting at the C of 523 Hz), notes A-G with an optional
/// #, + or - and length, P (pause), T (tempo), ">"/"<"; tempo 120 quarter
/// notes a minute, each note sounding seven eighths of its length.
/// Characters it does not know are skipped.
void PlayToneString(std::string_view tones);

/// One sound of the speaker: frequency in Hz (0 = silence) for durationMs.
struct Tone {
  double frequency = 0;
  double durationMs = 0;
};

/// The tones a tone string consists of, in order, silences included.
std::vector<Tone> ToneStringTones(std::string_view tones);

/// The notes of sequence 1-10 as played (empty for other numbers).
std::vector<Tone> ToneSequence(int sequence);

/// Where tones go instead of the sound device (a test's capture); nullptr
/// puts the device back.
void SpeakerSetOutput(void (*output)(const std::vector<Tone>& tones));
