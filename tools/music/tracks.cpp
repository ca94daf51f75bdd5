// The game's sixteen tracks. Each has a tune of its own, written for where it plays: the
// camp is a calm waltz, the dungeons grow darker and heavier the deeper their backgrounds
// go, the shop swings, the alarm and the monster houses drive.
#include "music/score.h"

namespace music {

namespace {

// Instruments several tracks share a shape of; each track sets its own where it matters.
constexpr SInstrument kStrings = {.wave = EWave::kSaw, .volume = 0.1, .attack = 0.5, .decay = 1.0,
                                  .sustain = 0.9, .release = 0.7, .cutoff = 1300, .detune = 12,
                                  .reverb = 0.4};
// RenderTone filters only saw and pulse waves, so a cutoff would do nothing on this triangle. The
// gate ends a note at 0.9 of its length: a quarter at 112 bpm lasts 0.536 s, sounds for 0.482 s
// and then fades over the 0.05 s release. A score that assigns this constant gets its own copy, so
// it can alter a field without touching the other tracks, while a change made here reaches each of
// them.
constexpr SInstrument kTriangleBass = {.wave = EWave::kTriangle, .volume = 0.25, .attack = 0.004,
                                       .decay = 0.15, .sustain = 0.7, .release = 0.05, .gate = 0.9};

// Track 0: the camp. A waltz in F on a flute over a harp, strings and a shaker.
SScore Camp() {
  // Fields left unassigned keep SScore's defaults; here that means bassLow 36, padCenter 60,
  // echoFeedback 0.3 and no swing.
  SScore s;
  s.file = "camp.wav";
  s.tracks = {0};
  // The form below is 4 sections of 8 bars of 3 beats, 96 beats, so one pass of the loop lasts 96
  // * 60 / 92 = 62.6 s. Changing the tempo also changes the echo time, which is counted in beats.
  s.bpm = 92;
  // A beat is 48 ticks, so a bar is 144 ticks. Each melody bar has to add up to three quarters,
  // and each groove pattern holds 12 sixteenth steps a bar.
  s.beatsPerBar = 3;
  s.compCenter = 67;
  // A braced assignment replaces the whole instrument, so fields not named fall back to
  // SInstrument's defaults, and designated initializers must follow the order in which the struct
  // declares them. Volumes matter only against the other voices of the track, because Render
  // scales the finished mix to a common level. The vibrato starts 0.25 s into a note and takes
  // another 0.3 s to reach full depth, so short notes stay plain.
  s.lead = {.wave = EWave::kTriangle, .volume = 0.34, .attack = 0.04, .decay = 0.3, .sustain = 0.8,
            .release = 0.25, .vibratoDepth = 0.25, .vibratoRate = 5, .vibratoDelay = 0.25,
            .echo = 0.15, .reverb = 0.35};
  // The counter is for sections with harmony set, which in this score is B alone.
  s.counter = {.wave = EWave::kSine, .volume = 0.16, .attack = 0.05, .decay = 0.5, .sustain = 0.8,
               .release = 0.3, .reverb = 0.3};
  s.bass = {.wave = EWave::kTriangle, .volume = 0.36, .attack = 0.01, .decay = 0.5, .sustain = 0.6,
            .release = 0.2};
  // With sustain at 1 the envelope stays level after the attack, and the fall in sound comes from
  // the partials. The first drops to 1/e in ring seconds, 1.2; partial k falls 1 + (k - 1) /
  // brightness times as fast, so the second takes 1.2 / 1.667 = 0.72 s.
  s.comp = {.wave = EWave::kPluck, .volume = 0.2, .attack = 0.002, .decay = 1, .sustain = 1,
            .release = 0.3, .brightness = 1.5, .ring = 1.2, .reverb = 0.3};
  // This copies the shared strings, and the next line then changes only the copy. The volume has
  // to be set after this assignment or it would be overwritten.
  s.pad = kStrings;
  s.pad.volume = 0.07;
  // Both grooves give the kit nothing but a hat, so the kick and snare settings can stay at their
  // defaults. At hatBright 0.6 RenderDrum blends 0.6 of the high-passed noise with 0.4 of the
  // plain noise at half strength, which takes the edge off the hiss.
  s.kit = {.volume = 0.22, .hatBright = 0.6, .reverb = 0.2};
  // A beat lasts 0.652 s here, so the first repeat comes 0.98 s after the note.
  s.echoBeats = 1.5;
  // The size sets both the comb lengths and how long they ring: 0.7 gives a length scale of 0.7 +
  // 0.42 = 1.12 and a feedback of 0.7 + 0.182 = 0.882.
  s.reverbSize = 0.7;
  // A section picks its groove by position in this list, so inserting or reordering entries
  // changes what the sections play. The spaces group the steps by beat: three groups of four make
  // the 12 sixteenths of a bar.
  s.grooves = {
      {.bass = "R... .... ....", .comp = "0.2. 4.2. 3.2.", .pad = "C... .... ....",
       .hat = "..x. ..x. ..x."},
      {.bass = "R... .... 2...", .comp = "0.2. 4.5. 4.2.", .pad = "C... .... ....",
       .hat = "..x. x.x. ..x."},
  };
  // The fields are name, melody, chords, groove and harmony; A and A2 omit the last two and so get
  // groove 0 without harmony. Melody and chords must cover the same number of bars, eight here.
  // Counts after a colon are beats and fill the bar together, as in Gm:2 C7:1 for three beats.
  s.sections = {
      {"A", "a4h c5q | d5q. c5e bb4q | a4h f4q | g4h. | a4q. bb4e c5q | d5q f5q d5q | c5q. bb4e g4q | f4h. |",
       "F | Bb | F | C | Dm | Bb | Gm:2 C7:1 | F |"},
      {"A2", "a4h c5q | d5q. c5e bb4q | a4h f4q | g4h. | a4q c5q f5q | d5q bb4q g4q | c5q e5q g5q | f5h. |",
       "F | Bb | F | C | Dm | Gm | C7 | F |"},
      {"B", "f5q. e5e d5q | e5h c5q | bb4q d5q f5q | f5q. e5e c5q | d5h bb4q | c5h a4q | bb4q a4q g4q | e4h g4q |",
       "Dm | Am | Bb | F | Gm | Am | Bb | C7 |", 1, true},
  };
  // Entries refer to sections by name, so a renamed section must be renamed here too. A opens and
  // closes on F, which lets the last A run straight into the first when the loop starts over.
  s.form = {"A", "A2", "B", "A"};
  return s;
}

// Track 1: the first dungeons. D dorian, light and on its way, a pulse lead over off-beat
// stabs.
SScore Dungeon1() {
  SScore s;
  s.file = "dungeon1.wav";
  s.tracks = {1};
  // Three sections of 8 bars in 4/4 make 96 beats, a loop of 51.4 s.
  s.bpm = 112;
  s.compCenter = 62;
  // A quarter-width pulse is high for a quarter of the cycle. Wave takes out the offset this
  // causes and scales by 0.6, so the two levels are 0.9 and -0.3 and average to zero; the waveform
  // is lopsided but adds no constant shift to the mix.
  s.lead = {.wave = EWave::kPulse, .volume = 0.3, .duty = 0.25, .attack = 0.005, .decay = 0.2,
            .sustain = 0.6, .release = 0.08, .vibratoDepth = 0.15, .vibratoRate = 5.5,
            .vibratoDelay = 0.25, .cutoff = 3500, .echo = 0.2, .reverb = 0.15};
  s.bass = kTriangleBass;
  // The short decay to a low sustain makes a stab even of a note held for a full beat: about 0.16
  // s after the attack the level is 0.2 + 0.8 * 0.135 = 0.31 of its peak.
  s.comp = {.wave = EWave::kPulse, .volume = 0.1, .duty = 0.125, .decay = 0.08, .sustain = 0.2,
            .release = 0.05, .reverb = 0.2};
  // Only the second groove has a pad pattern, so the strings enter with section B.
  s.pad = kStrings;
  s.kit = {.volume = 0.4};
  // Fill patterns take over one by one in a section's last bar. The first groove replaces kick,
  // snare and hat, thinning the hat out under the snare roll; the second sets just fillSnare, so
  // its kick and open hats carry on.
  s.grooves = {
      {.bass = "R... R.O. R... 2.O.", .comp = "..U. ..U. ..U. ..U.", .kick = "x... .... x.x. ....",
       .snare = ".... x... .... x...", .hat = "x.x. x.x. x.x. x.x.",
       .fillKick = "x... .... x... ....", .fillSnare = ".... x... x.x. xxxx",
       .fillHat = "x.x. x.x. .... ....", .crash = true},
      {.bass = "R... R.O. R... 2.O.", .comp = "..U. ..U. ..U. ..U.", .pad = "C... .... .... ....",
       .kick = "x... .... x.x. ....", .snare = ".... x... .... x...",
       .hat = "x.o. x.o. x.o. x.o.", .fillSnare = ".... x... x.x. xxXX", .crash = true},
  };
  // Neighbouring string literals join into one melody: the first half ends with a bar mark and the
  // second goes on with bar five. A dotted eighth and a sixteenth, as in d5e. a4s, are 36 + 12 =
  // 48 ticks, one beat. Chords without counts share their bar, so F G gives each two beats.
  s.sections = {
      {"A", "d5e. a4s d5e e5e f5q e5e d5e | e5q c5e e5e g5q e5q | d5e. b4s d5e g5e f5e e5e d5e b4e | a4h. rq |"
            " d5e. a4s d5e e5e f5q g5e a5e | g5q e5e c5e e5q g5q | a5e g5e f5e e5e d5e e5e f5e g5e | e5h. rq |",
       "Dm | C | G | Dm | Dm | C | F G | Am |"},
      {"A2", "d5e. a4s d5e e5e f5q e5e d5e | e5q c5e e5e g5q e5q | d5e. b4s d5e g5e f5e e5e d5e b4e | a4h. rq |"
             " c5e. a4s c5e f5e a5q g5e f5e | e5q g5e e5e c5q e5q | d5e b4e g4e b4e d5e g5e f5e e5e | d5h. rq |",
       "Dm | C | G | Dm | F | C | G | Dm |"},
      {"B", "f5q. d5e bb4q f5q | a5h. g5e f5e | e5q. c5e g4q e5q | f5h d5h |"
            " d5e f5e bb5q a5e f5e d5q | c5e f5e a5q g5e f5e c5q | bb4q d5q g5q bb5q | a5h c#5q e5q |",
       "Bb | F | C | Dm | Bb | F | Gm | A7 |", 1},
  };
  // B ends on A7, the dominant of D minor, so it leads back into the Dm that opens A when the loop
  // repeats.
  s.form = {"A", "A2", "B"};
  return s;
}

// Track 2: backgrounds 4-5. E minor in 6/8, a reed over a plucked arpeggio: something
// hides among the old stones.
SScore Dungeon2() {
  SScore s;
  s.file = "dungeon2.wav";
  s.tracks = {2};
  // In a compound meter this counts dotted quarters, not quarters. A beat is 72 ticks and lasts
  // 0.909 s, so an eighth takes 0.303 s.
  s.bpm = 66;
  // Two beats of three eighths give the six eighths of a 6/8 bar, so this stays 2, not 6.
  s.beatsPerBar = 2;
  s.compound = true;
  s.compCenter = 62;
  // The bass range is the 12 notes from here up, 33 to 44. An A root sounds at 33 and a B at 35;
  // with the default of 36 they would land at 45 and 47, nearly an octave above this range's
  // bottom.
  s.bassLow = 33;
  // The modulator runs at twice the note's frequency, which places the sidebands on the odd
  // harmonics and gives the hollow, reedy tone. The index falls slowly, from 1.6 to about 1.19
  // after one second, so held notes grow a little softer in colour.
  s.lead = {.wave = EWave::kFm, .volume = 0.26, .attack = 0.03, .decay = 0.4, .sustain = 0.7,
            .release = 0.15, .vibratoDepth = 0.2, .vibratoRate = 4.5, .vibratoDelay = 0.3,
            .fmRatio = 2, .fmIndex = 1.6, .fmDecay = 0.3, .echo = 0.15, .reverb = 0.3};
  s.bass = {.wave = EWave::kSine, .volume = 0.3, .attack = 0.01, .decay = 0.5, .sustain = 0.6,
            .release = 0.2};
  s.comp = {.wave = EWave::kPluck, .volume = 0.17, .attack = 0.002, .decay = 1, .sustain = 1,
            .release = 0.2, .brightness = 1.2, .ring = 0.8, .reverb = 0.3};
  s.pad = kStrings;
  s.pad.volume = 0.08;
  // A snareTone of 0.6 lowers the drum's body to 185 * 0.6 = 111 Hz, lengthens its life to 0.07 +
  // 0.08 * 0.4 = 0.102 s and cuts the noise share from 0.6 to 0.42, which moves the hit toward a
  // tom.
  s.kit = {.volume = 0.3, .snareTone = 0.6, .hatBright = 0.7, .reverb = 0.25};
  s.reverbSize = 0.6;
  // Steps are eighths in a compound meter, so a bar takes six characters. The arpeggio climbs from
  // the lowest voiced tone to the fourth and comes back, and it starts afresh with each bar.
  s.grooves = {
      {.bass = "R..L..", .comp = "012321", .kick = "x.....", .snare = "...x..", .hat = ".xx.xx"},
      {.bass = "R..2..", .comp = "012321", .pad = "C.....", .kick = "x.....", .snare = "...x..",
       .hat = ".xx.xx"},
  };
  // Each bar holds six eighths, for example b4q e5e g5q f#5e as 2 + 1 + 2 + 1. Chord counts are in
  // dotted-quarter beats, so Am:1 B7:1 fills a bar.
  s.sections = {
      {"A", "b4q e5e g5q f#5e | e5q. b4q. | c5q e5e a5q g5e | f#5q. d#5q. | e5q g5e b5q a5e | g5q e5e c5q. |"
            " a4e c5e e5e d#5e f#5e a5e | g5q. e5q. |",
       "Em | C | Am | B7 | Em | C | Am:1 B7:1 | Em |"},
      {"A2", "b4q e5e g5q f#5e | e5q. b4q. | c5q e5e a5q g5e | f#5q. d#5q. | e5q g5e c6q b5e | b5q. g5q. |"
             " a5e g5e f#5e e5e d#5e f#5e | e5q. rq. |",
       "Em | C | Am | B7 | C | G | Am:1 B7:1 | Em |"},
      {"B", "d5q. b4e c5e d5e | a4q. f#5q e5e | g5q e5e b4q. | f#5q. d5q. | e5e f#5e g5e c6q. | b5q a5e g5q d5e |"
            " c5e d5e e5e a5q g5e | f#5q. d#5q b4e |",
       "G | D | Em | Bm | C | G | Am | B7 |", 1},
  };
  s.form = {"A", "A2", "B", "A"};
  return s;
}

// Track 3: goal floors and background 6. A march in C minor with brass over strings; the
// middle turns to E flat and the brass is joined a third below.
SScore Dungeon3() {
  SScore s;
  s.file = "dungeon3.wav";
  s.tracks = {3};
  // 24 bars of four beats are 96 beats, so the loop lasts exactly 60 s.
  s.bpm = 96;
  s.padCenter = 58;
  // The cutoff starts at 900 + 2200 = 3100 Hz and falls toward 900 with the decay time, reaching
  // about 1710 Hz after 0.25 s. This bright start that quickly darkens is what makes a saw sound
  // like brass. The sweep is timed from the note's start, not from the end of the attack.
  s.lead = {.wave = EWave::kSaw, .volume = 0.3, .attack = 0.03, .decay = 0.25, .sustain = 0.75,
            .release = 0.12, .vibratoDepth = 0.12, .vibratoRate = 5, .vibratoDelay = 0.35,
            .cutoff = 900, .cutoffEnv = 2200, .resonance = 0.25, .reverb = 0.25};
  s.counter = {.wave = EWave::kPulse, .volume = 0.13, .duty = 0.5, .attack = 0.03, .decay = 0.3,
               .sustain = 0.7, .release = 0.12, .cutoff = 1800, .reverb = 0.25};
  s.bass = {.wave = EWave::kSaw, .volume = 0.3, .attack = 0.005, .decay = 0.2, .sustain = 0.6,
            .release = 0.06, .cutoff = 500, .cutoffEnv = 600, .gate = 0.85};
  // Neither groove has a comp pattern, so the pad alone carries the chords and comp is left at its
  // defaults. Adding a comp pattern would call for setting that instrument as well.
  s.pad = kStrings;
  s.kit = {.volume = 0.38, .reverb = 0.2};
  s.reverbSize = 0.6;
  // The first groove has no hat, and the snare's ghost strokes fill the gaps between the main hits
  // on beats two and four. The second adds a hat, a kick on each beat and a crash, so section B
  // sounds fuller.
  s.grooves = {
      {.bass = "R... 2... R... 2...", .pad = "C... .... .... ....", .kick = "x... .... x... ....",
       .snare = "..g. x..g ..g. x.gg", .fillSnare = "x.x. x.x. xxxx XXXX"},
      {.bass = "R... 2... O... 2...", .pad = "C... .... .... ....", .kick = "x... x... x... x...",
       .snare = "..g. x..g ..g. x.gg", .hat = "x.x. x.x. x.x. x.x.",
       .fillSnare = "x.x. x.x. xxxx XXXX", .crash = true},
  };
  s.sections = {
      {"A", "c5q. g4e c5e d5e eb5q | eb5q. c5e ab4h | g4q. bb4e eb5e f5e g5q | f5h. rq |"
            " g5q. f5e eb5q d5q | c5q f5q ab5q g5e f5e | d5q. eb5e f5q d5q | b4h g4h |",
       "Cm | Ab | Eb | Bb | Cm | Fm | G7 | G |"},
      {"B", "bb4q eb5q g5q. f5e | f5q. d5e bb4h | c5q eb5q g5q. bb5e | ab5h. g5q |"
            " g5q. f5e eb5q g5q | f5q. eb5e d5q bb4q | c5q eb5q d5q f5q | g5h. rq |",
       "Eb | Bb | Cm | Ab | Eb | Bb | Ab Bb | G |", 1, true},
      {"A2", "c5q. g4e c5e d5e eb5q | eb5q. c5e ab4h | g4q. bb4e eb5e f5e g5q | f5h. rq |"
             " ab5q. g5e f5q eb5q | f5q ab4q c5q eb5q | d5q. c5e b4q d5q | c5w |",
       "Cm | Ab | Eb | Bb | Ab | Fm | G7 | Cm |"},
  };
  // A stops on G, the dominant, and stays open; A2 has the ending on C minor. That is why A2 comes
  // last and A is not simply repeated.
  s.form = {"A", "B", "A2"};
  return s;
}

// Track 4: background 7. G mixolydian with a rock beat, quick and sure of itself.
SScore Dungeon4() {
  SScore s;
  s.file = "dungeon4.wav";
  s.tracks = {4};
  s.bpm = 126;
  s.compCenter = 60;
  s.lead = {.wave = EWave::kPulse, .volume = 0.22, .duty = 0.5, .attack = 0.005, .decay = 0.15,
            .sustain = 0.7, .release = 0.06, .vibratoDepth = 0.15, .vibratoRate = 6,
            .vibratoDelay = 0.2, .cutoff = 2800, .cutoffEnv = 1500, .echo = 0.25, .reverb = 0.1};
  s.bass = {.wave = EWave::kPulse, .volume = 0.32, .duty = 0.25, .decay = 0.1, .sustain = 0.5,
            .release = 0.04, .cutoff = 700, .cutoffEnv = 800, .gate = 0.8};
  // Eight cents is a ratio of about 1.0046, so at middle C the two voices drift apart by some 1.2
  // cycles a second, a slow shimmer. RenderTone averages the voices, so detuning does not double
  // the level.
  s.comp = {.wave = EWave::kSaw, .volume = 0.09, .decay = 0.2, .sustain = 0.4, .release = 0.1,
            .cutoff = 1500, .detune = 8};
  s.kit = {.volume = 0.45};
  // Three quarters of a beat is three sixteenths, 0.357 s at this tempo, so the repeats fall
  // between the beats and not on top of them.
  s.echoBeats = 0.75;
  s.grooves = {
      {.bass = "R.R. O.R. R.R. O.R.", .comp = "C... ..C. .... C...", .kick = "x... ..x. ..x. ....",
       .snare = ".... x... .... x...", .hat = "x.x. x.x. x.x. x.x.",
       .fillSnare = ".... x... x.xx x.xx", .crash = true},
      {.bass = "R... R.R. O... R.2.", .comp = "C... C... C... C...", .kick = "x... ..x. x... ....",
       .snare = ".... x... .... x...", .hat = "x.o. x.o. x.o. x.o.",
       .fillSnare = ".... x.x. xxxx XXXX", .crash = true},
  };
  s.sections = {
      {"A", "g4e b4e d5e g5q f5e d5e b4e | c5q. a4e f4q a4q | e5e g5e e5e c5e g4q c5q | d5h. rq |"
            " g5e f5e d5e g5e f5q d5q | c5e d5e f5e a5e g5q f5q | e5q g5q c6q b5e a5e | a5h f#5h |",
       "G | F | C | G | G | F | C | D |"},
      {"A2", "g4e b4e d5e g5q f5e d5e b4e | c5q. a4e f4q a4q | e5e g5e e5e c5e g4q c5q | d5h. rq |"
             " b4e d5e e5e g5e b5q a5q | a5e g5e f5e c5e a4q c5q | e5q d5e c5e d5q f#5q | g5w |",
       "G | F | C | G | Em | F | C:2 D:2 | G |"},
      {"B", "e5q. d5e c5q g4q | e5e f5e g5e e5e c5h | f5q. e5e d5q a4q | c5e d5e f5e a5e f5h |"
            " e5q. c5e a4q e5q | g5q. e5e b4q g5q | a5q g5q f5q c5q | d5h. a4q |",
       "C | C | F | F | Am | Em | F | D |", 1},
  };
  // A2 returns after B in place of A because it ends on a held G, while A ends on D. B also ends
  // on D, which leads into the G that opens A2.
  s.form = {"A", "A2", "B", "A2"};
  return s;
}

// Track 5: backgrounds 8-10. A minor with the phrygian B flat, a dark reed over a low
// ostinato and slow toms: the dungeon is getting deeper.
SScore Dungeon5() {
  SScore s;
  s.file = "dungeon5.wav";
  s.tracks = {5};
  s.bpm = 92;
  // The range starts on A, the tonic, so the home chord gets the lowest root available, 55 Hz.
  s.bassLow = 33;
  s.compCenter = 55;
  s.padCenter = 57;
  s.lead = {.wave = EWave::kFm, .volume = 0.26, .attack = 0.04, .decay = 0.5, .sustain = 0.75,
            .release = 0.2, .vibratoDepth = 0.2, .vibratoRate = 5, .vibratoDelay = 0.3,
            .fmRatio = 1, .fmIndex = 2.2, .fmDecay = 0.5, .echo = 0.25, .reverb = 0.3};
  s.bass = {.wave = EWave::kSaw, .volume = 0.34, .decay = 0.15, .sustain = 0.5, .release = 0.08,
            .cutoff = 380, .cutoffEnv = 500, .gate = 0.9};
  s.comp = {.wave = EWave::kPluck, .volume = 0.13, .attack = 0.002, .decay = 1, .sustain = 1,
            .release = 0.3, .brightness = 0.8, .ring = 1.5, .reverb = 0.35};
  // At 92 bpm a bar lasts 2.61 s, so the pad needs almost a third of it to swell to full level.
  // The one-second release keeps the old chord sounding while the next one rises, and the two
  // cross-fade at the bar line.
  s.pad = {.wave = EWave::kSaw, .volume = 0.1, .attack = 0.8, .decay = 1.5, .sustain = 0.9,
           .release = 1.0, .cutoff = 900, .detune = 14, .reverb = 0.5};
  s.kit = {.volume = 0.36, .snareTone = 0.55, .hatBright = 0.5, .reverb = 0.3};
  s.reverbSize = 0.75;
  // The first groove has no fill, so A and A2 run on into the next section without a break; only B
  // gets one, which marks the return to the top of the loop.
  s.grooves = {
      {.bass = "R.R. L.R. R.R. L.O.", .comp = "0... 1... 2... 1...", .pad = "C... .... .... ....",
       .kick = "x... .... ..x. ....", .snare = ".... .... x... ....", .hat = "..x. ..x. ..x. ..x."},
      {.bass = "R.R. L.R. R.R. L.O.", .comp = "0... 2... 1... 3...", .pad = "C... .... .... ....",
       .kick = "x... .... ..x. ....", .snare = ".... x... .... x...", .hat = "..x. ..x. ..x. ..x.",
       .fillSnare = ".... x... x.x. x.xx"},
  };
  s.sections = {
      {"A", "e5q. f5e e5q a4q | d5q. c5e bb4h | c5e d5e e5e c5e a4h | b4h. rq |"
            " a4q c5q f5q. e5e | d5q. bb4e f4h | a4q d5q g#4q b4q | a4w |",
       "Am | Bb | Am | G | F | Bb | Dm:2 E:2 | Am |"},
      {"A2", "e5q. f5e e5q a4q | d5q. c5e bb4h | c5e d5e e5e c5e a4h | b4h. rq |"
             " f5q. e5e d5q a4q | bb4q. c5e d5q f5q | e5q. d5e c5e b4e g#4q | a4h. rq |",
       "Am | Bb | Am | G | Dm | Bb | E | Am |"},
      {"B", "f4q a4q d5q. c5e | d5e f5e d5e bb4e f4h | g4q bb4q d5q. eb5e | c#5w |"
            " d5q. e5e f5q a5q | g5q. f5e d5q bb4q | g#4q b4q d5q e5q | f5h e5h |",
       "Dm | Bb | Gm | A | Dm | Bb | E | E7 |", 1},
  };
  s.form = {"A", "A2", "B"};
  return s;
}

// Track 6: backgrounds 11-13. B minor, a thin pulse over a running arpeggio: tense.
SScore Dungeon6() {
  SScore s;
  s.file = "dungeon6.wav";
  s.tracks = {6};
  s.bpm = 104;
  s.bassLow = 35;
  s.compCenter = 62;
  // The narrower a pulse, the less energy it carries: at a width of an eighth Wave gives levels of
  // 1.05 and -0.15, about 0.40 RMS against 0.6 for a square. It therefore needs a higher volume
  // than a square lead to sound as present.
  s.lead = {.wave = EWave::kPulse, .volume = 0.36, .duty = 0.125, .attack = 0.005, .decay = 0.2,
            .sustain = 0.65, .release = 0.08, .vibratoDepth = 0.12, .vibratoRate = 6,
            .vibratoDelay = 0.2, .cutoff = 3000, .echo = 0.3, .reverb = 0.15};
  s.bass = kTriangleBass;
  // A sixteenth at 104 bpm is 0.144 s; the gate leaves 0.087 s of it and the release 0.03 s more,
  // so the notes of the running arpeggio stay apart.
  s.comp = {.wave = EWave::kPulse, .volume = 0.08, .duty = 0.25, .decay = 0.06, .sustain = 0.2,
            .release = 0.03, .cutoff = 2000, .gate = 0.6};
  s.pad = kStrings;
  s.pad.volume = 0.08;
  s.kit = {.volume = 0.36};
  s.echoBeats = 0.75;
  // Repeats enter the mix at 1, 0.35 and 0.12 of the first one. Feedback has to stay below 1, or
  // the echo would grow on each trip round the delay line.
  s.echoFeedback = 0.35;
  // The arpeggio has a new note on each sixteenth. The first groove climbs through the same four
  // tones on each beat; the second alternates 0123 with 2103, so its figure is two beats long.
  s.grooves = {
      {.bass = "R..R ..R. R..R ..R.", .comp = "0123 0123 0123 0123", .kick = "x..x ..x. x..x ..x.",
       .snare = ".... x... .... x...", .hat = "xgxg xgxg xgxg xgxg",
       .fillSnare = ".... x... x.xx xxxx"},
      {.bass = "R..R ..R. R..R ..O.", .comp = "0123 2103 0123 2103", .pad = "C... .... .... ....",
       .kick = "x..x ..x. x..x ..x.", .snare = ".... x... .... x...", .hat = "xgxg xgog xgxg xgog",
       .fillSnare = ".... x... x.xx xxxx", .crash = true},
  };
  s.sections = {
      {"A", "f#4q b4q d5q c#5e b4e | d5q. e5e d5q b4q | g4q b4q e5q. d5e | c#5h. rq |"
            " f#5q. e5e d5q f#5q | g5q. f#5e e5q d5q | e5q g5q f#5q a#4q | b4w |",
       "Bm | G | Em | F# | Bm | G | Em:2 F#:2 | Bm |"},
      {"A2", "f#4q b4q d5q c#5e b4e | d5q. e5e d5q b4q | g4q b4q e5q. d5e | c#5h. rq |"
             " a5q. f#5e d5q a4q | b4q. d5e g5q e5q | e5q. d5e c#5q a#4q | b4h. rq |",
       "Bm | G | Em | F# | D | Em | C#dim:2 F#:2 | Bm |"},
      {"B", "b4e d5e g5e d5e b4e d5e g5e d5e | c#5e e5e a5e e5e c#5e e5e a5e e5e | f#5q. e5e d5q. c#5e | b4h. rq |"
            " d5e g5e b5e g5e d5e g5e b5e a5e | g5q. f#5e e5q c#5q | f#5q a#4q c#5q f#5q | e5h. a#4q |",
       "G | A | F#m:2 Bm:2 | Em | G | A | F# | F#7 |", 1},
  };
  s.form = {"A", "A2", "B"};
  return s;
}

// Track 7: backgrounds 14-16. F sharp minor, slow: a dark, slowly breathing lead over low
// strings and toms, a bell answering it in the middle section.
SScore Dungeon7() {
  SScore s;
  s.file = "dungeon7.wav";
  s.tracks = {7};
  s.bpm = 80;
  // This is F sharp, the tonic, so the home root lies at the very bottom of the range.
  s.bassLow = 30;
  s.compCenter = 57;
  s.padCenter = 54;
  s.lead = {.wave = EWave::kSaw, .volume = 0.4, .attack = 0.08, .decay = 0.6, .sustain = 0.8,
            .release = 0.35, .vibratoDepth = 0.1, .vibratoRate = 4.5, .vibratoDelay = 0.4,
            .cutoff = 700, .cutoffEnv = 900, .resonance = 0.35, .detune = 9, .echo = 0.3,
            .reverb = 0.45};
  // With sustain 0 the level falls from the attack on however long the note is written: a half
  // note, 1.5 s at this tempo, is down to about 0.29 when it is released. The ratio of 3.5 puts
  // sidebands between the harmonics, which gives the metallic colour, and the index fades at 2 per
  // second so that only the strike is harsh.
  s.counter = {.wave = EWave::kFm, .volume = 0.13, .attack = 0.002, .decay = 1.2, .sustain = 0,
               .release = 0.5, .fmRatio = 3.5, .fmIndex = 2.5, .fmDecay = 2, .reverb = 0.5};
  s.bass = {.wave = EWave::kSine, .volume = 0.2, .attack = 0.02, .decay = 1, .sustain = 0.8,
            .release = 0.3};
  s.comp = {.wave = EWave::kPluck, .volume = 0.12, .attack = 0.002, .decay = 1, .sustain = 1,
            .release = 0.4, .brightness = 0.7, .ring = 2, .reverb = 0.4};
  s.pad = {.wave = EWave::kSaw, .volume = 0.12, .attack = 1.0, .decay = 2, .sustain = 0.9,
           .release = 1.2, .cutoff = 700, .detune = 15, .reverb = 0.5};
  // The lower kickPitch scales both ends of the sweep: the kick starts near 158 * 0.85 = 134 Hz
  // and settles toward 48 * 0.85 = 41 Hz.
  s.kit = {.volume = 0.45, .kickPitch = 0.85, .snareTone = 0.5, .reverb = 0.35};
  s.echoBeats = 1;
  s.echoFeedback = 0.35;
  s.reverbSize = 0.85;
  s.grooves = {
      {.bass = "R... .... R... ....", .comp = "0... 1... 2... 1...", .pad = "C... .... .... ....",
       .kick = "x... .... ..x. ....", .snare = ".... .... x... ...."},
      {.bass = "R... .... R... ....", .comp = "0... 2... 1... 2...", .pad = "C... .... .... ....",
       .kick = "x... .... ..x. ....", .snare = ".... .... x... ..g.", .hat = "..x. ..x. ..x. ..x."},
  };
  s.sections = {
      {"A", "c#5h. b4e a4e | a4h f#4h | g4q. a4e b4q d5q | c#5w | f#5h. e5e c#5e | d5h a4q b4q |"
            " d5q. c#5e b4q e#4q | f#4w |",
       "F#m | D | G | C# | F#m | D | Bm:2 C#7:2 | F#m |"},
      {"B", "f#5q. e5e d5q a4q | b4h. d5q | e5q. f#5e g5q b5q | a5w | a5q. g5e f#5q d5q | g5h b4h |"
            " e5q. d5e b4q g4q | g#4h e#4h |",
       "D | Bm | Em | A | D | G | Em7 | C#7 |", 1, true},
      {"A2", "c#5h. b4e a4e | a4h f#4h | g4q. a4e b4q d5q | c#5w | a5h. g#5e f#5e | e5h c#5q d5q |"
             " b4q. a4e g#4q e#4q | f#4w |",
       "F#m | D | G | C# | F#m | A | D:2 C#7:2 | F#m |"},
  };
  s.form = {"A", "B", "A2"};
  return s;
}

// Track 8: backgrounds 17-19, the deepest. G minor, fast and dark: a driven saw over a
// pounding bass.
SScore Dungeon8() {
  SScore s;
  s.file = "dungeon8.wav";
  s.tracks = {8};
  s.bpm = 138;
  s.bassLow = 31;
  s.padCenter = 58;
  // Drive pushes the filtered wave through SoftClip and divides by the value a full-scale wave
  // would reach, here SoftClip(1.6) = 0.945. Peaks stay at 1 while quiet parts rise by about 1.6 /
  // 0.945 = 1.69, so the tone thickens without the peak level jumping.
  s.lead = {.wave = EWave::kSaw, .volume = 0.24, .attack = 0.005, .decay = 0.2, .sustain = 0.7,
            .release = 0.08, .vibratoDepth = 0.12, .vibratoRate = 6, .vibratoDelay = 0.25,
            .cutoff = 1200, .cutoffEnv = 2500, .resonance = 0.4, .drive = 0.6, .echo = 0.25,
            .reverb = 0.15};
  // The first groove strikes the bass on each sixteenth, 0.109 s apart. The gate of 0.7 and the
  // 0.03 s release end a note after 0.106 s, just before the next, and this keeps the pounding
  // distinct. A longer gate or release would blur the notes together.
  s.bass = {.wave = EWave::kPulse, .volume = 0.3, .duty = 0.5, .decay = 0.08, .sustain = 0.5,
            .release = 0.03, .cutoff = 600, .cutoffEnv = 700, .gate = 0.7};
  s.pad = kStrings;
  s.pad.cutoff = 1000;
  s.kit = {.volume = 0.46};
  s.echoBeats = 0.75;
  s.grooves = {
      {.bass = "RROR RROR RROR RROR", .pad = "C... .... .... ....", .kick = "x... x... x... x...",
       .snare = ".... x... .... x...", .hat = "..o. ..o. ..o. ..o.",
       .fillSnare = ".... x... x.x. xxxx", .crash = true},
      {.bass = "R.R. R.R. O.O. R.R.", .pad = "C... .... .... ....", .kick = "x... ..x. x... ..x.",
       .snare = ".... x... .... x...", .hat = "x.x. x.x. x.x. x.x.",
       .fillSnare = ".... x.x. xxxx XXXX", .crash = true},
  };
  s.sections = {
      {"A", "g4e bb4e d5e g5q. f5e d5e | eb5q. d5e bb4h | c5e eb5e g5e c6q. bb5e g5e | a5h f#5h |"
            " g5e f#5e g5e a5e bb5q. a5e | g5q. f5e eb5q d5q | c5q eb5q ab5q g5e f5e | f#5h d5h |",
       "Gm | Eb | Cm | D | Gm | Eb | Ab | D |"},
      {"A2", "g4e bb4e d5e g5q. f5e d5e | eb5q. d5e bb4h | c5e eb5e g5e c6q. bb5e g5e | a5h f#5h |"
             " eb5e d5e eb5e f5e g5q. f5e | eb5q. c5e ab4q c5q | d5q f#5q a5q c6q | bb5h g5h |",
       "Gm | Eb | Cm | D | Cm | Ab | D7 | Gm |"},
      {"B", "c5q. d5e eb5q g5q | f5q. eb5e c5h | d5q. eb5e f5q bb5q | g5h. d5q |"
            " eb5q. f5e g5q c6q | bb5q. ab5e g5q eb5q | g5q f5q f#5q a5q | c6h. a5q |",
       "Cm | Ab | Bb | Gm | Cm | Ab | Eb:2 D:2 | D7 |", 1},
  };
  s.form = {"A", "A2", "B", "A2"};
  return s;
}

// Track 9: the ice floors. A slow 3/4 in E with the lydian A sharp: bells over glassy
// arpeggios.
SScore Ice() {
  SScore s;
  s.file = "ice.wav";
  s.tracks = {9};
  s.bpm = 84;
  s.beatsPerBar = 3;
  // The bottom of the range is E, the tonic, at about 41 Hz, far below the arpeggios voiced around
  // 76.
  s.bassLow = 28;
  s.compCenter = 76;
  s.padCenter = 64;
  // The level falls toward 0.15 from the strike on, so a quarter note of 0.71 s has dropped to
  // about half by its end. Most of what is heard after that comes from the large echo and reverb
  // sends.
  s.lead = {.wave = EWave::kFm, .volume = 0.3, .attack = 0.002, .decay = 0.8, .sustain = 0.15,
            .release = 0.4, .fmRatio = 3.5, .fmIndex = 2.2, .fmDecay = 3, .echo = 0.35,
            .reverb = 0.5};
  s.bass = {.wave = EWave::kSine, .volume = 0.26, .attack = 0.05, .decay = 1, .sustain = 0.7,
            .release = 0.4};
  // A brightness of 2 keeps the upper partials ringing longer: with ring at 0.6 the second falls
  // to 1/e in 0.4 s, where a brightness of 1 would give 0.3 s. This is the source of the glassy
  // sound.
  s.comp = {.wave = EWave::kPluck, .volume = 0.08, .attack = 0.002, .decay = 1, .sustain = 1,
            .release = 0.2, .brightness = 2, .ring = 0.6, .reverb = 0.5};
  s.pad = {.wave = EWave::kTriangle, .volume = 0.14, .attack = 1.0, .decay = 2, .sustain = 0.9,
           .release = 1.2, .detune = 10, .reverb = 0.6};
  s.kit = {.volume = 0.14, .hatBright = 1, .reverb = 0.5};
  s.echoBeats = 1.5;
  s.echoFeedback = 0.4;
  // Near the top of the scale the comb feedback is 0.7 + 0.26 * 0.9 = 0.934, so the tail is long.
  // At 1 it would reach 0.96, still below the point where the room would never die away.
  s.reverbSize = 0.9;
  s.grooves = {
      {.bass = "R... .... ....", .comp = "0123 2101 2321", .pad = "C... .... ....",
       .hat = "..x. ..x. ..x."},
      {.bass = "R... .... 2...", .comp = "0123 4321 0123", .pad = "C... .... ....",
       .hat = "..x. x.x. ..x."},
  };
  // The order in this list is free, since form decides what is played when. The melody and chord
  // strings must still match bar for bar: Bsus4:1 B:2 splits the seventh bar's three beats under
  // the melody's three quarters.
  s.sections = {
      {"A", "b5q g#5q e5q | a#5h. | g#5q d#5q b4q | c#5h. | e5q. f#5e g#5q | a5q. g#5e f#5q | e5q d#5q c#5q | b4h. |",
       "Emaj7 | F# | G#m | C#m | Amaj7 | F#m7 | Bsus4:1 B:2 | E |"},
      {"B", "e5q g#5q c#6q | b5h f#5q | a5q. g#5e e5q | g#5h. | c#6q. b5e g#5q | a5q f#5q c#5q | e5q a5q c#6q | b5h a5q |",
       "C#m | B | A | E | C#m | F#m | A | B7 |", 1},
      {"A2", "b5q g#5q e5q | a#5h. | g#5q d#5q b4q | c#5h. | c#6q. b5e a5q | a#5q. g#5e f#5q | d#5q f#5q a5q | g#5h. |",
       "Emaj7 | F# | G#m | C#m | Amaj7 | F# | B7 | E |"},
  };
  s.form = {"A", "B", "A2"};
  return s;
}

// Track 10: the lava floors. D phrygian dominant at a gallop, a distorted lead, heavy drums.
SScore Lava() {
  SScore s;
  s.file = "lava.wav";
  s.tracks = {10};
  s.bpm = 148;
  s.bassLow = 26;
  s.compCenter = 55;
  // Drive 1.5 sends the wave into SoftClip at 2.5 times its size, close to the curve's flat end,
  // so anything but the quietest part of the wave is squared off. The volume is applied after the
  // drive and can be changed without altering the distortion.
  s.lead = {.wave = EWave::kSaw, .volume = 0.23, .attack = 0.005, .decay = 0.15, .sustain = 0.75,
            .release = 0.06, .vibratoDepth = 0.2, .vibratoRate = 6.5, .vibratoDelay = 0.15,
            .cutoff = 1500, .cutoffEnv = 2500, .resonance = 0.3, .drive = 1.5, .echo = 0.2,
            .reverb = 0.1};
  s.bass = {.wave = EWave::kPulse, .volume = 0.3, .duty = 0.5, .decay = 0.06, .sustain = 0.4,
            .release = 0.02, .cutoff = 500, .cutoffEnv = 900, .drive = 0.8, .gate = 0.6};
  s.comp = {.wave = EWave::kSaw, .volume = 0.08, .decay = 0.3, .sustain = 0.5, .release = 0.1,
            .cutoff = 1200, .detune = 10, .drive = 1};
  s.kit = {.volume = 0.48, .kickPitch = 0.9, .reverb = 0.15};
  // The gallop is the R.RR figure, a long step and two short ones on each beat. The second groove
  // drops to half time, with one accented snare on beat three, which leaves room for the whole and
  // half notes of section B.
  s.grooves = {
      {.bass = "R.RR R.RR R.RR R.RR", .comp = "C... .... C... ....", .kick = "x.x. x.x. x.x. x.x.",
       .snare = ".... X... .... X...", .hat = "x... x... x... x...",
       .fillSnare = ".... X... x.xx XXXX", .crash = true},
      {.bass = "R... .... R... ..R.", .comp = "C... .... .... ....", .kick = "x... .... ..x. ....",
       .snare = ".... .... X... ....", .hat = "x.x. x.x. x.x. x.x.",
       .fillSnare = ".... x.x. xxxx XXXX", .crash = true},
  };
  s.sections = {
      {"A", "d5q. eb5e f#5q a5q | g5e f#5e eb5e d5e eb5h | f#5q. g5e a5q c6q | bb5e a5e g5e a5e g5q eb5q |"
            " d6q. c6e bb5q a5q | g5q. f#5e eb5q d5q | eb5e d5e c5e eb5e g5q f#5q | d5h. rq |",
       "D | Eb | D | Cm | D | Eb | Cm:2 D:2 | D |"},
      {"A2", "d5q. eb5e f#5q a5q | g5e f#5e eb5e d5e eb5h | f#5q. g5e a5q c6q | bb5e a5e g5e a5e g5q eb5q |"
             " g5q. a5e bb5q d6q | c6q. bb5e g5q eb5q | eb5e f5e g5e bb5e a5q f#5q | d5w |",
       "D | Eb | D | Cm | Gm | Eb | Eb:2 D:2 | D |"},
      {"B", "bb4h d5h | g5w | g5h. f5q | eb5w | eb5h g5h | c6h. bb5q | bb5q g5q a5q f#5q | d6w |",
       "Gm | Gm | Eb | Eb | Cm | Cm | Eb:2 D:2 | D |", 1},
  };
  s.form = {"A", "A2", "B", "A2"};
  return s;
}

// Track 11: the pattern floor. A puzzle of a tune in G that slips into far keys and back:
// marimba, pizzicato and a woodblock.
SScore Pattern() {
  SScore s;
  s.file = "pattern.wav";
  s.tracks = {11};
  s.bpm = 116;
  s.compCenter = 67;
  // A low brightness makes the upper partials die quickly, the second in 0.19 s against 0.5 s for
  // the first, so the strike is bright for a moment and the rest is a soft, woody tone.
  s.lead = {.wave = EWave::kPluck, .volume = 0.42, .attack = 0.002, .decay = 1, .sustain = 1,
            .release = 0.1, .brightness = 0.6, .ring = 0.5, .echo = 0.2, .reverb = 0.2};
  s.counter = {.wave = EWave::kPulse, .volume = 0.1, .duty = 0.25, .decay = 0.1, .sustain = 0.3,
               .release = 0.05, .gate = 0.5};
  s.bass = {.wave = EWave::kTriangle, .volume = 0.42, .decay = 0.1, .sustain = 0.5,
            .release = 0.04, .gate = 0.5};
  s.comp = {.wave = EWave::kPluck, .volume = 0.1, .attack = 0.002, .decay = 1, .sustain = 1,
            .release = 0.1, .brightness = 0.5, .ring = 0.3};
  // Above 1, snareTone changes only the pitch: the tom-like share is 1 - 1.4 clamped to 0, so the
  // body keeps its shortest life and the noise its full share, while the pitch rises to 185 * 1.4
  // = 259 Hz.
  s.kit = {.volume = 0.3, .snareTone = 1.4, .hatBright = 0.8, .reverb = 0.15};
  s.grooves = {
      {.bass = "R... 2... O... 2...", .comp = "..C. ..C. ..C. ..C.", .kick = "x... .... x... ....",
       .snare = ".... x... .... x...", .hat = "x.x. x.x. x.x. x.x."},
      {.bass = "R.R. 2... O.O. 2...", .comp = "..C. ..C. ..C. ..CC", .kick = "x... ..x. x... ....",
       .snare = ".... x..x .... x...", .hat = "x.x. x.x. x.x. x.x.",
       .fillSnare = ".... x.x. x.x. xxxx"},
  };
  // Rests count toward the bar as notes do, so the broken figure f5e re f5e re fills two beats. A
  // token without a duration would take the previous one's, which is why each token here spells
  // its own out.
  s.sections = {
      {"A", "d5e g5e f#5e g5e d5q b4q | bb4e eb5e d5e eb5e bb4q g4q | c5e e5e g5e c6e b5e g5e e5e c5e | d5q f#5q a5q rq |"
            " b5e a5e g5e f#5e e5e d5e c5e b4e | c5e e5e a5e e5e c5q a4q | ab4q c5q d5q f#5q | g5q d5q g4q rq |",
       "G | Eb | C | D | G | Am | Ab:2 D:2 | G |"},
      {"A2", "d5e g5e f#5e g5e d5q b4q | bb4e eb5e d5e eb5e bb4q g4q | c5e e5e g5e c6e b5e g5e e5e c5e | d5q f#5q a5q rq |"
             " g5e f#5e e5e b4e e5e g5e b5q | a5e g5e e5e c5e e5q g5q | g5q eb5q f5q a5q | b5q. a5e g5h |",
       "G | Eb | C | D | Em | C | Eb:2 F:2 | G |"},
      {"B", "f5e re f5e re d5e f5e bb5q | a5e re a5e re f5e a5e c6q | bb5q g5q d5q bb4q | f#5q. e5e d5q a4q |"
            " g5e re g5e re eb5e g5e bb5q | d6q bb5q f5q d5q | eb5e d5e c5e d5e eb5e f5e g5e a5e | f#5q a5q c6q rq |",
       "Bb | F | Gm | D | Eb | Bb | Cm | D7 |", 1, true},
  };
  s.form = {"A", "A2", "B"};
  return s;
}

// Track 20: a shop. A swung tune in B flat: a square lead, off-beat organ stabs, a
// walking bass. The phrases end on a pickup note rather than a rest: the bass and the stabs
// are cut short before each bar line, and under a resting lead the loop point fell silent.
SScore Shop() {
  SScore s;
  s.file = "shop.wav";
  s.tracks = {20};
  s.bpm = 132;
  // Swing is applied when the score becomes timed notes. The melodies below are still written in
  // straight eighths, and their bars add up as if there were none.
  s.swing = 0.7;
  s.compCenter = 65;
  s.lead = {.wave = EWave::kPulse, .volume = 0.28, .duty = 0.5, .attack = 0.005, .decay = 0.12,
            .sustain = 0.6, .release = 0.06, .vibratoDepth = 0.2, .vibratoRate = 6,
            .vibratoDelay = 0.15, .cutoff = 3500, .echo = 0.15, .reverb = 0.15};
  s.bass = kTriangleBass;
  // A quarter at 132 bpm lasts 0.455 s. With this gate and the 0.05 s release a bass note is over
  // after 0.436 s, so the walking line has a small gap before each new step.
  s.bass.gate = 0.85;
  s.comp = {.wave = EWave::kPulse, .volume = 0.09, .duty = 0.25, .decay = 0.08, .sustain = 0.3,
            .release = 0.04, .gate = 0.5};
  s.kit = {.volume = 0.3};
  // The last beat of each bar plays c, a half step under the next root, so the line always steps
  // up into the chord that follows. The two grooves swap the chord tones on beats two and three to
  // vary the walk.
  s.grooves = {
      {.bass = "R... 1... 2... c...", .comp = "..C. ..C. ..C. ..C.", .kick = "x... .... x... ....",
       .snare = ".... x... .... x...", .hat = "x.g. x.g. x.g. x.g."},
      {.bass = "R... 2... 1... c...", .comp = "..C. ..C. ..C. ..C.", .kick = "x... .... x... ..x.",
       .snare = ".... x... .... x..g", .hat = "x.g. x.o. x.g. x.o.",
       .fillSnare = ".... x... x.x. x.xx"},
  };
  s.sections = {
      {"A", "f5e d5e bb4e d5e f5q bb5q | a5e g5e d5e g5e bb5h | g5e eb5e c5e eb5e g5q c6q | a5q. g5e f5h |"
            " d5q f5e g5e f5q d5q | eb5q g5e bb5e g5q eb5q | c5e d5e eb5e f5e g5e a5e c6q | bb5h. f5q |",
       "Bb | Gm | Cm | F7 | Bb | Eb | Cm7:2 F7:2 | Bb |"},
      {"A2", "f5e d5e bb4e d5e f5q bb5q | a5e g5e d5e g5e bb5h | g5e eb5e c5e eb5e g5q c6q | a5q. g5e f5h |"
             " bb5q a5e g5e d5q g5q | c6q bb5e g5e eb5q g5q | a5e c6e a5e f5e eb5e c5e a4q | bb4h. d5q |",
       "Bb | Gm | Cm | F7 | Gm | Eb | F7 | Bb |"},
      {"B", "g5q. f5e eb5q bb4q | gb5q. f5e eb5q bb4q | d5e f5e bb5e f5e d5q bb4q | b4q d5q f5q g5q |"
            " eb5q. d5e c5q g4q | a4q c5q eb5q f5q | f#5q a5q g5q bb5q | bb5q g5q a5q c6q |",
       "Eb | Ebm | Bb | G7 | Cm | F7 | D7:2 Gm:2 | C7:2 F7:2 |", 1},
  };
  // B ends with C7 and F7, two beats each, which resolve to the B flat chord that opens A2. A2's
  // closing d5 in turn leads up to the f5 that starts A when the loop returns.
  s.form = {"A", "A2", "B", "A2"};
  return s;
}

// Track 21: the thief alarm. F minor at a run, sixteenth hats and a pulse lead that chases.
SScore Alarm() {
  SScore s;
  s.file = "alarm.wav";
  s.tracks = {21};
  s.bpm = 160;
  s.bassLow = 29;
  s.lead = {.wave = EWave::kPulse, .volume = 0.28, .duty = 0.25, .decay = 0.1, .sustain = 0.7,
            .release = 0.04, .cutoff = 4000, .echo = 0.1, .reverb = 0.1};
  // Without a cutoffEnv the low-pass stays at 2500 Hz for the whole note. That is below the lead's
  // 4000 Hz, so the doubled line in section B stays duller and sits behind the tune.
  s.counter = {.wave = EWave::kPulse, .volume = 0.11, .duty = 0.5, .decay = 0.1, .sustain = 0.7,
               .release = 0.04, .cutoff = 2500};
  s.bass = {.wave = EWave::kSaw, .volume = 0.32, .decay = 0.1, .sustain = 0.5, .release = 0.03,
            .cutoff = 700, .cutoffEnv = 800, .gate = 0.7};
  s.comp = {.wave = EWave::kPulse, .volume = 0.08, .duty = 0.25, .decay = 0.06, .sustain = 0.3,
            .release = 0.03, .cutoff = 2500, .gate = 0.5};
  s.kit = {.volume = 0.42};
  s.grooves = {
      {.bass = "R.O. R.O. R.O. R.O.", .comp = "..C. ..C. ..C. ..C.", .kick = "x... x... x... x...", .snare = ".... x... .... x...",
       .hat = "xgxg xgxg xgxg xgxg", .fillSnare = ".... x... x.xx XXXX", .crash = true},
      {.bass = "R.R. O.R. R.R. O.c.", .comp = "C.C. ..C. C.C. ..C.", .kick = "x... x... x... x...",
       .snare = ".... x..g .... x.g.",
       .hat = "xgog xgog xgog xgog", .fillSnare = "x.x. x.x. xxxx XXXX", .crash = true},
  };
  // Four sixteenths of 12 ticks fill the first beat of the chase figure. It returns a step higher
  // in bar two and another step up in bar three, with the chords moving Fm, Db, Eb under it.
  s.sections = {
      {"A", "c5s db5s c5s bb4s ab4e c5e f5q c5q | db5s eb5s db5s c5s ab4e db5e f5q db5q |"
            " eb5s f5s eb5s db5s bb4e eb5e g5q eb5q | e5e g5e c6e g5e e5e c5e bb4e g4e |"
            " f5e. ab5s g5e f5e e5e f5e g5e ab5e | ab5q f5q db5q f5q | bb5e ab5e g5e f5e e5e g5e c6q | f5h. rq |",
       "Fm | Db | Eb | C7 | Fm | Db | Bbm:2 C:2 | Fm |"},
      {"A2", "c5s db5s c5s bb4s ab4e c5e f5q c5q | db5s eb5s db5s c5s ab4e db5e f5q db5q |"
             " eb5s f5s eb5s db5s bb4e eb5e g5q eb5q | e5e g5e c6e g5e e5e c5e bb4e g4e |"
             " ab5e. g5s f5e ab5e db6q ab5q | g5e. f5s eb5e g5e bb5q g5q | e5e f5e g5e bb5e c6e bb5e g5e e5e | f5w |",
       "Fm | Db | Eb | C7 | Db | Eb | C7 | Fm |"},
      {"B", "f5q f5e db5e bb4q db5q | f5e gb5e f5e db5e bb4h | c5q c5e ab4e f4q ab4q | c5e db5e c5e ab4e f4h |"
            " bb4q db5q gb5q bb5q | ab5e gb5e f5e db5e bb4q db5q | c5q e5q g5q bb5q | c6q bb5q g5q e5q |",
       "Bbm | Bbm | Fm | Fm | Gb | Gb | C | C7 |", 1, true},
  };
  s.form = {"A", "A2", "B", "A2"};
  return s;
}

// Track 22: a monster house. D minor with diminished turns, a biting saw over a
// three-against-four ostinato.
SScore MonsterHouse() {
  SScore s;
  s.file = "monster_house.wav";
  s.tracks = {22};
  s.bpm = 150;
  s.bassLow = 26;
  s.compCenter = 64;
  s.lead = {.wave = EWave::kSaw, .volume = 0.23, .attack = 0.003, .decay = 0.12, .sustain = 0.7,
            .release = 0.05, .vibratoDepth = 0.15, .vibratoRate = 7, .vibratoDelay = 0.15,
            .cutoff = 2000, .cutoffEnv = 2500, .resonance = 0.35, .drive = 0.4, .echo = 0.15,
            .reverb = 0.1};
  s.bass = {.wave = EWave::kPulse, .volume = 0.3, .duty = 0.5, .decay = 0.08, .sustain = 0.5,
            .release = 0.03, .cutoff = 650, .cutoffEnv = 700, .gate = 0.75};
  s.comp = {.wave = EWave::kPulse, .volume = 0.07, .duty = 0.25, .decay = 0.05, .sustain = 0.2,
            .release = 0.02, .gate = 0.6};
  s.kit = {.volume = 0.44, .snareTone = 0.9};
  // The comp figure is three tones long and runs against groups of four sixteenths, so its accent
  // shifts on each beat. Sixteen steps hold it five times and one step over: the bar ends on 0 and
  // the next starts on 0 again, which brings the pattern back in line with the drums at each bar
  // line.
  s.grooves = {
      {.bass = "R.R. O.R. R.R. O.c.", .comp = "0120 1201 2012 0120", .kick = "x..x ..x. x..x ..x.",
       .snare = ".... x... .... x..x", .hat = "x.x. x.x. x.x. x.x.",
       .fillSnare = ".... x.x. xxxx XXXX", .crash = true},
      {.bass = "R... R... R... R.c.", .comp = "0120 1201 2012 0120", .kick = "x... x... x... x...",
       .snare = ".... .... x... ....", .hat = "x.x. x.x. x.x. x.x.",
       .fillSnare = "x... x.x. x.x. xxxx", .crash = true},
  };
  s.sections = {
      {"A", "d5e e5e f5e d5e g#5q a5q | bb5e a5e f5e d5e e5h | g5e f5e d5e bb4e c#5q d5q | e5q. f5e e5q c#5q |"
            " a5e g#5e a5e f5e d6q a5q | bb5e a5e g5e f5e e5q g5q | f5q d5q c#5q e5q | d5h rh |",
       "Dm | Bb | Gm | A7 | Dm | Gm:2 A7:2 | Bb:2 A7:2 | Dm |"},
      {"A2", "d5e e5e f5e d5e g#5q a5q | bb5e a5e f5e d5e e5h | g5e f5e d5e bb4e c#5q d5q | e5q. f5e e5q c#5q |"
             " c6e bb5e a5e c6e f6q c6q | bb5e g5e eb5e g5e bb5q eb6q | c#6q a5q e5q c#5q | d5w |",
       "Dm | Bb | Gm | A7 | F | Eb | A7 | Dm |"},
      {"B", "d4q. d4e f4q a4q | bb4q. a4e f4q d4q | c5q. b4e ab4q f4q | c#5q. b4e a4h |"
            " f5q. e5e d5q a4q | d5q. c5e bb4q f4q | g4q bb4q c#5q e5q | g5h. c#5q |",
       "Dm | Bb | Bdim | A | Dm | Bb | C#dim | A7 |", 1},
  };
  // B closes on A7 and A2 opens on Dm, and A2's last bar is a whole-note D, so both the return
  // from B and the loop point resolve on the home chord.
  s.form = {"A", "A2", "B", "A2"};
  return s;
}

// Track 23: a named monster house. E harmonic minor, brass and strings over a galloping
// bass: a fight with someone who has a name.
SScore NamedHouse() {
  SScore s;
  s.file = "named_house.wav";
  s.tracks = {23};
  s.bpm = 140;
  s.bassLow = 28;
  s.padCenter = 60;
  s.lead = {.wave = EWave::kSaw, .volume = 0.3, .attack = 0.01, .decay = 0.25, .sustain = 0.75,
            .release = 0.1, .vibratoDepth = 0.15, .vibratoRate = 5.5, .vibratoDelay = 0.25,
            .cutoff = 1000, .cutoffEnv = 3000, .resonance = 0.3, .detune = 6, .drive = 0.3,
            .echo = 0.15, .reverb = 0.2};
  // This hollow square doubles the brass lead in section B, the one section here with harmony set.
  // Its attack matches the lead's 0.01 s so that the two start each note as one.
  s.counter = {.wave = EWave::kPulse, .volume = 0.12, .duty = 0.5, .attack = 0.01, .decay = 0.2,
               .sustain = 0.7, .release = 0.08, .cutoff = 2200, .reverb = 0.2};
  s.bass = {.wave = EWave::kSaw, .volume = 0.32, .decay = 0.1, .sustain = 0.5, .release = 0.03,
            .cutoff = 600, .cutoffEnv = 900, .gate = 0.75};
  s.pad = kStrings;
  s.kit = {.volume = 0.46, .snareTone = 0.9, .reverb = 0.15};
  s.grooves = {
      {.bass = "R.RR O.RR R.RR O.RR", .pad = "C... .... .... ....", .kick = "x.x. ..x. x.x. ..x.",
       .snare = ".... x... .... x...", .hat = "x.x. x.x. x.x. x.x.",
       .fillSnare = "x.x. x.x. xxxx XXXX", .crash = true},
      {.bass = "R... R.R. R... R.c.", .pad = "C... .... .... ....", .kick = "x... x... x... x...",
       .snare = ".... x... .... x...", .hat = "x.o. x.o. x.o. x.o.",
       .fillSnare = ".... x.x. xxxx XXXX", .crash = true},
  };
  s.sections = {
      {"A", "e5q. b4e e5e f#5e g5q | g5e f#5e e5e c5e e5h | a5q. e5e a5e b5e c6q | b5h. f#5q |"
            " g5q. f#5e e5q b4q | c5q. d5e f5q a5q | a5q f#5q d#5q b4q | e5h. rq |",
       "Em | C | Am | B | Em | F | B7 | Em |"},
      {"A2", "e5q. b4e e5e f#5e g5q | g5e f#5e e5e c5e e5h | a5q. e5e a5e b5e c6q | b5h. f#5q |"
             " g5q. a5e b5q e6q | c6q. b5e a5q e5q | f5q a5q d#5q f#5q | e5w |",
       "Em | C | Am | B | C | Am | F:2 B7:2 | Em |"},
      {"B", "d5q. b4e g4q b4q | a4q. f#4e a4q d5q | e5q. g5e b5q g5q | f#5h. d#5q |"
            " e5q. g5e c6q b5q | a5q. f#5e c5q d#5q | e5q c5q b4q d#5q | f#5h b5h |",
       "G | D | Em | B | C | D#dim | Am:2 B:2 | B7 |", 1, true},
  };
  // The form returns to A, not A2, after B. Both end on E minor, but A stops on a rest of one
  // beat, a short breath before the loop starts again.
  s.form = {"A", "A2", "B", "A"};
  return s;
}

}  // namespace

// The position in the list is not the music number: the shop is at index 12 but plays as track 20.
// Look a score up by its tracks field, not by index.
const std::vector<SScore>& Scores() {
  // The scores are built on the first call and kept until the program ends; later calls return the
  // same list. Initialization of a local static is thread-safe, so first calls from several
  // threads still build it once. A new track's function has to be added here, or its score will
  // not be in the list.
  static const std::vector<SScore> scores = {
      Camp(),  Dungeon1(), Dungeon2(), Dungeon3(), Dungeon4(), Dungeon5(),
      Dungeon6(), Dungeon7(), Dungeon8(), Ice(),    Lava(),     Pattern(),
      Shop(),  Alarm(),    MonsterHouse(), NamedHouse()};
  return scores;
}

}  // namespace music
