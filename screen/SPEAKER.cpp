/*
 * Turns numbered sequences and music-macro strings into lists of tones and plays them as a square
 * wave through ALSA. PlayTones and PlayToneString both build the list, pass it to Start and give
 * the resulting handle to Finish, which waits for the sound to end and closes the device. When
 * gOutput is set, Start gives it the list and opens no device. A device that fails to open or
 * accept data leaves a null handle, which Finish ignores, so callers see no error.
 */
#include "screen/SPEAKER.h"

#include <alsa/asoundlib.h>

#include <cctype>
#include <cmath>
#include <cstdint>

#include "screen/TIMER.h"
#include "timedata/RESET.h"

namespace {

// The PC timer runs at 1193182 Hz and ticks every 65536 counts, about 54.925 ms; a note of five
// ticks lasts about 275 ms.
constexpr double TickMs = 65536.0 * 1000.0 / 1193182.0;
constexpr unsigned SampleRate = 48000;
constexpr int16_t Amplitude = 6000;

struct Sequence {
  int ticks;                 // every note of the sequence lasts this long
  std::vector<int> hertz;
};

const Sequence Sequences[10] = {
    {5, {100}},
    {5, {200}},
    {5, {400}},
    {5, {800}},
    {5, {1600}},
    {1, {659, 523, 659, 523}},
    {1, {300, 350, 400, 450, 500, 550, 600, 650, 700, 750}},
    {1, {1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700}},
    {1, {200, 400, 800, 1600, 3200, 6400}},
    {1, {220, 330, 440, 660, 880, 1319, 1760}},
};

void (*gOutput)(const std::vector<Tone>& tones) = nullptr;

// Swallows the library's messages, which by default go to standard error.
void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}

// The library keeps the parsed configuration until told to let it go.
void Close(snd_pcm_t* pcm) {
  if (pcm) snd_pcm_close(pcm);
  snd_config_update_free_global();
}

// Opened without blocking so that a busy or absent device cannot hang the
// program; the buffer holds a whole sequence so the tick waits pace it.
snd_pcm_t* OpenOutput() {
  snd_lib_error_set_handler(SilentAlsa);
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    Close(nullptr);
    return nullptr;
  }
  // Stays null if an earlier step in the chain fails, so it is freed only when it was allocated.
  snd_pcm_sw_params_t* sw = nullptr;
  // Back to blocking mode, so that writes wait for room. The latency of 1000000 microseconds
  // covers the longest sequence, ten ticks or about 549 ms, and a start threshold of one frame
  // begins playback with the first write.
  bool ok = snd_pcm_nonblock(pcm, 0) == 0 &&
            snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                               SampleRate, 1, 1000000) == 0 &&
            snd_pcm_sw_params_malloc(&sw) == 0 && snd_pcm_sw_params_current(pcm, sw) == 0 &&
            snd_pcm_sw_params_set_start_threshold(pcm, sw, 1) == 0 &&
            snd_pcm_sw_params(pcm, sw) == 0;
  if (sw) snd_pcm_sw_params_free(sw);
  if (!ok) {
    Close(pcm);
    return nullptr;
  }
  return pcm;
}

std::vector<int16_t> Render(const std::vector<Tone>& tones) {
  std::vector<int16_t> samples;
  double phase = 0;  // in periods; kept across notes so joins do not click
  for (const Tone& t : tones) {
    auto count = static_cast<size_t>(std::lround(t.durationMs * SampleRate / 1000.0));
    for (size_t i = 0; i < count; ++i) {
      if (t.frequency <= 0) {
        samples.push_back(0);
        continue;
      }
      // The first half of each period is high and the second low. At 100 Hz the phase grows by
      // 1/480 a sample, giving about 240 samples of each.
      samples.push_back(phase - std::floor(phase) < 0.5 ? Amplitude : -Amplitude);
      phase += t.frequency / SampleRate;
    }
  }
  return samples;
}

bool Write(snd_pcm_t* pcm, const std::vector<int16_t>& samples) {
  size_t done = 0;
  while (done < samples.size()) {
    snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + done, samples.size() - done);
    // After an underrun or a suspend a successful recovery returns 0, so done stays put and the
    // same samples are written again.
    if (n < 0) n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Hands the tones to the sound device, or to the output in its place;
// nullptr when nothing is to be drained afterwards.
snd_pcm_t* Start(const std::vector<Tone>& tones) {
  if (gOutput) {
    gOutput(tones);
    return nullptr;
  }
  snd_pcm_t* pcm = OpenOutput();
  if (pcm && !Write(pcm, Render(tones))) {
    Close(pcm);
    return nullptr;
  }
  return pcm;
}

void Finish(snd_pcm_t* pcm) {
  if (!pcm) return;
  snd_pcm_drain(pcm);
  Close(pcm);
}

// The state of one macro string; the settings start from these defaults for every string and hold
// until a command changes them.
struct Macro {
  std::string_view text;
  size_t pos = 0;
  int length = 4, octave = 3, tempo = 120;
  double sounding = 7.0 / 8.0;
};

// A number at the position, or fallback when there is none.
int Number(Macro& m, int fallback) {
  if (m.pos >= m.text.size() || !std::isdigit(static_cast<unsigned char>(m.text[m.pos]))) return fallback;
  // Stops taking digits once the value reaches 1000, so it cannot overflow: "12345" gives 1234,
  // and the 5 is later skipped as an unknown command.
  int n = 0;
  while (m.pos < m.text.size() && std::isdigit(static_cast<unsigned char>(m.text[m.pos])) && n < 1000)
    n = n * 10 + (m.text[m.pos++] - '0');
  return n;
}

double LengthMs(Macro& m, int length) {
  // A whole note lasts four beats, 2000 ms at tempo 120, so length 4 gives 500 ms. Each dot adds
  // half of the previous addition: one dot makes 750 ms, two make 875.
  double ms = 4 * 60000.0 / m.tempo / length;
  for (double dot = 0.5; m.pos < m.text.size() && m.text[m.pos] == '.'; dot /= 2, ++m.pos)
    ms += 4 * 60000.0 / m.tempo / length * dot;
  return ms;
}

int ValidOr(int n, int low, int high, int current) { return n >= low && n <= high ? n : current; }

void Note(Macro& m, char letter, std::vector<Tone>& out) {
  // Semitones above C, where an octave starts, though the table is indexed from A.
  static const int Semitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int semitone = Semitone[letter - 'A'];
  if (m.pos < m.text.size() && (m.text[m.pos] == '#' || m.text[m.pos] == '+')) ++semitone, ++m.pos;
  else if (m.pos < m.text.size() && m.text[m.pos] == '-') --semitone, ++m.pos;
  int length = ValidOr(Number(m, m.length), 1, 64, m.length);
  double ms = LengthMs(m, length);
  // Semitone 9 of octave 3 is the A at 880 Hz. C there is nine semitones lower, about 523.25 Hz,
  // and A in octave 2 is 440 Hz. A flat C gives -1 and so falls into the octave below.
  double hz = 880.0 * std::pow(2.0, (m.octave - 3) + (semitone - 9) / 12.0);
  out.push_back({hz, ms * m.sounding});
  // The rest of the note's time becomes silence, so the pair still adds up to ms; in legato there
  // is no gap to add.
  if (m.sounding < 1) out.push_back({0, ms * (1 - m.sounding)});
}

void Command(Macro& m, char c, std::vector<Tone>& out) {
  if (c >= 'A' && c <= 'G') return Note(m, c, out);
  // The fallback -1 is outside every valid range here, so a missing number leaves the setting
  // unchanged just as a bad one does.
  if (c == 'L') m.length = ValidOr(Number(m, -1), 1, 64, m.length);
  else if (c == 'O') m.octave = ValidOr(Number(m, -1), 0, 6, m.octave);
  else if (c == 'T') m.tempo = ValidOr(Number(m, -1), 32, 255, m.tempo);
  else if (c == '>') m.octave = std::min(m.octave + 1, 6);
  else if (c == '<') m.octave = std::max(m.octave - 1, 0);
  else if (c == 'P') out.push_back({0, LengthMs(m, ValidOr(Number(m, -1), 1, 64, m.length))});
  else if (c == 'M' && m.pos < m.text.size()) {
    char mode = static_cast<char>(std::toupper(static_cast<unsigned char>(m.text[m.pos++])));
    if (mode == 'L') m.sounding = 1.0;
    else if (mode == 'N') m.sounding = 7.0 / 8.0;
    else if (mode == 'S') m.sounding = 3.0 / 4.0;
  }
}

}  // namespace

std::vector<Tone> ToneStringTones(std::string_view tones) {
  Macro m{tones};
  std::vector<Tone> out;
  while (m.pos < m.text.size()) {
    // The position moves on before the command runs, so every pass uses up a character and the
    // loop ends.
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(m.text[m.pos++])));
    Command(m, c, out);
  }
  return out;
}

std::vector<Tone> ToneSequence(int sequence) {
  std::vector<Tone> out;
  if (sequence < 1 || sequence > 10) return out;
  const Sequence& s = Sequences[sequence - 1];
  for (int hz : s.hertz) out.push_back({double(hz), s.ticks * TickMs});
  return out;
}

void PlayTones(int sequence) {
  // Comes before the sequence number is checked, so an invalid number also takes one tick.
  WaitTicks(1);  // every note starts on a tick boundary
  std::vector<Tone> notes = ToneSequence(sequence);
  if (notes.empty()) return;
  snd_pcm_t* pcm = Start(notes);
  // Paces the caller by the tick count even when there is no device. The index is valid because an
  // out-of-range sequence gave no notes and has already returned.
  for (size_t i = 0; i < notes.size(); ++i) WaitTicks(Sequences[sequence - 1].ticks);
  Finish(pcm);
}

void PlayToneString(std::string_view tones) {
  std::vector<Tone> all = ToneStringTones(tones);
  if (!all.empty()) Finish(Start(all));
}

void SpeakerSetOutput(void (*output)(const std::vector<Tone>& tones)) { gOutput = output; }

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll([] { SpeakerSetOutput(nullptr); });

}  // namespace
