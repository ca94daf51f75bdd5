/*
 * Turns written scores, made of note text, chord names and step patterns, into one list of note
 * events timed in ticks. ToEvents leads: it first reads each section of the form with ParseMelody
 * and ParseChordBar, then lays out lead, harmony, pitched patterns and drums section by section,
 * moving an offset along, and last applies swing and sorts by start. The helpers work in ticks
 * from the section's start and the offset makes them positions in the loop. Problems travel upward
 * as text, an empty string meaning success, and a failed score ends with no notes.
 */
#include "music/score.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>

namespace music {

namespace {

// Empty pieces are kept, so there is one more piece than separators: "a|b|" gives "a", "b" and "".
// Callers use that last blank piece to recognise a closing bar line.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

// Splits at any run of white space and yields no empty words, so callers may read w[0] without a
// check.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// An empty string counts as blank too.
bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// Pitch class of a note letter with an accidental; -1 when it is not one.
int PitchClass(char letter, char accidental) {
  // Semitones above C, in letter order from a.
  static const int kBase[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  if (l < 'a' || l > 'g') return -1;
  int pc = kBase[l - 'a'];
  if (accidental == '#') pc += 1;
  // A flat adds 11 instead of taking 1 away, so the value stays non-negative before the remainder:
  // C flat is 0 + 11 = 11. B sharp wraps the other way, 11 + 1 = 12 to 0.
  if (accidental == 'b') pc += 11;
  return pc % 12;
}

// Reads a duration ("q", "e.", ...) at text[at]; keeps `ticks` when none is written.
bool ReadDuration(const std::string& text, size_t& at, int& ticks) {
  // This is what lets a melody give a length once and leave it off the following notes: the
  // caller's last value simply stays.
  if (at >= text.size()) return true;
  switch (text[at]) {
    case 'w': ticks = 4 * kTicksPerQuarter; break;
    case 'h': ticks = 2 * kTicksPerQuarter; break;
    case 'q': ticks = kTicksPerQuarter; break;
    // These are integer divisions, so kTicksPerQuarter has to divide evenly by 2, 3 and 4, or bars
    // of short notes would not add up to a full bar.
    case 'e': ticks = kTicksPerQuarter / 2; break;
    case 's': ticks = kTicksPerQuarter / 4; break;
    case 't': ticks = kTicksPerQuarter / 3; break;
    default: return false;
  }
  ++at;
  if (at < text.size() && text[at] == '.') {
    // Multiplied before it is halved, so that an odd tick count loses at most half a tick.
    ticks = ticks * 3 / 2;
    ++at;
  }
  // Anything left over makes the word invalid, so a stray character is reported rather than
  // ignored.
  return at == text.size();
}

// A chord covers the ticks from start up to but not including start + length, so neighbours in a
// bar do not overlap.
struct SChord {
  int root = 0;              // pitch class
  int bass = 0;              // pitch class the bass plays for 'R'
  std::vector<int> tones;    // semitones above the root, the root first
  int start = 0, length = 0;  // ticks within the section
};

bool ChordQuality(const std::string& q, std::vector<int>& tones) {
  // The order of the tones matters: bass digits index this list and 'L' takes its third entry. An
  // empty name is the major triad, names are case-sensitive, and a ninth is written as 14 so it
  // stays above the octave.
  static const std::map<std::string, std::vector<int>> kQualities = {
      {"", {0, 4, 7}},          {"m", {0, 3, 7}},         {"7", {0, 4, 7, 10}},
      {"m7", {0, 3, 7, 10}},    {"maj7", {0, 4, 7, 11}},  {"6", {0, 4, 7, 9}},
      {"m6", {0, 3, 7, 9}},     {"dim", {0, 3, 6}},       {"dim7", {0, 3, 6, 9}},
      {"m7b5", {0, 3, 6, 10}},  {"aug", {0, 4, 8}},       {"sus2", {0, 2, 7}},
      {"sus4", {0, 5, 7}},      {"7sus4", {0, 5, 7, 10}}, {"add9", {0, 4, 7, 14}},
      {"madd9", {0, 3, 7, 14}}, {"5", {0, 7, 12}},
  };
  const auto it = kQualities.find(q);
  if (it == kQualities.end()) return false;
  tones = it->second;
  return true;
}

// One bar's chord group, e.g. "G7:3 C:1" or "Am F".
std::string ParseChordBar(const std::string& text, int barStart, int ticksPerBar,
                          int ticksPerBeat, std::vector<SChord>& out) {
  const std::vector<std::string> words = Words(text);
  if (words.empty()) return "a bar without a chord";
  // Chords collect here and move to the output only once the whole bar has passed, so a bad bar
  // adds nothing.
  std::vector<SChord> bar;
  std::vector<int> beats;
  int givenBeats = 0, unspecified = 0;
  for (const std::string& w : words) {
    SChord c;
    size_t at = 0;
    const char acc = w.size() > 1 && (w[1] == '#' || w[1] == 'b') ? w[1] : 0;
    c.root = PitchClass(w[0], acc);
    // PitchClass accepts both cases, so the capital is checked separately.
    if (c.root < 0 || !std::isupper(static_cast<unsigned char>(w[0])))
      return "bad chord \"" + w + "\"";
    at = acc ? 2 : 1;
    const size_t colon = w.find(':', at);
    const size_t slash = w.find('/', at);
    // npos is the largest size_t, so min picks whichever mark comes first, or npos when there is
    // none. "G7/B:2" splits into root G, quality "7", bass B and 2 beats.
    const size_t qualityEnd = std::min(colon, slash);
    if (!ChordQuality(w.substr(at, qualityEnd == std::string::npos ? std::string::npos
                                                                     : qualityEnd - at),
                      c.tones))
      return "unknown chord quality in \"" + w + "\"";
    c.bass = c.root;
    if (slash != std::string::npos) {
      const std::string b = w.substr(slash + 1, colon == std::string::npos ? std::string::npos
                                                                           : colon - slash - 1);
      const char bacc = b.size() > 1 ? b[1] : 0;
      c.bass = b.empty() ? -1 : PitchClass(b[0], bacc);
      if (c.bass < 0 || b.size() > (bacc ? 2u : 1u)) return "bad slash bass in \"" + w + "\"";
    }
    int n = 0;
    if (colon != std::string::npos) {
      n = std::atoi(w.c_str() + colon + 1);
      // atoi gives 0 for text that is not a number, so that is refused together with zero. This
      // leaves 0 free to mean "no count written" in beats.
      if (n <= 0) return "bad beat count in \"" + w + "\"";
      givenBeats += n;
    } else {
      ++unspecified;
    }
    beats.push_back(n);
    bar.push_back(c);
  }
  int length = 0;
  const int beatsInBar = ticksPerBar / ticksPerBeat;
  for (size_t i = 0; i < bar.size(); ++i) {
    int ticks = beats[i] * ticksPerBeat;
    // Chords without a count share what is left: in a bar of four beats "Am F" gives two each, and
    // "G7:3 C" leaves one for C. A zero entry exists only when unspecified is at least 1, so the
    // division is defined.
    if (beats[i] == 0) ticks = (ticksPerBar - givenBeats * ticksPerBeat) / unspecified;
    bar[i].start = barStart + length;
    bar[i].length = ticks;
    length += ticks;
  }
  // The length alone is not enough: "G:5 C" in four beats gives C minus one beat and still sums to
  // a full bar, so the given beats are tested too. The length test catches shares that do not
  // divide evenly.
  if (givenBeats > beatsInBar || length != ticksPerBar || (unspecified == 0 && givenBeats != beatsInBar))
    return "chords of \"" + text + "\" do not fill the bar";
  out.insert(out.end(), bar.begin(), bar.end());
  return "";
}

// Needs at least one chord; a tick outside them all gets the last. The reference points into the
// vector, and PitchedPattern compares such addresses, so the vector must not change while they are
// in use.
const SChord& ChordAt(const std::vector<SChord>& chords, int tick) {
  for (const SChord& c : chords)
    if (tick >= c.start && tick < c.start + c.length) return c;
  return chords.back();
}

// The lowest pitch of this class at or above low. The remainder of a negative number is negative
// in C++, hence the added 12: class 0 with low 40 gives -4, then 8, so 48.
int PlaceInRange(int pitchClass, int low) { return low + ((pitchClass - low) % 12 + 12) % 12; }

// The chord's tones, each moved into the octave around `center`, lowest first.
std::vector<int> Voiced(const SChord& c, int center) {
  std::vector<int> out;
  for (int t : c.tones) {
    const int p = PlaceInRange((c.root + t) % 12, center - 6);
    // Tones an octave apart land on the same pitch here, as 0 and 12 do in the "5" chord, and are
    // kept once. Around 60, C major becomes 55, 60, 64.
    if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A step is a sixteenth in simple time and an eighth in compound time, where the beat is a dotted
// quarter.
int StepsPerBeat(const SScore& s) { return s.compound ? 3 : 4; }

// Patterns are written in groups of a beat for reading; the spaces are not steps.
std::string WithoutSpaces(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// A pitched pattern (bass, comp or pad) over one section: each onset holds until the next
// onset, a '-', a change of chord or the section's end.
std::string PitchedPattern(const SScore& score, const std::string& written, EVoice voice,
                           const std::vector<SChord>& chords, const SChord& following,
                           int sectionStart, int sectionTicks, std::vector<SNote>& out) {
  const std::string pattern = WithoutSpaces(written);
  // An empty pattern leaves this voice silent for the section.
  if (pattern.empty()) return "";
  const int stepTicks = TicksPerBeat(score) / StepsPerBeat(score);
  const int stepsPerBar = score.beatsPerBar * StepsPerBeat(score);
  if (pattern.size() % stepsPerBar != 0)
    return "a pattern of " + std::to_string(pattern.size()) + " steps for bars of " +
           std::to_string(stepsPerBar);
  const int steps = sectionTicks / stepTicks;
  std::vector<SNote> sounding;
  const SChord* soundingChord = nullptr;
  // Open notes carry a start within the section and a length of 0 until this ends them. The length
  // must be taken before the start is moved to its place in the loop, and a note ended where it
  // began is dropped.
  auto closeAt = [&](int tick) {
    for (SNote& n : sounding) {
      n.length = tick - n.start;
      n.start += sectionStart;
      if (n.length > 0) out.push_back(n);
    }
    sounding.clear();
  };
  for (int i = 0; i < steps; ++i) {
    const int tick = i * stepTicks;
    const char ch = pattern[static_cast<size_t>(i) % pattern.size()];
    const SChord& chord = ChordAt(chords, tick);
    // Chords are compared by address, so the same chord written again in the next bar also counts
    // as a change. The note stops there and the voice stays silent until the next onset.
    if (ch == '.' && soundingChord != &chord) closeAt(tick);
    if (ch == '.') continue;
    closeAt(tick);
    if (ch == '-') continue;
    soundingChord = &chord;
    const double velocity = i % StepsPerBeat(score) == 0 ? 1.0 : 0.85;
    if (voice == EVoice::kBass) {
      const int root = PlaceInRange(chord.root, score.bassLow);
      int p = 0;
      if (ch == 'R' || ch == '0') {
        p = PlaceInRange(chord.bass, score.bassLow);
      } else if (ch >= '1' && ch <= '3') {
        const size_t k = static_cast<size_t>(ch - '0');
        // With C major and a low limit of 36, '1' is 40 and '2' is 43; '3' asks for a fourth tone,
        // which a triad lacks, and so plays the octave, 48.
        p = root + (k < chord.tones.size() ? chord.tones[k] : 12);
      } else if (ch == 'O') {
        p = root + 12;
      } else if (ch == 'L') {
        // The third chord tone an octave down, below the root and possibly below bassLow.
        p = root + (chord.tones.size() > 2 ? chord.tones[2] : 7) - 12;
      } else if (ch == 'c') {
        // Approaches the next bar's bass from a semitone below: if F sits at 41, this plays 40. In
        // the section's last bar the target is the chord that the following section opens with.
        const int nextBar = (tick / (stepsPerBar * stepTicks) + 1) * stepsPerBar * stepTicks;
        const SChord& next = nextBar < sectionTicks ? ChordAt(chords, nextBar) : following;
        p = PlaceInRange(next.bass, score.bassLow) - 1;
      } else {
        return std::string("bad bass step '") + ch + "'";
      }
      sounding.push_back({voice, tick, 0, p, velocity});
    } else {
      const std::vector<int> tones = Voiced(chord, voice == EVoice::kPad ? score.padCenter
                                                                         : score.compCenter);
      const int n = static_cast<int>(tones.size());
      if (ch == 'C' || ch == 'U') {
        // 'U' leaves out the lowest tone, 'C' plays them all.
        for (int k = ch == 'U' ? 1 : 0; k < n; ++k)
          sounding.push_back({voice, tick, 0, tones[k], velocity});
      } else if (ch >= '0' && ch <= '7') {
        const int k = ch - '0';
        // Digits past the top tone carry on an octave higher: with three tones, '4' is the second
        // tone plus 12.
        sounding.push_back({voice, tick, 0, tones[k % n] + 12 * (k / n), velocity});
      } else {
        return std::string("bad chord step '") + ch + "'";
      }
    }
  }
  // Whatever still sounds ends with the section; nothing is held into the next one.
  closeAt(sectionTicks);
  return "";
}

std::string DrumPattern(const SScore& score, const std::string& writtenPattern,
                        const std::string& writtenFill, EVoice voice, int sectionStart,
                        int sectionTicks, std::vector<SNote>& out) {
  const std::string pattern = WithoutSpaces(writtenPattern);
  const std::string fill = WithoutSpaces(writtenFill);
  if (pattern.empty() && fill.empty()) return "";
  const int stepTicks = TicksPerBeat(score) / StepsPerBeat(score);
  const int stepsPerBar = score.beatsPerBar * StepsPerBeat(score);
  // The pattern may span several whole bars, but a fill is exactly one.
  if (pattern.size() % stepsPerBar != 0 || (!fill.empty() && fill.size() != size_t(stepsPerBar)))
    return "a drum pattern that does not fit the bar";
  const int steps = sectionTicks / stepTicks;
  const int lastBar = steps - stepsPerBar;
  for (int i = 0; i < steps; ++i) {
    char ch = '.';
    // The fill replaces the pattern throughout the section's last bar, so a '.' in it is silence
    // and does not let the pattern through.
    if (!fill.empty() && i >= lastBar) ch = fill[static_cast<size_t>(i - lastBar)];
    else if (!pattern.empty()) ch = pattern[static_cast<size_t>(i) % pattern.size()];
    if (ch == '.') continue;
    double velocity = 0.8;
    EVoice v = voice;
    if (ch == 'X') velocity = 1.0;
    else if (ch == 'g') velocity = 0.35;
    else if (ch == 'o' && voice == EVoice::kHat) v = EVoice::kOpenHat;
    else if (ch != 'x') return std::string("bad drum step '") + ch + "'";
    // Each hit lasts one step and has no pitch, so 0 is stored.
    out.push_back({v, sectionStart + i * stepTicks, stepTicks, 0, velocity});
  }
  return "";
}

// Moves a tick so that off-beat eighths fall late by the swing.
int Swung(int tick, double swing, int ticksPerBeat) {
  if (swing <= 0) return tick;
  const int beat = tick / ticksPerBeat;
  const double p = tick - beat * ticksPerBeat;
  const double half = ticksPerBeat / 2.0;
  const double late = half + swing * ticksPerBeat / 6.0;
  // Stretches the first half of the beat and squeezes the second, so beats stay put and order is
  // kept. At swing 1 the off-beat falls at two thirds: with 24 ticks a beat, 12 moves to 16, 6 to
  // 8 and 18 to 20.
  const double q = p <= half ? p * late / half : late + (p - half) * (ticksPerBeat - late) / half;
  return beat * ticksPerBeat + static_cast<int>(q + 0.5);
}

}  // namespace

int TicksPerBeat(const SScore& score) {
  return score.compound ? kTicksPerQuarter * 3 / 2 : kTicksPerQuarter;
}
int TicksPerBar(const SScore& score) { return TicksPerBeat(score) * score.beatsPerBar; }
// The tempo counts beats as TicksPerBeat defines them, so in compound time it counts dotted
// quarters.
double SecondsPerTick(const SScore& score) { return 60.0 / score.bpm / TicksPerBeat(score); }

SMelody ParseMelody(const std::string& text, int ticksPerBar) {
  SMelody m;
  // Starts as a quarter and is carried from word to word, over rests, ties and bar lines alike.
  int duration = kTicksPerQuarter;
  int at = 0;
  const std::vector<std::string> bars = Split(text, '|');
  for (size_t b = 0; b < bars.size(); ++b) {
    if (b + 1 == bars.size() && IsBlank(bars[b]) && b > 0) break;  // a closing '|'
    const int barStart = at;
    for (const std::string& w : Words(bars[b])) {
      size_t pos = 0;
      int pitch = -1;
      bool tie = false;
      if (w[0] == 'r') {
        pos = 1;
      } else if (w[0] == '-') {
        tie = true;
        pos = 1;
      } else {
        const char acc = w.size() > 1 && (w[1] == '#' || w[1] == 'b') ? w[1] : 0;
        const int pc = PitchClass(w[0], acc);
        pos = acc ? 2 : 1;
        if (pc < 0 || pos >= w.size() || !std::isdigit(static_cast<unsigned char>(w[pos]))) {
          m.error = "bad note \"" + w + "\"";
          return m;
        }
        // Numbers pitches as MIDI does: c4 is 12 * 5 + 0 = 60 and a4 is 69. The octave is a single
        // digit.
        pitch = 12 * (w[pos] - '0' + 1) + pc;
        ++pos;
      }
      if (!ReadDuration(w, pos, duration)) {
        m.error = "bad duration in \"" + w + "\"";
        return m;
      }
      if (tie) {
        // The last note must end exactly here, so a rest in between makes the tie an error. A tie
        // may cross a bar line: the note grows, while the ticks still count toward the new bar.
        if (m.notes.empty() || m.notes.back().start + m.notes.back().length != at) {
          m.error = "a tie without a note before it";
          return m;
        }
        m.notes.back().length += duration;
      } else if (pitch >= 0) {
        m.notes.push_back({pitch, at, duration});
      }
      at += duration;
    }
    // Checking each bar by itself lets the message name the bar at fault, counted from 1.
    if (at - barStart != ticksPerBar) {
      m.error = "bar " + std::to_string(b + 1) + " holds " + std::to_string(at - barStart) +
                " ticks, not " + std::to_string(ticksPerBar);
      return m;
    }
  }
  m.ticks = at;
  return m;
}

double LoopSeconds(const SScore& score) {
  const SEvents e = ToEvents(score);
  return e.loopTicks * SecondsPerTick(score);
}

SEvents ToEvents(const SScore& score) {
  SEvents ev;
  const int barTicks = TicksPerBar(score);
  auto fail = [&](const std::string& where, const std::string& what) {
    ev.error = score.file + ": " + where + ": " + what;
    ev.notes.clear();
    return ev;
  };
  // Also needed further down, where the next section is found by a remainder of the number of
  // sections played.
  if (score.form.empty()) return fail("form", "no sections to play");
  // Every section of the form read first: a bass line's last step leads to the chord the
  // next section starts on.
  struct SRead {
    const SSection* section;
    SMelody melody;
    std::vector<SChord> chords;
  };
  std::vector<SRead> played;
  for (const std::string& name : score.form) {
    const auto sec = std::find_if(score.sections.begin(), score.sections.end(),
                                  [&](const SSection& s) { return s.name == name; });
    if (sec == score.sections.end()) return fail(name, "no such section");
    if (sec->groove < 0 || sec->groove >= static_cast<int>(score.grooves.size()))
      return fail(name, "no such groove");
    SRead r{&*sec, ParseMelody(sec->melody, barTicks), {}};
    if (!r.melody.error.empty()) return fail(name, r.melody.error);
    std::vector<std::string> chordBars = Split(sec->chords, '|');
    // Drops the blank piece after a closing '|', as ParseMelody does, so both texts may end with
    // one.
    if (chordBars.size() > 1 && IsBlank(chordBars.back())) chordBars.pop_back();
    for (size_t b = 0; b < chordBars.size(); ++b) {
      const std::string err = ParseChordBar(chordBars[b], static_cast<int>(b) * barTicks,
                                            barTicks, TicksPerBeat(score), r.chords);
      if (!err.empty()) return fail(name, "bar " + std::to_string(b + 1) + ": " + err);
    }
    // Chords and melody must cover the same span, as each voice below is laid out over the
    // melody's ticks.
    if (static_cast<int>(chordBars.size()) * barTicks != r.melody.ticks)
      return fail(name, std::to_string(chordBars.size()) + " bars of chords under " +
                            std::to_string(r.melody.ticks / barTicks) + " bars of melody");
    played.push_back(std::move(r));
  }
  int offset = 0;
  for (size_t k = 0; k < played.size(); ++k) {
    const SSection* sec = played[k].section;
    const SMelody& melody = played[k].melody;
    const std::vector<SChord>& chords = played[k].chords;
    // After the last section comes the first, because the music loops.
    const SChord& following = played[(k + 1) % played.size()].chords.front();
    const std::string& name = sec->name;
    for (const SMelodyNote& n : melody.notes) {
      const int inBar = n.start % barTicks;
      const double velocity = inBar == 0 ? 1.0 : inBar % TicksPerBeat(score) == 0 ? 0.9 : 0.8;
      ev.notes.push_back({EVoice::kLead, offset + n.start, n.length, n.pitch, velocity});
      if (!sec->harmony) continue;
      // The nearest chord tone a third to a sixth under the melody note.
      const SChord& c = ChordAt(chords, n.start);
      // Tries each distance from 3 to 9 semitones and takes the first that fits. For a C at 72
      // over C major, 69 and 68 are not chord tones, but 67 is. If none fits, the note goes
      // without harmony.
      for (int below = 3; below <= 9; ++below) {
        const int p = n.pitch - below;
        const int pc = ((p - c.root) % 12 + 12) % 12;
        if (std::any_of(c.tones.begin(), c.tones.end(), [&](int t) { return t % 12 == pc; })) {
          ev.notes.push_back({EVoice::kCounter, offset + n.start, n.length, p, velocity * 0.9});
          break;
        }
      }
    }
    const SGroove& g = score.grooves[static_cast<size_t>(sec->groove)];
    const std::pair<const std::string*, EVoice> pitched[] = {
        {&g.bass, EVoice::kBass}, {&g.comp, EVoice::kComp}, {&g.pad, EVoice::kPad}};
    for (const auto& [pattern, voice] : pitched) {
      const std::string err = PitchedPattern(score, *pattern, voice, chords, following, offset,
                                             melody.ticks, ev.notes);
      if (!err.empty()) return fail(name, err);
    }
    const std::tuple<const std::string*, const std::string*, EVoice> drums[] = {
        {&g.kick, &g.fillKick, EVoice::kKick},
        {&g.snare, &g.fillSnare, EVoice::kSnare},
        {&g.hat, &g.fillHat, EVoice::kHat}};
    for (const auto& [pattern, fill, voice] : drums) {
      const std::string err = DrumPattern(score, *pattern, *fill, voice, offset, melody.ticks, ev.notes);
      if (!err.empty()) return fail(name, err);
    }
    if (g.crash) ev.notes.push_back({EVoice::kCrash, offset, TicksPerBeat(score), 0, 0.8});
    // Moved on only after all voices are placed, since they share this start.
    offset += melody.ticks;
  }
  ev.loopTicks = offset;
  if (!score.compound && score.swing > 0) {
    for (SNote& n : ev.notes) {
      // The end is worked out before the start is overwritten. Both ends go through the same
      // mapping, so notes that touched still touch, and a length of at least 1 is kept after
      // rounding.
      const int end = Swung(n.start + n.length, score.swing, TicksPerBeat(score));
      n.start = Swung(n.start, score.swing, TicksPerBeat(score));
      n.length = std::max(1, end - n.start);
    }
  }
  // Swing moves starts, so sorting comes after it. Being stable, it keeps notes on the same tick
  // in the order they were added, which makes the result repeatable.
  std::stable_sort(ev.notes.begin(), ev.notes.end(),
                   [](const SNote& a, const SNote& b) { return a.start < b.start; });
  return ev;
}

}  // namespace music
