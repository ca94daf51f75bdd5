#include "music/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace music {

namespace {

constexpr double kPi = 3.14159265358979323846;

// sin(2 pi x) for x in cycles, from a table: the synth calls it for every partial of every
// sample, and the table keeps the build's generation quick.
class CSine {
 public:
  CSine() {
    for (int i = 0; i <= kSize; ++i) table_[i] = static_cast<float>(std::sin(2 * kPi * i / kSize));
  }
  double operator()(double x) const {
    x -= std::floor(x);
    const double at = x * kSize;
    const int i = static_cast<int>(at);
    const double f = at - i;
    return table_[i] + (table_[i + 1] - table_[i]) * f;
  }

 private:
  static constexpr int kSize = 4096;
  float table_[kSize + 1];
};

const CSine& Sine() {
  static const CSine s;
  return s;
}

// The same noise on every build: a linear congruential generator.
struct SNoise {
  uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

// Softens the steps of a pulse or saw wave, so high notes do not alias into whistles.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

double SoftClip(double x) {
  x = std::clamp(x, -3.0, 3.0);
  return x * (27 + x * x) / (27 + 9 * x * x);
}

double Frequency(int pitch) { return 440.0 * std::pow(2.0, (pitch - 69) / 12.0); }

// A resonant low-pass (state variable), run twice a sample so that it stays stable up to
// the cutoffs the instruments ask for.
struct SFilter {
  double low = 0, band = 0;
  // f: 2 sin(pi cutoff / (2 rate)), for the doubled rate.
  double Process(double in, double f, double damping) {
    for (int k = 0; k < 2; ++k) {
      low += f * band;
      const double high = in - low - damping * band;
      band += f * high;
    }
    return low;
  }
};

// One oscillator's wave at phase t (cycles) with phase step dt.
double Wave(const SInstrument& ins, double t, double dt) {
  switch (ins.wave) {
    case EWave::kPulse: {
      double v = t < ins.duty ? 1.0 : -1.0;
      v += PolyBlep(t, dt);
      double t2 = t + 1 - ins.duty;
      t2 -= std::floor(t2);
      v -= PolyBlep(t2, dt);
      return (v - (2 * ins.duty - 1)) * 0.6;
    }
    case EWave::kSaw: return (2 * t - 1 - PolyBlep(t, dt)) * 0.9;
    case EWave::kTriangle: return 1 - 4 * std::fabs(t - 0.5);
    default: return Sine()(t);
  }
}

// A note of `seconds` (its written, gated length) and its release, into `out`. The decays
// run as per-sample factors and the filter's coefficient is updated every few samples:
// the build plays some hundred million note samples.
void RenderTone(const SInstrument& ins, int pitch, double velocity, double seconds, int rate,
                std::vector<float>& out) {
  const double gate = std::max(0.01, seconds * ins.gate);
  const size_t n = static_cast<size_t>((gate + ins.release) * rate) + 1;
  const size_t gateEnd = static_cast<size_t>(gate * rate);
  const size_t attackEnd = static_cast<size_t>(ins.attack * rate);
  out.resize(n);  // every sample is written below
  const double f0 = Frequency(pitch + ins.transpose);
  const double detuneRatio = std::pow(2.0, ins.detune / 1200.0);
  const double damping = 2 * (1 - std::clamp(ins.resonance, 0.0, 0.9));
  const bool filtered = (ins.wave == EWave::kSaw || ins.wave == EWave::kPulse) && ins.cutoff > 0;
  const double driveNorm = ins.drive > 0 ? SoftClip(1 + ins.drive) : 1;
  const double decayStep = std::exp(-1.0 / (std::max(ins.decay, 0.001) * rate));
  const double fmStep = std::exp(-ins.fmDecay / rate);
  double decaying = 1;  // falls from 1 toward 0 after the attack
  double fmIndex = ins.fmIndex;
  double partial[7] = {}, partialStep[7] = {};
  int partials = 0;
  if (ins.wave == EWave::kPluck) {
    for (int k = 1; k <= 6 && k * f0 < rate * 0.45; ++k) {
      partials = k;
      partial[k] = 1.0 / k;
      partialStep[k] = std::exp(-(1 + (k - 1) / ins.brightness) / (ins.ring * rate));
    }
  }
  double phase1 = 0, phase2 = 0.37, modPhase = 0;
  double levelAtGate = 0, coefficient = 0;
  SFilter filter;
  const CSine& sine = Sine();
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    double env;
    if (i < gateEnd) {
      if (i < attackEnd) {
        env = static_cast<double>(i) / attackEnd;
      } else {
        env = ins.sustain + (1 - ins.sustain) * decaying;
        decaying *= decayStep;
      }
      levelAtGate = env;
    } else {
      env = levelAtGate * std::max(0.0, 1 - (t - gate) / ins.release);
    }
    double f = f0;
    if (ins.vibratoDepth > 0 && t > ins.vibratoDelay) {
      const double ramp = std::min(1.0, (t - ins.vibratoDelay) / 0.3);
      f *= 1 + ins.vibratoDepth * ramp * sine(ins.vibratoRate * t) * 0.05776;  // ln 2 / 12
    }
    const double dt = f / rate;
    double v = 0;
    if (ins.wave == EWave::kFm) {
      v = sine(phase1 + fmIndex * sine(modPhase) / (2 * kPi));
      fmIndex *= fmStep;
      modPhase += dt * ins.fmRatio;
      modPhase -= std::floor(modPhase);
    } else if (ins.wave == EWave::kPluck) {
      for (int k = 1; k <= partials; ++k) {
        v += sine(phase1 * k) * partial[k];
        partial[k] *= partialStep[k];
      }
    } else {
      v = Wave(ins, phase1, dt);
      if (ins.detune != 0) v = 0.5 * (v + Wave(ins, phase2, dt * detuneRatio));
    }
    phase1 += dt;
    phase1 -= std::floor(phase1);
    phase2 += dt * detuneRatio;
    phase2 -= std::floor(phase2);
    if (filtered) {
      if (i % 32 == 0) {
        const double cutoff = ins.cutoff + ins.cutoffEnv * std::exp(-t / std::max(ins.decay, 0.001));
        coefficient = 2 * std::sin(kPi * std::min(cutoff, rate * 0.2) / (2.0 * rate));
      }
      v = filter.Process(v, coefficient, damping);
    }
    if (ins.drive > 0) v = SoftClip(v * (1 + ins.drive)) / driveNorm;
    out[i] = static_cast<float>(v * env * velocity * ins.volume);
  }
}

void RenderDrum(EVoice voice, const SKit& kit, double velocity, uint32_t seed, int rate,
                std::vector<float>& out) {
  const double seconds = voice == EVoice::kCrash     ? 1.8
                         : voice == EVoice::kKick    ? 0.4
                         : voice == EVoice::kSnare   ? 0.3
                         : voice == EVoice::kOpenHat ? 0.4
                                                     : 0.09;
  const size_t n = static_cast<size_t>(seconds * rate);
  out.resize(n);  // every sample is written below
  SNoise noise{seed * 2654435761u + 1};
  const CSine& sine = Sine();
  const double tomLike = std::clamp(1 - kit.snareTone, 0.0, 1.0);
  // Each hit is a few exponential decays, run as per-sample factors.
  auto step = [rate](double life) { return std::exp(-1.0 / (life * rate)); };
  double bodyLife = 0.16, sweepLife = 0.035, noiseLife = 0.003;
  double tone = 0, pitch = 0;
  switch (voice) {
    case EVoice::kKick: pitch = 48 * kit.kickPitch; tone = 110 * kit.kickPitch; break;
    case EVoice::kSnare:
      bodyLife = 0.07 + 0.08 * tomLike;
      sweepLife = 0.012;
      noiseLife = 0.1;
      pitch = 185 * kit.snareTone;
      tone = 0.5 * pitch;
      break;
    case EVoice::kHat: noiseLife = 0.025; break;
    case EVoice::kOpenHat: noiseLife = 0.17; break;
    default: noiseLife = 0.6; break;
  }
  const double bodyStep = step(bodyLife), sweepStep = step(sweepLife), noiseStep = step(noiseLife);
  double body = 1, sweep = 1, hiss = 1;
  double phase = 0, prev = 0;
  for (size_t i = 0; i < n; ++i) {
    const double white = noise.Next();
    const double high = white - prev;  // a crude high-pass: hats and snares hiss, not rumble
    prev = white;
    const double fade = 1 - static_cast<double>(i) / n;  // every hit ends at silence
    double v = 0;
    switch (voice) {
      case EVoice::kKick:
        phase += (pitch + tone * sweep) / rate;
        v = sine(phase) * body + white * hiss * 0.3;
        break;
      case EVoice::kSnare:
        phase += (pitch + tone * sweep) / rate;
        v = 0.7 * (0.55 * sine(phase) * body + (0.6 - 0.45 * tomLike) * high * hiss * 0.7);
        break;
      case EVoice::kHat:
      case EVoice::kOpenHat:
        v = (kit.hatBright * high + (1 - kit.hatBright) * white * 0.5) * hiss * 0.22;
        break;
      default: v = (0.7 * high + 0.3 * white) * hiss * 0.25; break;
    }
    body *= bodyStep;
    sweep *= sweepStep;
    hiss *= noiseStep;
    out[i] = static_cast<float>(v * fade * velocity * kit.volume);
  }
}

// Adds `part` scaled by `gain` into the loop at `start`, wrapping past the end to the start.
void AddWrapped(std::vector<float>& bus, size_t start, const std::vector<float>& part, double gain) {
  if (gain == 0 || bus.empty()) return;
  size_t at = start % bus.size();
  for (float v : part) {
    bus[at] += static_cast<float>(v * gain);
    if (++at == bus.size()) at = 0;
  }
}

// Runs `process` over the loop twice and keeps the second pass: the filter's state at the
// start of the second pass is what the loop's end left in it, so the effect is seamless.
template <typename F>
void Circular(const std::vector<float>& in, std::vector<float>& out, F process) {
  out.assign(in.size(), 0.0f);
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < in.size(); ++i) {
      const float v = static_cast<float>(process(in[i]));
      if (pass == 1) out[i] = v;
    }
}

void Echo(const std::vector<float>& send, size_t delay, double feedback, std::vector<float>& out) {
  std::vector<float> line(std::max<size_t>(delay, 1), 0.0f);
  size_t p = 0;
  Circular(send, out, [&](float in) {
    const float delayed = line[p];
    line[p] = static_cast<float>(in + feedback * delayed);
    if (++p == line.size()) p = 0;
    return delayed;
  });
}

// A small room: four damped combs into two all-passes.
void Reverb(const std::vector<float>& send, double size, int rate, std::vector<float>& out) {
  struct SComb {
    std::vector<float> buf;
    size_t p = 0;
    float store = 0;
  };
  struct SAllpass {
    std::vector<float> buf;
    size_t p = 0;
  };
  const double scale = rate / 44100.0 * (0.7 + 0.6 * size);
  SComb combs[4];
  const int combLengths[4] = {1116, 1188, 1277, 1356};
  for (int k = 0; k < 4; ++k) combs[k].buf.assign(static_cast<size_t>(combLengths[k] * scale), 0.0f);
  SAllpass passes[2];
  const int passLengths[2] = {556, 441};
  for (int k = 0; k < 2; ++k)
    passes[k].buf.assign(static_cast<size_t>(passLengths[k] * rate / 44100.0), 0.0f);
  const float feedback = static_cast<float>(0.7 + 0.26 * size);
  const float damp = 0.35f;
  Circular(send, out, [&](float in) {
    float sum = 0;
    for (SComb& c : combs) {
      const float o = c.buf[c.p];
      c.store = o * (1 - damp) + c.store * damp;
      c.buf[c.p] = in * 0.05f + c.store * feedback;
      if (++c.p == c.buf.size()) c.p = 0;
      sum += o;
    }
    for (SAllpass& a : passes) {
      const float b = a.buf[a.p];
      a.buf[a.p] = sum + b * 0.5f;
      if (++a.p == a.buf.size()) a.p = 0;
      sum = b - sum;
    }
    return sum;
  });
}

// The buses of a track, kept from one track to the next: fresh buffers of a minute of
// sound each cost more in first touches of their memory than the mixing into them.
struct SWorkspace {
  std::vector<float> dry, echoSend, reverbSend, echo, room, part;
};

SWorkspace& Workspace() {
  thread_local SWorkspace w;
  return w;
}

}  // namespace

SRendered Render(const SScore& score, int rate) {
  SRendered r;
  const SEvents events = ToEvents(score);
  if (!events.error.empty()) {
    r.error = events.error;
    return r;
  }
  const double samplesPerTick = SecondsPerTick(score) * rate;
  const size_t length = static_cast<size_t>(std::lround(events.loopTicks * samplesPerTick));
  SWorkspace& w = Workspace();
  std::vector<float>& dry = w.dry;
  std::vector<float>& echoSend = w.echoSend;
  std::vector<float>& reverbSend = w.reverbSend;
  std::vector<float>& part = w.part;
  dry.assign(length, 0.0f);
  echoSend.assign(length, 0.0f);
  reverbSend.assign(length, 0.0f);
  uint32_t hit = 0;
  for (const SNote& note : events.notes) {
    const size_t start = static_cast<size_t>(std::lround(note.start * samplesPerTick));
    const SInstrument* ins = nullptr;
    switch (note.voice) {
      case EVoice::kLead: ins = &score.lead; break;
      case EVoice::kCounter: ins = &score.counter; break;
      case EVoice::kBass: ins = &score.bass; break;
      case EVoice::kComp: ins = &score.comp; break;
      case EVoice::kPad: ins = &score.pad; break;
      default: break;
    }
    if (ins) {
      RenderTone(*ins, note.pitch, note.velocity, note.length * SecondsPerTick(score), rate, part);
      AddWrapped(dry, start, part, 1.0);
      AddWrapped(echoSend, start, part, ins->echo);
      AddWrapped(reverbSend, start, part, ins->reverb);
    } else {
      RenderDrum(note.voice, score.kit, note.velocity, ++hit, rate, part);
      AddWrapped(dry, start, part, 1.0);
      AddWrapped(reverbSend, start, part, score.kit.reverb);
    }
  }
  const size_t echoDelay =
      static_cast<size_t>(std::lround(score.echoBeats * TicksPerBeat(score) * samplesPerTick));
  std::vector<float>& echo = w.echo;
  Echo(echoSend, echoDelay, score.echoFeedback, echo);
  // The echo rings in the room too.
  for (size_t i = 0; i < length; ++i) reverbSend[i] += echo[i] * 0.5f;
  std::vector<float>& room = w.room;
  Reverb(reverbSend, score.reverbSize, rate, room);
  r.samples.resize(length);
  // Every track at about the same loudness. The level is measured above about 200 Hz, as
  // the ear hears it: a deep bass adds much to the plain energy and little to how loud a
  // track sounds, and would otherwise leave its tune quieter than the others'.
  double energy = 0, peak = 0, high = 0, previous = 0;
  for (size_t i = 0; i < length; ++i) {
    const double v = dry[i] + echo[i] * 0.6 + room[i];
    r.samples[i] = static_cast<float>(v);
    high = 0.94 * (high + v - previous);
    previous = v;
    energy += high * high;
    peak = std::max(peak, std::fabs(v));
  }
  const double level = std::sqrt(energy / std::max<size_t>(length, 1));
  if (level <= 0) {
    r.error = score.file + ": silent";
    return r;
  }
  // The rare peaks above the knee are rounded off rather than clipped.
  const double gain = std::min(0.09 / level, 1.4 / peak);
  constexpr double kKnee = 0.75;
  for (float& s : r.samples) {
    const double v = s * gain;
    const double a = std::fabs(v);
    const double shaped = a < kKnee ? a : kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee));
    s = static_cast<float>(v < 0 ? -shaped : shaped);
  }
  return r;
}

}  // namespace music
