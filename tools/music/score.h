// The game's music written down: per track a tempo, a meter, instruments, grooves (bass,
// accompaniment and drum patterns) and sections of melody over chords, played in a form
// such as A A' B A. ToEvents turns a score into timed notes; synth.h plays them.
//
// Melody notation, one token per note, bars split by '|' (each bar must be full):
//   <letter>[#|b]<octave>[duration][.]   e.g. "f#5e", "bb4q.", "c6w"
//   r[duration][.]                        a rest
//   -[duration][.]                        holds the previous note longer (a tie)
// Durations: w whole, h half, q quarter, e eighth, s sixteenth, t eighth-note triplet;
// a token without one keeps the previous token's duration.
// Chords, one group per bar split by '|': "Am", "F#m7", "Bb/D", "G7:3 C:1" (":n" beats;
// without it the bar is shared evenly). Qualities: major, m, 7, m7, maj7, 6, m6, dim,
// dim7, m7b5, aug, sus2, sus4, 7sus4, add9, madd9, 5.
#pragma once

#include <string>
#include <vector>

namespace music {

constexpr int kTicksPerQuarter = 48;

enum class EWave {
  kPulse,     // square or narrower pulse (duty)
  kTriangle,
  kSaw,       // through a resonant low-pass
  kSine,
  kFm,        // two-operator FM: bells, mallets, reeds
  kPluck,     // decaying partials: harp, pizzicato, marimba
};

struct SInstrument {
  EWave wave = EWave::kPulse;
  double volume = 0.3;
  double duty = 0.5;
  double attack = 0.005, decay = 0.15, sustain = 0.7, release = 0.08;  // seconds, level
  double vibratoDepth = 0;  // semitones
  double vibratoRate = 5.5;
  double vibratoDelay = 0.2;  // seconds into a note before the vibrato starts
  double fmRatio = 1, fmIndex = 0, fmDecay = 0;  // the index falls off at fmDecay per second
  double cutoff = 0;       // Hz of the low-pass (saw, pulse); 0 leaves it open
  double cutoffEnv = 0;    // Hz added at the attack and falling with the decay
  double resonance = 0.2;  // 0..0.9
  double detune = 0;       // cents between two voices; 0 plays one
  double brightness = 1;   // pluck: how long the upper partials ring against the first
  double ring = 1;         // pluck: seconds for the first partial to die away
  double drive = 0;        // soft distortion, 0 none
  double gate = 1;         // the share of its written length a note sounds
  double echo = 0;         // send to the echo
  double reverb = 0;       // send to the reverb
  int transpose = 0;       // semitones added to every note
};

// Drums: a kick, a snare, hi-hats and a crash made from noise and swept sines.
struct SKit {
  double volume = 0.5;
  double kickPitch = 1;    // scales the kick's sweep
  double snareTone = 1;    // 1 a snare; lower for a duller, tom-like hit
  double hatBright = 1;    // scales how high the hats' noise reaches
  double reverb = 0.1;
};

// Patterns are one character per step (a sixteenth in simple meters, an eighth in
// compound ones) and repeat every bar or every few bars of a section.
// bass:  '.' hold, '-' stop, 'R'/'0' root (or the slash bass), '1'..'3' chord tones,
//        'O' root an octave up, 'L' the fifth below, 'c' a half step under the next root
// comp, pad: '.' hold, '-' stop, '0'..'7' the voiced chord's tones from the lowest, 'C'
//        the whole chord, 'U' all but its lowest tone
// kick, snare, hat: '.' nothing, 'x' a hit, 'X' an accent, 'g' a ghost; hat 'o' open
struct SGroove {
  std::string bass{}, comp{}, pad{};
  std::string kick{}, snare{}, hat{};
  // The last bar of a section plays these instead when set (a drum fill).
  std::string fillKick{}, fillSnare{}, fillHat{};
  bool crash = false;  // a crash on each section's first beat
};

struct SSection {
  std::string name;
  std::string melody;
  std::string chords;
  int groove = 0;
  bool harmony = false;  // the counter instrument doubles the melody a chord tone below
};

struct SScore {
  std::string file;          // under data/music
  std::vector<int> tracks;   // the music numbers that play it
  double bpm = 120;          // beats a minute (dotted quarters in compound meters)
  int beatsPerBar = 4;
  bool compound = false;     // 6/8, 9/8, 12/8: beats of three eighths
  double swing = 0;          // 0..1: how late the off-beat eighths fall
  int bassLow = 36;          // MIDI note of the bass range's bottom (a 12-note range)
  int compCenter = 64;       // MIDI note the accompaniment is voiced around
  int padCenter = 60;
  SInstrument lead, counter, bass, comp, pad;
  SKit kit;
  double echoBeats = 0.75;   // echo delay in beats
  double echoFeedback = 0.3;
  double reverbSize = 0.5;   // 0..1
  std::vector<SGroove> grooves;
  std::vector<SSection> sections;
  std::vector<std::string> form;  // section names in playing order; the loop starts over
};

enum class EVoice { kLead, kCounter, kBass, kComp, kPad, kKick, kSnare, kHat, kOpenHat, kCrash };

struct SNote {
  EVoice voice;
  int start;     // ticks from the loop's start
  int length;    // ticks
  int pitch;     // MIDI note number (drums: 0)
  double velocity;
};

struct SEvents {
  std::string error;       // empty when the score is well formed
  int loopTicks = 0;
  std::vector<SNote> notes;  // in order of start
};

int TicksPerBeat(const SScore& score);
int TicksPerBar(const SScore& score);
double SecondsPerTick(const SScore& score);
// The loop's length in seconds, from the form's bars and the tempo.
double LoopSeconds(const SScore& score);

// The timed notes of every voice over one pass of the form, swing applied.
SEvents ToEvents(const SScore& score);

// The melody's notes (pitch, start, length) one section at a time as written, without
// swing: what a listener follows as the tune.
struct SMelodyNote {
  int pitch;
  int start;
  int length;
};
struct SMelody {
  std::string error;
  std::vector<SMelodyNote> notes;
  int ticks = 0;
};
SMelody ParseMelody(const std::string& text, int ticksPerBar);

// Every track of the game.
const std::vector<SScore>& Scores();

}  // namespace music
