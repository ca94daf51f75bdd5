// The music's scores: the notation reads as written and refuses what is not, every track
// the game plays has a tune of its own of at least 45 seconds with harmony, a bass, a
// rhythm and a form, and no two tracks share a melody, not even moved to another key,
// turned upside down or played backwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "music/score.h"

namespace music_score_test {

using music::EVoice;
using music::SScore;

constexpr int kBar = 4 * music::kTicksPerQuarter;

// Every music number the game and its data play: the camp, the floor backgrounds' groups,
// ice, lava, the pattern floor, the shop, the thief alarm and the two monster houses.
constexpr int kTracks[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20, 21, 22, 23};

TEST(MusicNotation, MelodyTokensGivePitchesAndLengths) {
  const music::SMelody m =
      music::ParseMelody("c4q d#4e. eb4s f4h | g4e a4 b4 c5 d5q e5 | a4h - | bb3h rq b3 |", kBar);
  ASSERT_EQ(m.error, "");
  struct Expected {
    int pitch, start, length;
  };
  // c4 is MIDI 60; a token without a duration keeps the one before it; '-' ties.
  const Expected expected[] = {{60, 0, 48},   {63, 48, 36},   {63, 84, 12},   {65, 96, 96},
                               {67, 192, 24}, {69, 216, 24},  {71, 240, 24},  {72, 264, 24},
                               {74, 288, 48}, {76, 336, 48},  {69, 384, 192}, {58, 576, 96},
                               {59, 720, 48}};
  ASSERT_EQ(m.notes.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m.notes[i].pitch, expected[i].pitch);
    EXPECT_EQ(m.notes[i].start, expected[i].start);
    EXPECT_EQ(m.notes[i].length, expected[i].length);
  }
  EXPECT_EQ(m.ticks, 4 * kBar);
}

TEST(MusicNotation, MistakesAreRefusedWithTheirPlace) {
  struct Case {
    const char* melody;
    const char* error;  // a part of the message
  };
  const Case cases[] = {
      {"c4q d4q e4q | f4w |", "bar 1 holds 144"},  // a beat short
      {"c4w | f4w e4q |", "bar 2 holds 240"},      // a beat over
      {"h4q c4h. |", "bad note"},
      {"c4x c4h. |", "bad duration"},
      {"c#q c4h. |", "bad note"},                  // no octave
      {"- c4h. |", "a tie without a note"},
      {"rq - c4h |", "a tie without a note"},      // a rest cannot be held
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.melody);
    const music::SMelody m = music::ParseMelody(c.melody, kBar);
    EXPECT_NE(m.error.find(c.error), std::string::npos) << m.error;
  }
}

// A score of two small sections, for the checks of how a score becomes notes.
SScore TwoBarScore() {
  SScore s;
  s.file = "test.wav";
  s.bpm = 120;
  s.grooves = {{.bass = "R... .... 2... c...", .comp = "C... .... .... ....",
                .kick = "x... .... x... ....", .snare = ".... x... .... x...",
                .fillSnare = "xxxx xxxx xxxx xxxx"}};
  s.sections = {{"A", "c5h e5h | g5w |", "C | Am7:3 G:1 |", 0, true},
                {"B", "f5w | e5w |", "F/A | C |"}};
  s.form = {"A", "B", "A"};
  return s;
}

std::vector<music::SNote> Voice(const music::SEvents& e, EVoice v) {
  std::vector<music::SNote> out;
  for (const music::SNote& n : e.notes)
    if (n.voice == v) out.push_back(n);
  return out;
}

TEST(MusicNotation, ChordsDriveTheBassAccompanimentAndHarmony) {
  const music::SEvents e = music::ToEvents(TwoBarScore());
  ASSERT_EQ(e.error, "");
  EXPECT_EQ(e.loopTicks, 6 * kBar);
  const auto bass = Voice(e, EVoice::kBass);
  // Bar 1 over C: root, fifth, then a half step under the next bar's root (A). Bar 2 over
  // Am7, leading at its end to the next section's first chord, F over A, which the bass
  // plays as A.
  ASSERT_GE(bass.size(), 7u);
  EXPECT_EQ(bass[0].pitch, 36);  // C2
  EXPECT_EQ(bass[1].pitch, 43);  // G2
  EXPECT_EQ(bass[2].pitch, 44);  // A flat, leading to A
  EXPECT_EQ(bass[3].pitch, 45);  // A2
  EXPECT_EQ(bass[4].pitch, 52);  // E3, the fifth of A minor
  EXPECT_EQ(bass[5].pitch, 44);  // A flat again, into section B
  EXPECT_EQ(bass[5].start, kBar + 3 * 48);
  EXPECT_EQ(bass[6].pitch, 45);  // F/A plays A
  // Section B's last bar leads back to the form's start, C.
  const auto intoRepeat = std::find_if(bass.begin(), bass.end(), [](const music::SNote& n) {
    return n.start == 3 * kBar + 3 * 48;
  });
  ASSERT_NE(intoRepeat, bass.end());
  EXPECT_EQ(intoRepeat->pitch, 35);
  // The accompaniment's first chord: C E G around middle E.
  std::multiset<int> firstChord;
  for (const music::SNote& n : Voice(e, EVoice::kComp))
    if (n.start == 0) firstChord.insert(n.pitch);
  EXPECT_EQ(firstChord, (std::multiset<int>{60, 64, 67}));
  // Section A's harmony: a chord tone three to nine semitones under each melody note.
  const auto counter = Voice(e, EVoice::kCounter);
  ASSERT_EQ(counter.size(), 6u);  // three notes, A played twice; B has none
  EXPECT_EQ(counter[0].pitch, 67);  // G under C5 over C
  EXPECT_EQ(counter[1].pitch, 72);  // C under E5
  EXPECT_EQ(counter[2].pitch, 76);  // E under G5 over A minor 7
  // The snare plays its fill in each section's last bar.
  int fillHits = 0;
  for (const music::SNote& n : Voice(e, EVoice::kSnare))
    if (n.start >= kBar && n.start < 2 * kBar) ++fillHits;
  EXPECT_EQ(fillHits, 16);
}

TEST(MusicNotation, ScoreMistakesAreRefused) {
  struct Case {
    const char* name;
    void (*spoil)(SScore&);
    const char* error;
  };
  const Case cases[] = {
      {"chords short of the melody", [](SScore& s) { s.sections[0].chords = "C |"; },
       "1 bars of chords under 2 bars"},
      {"unknown quality", [](SScore& s) { s.sections[1].chords = "Fmaj9 | C |"; },
       "unknown chord quality"},
      {"chords overfill a bar", [](SScore& s) { s.sections[1].chords = "F:3 G:2 | C |"; },
       "do not fill the bar"},
      {"missing section", [](SScore& s) { s.form.push_back("C"); }, "no such section"},
      {"pattern of the wrong length", [](SScore& s) { s.grooves[0].bass = "R..."; },
       "a pattern of 4 steps"},
      {"bad step", [](SScore& s) { s.grooves[0].kick = "x... .... y... ...."; },
       "bad drum step"},
      {"empty form", [](SScore& s) { s.form.clear(); }, "no sections"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SScore s = TwoBarScore();
    c.spoil(s);
    const music::SEvents e = music::ToEvents(s);
    EXPECT_NE(e.error.find(c.error), std::string::npos) << e.error;
    EXPECT_TRUE(e.notes.empty());
  }
}

TEST(MusicScores, EveryTrackHasOneScoreOfAtLeast45Seconds) {
  std::map<int, std::string> byTrack;
  std::set<std::string> files;
  for (const SScore& s : music::Scores()) {
    SCOPED_TRACE(s.file);
    EXPECT_TRUE(files.insert(s.file).second) << "two scores write one file";
    const music::SEvents e = music::ToEvents(s);
    EXPECT_EQ(e.error, "");
    EXPECT_GE(music::LoopSeconds(s), 45.0);
    for (int t : s.tracks) EXPECT_TRUE(byTrack.emplace(t, s.file).second) << "track " << t;
  }
  for (int t : kTracks) EXPECT_EQ(byTrack.count(t), 1u) << "track " << t << " has no score";
}

// What makes a piece rather than a loop of a phrase: chords that move, a bass, a rhythm
// part, and a form of sections of which at least two differ.
TEST(MusicScores, EveryTrackHasHarmonyBassRhythmAndForm) {
  for (const SScore& s : music::Scores()) {
    SCOPED_TRACE(s.file);
    const music::SEvents e = music::ToEvents(s);
    ASSERT_EQ(e.error, "");
    std::map<EVoice, int> count;
    for (const music::SNote& n : e.notes) ++count[n.voice];
    EXPECT_GT(count[EVoice::kBass], 0);
    EXPECT_GT(count[EVoice::kComp] + count[EVoice::kPad], 0) << "no accompaniment";
    EXPECT_GT(count[EVoice::kKick] + count[EVoice::kSnare] + count[EVoice::kHat], 0)
        << "no rhythm part";
    std::set<std::string> chords, sections(s.form.begin(), s.form.end());
    for (const music::SSection& sec : s.sections) {
      std::string bar;
      for (char c : sec.chords + "|") {
        if (c != '|') {
          bar += c;
          continue;
        }
        const size_t first = bar.find_first_not_of(' ');
        if (first != std::string::npos) chords.insert(bar.substr(first, bar.find_last_not_of(' ') + 1 - first));
        bar.clear();
      }
    }
    EXPECT_GE(chords.size(), 6u) << "the harmony hardly moves";
    EXPECT_GE(s.form.size(), 3u);
    EXPECT_GE(sections.size(), 2u);
    // The tune itself: most bars of the form's melody are bars of their own.
    std::set<std::vector<int>> bars;
    std::map<int, std::vector<int>> byBar;
    const int barTicks = music::TicksPerBar(s);
    for (const music::SNote& n : e.notes)
      if (n.voice == EVoice::kLead) {
        byBar[n.start / barTicks].push_back(n.pitch);
        byBar[n.start / barTicks].push_back(n.length);
      }
    for (const auto& [bar, notes] : byBar) bars.insert(notes);
    EXPECT_GE(bars.size(), 14u) << "too few different bars of melody";
  }
}

// The melody as the steps between its notes, rests left out: moving a tune to another
// key keeps these steps.
std::vector<int> Steps(const std::vector<int>& pitches) {
  std::vector<int> out;
  for (size_t i = 1; i < pitches.size(); ++i) out.push_back(pitches[i] - pitches[i - 1]);
  return out;
}

std::vector<int> LeadPitches(const SScore& s) {
  std::vector<int> out;
  for (const music::SNote& n : music::ToEvents(s).notes)
    if (n.voice == EVoice::kLead) out.push_back(n.pitch);
  return out;
}

// The longest run of steps the two melodies share, with `b` as written, upside down,
// backwards or both: a copy in another key, inverted or started elsewhere shows as a run
// as long as the copy.
size_t LongestSharedRun(const std::vector<int>& a, const std::vector<int>& bWritten) {
  size_t best = 0;
  for (int form = 0; form < 4; ++form) {
    std::vector<int> b = bWritten;
    if (form & 1)
      for (int& step : b) step = -step;
    if (form & 2) {
      std::reverse(b.begin(), b.end());
      for (int& step : b) step = -step;  // backwards, each step goes the other way
    }
    std::vector<size_t> prev(b.size() + 1, 0), cur(b.size() + 1, 0);
    for (size_t i = 1; i <= a.size(); ++i) {
      for (size_t j = 1; j <= b.size(); ++j) {
        cur[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : 0;
        best = std::max(best, cur[j]);
      }
      std::swap(prev, cur);
    }
  }
  return best;
}

// Two tunes share a melody when nine notes in a row move alike.
constexpr size_t kSharedRun = 8;

TEST(MusicScores, TheComparisonFindsACopiedMelodyHoweverItIsMoved) {
  // A theme and what one might make of it to pass it off as another tune.
  const std::vector<int> theme = {57, 60, 64, 60, 62, 60, 59, 55, 57, 60, 64, 67, 65, 64, 62, 60,
                                  57, 60, 64, 60, 62, 60, 59, 55, 53, 55, 57, 59, 60, 59, 57};
  std::vector<int> rotated = theme;
  std::rotate(rotated.begin(), rotated.begin() + 8, rotated.end());
  std::vector<int> transposed, inverted, backwards(theme.rbegin(), theme.rend());
  for (int p : rotated) transposed.push_back(p + 5);
  for (int p : theme) inverted.push_back(120 - p);
  for (const auto& copy : {rotated, transposed, inverted, backwards}) {
    EXPECT_GE(LongestSharedRun(Steps(theme), Steps(copy)), kSharedRun);
    EXPECT_GE(LongestSharedRun(Steps(copy), Steps(theme)), kSharedRun);
  }
  // A different tune over the same notes does not count as a copy.
  const std::vector<int> other = {60, 64, 62, 65, 64, 67, 65, 69, 67, 64, 60, 62, 59, 57, 55, 60};
  EXPECT_LT(LongestSharedRun(Steps(theme), Steps(other)), kSharedRun);
}

TEST(MusicScores, NoTwoTracksShareAMelody) {
  const std::vector<SScore>& scores = music::Scores();
  std::vector<std::vector<int>> steps;
  for (const SScore& s : scores) steps.push_back(Steps(LeadPitches(s)));
  for (size_t i = 0; i < scores.size(); ++i) {
    EXPECT_GE(steps[i].size(), 50u) << scores[i].file << ": a melody of a few notes";
    for (size_t j = i + 1; j < scores.size(); ++j) {
      const size_t run = LongestSharedRun(steps[i], steps[j]);
      EXPECT_LT(run, kSharedRun) << scores[i].file << " and " << scores[j].file << " move alike";
      if (std::getenv("VELMIRA_MUSIC_RUNS"))  // for whoever writes a new tune
        std::printf("%s %s %zu\n", scores[i].file.c_str(), scores[j].file.c_str(), run);
    }
  }
}

}  // namespace music_score_test
