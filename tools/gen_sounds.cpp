// Writes synthesized sound effects and the music's loops as 16-bit mono WAV files, with
// their list files "se/list.txt", "music/list.txt" and "music/listPre.txt", under the data
// folder given as argv[1]. Every effect is made here from simple waves and envelopes; the
// music is played from its scores (music/score.h) by the synthesizer in music/synth.h.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "music/score.h"
#include "music/synth.h"

namespace {

// All durations, pitches and the WAV header derive from this rate, but the 200-sample attack in
// Sweep and Wobble is counted in samples, so it would last a different time at another rate; here
// it is about 9 ms.
constexpr int kRate = 22050;

using Samples = std::vector<double>;  // -1 .. 1

// The file is built whole in memory and written in one call. The result is 0 or 1, so callers can
// gather many with |=. An empty wave still gives a 44-byte header with a data size of 0.
template <typename Wave>  // a vector of double or float samples
int WriteWav(const Wave& s, const std::filesystem::path& path) {
  // Two bytes a sample in one channel: one second is 22050 samples, so 44100 bytes.
  const uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  // WAV numbers are little-endian whatever the machine, so the lowest byte goes out first: 22050,
  // which is 0x5622, becomes 22 56 00 00.
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back((v >> (8 * i)) & 0xFF);
  };
  // Exactly four characters are copied, without the terminating zero; this is why "fmt " needs its
  // trailing space.
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  // The RIFF size counts what comes after this field: 4 bytes for "WAVE", 24 for the format chunk
  // and 8 for the data chunk's header make 36, and then the samples.
  put(36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(kRate, 4);
  // Bytes per second, followed by bytes per sample frame and bits per sample. The three must agree
  // with the two bytes written for each sample below, or players run at the wrong speed.
  put(kRate * 2, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(dataBytes, 4);
  // The samples straight into the bytes: the music's minutes of them made byte-wise
  // appends a noticeable part of the build.
  out.resize(44 + dataBytes);
  // Taken after the resize, so that it points into the vector's final storage, just past the
  // header.
  uint8_t* at = out.data() + 44;
  for (double v : s) {
    // Mix and Echo add without scaling, so a sum can pass 1. Unclamped, 1.2 would scale to 36000,
    // which does not fit 16 bits and would wrap to a loud negative value.
    const double c = std::fmax(-1.0, std::fmin(1.0, v));
    // Full scale is 30000, a little under the 32767 limit. The unsigned step gives the two's
    // complement bits to split into bytes: -0.5 becomes -15000, then 0xC568, stored as 68 C5.
    const auto word = static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 30000)));
    *at++ = static_cast<uint8_t>(word & 0xFF);
    *at++ = static_cast<uint8_t>(word >> 8);
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  // A file that could not be opened has its stream already in the failed state, so the write does
  // nothing and this returns 1.
  return f.good() ? 0 : 1;
}

int WriteText(const std::string& text, const std::filesystem::path& path) {
  // Binary mode keeps the "\r\n" that callers put in the text; text mode on Windows would turn it
  // into "\r\r\n".
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  return f.good() ? 0 : 1;
}

// Deterministic noise (a linear congruential generator; the same bytes on every build).
struct Noise {
  // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence depends on the seed
  // alone.
  uint32_t state = 12345;
  // Gives a value from -1 to just under 1. From state 0 the new state is 12345; shifted right by 8
  // that is 48, and 48 / 32768 - 1 is about -0.9985.
  double Next() {
    state = state * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so the 16 bits above the lowest
    // 8 are used.
    return static_cast<double>((state >> 8) & 0xFFFF) / 32768.0 - 1.0;
  }
};

constexpr double kPi = 3.14159265358979323846;

// The wave functions take the phase in cycles, not radians, and Square, Triangle and Saw need it
// at zero or above: fmod keeps a negative sign, which would break the shape. Square and Saw peak
// at 0.6 where Sine and Triangle reach 1, so equal volumes give them lower peaks.
double Square(double phase) { return std::fmod(phase, 1.0) < 0.5 ? 0.6 : -0.6; }
// Rises from -1 at phase 0 to 1 at 0.5 and falls back: phase 0.25 gives 0, 0.5 gives 1, 0.75 gives
// 0.
double Triangle(double phase) {
  const double f = std::fmod(phase, 1.0);
  return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
}
// Periodic by itself, so the phase needs no fmod here.
double Sine(double phase) { return std::sin(2 * kPi * phase); }
// Climbs from -0.6 to 0.6 in each cycle and then drops back at once.
double Saw(double phase) { return (2 * std::fmod(phase, 1.0) - 1) * 0.6; }

// Cuts the fraction off: 0.045 s is 992.25 samples and becomes 992. Parts meant to line up should
// therefore be built from the same step lengths, not from one long duration.
int Count(double seconds) { return static_cast<int>(seconds * kRate); }

// A tone sweeping from f0 to f1 Hz over `seconds`, with a fast attack and linear decay.
Samples Sweep(double f0, double f1, double seconds, double (*wave)(double), double volume) {
  // Zero samples give an empty sound; the loop that divides by n is then not entered.
  const int n = Count(seconds);
  Samples s(n);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    // Phase is summed sample by sample because the pitch changes. Multiplying the current pitch by
    // the elapsed time instead would overshoot: a sweep from 400 to 1600 Hz would end at 2800 Hz.
    phase += (f0 + (f1 - f0) * t) / kRate;
    // Starting from zero avoids a click, and the fall to nearly zero lets sounds be joined end to
    // end. In an 882-sample tone, sample 100 gets 0.5 * (1 - 0.113), about 0.44.
    const double env = std::fmin(1.0, i / 200.0) * (1.0 - t);
    s[i] = wave(phase) * env * volume;
  }
  return s;
}

// A tone around `f` Hz whose pitch wobbles by `depth` Hz `rate` times a second.
Samples Wobble(double f, double depth, double rate, double seconds, double (*wave)(double),
               double volume) {
  // Same envelope and phase summing as Sweep, so a wobble can be mixed or joined in the same way.
  const int n = Count(seconds);
  Samples s(n);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    // The pitch moves between f - depth and f + depth: spin.wav, with 600, 300 and 12, swings from
    // 300 to 900 Hz twelve times a second. Keep depth below f, or the phase can run backwards,
    // even below zero where the fmod waves fail.
    phase += (f + depth * std::sin(2 * kPi * rate * i / kRate)) / kRate;
    const double env = std::fmin(1.0, i / 200.0) * (1.0 - t);
    s[i] = wave(phase) * env * volume;
  }
  return s;
}

// Uses Count like the tone makers, so a rest is exactly as long as a note of the same duration.
Samples Silence(double seconds) { return Samples(static_cast<size_t>(Count(seconds)), 0.0); }

// Notes played one after another (frequency in Hz, 0 a rest), each `step` seconds.
Samples Notes(const std::vector<double>& freqs, double step, double (*wave)(double),
              double volume) {
  // Notes are joined with no overlap, so note k starts at k times Count(step) samples, rests
  // included. Two Notes layers with the same step stay in time when mixed.
  Samples s;
  for (double f : freqs) {
    // Equal start and end pitches make Sweep hold a steady tone. Each note brings its own attack
    // and decay, so joins do not click and a repeated pitch is heard as separate notes.
    const Samples n = f > 0 ? Sweep(f, f, step, wave, volume) : Silence(step);
    s.insert(s.end(), n.begin(), n.end());
  }
  return s;
}

// Noise held for `smooth` samples at a time (larger is duller), shaped by `envelope` of the
// position 0..1 through the sound.
Samples ShapedNoise(double seconds, double volume, int smooth, uint32_t seed,
                    double (*envelope)(double)) {
  const int n = Count(seconds);
  Samples s(n);
  // The same seed gives the same sequence of values, so layers or repeats that should not sound
  // alike need seeds of their own.
  Noise noise{seed};
  double held = 0;
  for (int i = 0; i < n; ++i) {
    // With smooth at 9 there are 2450 new values a second instead of 22050, which removes much of
    // the high end. Sample 0 draws at once, so the initial 0 is not heard. smooth must be at least
    // 1, as it is a divisor.
    if (i % smooth == 0) held = noise.Next();
    // The position stays just under 1, because i stops at n - 1.
    s[i] = held * envelope(static_cast<double>(i) / n) * volume;
  }
  return s;
}

// Noise decaying to silence (a blow, a crash, a rumble).
Samples NoiseBurst(double seconds, double volume, int smooth, uint32_t seed = 12345) {
  // Squaring makes the fall steeper than Sweep's: halfway through, the level is 0.25 rather than
  // 0.5. It starts at full level without an attack, which gives a blow its edge. The lambda
  // captures nothing, so it converts to the plain function pointer that ShapedNoise takes.
  return ShapedNoise(seconds, volume, smooth, seed, [](double t) { return (1.0 - t) * (1.0 - t); });
}

// Noise that swells up and dies away again (a hiss, a gust, a whoosh).
Samples NoiseSwell(double seconds, double volume, int smooth, uint32_t seed) {
  // Half a sine: silent at both ends and loudest in the middle, so it starts softly where
  // NoiseBurst hits at once.
  return ShapedNoise(seconds, volume, smooth, seed, [](double t) { return std::sin(kPi * t); });
}

// Short rising blips at pseudo-random pitches between lo and hi Hz (bubbles, drops).
Samples Bubbles(int count, double lo, double hi, uint32_t seed) {
  // One generator supplies both pitch and gap, two draws for each blip. Changing the order or
  // number of draws changes each later blip.
  Noise noise{seed};
  Samples s;
  for (int i = 0; i < count; ++i) {
    // Next() + 1 runs from 0 to just under 2, and halving it gives a fraction of the way from lo
    // to hi.
    const double f = lo + (hi - lo) * (noise.Next() + 1) / 2;
    const Samples b = Sweep(f, f * 1.8, 0.045, Sine, 0.45);
    s.insert(s.end(), b.begin(), b.end());
    // The gap is between 10 and 30 ms, and the last blip is followed by one too. Five blips of 45
    // ms thus take between 0.275 and 0.375 s.
    const Samples gap = Silence(0.01 + 0.02 * (noise.Next() + 1) / 2);
    s.insert(s.end(), gap.begin(), gap.end());
  }
  return s;
}

// The result is as long as the longer input; the shorter one simply ends early. Levels add up
// unscaled, so explosion.wav can peak near 0.9 + 0.5 * 0.6 = 1.2 and relies on the clamp in
// WriteWav.
Samples Mix(const Samples& a, const Samples& b) {
  Samples out(std::max(a.size(), b.size()), 0.0);
  for (size_t i = 0; i < a.size(); ++i) out[i] += a[i];
  for (size_t i = 0; i < b.size(); ++i) out[i] += b[i];
  return out;
}

Samples Mix(const Samples& a, const Samples& b, const Samples& c) { return Mix(Mix(a, b), c); }

// Parts follow each other directly, without a crossfade; pauses have to be passed in as Silence.
Samples Cat(std::initializer_list<Samples> parts) {
  Samples out;
  for (const Samples& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Amplitude pulsing `rate` times a second (shimmer, rumble, buzz).
Samples Tremolo(Samples s, double rate) {
  // The gain swings between 0.10 and 1.0 and starts at 0.55. It does not exceed 1, so this cannot
  // push a sound into clipping. The sound came in by value, so the caller's copy is untouched.
  for (size_t i = 0; i < s.size(); ++i)
    s[i] *= 0.55 + 0.45 * std::sin(2 * kPi * rate * static_cast<double>(i) / kRate);
  return s;
}

// The sound followed by `count` quieter repeats `delay` seconds apart.
Samples Echo(const Samples& s, double delay, double gain, int count) {
  const size_t step = static_cast<size_t>(Count(delay));
  // Room for the last repeat in full: it starts at step * count and is as long as the original.
  Samples out(s.size() + step * count, 0.0);
  double g = 1.0;
  // Round 0 is the sound itself at full level. With a gain of 0.4 and two repeats the levels are
  // 1, 0.4 and 0.16. Repeats add to what is there, so a delay shorter than the sound makes them
  // overlap.
  for (int k = 0; k <= count; ++k, g *= gain)
    for (size_t i = 0; i < s.size(); ++i) out[i + step * k] += s[i] * g;
  return out;
}

// Equal temperament, twelve steps to the octave: Note(12) is 880 Hz and Note(-12) is 220 Hz.
// Note(0) is 440 Hz, while a plain 0 in a Notes list is a rest.
double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// One finished effect together with the two values that make up its line in se/list.txt.
struct SEffect {
  int number;
  // A bare file name, placed under the "se" folder by main; only the pointer is kept, so it must
  // outlive the effect, as a string literal does.
  const char* file;
  Samples samples;
};

// The interface, blows and the first item and floor sounds (numbers 0 to 31).
void AddInterfaceAndItemSounds(std::vector<SEffect>& effects) {
  // Building the table does the synthesis. Keep file names unique across the four tables: WriteWav
  // truncates the file it opens, so a repeated name would leave only the later sound on disk. The
  // numbers have gaps, so an entry's position says nothing about its number.
  const SEffect added[] = {
      {0, "drain_message.wav", Tremolo(Sweep(900, 200, 0.4, Sine, 0.6), 12)},
      {1, "cursor.wav", Sweep(1200, 1200, 0.04, Square, 0.3)},
      {2, "confirm.wav", Notes({Note(12), Note(19)}, 0.06, Square, 0.3)},
      {3, "cancel.wav", Notes({Note(7), Note(0)}, 0.06, Square, 0.3)},
      {4, "hit.wav", Mix(NoiseBurst(0.15, 0.7, 3), Sweep(220, 80, 0.15, Square, 0.4))},
      {10, "miss.wav", NoiseBurst(0.2, 0.4, 1)},
      {11, "eat.wav", Mix(NoiseBurst(0.08, 0.5, 6), Sweep(300, 200, 0.08, Triangle, 0.4))},
      {12, "scroll.wav", Sweep(400, 1600, 0.35, Triangle, 0.5)},
      {13, "pot.wav", Sweep(600, 300, 0.15, Triangle, 0.6)},
      {14, "levelup.wav", Notes({Note(0), Note(4), Note(7), Note(12)}, 0.08, Square, 0.3)},
      {15, "leveldown.wav", Notes({Note(12), Note(7), Note(4), Note(0)}, 0.08, Square, 0.3)},
      {16, "curse.wav", Tremolo(Notes({Note(-9), Note(-10), Note(-15)}, 0.15, Saw, 0.45), 9)},
      {17, "fire.wav", Mix(NoiseSwell(0.5, 0.5, 2, 17), Sweep(150, 90, 0.5, Saw, 0.25))},
      {18, "cold.wav",
       Mix(Notes({Note(31), Note(28), Note(35), Note(30), Note(33)}, 0.05, Sine, 0.4),
           NoiseBurst(0.25, 0.15, 1, 18))},
      {19, "thunder.wav",
       Cat({NoiseBurst(0.05, 1.0, 1, 19),
            Mix(NoiseBurst(0.6, 0.7, 9, 190), Sweep(90, 35, 0.6, Square, 0.35))})},
      {20, "trip.wav",
       Cat({Sweep(300, 120, 0.12, Triangle, 0.5), Sweep(90, 50, 0.1, Square, 0.5)})},
      {22, "explosion.wav", Mix(NoiseBurst(0.5, 0.9, 4, 22), Sweep(100, 30, 0.5, Square, 0.5))},
      {23, "fall.wav",
       Cat({Sweep(900, 150, 0.45, Triangle, 0.45),
            Mix(NoiseBurst(0.15, 0.7, 7, 23), Sweep(80, 40, 0.15, Square, 0.5))})},
      {24, "dig.wav",
       Cat({NoiseBurst(0.06, 0.8, 3, 24), Silence(0.03), NoiseBurst(0.06, 0.7, 4, 241),
            Silence(0.03), NoiseBurst(0.1, 0.6, 5, 242)})},
      {26, "tidy.wav", Notes({Note(0), Note(2), Note(4), Note(5), Note(7)}, 0.03, Square, 0.25)},
      {27, "equip.wav",
       Mix(Sweep(1800, 1750, 0.15, Sine, 0.45), Sweep(2700, 2650, 0.15, Sine, 0.3),
           NoiseBurst(0.02, 0.5, 1, 27))},
      {28, "unequip.wav", Mix(Sweep(1400, 900, 0.1, Triangle, 0.4), NoiseBurst(0.03, 0.4, 2, 28))},
      {29, "pickup.wav", Notes({Note(5), Note(12)}, 0.05, Triangle, 0.6)},
      {30, "money.wav", Notes({Note(19), Note(24)}, 0.05, Square, 0.25)},
      {31, "putdown.wav", Sweep(300, 150, 0.08, Triangle, 0.6)},
  };
  for (const SEffect& effect : added) effects.push_back(effect);
}

// Traps, the floor and stat changes (numbers 32 to 62).
void AddTrapAndFloorSounds(std::vector<SEffect>& effects) {
  // Layers are matched by duration: in circle.wav six steps of 0.1 s, half of them rests, lie over
  // a sweep of 0.6 s, so each note falls between two rests. When one layer's time changes, the
  // other has to follow.
  const SEffect added[] = {
      {32, "revive.wav",
       Echo(Notes({Note(0), Note(7), Note(12), Note(16), Note(19), Note(24)}, 0.07, Triangle, 0.45),
            0.12, 0.4, 2)},
      {33, "critical.wav",
       Cat({Sweep(2000, 2000, 0.03, Square, 0.4),
            Mix(NoiseBurst(0.2, 0.9, 2, 33), Sweep(300, 60, 0.2, Square, 0.5))})},
      {34, "burn.wav", Mix(NoiseSwell(0.3, 0.6, 3, 34), Sweep(400, 200, 0.3, Saw, 0.15))},
      {35, "splash.wav", Mix(NoiseBurst(0.3, 0.5, 2, 35), Bubbles(5, 500, 1200, 35))},
      {36, "shatter.wav",
       Mix(NoiseBurst(0.25, 0.6, 1, 36), Sweep(3000, 2500, 0.2, Sine, 0.3),
           Sweep(4100, 3800, 0.15, Sine, 0.2))},
      {37, "trap_splash.wav", Mix(NoiseSwell(0.2, 0.4, 2, 37), Bubbles(8, 300, 900, 37))},
      {38, "big_explosion.wav",
       Echo(Mix(NoiseBurst(0.9, 1.0, 6, 38), Sweep(80, 25, 0.9, Square, 0.6)), 0.15, 0.3, 1)},
      {39, "gas.wav", NoiseSwell(0.7, 0.4, 1, 39)},
      {40, "spin.wav", Wobble(600, 300, 12, 0.5, Triangle, 0.5)},
      {41, "alarm.wav",
       Notes({Note(19), Note(14), Note(19), Note(14), Note(19), Note(14), Note(19), Note(14)}, 0.1,
             Square, 0.3)},
      {42, "trap.wav", Notes({Note(-5), 0, Note(-5)}, 0.07, Square, 0.35)},
      {43, "hunger.wav", Wobble(70, 20, 8, 0.6, Saw, 0.6)},
      {46, "knocked_away.wav",
       Cat({Sweep(200, 1200, 0.15, Square, 0.3), Sweep(500, 400, 0.05, Triangle, 0.4)})},
      {47, "stone_lands.wav",
       Mix(Sweep(150, 60, 0.12, Triangle, 0.7), NoiseBurst(0.1, 0.5, 5, 47))},
      {48, "rockfall.wav", Mix(NoiseBurst(0.5, 0.9, 10, 48), Sweep(70, 30, 0.5, Square, 0.6))},
      {49, "warp.wav", Tremolo(Sweep(200, 2000, 0.4, Sine, 0.6), 30)},
      {50, "bear_trap.wav",
       Cat({Sweep(2500, 2500, 0.02, Square, 0.6),
            Mix(NoiseBurst(0.08, 0.8, 1, 50), Sweep(800, 400, 0.1, Square, 0.4))})},
      {51, "cannot_move.wav", Tremolo(Sweep(110, 110, 0.25, Saw, 0.5), 20)},
      {52, "appear.wav", Mix(Sweep(100, 600, 0.3, Saw, 0.3), NoiseSwell(0.3, 0.3, 2, 52))},
      {54, "resist.wav", Mix(Sweep(1000, 1000, 0.3, Sine, 0.5), Sweep(1500, 1500, 0.3, Sine, 0.3))},
      {55, "circle.wav",
       Mix(Tremolo(Sweep(300, 900, 0.6, Sine, 0.5), 16),
           Notes({0, Note(24), 0, Note(28), 0, Note(31)}, 0.1, Sine, 0.2))},
      {56, "heal.wav", Sweep(500, 1000, 0.3, Triangle, 0.5)},
      {57, "max_hp_up.wav", Notes({Note(5), Note(9), Note(12), Note(17)}, 0.07, Triangle, 0.5)},
      {58, "speed_up.wav",
       Notes({Note(0), Note(4), Note(7), Note(12), Note(16), Note(19)}, 0.035, Square, 0.25)},
      {59, "slow.wav", Tremolo(Sweep(600, 150, 0.6, Triangle, 0.5), 6)},
      {60, "weaken.wav", Notes({Note(3), Note(2), Note(-1)}, 0.12, Saw, 0.35)},
      {61, "strengthen.wav",
       Mix(Notes({Note(-12), Note(-5), Note(0)}, 0.08, Saw, 0.3),
           Notes({0, Note(-17), Note(-12)}, 0.08, Square, 0.25))},
      {62, "identify.wav",
       Echo(Notes({Note(12), Note(19), Note(24)}, 0.06, Sine, 0.5), 0.1, 0.4, 2)},
  };
  for (const SEffect& effect : added) effects.push_back(effect);
}

// Equipment, items and conditions (numbers 63 to 99).
void AddItemAndConditionSounds(std::vector<SEffect>& effects) {
  // Where one sound holds several bursts, each has its own seed, as 78, 781 and 782 in
  // collapse.wav, so they do not start from the same run of noise.
  const SEffect added[] = {
      {63, "weapon_up.wav",
       Cat({Mix(Sweep(1200, 1190, 0.25, Sine, 0.4), Sweep(1850, 1840, 0.25, Sine, 0.3),
                NoiseBurst(0.03, 0.6, 1, 63)),
            Notes({Note(12), Note(19)}, 0.06, Triangle, 0.4)})},
      {64, "plating.wav", Tremolo(Sweep(800, 1600, 0.35, Sine, 0.5), 22)},
      {65, "uncurse.wav",
       Echo(Notes({Note(12), Note(16), Note(19), Note(23), Note(24)}, 0.06, Sine, 0.4), 0.09, 0.35,
            2)},
      {66, "monster_up.wav", Notes({Note(-12), Note(-8), Note(-5), Note(0)}, 0.08, Saw, 0.3)},
      {68, "throw.wav", Mix(NoiseSwell(0.18, 0.5, 1, 68), Sweep(300, 500, 0.18, Triangle, 0.2))},
      {69, "arrow.wav",
       Mix(Sweep(1500, 700, 0.15, Triangle, 0.4), Wobble(220, 30, 40, 0.1, Triangle, 0.3))},
      {70, "theft.wav",
       Cat({Notes({Note(14), Note(9)}, 0.05, Square, 0.3), NoiseSwell(0.1, 0.4, 1, 70)})},
      {71, "capacity_up.wav", Notes({Note(7), Note(12), Note(16), Note(19)}, 0.06, Sine, 0.5)},
      {72, "staff.wav", Tremolo(Sweep(1500, 400, 0.3, Sine, 0.6), 40)},
      {73, "reflect.wav",
       Cat({Sweep(600, 1200, 0.1, Square, 0.3), Sweep(1200, 600, 0.1, Square, 0.3)})},
      {74, "split.wav",
       Cat({Sweep(400, 800, 0.08, Triangle, 0.5), Silence(0.03),
            Sweep(500, 1000, 0.08, Triangle, 0.5)})},
      {75, "thrown.wav", Mix(Sweep(150, 700, 0.3, Triangle, 0.5), NoiseSwell(0.3, 0.3, 1, 75))},
      {76, "quake1.wav",
       Tremolo(Mix(NoiseBurst(1.2, 0.6, 20, 76), Sweep(45, 35, 1.2, Square, 0.5)), 7)},
      {77, "quake2.wav",
       Tremolo(Mix(NoiseBurst(1.2, 0.8, 14, 77), Sweep(60, 30, 1.2, Square, 0.5)), 4)},
      {78, "collapse.wav",
       Cat({NoiseBurst(0.12, 0.6, 4, 78), NoiseBurst(0.12, 0.7, 6, 781),
            Mix(NoiseBurst(0.3, 0.8, 9, 782), Sweep(70, 30, 0.3, Square, 0.5))})},
      {79, "blind.wav", Mix(Sweep(1000, 200, 0.5, Sine, 0.5), Sweep(80, 80, 0.5, Triangle, 0.3))},
      {80, "box.wav", Notes({Note(7), Note(0), Note(12)}, 0.05, Triangle, 0.5)},
      {81, "drain.wav", Tremolo(Sweep(200, 800, 0.4, Saw, 0.4), 14)},
      {82, "poison_needle.wav",
       Cat({Sweep(3000, 2500, 0.03, Square, 0.3), Sweep(400, 200, 0.1, Saw, 0.4)})},
      {83, "confusion.wav", Notes({Note(5), Note(1), Note(8), Note(2), Note(6)}, 0.07, Sine, 0.5)},
      {84, "acid.wav",
       Mix(Tremolo(NoiseBurst(0.5, 0.5, 1, 84), 25), Sweep(250, 180, 0.5, Saw, 0.1))},
      {85, "paralysis.wav",
       Mix(Tremolo(Sweep(90, 90, 0.5, Saw, 0.4), 30),
           Notes({Note(27), 0, Note(27)}, 0.04, Square, 0.2))},
      {86, "sleep.wav", Notes({Note(7), Note(4), Note(0)}, 0.15, Sine, 0.5)},
      {87, "seal.wav",
       Cat({Sweep(900, 900, 0.03, Square, 0.4), Sweep(200, 150, 0.15, Square, 0.4)})},
      {88, "mutter.wav", Wobble(180, 40, 15, 0.6, Saw, 0.4)},
      {89, "hallucination.wav",
       Mix(Wobble(700, 400, 4, 0.8, Sine, 0.35), Wobble(707, 300, 3, 0.8, Sine, 0.25))},
      {90, "invisible.wav", Tremolo(Sweep(1200, 3000, 0.5, Sine, 0.45), 18)},
      {91, "flash.wav", Mix(NoiseBurst(0.3, 0.7, 1, 91), Sweep(4000, 1500, 0.3, Sine, 0.3))},
      {92, "buildup.wav", Sweep(200, 1200, 0.8, Square, 0.25)},
      {93, "instant_kill.wav",
       Mix(Notes({Note(-12), Note(-18)}, 0.2, Saw, 0.45), NoiseBurst(0.4, 0.4, 8, 93))},
      {94, "stat_down.wav", Notes({Note(4), Note(0), Note(-5)}, 0.08, Triangle, 0.5)},
      {95, "drink.wav",
       Cat({Sweep(300, 500, 0.08, Sine, 0.6), Silence(0.05), Sweep(300, 500, 0.08, Sine, 0.6),
            Silence(0.05), Sweep(320, 540, 0.08, Sine, 0.6)})},
      {96, "wing.wav",
       Cat({NoiseSwell(0.08, 0.5, 3, 96), NoiseSwell(0.08, 0.5, 3, 961),
            Mix(NoiseSwell(0.08, 0.5, 3, 962), Sweep(600, 1800, 0.3, Sine, 0.4))})},
      {97, "use_item.wav",
       Mix(Notes({Note(12), Note(17)}, 0.06, Sine, 0.5),
           Tremolo(Sweep(2500, 2500, 0.12, Sine, 0.15), 30))},
      {98, "poison_spray.wav", Mix(NoiseSwell(0.4, 0.5, 2, 98), Sweep(300, 200, 0.4, Saw, 0.2))},
      {99, "sweep.wav", Mix(Sweep(100, 2000, 0.5, Triangle, 0.4), NoiseSwell(0.5, 0.25, 1, 99))},
  };
  for (const SEffect& effect : added) effects.push_back(effect);
}

// Magic, charms, skills and the monsters' attacks (numbers 100 on).
void AddMagicAndAttackSounds(std::vector<SEffect>& effects) {
  // punch.wav and bite.wav pass no seed and so share the default noise sequence; they differ by
  // how long each value is held, by length and level, and by the sweep mixed in.
  const SEffect added[] = {
      {100, "magic_up.wav", Tremolo(Sweep(400, 1600, 0.3, Sine, 0.5), 24)},
      {101, "magic_down.wav", Sweep(1600, 400, 0.3, Sine, 0.5)},
      {102, "map_sound.wav", Notes({Note(0), Note(12)}, 0.1, Sine, 0.5)},
      {103, "charm.wav", Notes({Note(19), Note(26)}, 0.05, Sine, 0.5)},
      {105, "charm_works.wav",
       Echo(Mix(Sweep(1300, 1300, 0.2, Sine, 0.45), Sweep(1950, 1950, 0.2, Sine, 0.3)), 0.08, 0.4,
            2)},
      {106, "charm_breaks.wav",
       Mix(NoiseBurst(0.2, 0.5, 1, 106), Sweep(3500, 1500, 0.2, Square, 0.2))},
      {107, "stone_explosion.wav",
       Mix(NoiseBurst(0.5, 0.8, 3, 107), Sweep(2000, 200, 0.5, Sine, 0.4),
           Sweep(90, 30, 0.5, Square, 0.4))},
      {108, "soul.wav",
       Mix(Tremolo(Sweep(1200, 300, 0.35, Sine, 0.5), 10), Sweep(300, 600, 0.35, Triangle, 0.2))},
      {111, "transform.wav",
       Tremolo(Cat({Sweep(300, 1200, 0.25, Sine, 0.5), Sweep(1200, 300, 0.25, Sine, 0.5)}), 20)},
      {112, "composition.wav",
       Echo(Notes({Note(0), Note(4), Note(7), Note(11), Note(12)}, 0.06, Triangle, 0.45), 0.1, 0.35,
            1)},
      {113, "notice.wav", Notes({Note(12), Note(16), Note(19)}, 0.05, Triangle, 0.5)},
      {114, "mark.wav", Notes({Note(15), 0, Note(15)}, 0.03, Square, 0.3)},
      {115, "bonus_up.wav", Notes({Note(2), Note(9)}, 0.07, Square, 0.3)},
      {116, "bonus_down.wav", Notes({Note(11), Note(6), Note(2)}, 0.06, Square, 0.3)},
      {117, "skill.wav", Notes({Note(12), Note(12), Note(19)}, 0.05, Square, 0.3)},
      {119, "trap_revealed.wav",
       Cat({Sweep(2000, 2000, 0.03, Square, 0.4), Notes({Note(-5), Note(-1)}, 0.06, Square, 0.3)})},
      {120, "question.wav", Notes({Note(7), Note(12)}, 0.07, Triangle, 0.5)},
      {200, "punch.wav", Mix(NoiseBurst(0.1, 0.6, 4), Sweep(160, 60, 0.1, Square, 0.4))},
      {202, "dash.wav", Mix(NoiseSwell(0.25, 0.6, 1, 202), Sweep(200, 800, 0.25, Triangle, 0.25))},
      {207, "staff_wave.wav",
       Mix(Sweep(300, 1200, 0.18, Sine, 0.5), NoiseSwell(0.18, 0.3, 1, 207))},
      {212, "peck.wav",
       Cat({Sweep(1500, 1000, 0.03, Square, 0.4), Silence(0.04),
            Sweep(1500, 1000, 0.03, Square, 0.4)})},
      {250, "bite.wav", Mix(NoiseBurst(0.12, 0.5, 2), Sweep(400, 120, 0.12, Square, 0.3))},
      {251, "slash.wav", Mix(NoiseBurst(0.12, 0.6, 1, 251), Sweep(1200, 300, 0.12, Saw, 0.3))},
      {252, "club.wav", Mix(NoiseBurst(0.15, 0.7, 8, 252), Sweep(100, 40, 0.15, Square, 0.6))},
      {253, "sting.wav",
       Cat({Sweep(2000, 1500, 0.05, Triangle, 0.4), Sweep(300, 150, 0.08, Square, 0.4)})},
      {254, "claw.wav",
       Cat({NoiseBurst(0.06, 0.5, 1, 254), Silence(0.03), NoiseBurst(0.06, 0.5, 1, 2541)})},
      {255, "dash_strike.wav",
       Cat({NoiseSwell(0.12, 0.5, 1, 255),
            Mix(NoiseBurst(0.12, 0.7, 3, 2551), Sweep(200, 70, 0.12, Square, 0.4))})},
      {256, "knockback.wav", Mix(NoiseBurst(0.2, 0.7, 5, 256), Sweep(250, 60, 0.2, Square, 0.5))},
      {257, "tail.wav", Mix(Sweep(600, 100, 0.15, Triangle, 0.5), NoiseBurst(0.15, 0.4, 2, 257))},
      {258, "nudge.wav", Sweep(200, 150, 0.08, Triangle, 0.6)},
      {259, "magic_attack.wav",
       Mix(Sweep(800, 1600, 0.12, Square, 0.25), Sweep(1600, 800, 0.12, Sine, 0.3))},
      {261, "crunch.wav", Mix(Sweep(200, 400, 0.15, Sine, 0.5), NoiseBurst(0.15, 0.5, 6, 261))},
      {262, "metal_strike.wav",
       Mix(Sweep(900, 880, 0.15, Square, 0.3), NoiseBurst(0.08, 0.6, 2, 262))},
  };
  for (const SEffect& effect : added) effects.push_back(effect);
}

// One line per number the game plays; each sound is short and made to be told apart.
std::vector<SEffect> SoundEffects() {
  // The four tables are appended in number order, and main writes the files and list lines in that
  // same order.
  std::vector<SEffect> effects;
  AddInterfaceAndItemSounds(effects);
  AddTrapAndFloorSounds(effects);
  AddItemAndConditionSounds(effects);
  AddMagicAndAttackSounds(effects);
  return effects;
}

// The music tracks and their list; non-zero when a track failed or a file was not written.
int WriteMusic(const std::filesystem::path& data) {
  // Results are gathered with |=, so one failed track does not keep the others from being written.
  int rc = 0;
  std::string musicList = "// music tracks: file under data\\music\\, number\r\n";
  // The tracks are played side by side, each on a worker of its own; each track's samples
  // depend on its score alone, so the files are the same however many workers there are.
  const std::vector<music::SScore>& scores = music::Scores();
  // Sized in full before the workers start: each one fills only the elements it has claimed, and
  // as the vector does not grow meanwhile, no lock is needed.
  std::vector<music::SRendered> loops(scores.size());
  std::atomic<size_t> nextScore{0};
  // hardware_concurrency may return 0 when the count is unknown; the lower bound makes sure at
  // least one worker runs, as otherwise nothing would be rendered.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w)
    pool.emplace_back([&] {
      // The atomic increment hands each index to exactly one worker, so a long track does not hold
      // up the rest. Each worker stops at its first index past the end: ten scores and four
      // workers leave the counter at 14.
      for (size_t i = nextScore++; i < scores.size(); i = nextScore++) loops[i] = music::Render(scores[i], kRate);
    });
  // Joining ends all access by the workers, and makes their results visible here, before the loops
  // are read.
  for (std::thread& t : pool) t.join();
  // Files and list lines are written by this thread in score order, so the list does not depend on
  // which worker finished first.
  for (size_t i = 0; i < scores.size(); ++i) {
    const music::SScore& score = scores[i];
    // A score with an error gets neither a WAV file nor list lines, so the list does not name a
    // track that was not rendered.
    if (!loops[i].error.empty()) {
      std::fprintf(stderr, "gen_sounds: %s\n", loops[i].error.c_str());
      rc = 1;
      continue;
    }
    rc |= WriteWav(loops[i].samples, data / "music" / score.file);
    // One score can serve several track numbers: the WAV is written once and each number gets a
    // line of its own naming the same file.
    for (int track : score.tracks)
      musicList += score.file + "," + std::to_string(track) + "\r\n";
  }
  rc |= WriteText(musicList, data / "music" / "list.txt");
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  // A missing argument ends with status 2, apart from the 1 used for failures while generating.
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_sounds <data folder>\n");
    return 2;
  }
  const std::filesystem::path data = argv[1];
  // With an error code passed in, create_directories reports failure through it instead of
  // throwing. A folder that could not be made shows up below, when files in it fail to open.
  std::error_code ec;
  std::filesystem::create_directories(data / "se", ec);
  std::filesystem::create_directories(data / "music", ec);

  const std::vector<SEffect> effects = SoundEffects();
  int rc = 0;
  std::string seList = "// sound effects: file under data\\se\\, number\r\n";
  for (const SEffect& e : effects) {
    // A failed file sets rc but the loop goes on, so one run writes as much as it can.
    rc |= WriteWav(e.samples, data / "se" / e.file);
    // The line has the form "hit.wav,4", closed by a carriage return and line feed.
    seList += std::string(e.file) + "," + std::to_string(e.number) + "\r\n";
  }
  rc |= WriteText(seList, data / "se" / "list.txt");

  rc |= WriteMusic(data);
  rc |= WriteText("// nothing is played from this list\r\n", data / "music" / "listPre.txt");
  if (rc) std::fprintf(stderr, "gen_sounds: a file could not be written\n");
  return rc;
}
