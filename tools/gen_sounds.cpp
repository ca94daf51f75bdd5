// Writes synthesized sound effects and one music loop as 16-bit mono WAV files, with
// their list files "se/list.txt", "music/list.txt" and "music/listPre.txt", under the data
// folder given as argv[1]. Every sound is made here from simple waves and envelopes.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;

using Samples = std::vector<double>;  // -1 .. 1

int WriteWav(const Samples& s, const std::filesystem::path& path) {
  const uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
  std::vector<uint8_t> out;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back((v >> (8 * i)) & 0xFF);
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  put(36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(kRate, 4);
  put(kRate * 2, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(dataBytes, 4);
  for (double v : s) {
    const double c = std::fmax(-1.0, std::fmin(1.0, v));
    put(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 30000))), 2);
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return f.good() ? 0 : 1;
}

// Deterministic noise (a linear congruential generator; the same bytes on every build).
struct Noise {
  uint32_t state = 12345;
  double Next() {
    state = state * 1103515245u + 12345u;
    return static_cast<double>((state >> 8) & 0xFFFF) / 32768.0 - 1.0;
  }
};

double Square(double phase) { return std::fmod(phase, 1.0) < 0.5 ? 0.6 : -0.6; }
double Triangle(double phase) {
  const double f = std::fmod(phase, 1.0);
  return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
}

// A tone sweeping from f0 to f1 Hz over `seconds`, with a fast attack and linear decay.
Samples Sweep(double f0, double f1, double seconds, double (*wave)(double), double volume) {
  const int n = static_cast<int>(seconds * kRate);
  Samples s(n);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    phase += (f0 + (f1 - f0) * t) / kRate;
    const double env = std::fmin(1.0, i / 200.0) * (1.0 - t);
    s[i] = wave(phase) * env * volume;
  }
  return s;
}

// Notes played one after another (frequency in Hz, 0 a rest), each `step` seconds.
Samples Notes(const std::vector<double>& freqs, double step, double (*wave)(double),
              double volume) {
  Samples s;
  for (double f : freqs) {
    const Samples n = f > 0 ? Sweep(f, f, step, wave, volume) : Samples(static_cast<size_t>(step * kRate), 0.0);
    s.insert(s.end(), n.begin(), n.end());
  }
  return s;
}

Samples NoiseBurst(double seconds, double volume, int smooth) {
  const int n = static_cast<int>(seconds * kRate);
  Samples s(n);
  Noise noise;
  double held = 0;
  for (int i = 0; i < n; ++i) {
    if (i % smooth == 0) held = noise.Next();
    const double t = static_cast<double>(i) / n;
    s[i] = held * (1.0 - t) * (1.0 - t) * volume;
  }
  return s;
}

Samples Mix(const Samples& a, const Samples& b) {
  Samples out(std::max(a.size(), b.size()), 0.0);
  for (size_t i = 0; i < a.size(); ++i) out[i] += a[i];
  for (size_t i = 0; i < b.size(); ++i) out[i] += b[i];
  return out;
}

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// An eight-bar loop in A minor: bass on triangle, melody on square. Its length is a whole
// number of beats so the loop point falls on the beat.
Samples MusicLoop() {
  const double beat = 0.25;
  const int melody[] = {0, 3, 7, 3, 5, 3, 2, -2, 0, 3, 7, 10, 8, 7, 5, 3,
                        0, 3, 7, 3, 5, 3, 2, -2, -4, -2, 0, 2, 3, 2, 0, -100};
  const int bass[] = {-24, -24, -21, -21, -26, -26, -19, -19};
  Samples lead, low;
  for (int m : melody) {
    const Samples n = m == -100 ? Samples(static_cast<size_t>(beat * kRate), 0.0)
                                : Sweep(Note(m), Note(m), beat, Square, 0.18);
    lead.insert(lead.end(), n.begin(), n.end());
  }
  for (int b : bass) {
    const Samples n = Notes({Note(b), Note(b + 12), Note(b), Note(b + 7)}, beat, Triangle, 0.35);
    low.insert(low.end(), n.begin(), n.end());
  }
  return Mix(lead, low);
}

struct SEffect {
  int number;
  const char* file;
  Samples samples;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_sounds <data folder>\n");
    return 2;
  }
  const std::filesystem::path data = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(data / "se", ec);
  std::filesystem::create_directories(data / "music", ec);

  const std::vector<SEffect> effects = {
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
      {29, "pickup.wav", Notes({Note(5), Note(12)}, 0.05, Triangle, 0.6)},
      {30, "money.wav", Notes({Note(19), Note(24)}, 0.05, Square, 0.25)},
      {31, "putdown.wav", Sweep(300, 150, 0.08, Triangle, 0.6)},
      {42, "trap.wav", Notes({Note(-5), 0, Note(-5)}, 0.07, Square, 0.35)},
      {56, "heal.wav", Sweep(500, 1000, 0.3, Triangle, 0.5)},
      {113, "notice.wav", Notes({Note(12), Note(16), Note(19)}, 0.05, Triangle, 0.5)},
      {120, "question.wav", Notes({Note(7), Note(12)}, 0.07, Triangle, 0.5)},
      {200, "punch.wav", Mix(NoiseBurst(0.1, 0.6, 4), Sweep(160, 60, 0.1, Square, 0.4))},
      {250, "bite.wav", Mix(NoiseBurst(0.12, 0.5, 2), Sweep(400, 120, 0.12, Square, 0.3))},
  };
  int rc = 0;
  std::string seList = "// sound effects: file under data\\se\\, number\r\n";
  for (const SEffect& e : effects) {
    rc |= WriteWav(e.samples, data / "se" / e.file);
    seList += std::string(e.file) + "," + std::to_string(e.number) + "\r\n";
  }
  std::ofstream(data / "se" / "list.txt", std::ios::binary | std::ios::trunc) << seList;

  rc |= WriteWav(MusicLoop(), data / "music" / "loop.wav");
  // One loop serves every track until real music exists.
  std::string musicList = "// music tracks: file under data\\music\\, number\r\n";
  for (int track : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20, 21, 22, 23})
    musicList += "loop.wav," + std::to_string(track) + "\r\n";
  std::ofstream(data / "music" / "list.txt", std::ios::binary | std::ios::trunc) << musicList;
  std::ofstream(data / "music" / "listPre.txt", std::ios::binary | std::ios::trunc)
      << "// nothing is played from this list\r\n";
  if (rc) std::fprintf(stderr, "gen_sounds: a file could not be written\n");
  return rc;
}
