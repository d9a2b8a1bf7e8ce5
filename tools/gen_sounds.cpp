// Synthesises the game's sounds and writes them as WAV files (mono, 16-bit, 22.05 kHz).
// Usage: gen_sounds [assets/sounds]. Deterministic: the same files every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/wav.h"

namespace {

// Builds each sound as a buffer of doubles, then scales it to a chosen peak and writes it as
// 16-bit samples. The generators start from silence and either mix in notes with AddTone and
// AddBass or compute every sample in a loop with running phase and filter state. Levels inside a
// generator are only relative, because Write normalises the finished buffer. main runs a table of
// names, generators and peaks, and no state passes from one sound to the next.
constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;
using Buffer = std::vector<double>;

Buffer Silence(double seconds) { return Buffer(static_cast<size_t>(seconds * kRate), 0.0); }

// A fixed noise stream, so the files never change between runs.
struct Noise {
  uint32_t s = 0x1234567u;
  double Next() {
    // Unsigned arithmetic wraps modulo 2^32, which keeps the sequence well defined. The next line
    // drops the low 8 bits, the least random ones in such a generator, and maps the rest to -1 up
    // to just under 1.
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / double(1u << 24) * 2.0 - 1.0;
  }
};

// Attack and exponential release.
double Env(double t, double len, double attack, double decayRate) {
  if (t < 0 || t > len) return 0;
  double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  double tail = std::min(1.0, (len - t) / 0.01);  // no click at the very end
  return a * std::exp(-decayRate * t) * tail;
}

// Phase is counted in cycles, not radians: 0.25 gives 0.5, and 0.5 wraps to -1.
double Saw(double phase) { return 2.0 * (phase - std::floor(phase + 0.5)); }
double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A bell-ish tone: sine with a touch of its octave and fifth.
void AddTone(Buffer& b, double start, double len, double freq, double amp, double decay = 3.0, double attack = 0.005) {
  size_t from = static_cast<size_t>(start * kRate);
  size_t n = static_cast<size_t>(len * kRate);
  // Samples are added to what is there, so notes can overlap. The second test cuts a note off at
  // the end of the buffer.
  for (size_t i = 0; i < n && from + i < b.size(); ++i) {
    double t = double(i) / kRate;
    double e = Env(t, len, attack, decay);
    double v = std::sin(kTau * freq * t) + 0.3 * std::sin(kTau * 2 * freq * t) + 0.1 * std::sin(kTau * 3 * freq * t);
    b[from + i] += amp * e * v;
  }
}

void AddBass(Buffer& b, double start, double len, double freq, double amp) {
  size_t from = static_cast<size_t>(start * kRate);
  size_t n = static_cast<size_t>(len * kRate);
  double lp = 0;
  for (size_t i = 0; i < n && from + i < b.size(); ++i) {
    double t = double(i) / kRate;
    double raw = 0.6 * Saw(freq * t) + std::sin(kTau * freq * t);
    // One-pole low-pass: each step moves 15% of the way to the raw value, softening the sawtooth's
    // edge.
    lp += 0.15 * (raw - lp);
    b[from + i] += amp * Env(t, len, 0.01, 2.0) * lp;
  }
}

void Normalise(Buffer& b, double peak) {
  double m = 0;
  for (double v : b) m = std::max(m, std::fabs(v));
  // An all-zero buffer stays as it is, avoiding a division by zero.
  if (m > 0)
    for (double& v : b) v *= peak / m;
}

bool Write(const std::string& dir, const char* name, Buffer b, double peak = 0.8) {
  Normalise(b, peak);
  vx::wav::Data d;
  d.sampleRate = kRate;
  d.channels = 1;
  d.samples.reserve(b.size());
  // Scaling by 32767 on both sides keeps -1 at -32767, so the cast cannot overflow.
  for (double v : b) d.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
  std::string path = dir + "/" + name;
  if (!vx::wav::WriteFile(path, d)) {
    std::fprintf(stderr, "gen_sounds: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s  %.2f s\n", path.c_str(), double(b.size()) / kRate);
  return true;
}

// --- the sounds

Buffer Intro() {
  Buffer b = Silence(2.4);
  int notes[] = {72, 76, 79, 84};
  // The last note rings longest: it starts at 0.75 s and ends at 2.35 s, just inside the buffer.
  for (int i = 0; i < 4; ++i) AddTone(b, 0.25 * i, i == 3 ? 1.6 : 0.5, Note(notes[i]), 0.5, i == 3 ? 1.8 : 4.0);
  AddBass(b, 0.75, 1.6, Note(48), 0.5);
  return b;
}

// Eight seconds at 120 beats a minute, C - Am - F - G; every note ends inside the loop so the
// seam is silent-free and click-free.
Buffer MusicLoop() {
  Buffer b = Silence(8.0);
  int roots[] = {48, 45, 41, 43};
  int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  int melody[16] = {76, 79, 81, 79, 76, 72, 74, 76, 72, 69, 72, 74, 79, 77, 76, 74};
  for (int bar = 0; bar < 4; ++bar) {
    double t0 = bar * 2.0;
    for (int beat = 0; beat < 4; ++beat) AddBass(b, t0 + beat * 0.5, 0.45, Note(roots[bar]), 0.45);
    for (int k = 0; k < 3; ++k) AddTone(b, t0, 1.95, Note(chords[bar][k]), 0.12, 0.8, 0.05);
    for (int m = 0; m < 4; ++m) AddTone(b, t0 + m * 0.5 + 0.25, 0.4, Note(melody[bar * 4 + m]), 0.3, 5.0);
  }
  return b;
}

// One second of a 60 Hz buzz with an 8 Hz throb: whole cycles of both, so it loops seamlessly.
Buffer EngineLoop() {
  Buffer b = Silence(1.0);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    double v = 0.7 * Saw(60 * t) + 0.5 * std::sin(kTau * 120 * t) + 0.2 * std::sin(kTau * 180 * t);
    // The throb moves the gain between 0.6 and 1.0. No Env here, since a fade would be heard at
    // every repeat.
    b[i] = v * (0.8 + 0.2 * std::sin(kTau * 8 * t));
  }
  return b;
}

// Band-passed noise sweeping upwards.
Buffer Whoosh() {
  Buffer b = Silence(0.45);
  Noise n;
  double lo = 0, band = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    double f = 300 + 1700 * (t / 0.45);
    // The coefficient follows the sweep, from about 0.09 at 300 Hz to 0.57 at 2000 Hz.
    double k = std::min(0.9, kTau * f / kRate);
    double x = n.Next();
    lo += k * (x - lo);
    // Subtracting the low-passed signal leaves the highs; smoothing those again leaves a band
    // around f.
    band += k * ((x - lo) - band);
    double e = std::sin(3.14159265 * t / 0.45);
    b[i] = band * e * e;
  }
  return b;
}

Buffer CoinChime() {
  Buffer b = Silence(0.3);
  AddTone(b, 0, 0.3, 1568, 0.6, 12.0, 0.002);
  AddTone(b, 0.04, 0.26, 2349, 0.4, 14.0, 0.002);
  return b;
}

Buffer PowerShield() {
  Buffer b = Silence(0.6);
  double f[] = {660, 880, 1100};
  // Each later note is shorter by its delay, so all three end together at 0.6 s.
  for (int i = 0; i < 3; ++i) AddTone(b, 0.12 * i, 0.6 - 0.12 * i, f[i], 0.4, 6.0);
  return b;
}

Buffer PowerMagnet() {
  Buffer b = Silence(0.6);
  double ph = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    double f = 440 + 60 * std::sin(kTau * 12 * t);
    // Phase is summed step by step because the pitch varies; multiplying f by t would make the
    // wobble grow wider with time.
    ph += f / kRate;
    b[i] = Env(t, 0.6, 0.01, 3.0) * (std::sin(kTau * ph) + 0.4 * Saw(ph));
  }
  return b;
}

Buffer PowerNitro() {
  Buffer b = Silence(0.7);
  Noise n;
  double ph = 0, lp = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    // Rises by equal ratios, from 200 Hz to 1200 Hz, passing about 490 Hz halfway.
    double f = 200 * std::pow(6.0, t / 0.7);
    ph += f / kRate;
    double raw = Saw(ph) + 0.3 * n.Next();
    lp += 0.3 * (raw - lp);
    b[i] = Env(t, 0.7, 0.02, 2.0) * lp;
  }
  return b;
}

Buffer PowerAutoPilot() {
  Buffer b = Silence(0.7);
  for (int i = 0; i < 4; ++i) AddTone(b, 0.16 * i, 0.2, i % 2 ? 1320 : 880, 0.4, 8.0);
  return b;
}

// Low-passed noise whose brightness falls away, over a thump.
Buffer Explosion() {
  Buffer b = Silence(1.4);
  Noise n;
  double lp = 0, lp2 = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    double k = 0.02 + 0.4 * std::exp(-4 * t);
    lp += k * (n.Next() - lp);
    lp2 += k * (lp - lp2);
    // The pitch heard is the slope of the phase, 55 - 40t, so it has dropped to 35 Hz at half a
    // second.
    double thump = std::sin(kTau * (55 - 20 * t) * t) * std::exp(-6 * t);
    b[i] = Env(t, 1.4, 0.003, 2.5) * (3.0 * lp2) + 0.8 * thump;
  }
  return b;
}

// A growl: a wobbling low sawtooth with breath, swelling then fading.
Buffer DragonRoar() {
  Buffer b = Silence(1.6);
  Noise n;
  double ph = 0, lp = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate;
    double f = 85 + 15 * std::sin(kTau * 6 * t) - 20 * (t / 1.6);
    ph += f / kRate;
    // ph must not be wrapped to one cycle, or the voice at 1.5 times the pitch would jump at each
    // wrap.
    double raw = Saw(ph) + 0.5 * Saw(ph * 1.5) + 0.4 * n.Next();
    lp += 0.12 * (raw - lp);
    // The max holds the decay at 1 until the 0.3 s rise is complete. About 14% is left at the end,
    // which the next line fades out over 20 ms.
    double swell = std::min(1.0, t / 0.3) * std::exp(-1.5 * std::max(0.0, t - 0.3));
    b[i] = swell * lp * std::min(1.0, (1.6 - t) / 0.02);
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "assets/sounds";
  struct Item {
    const char* name;
    std::function<Buffer()> make;
    double peak;
  };
  Item items[] = {
      {"music_intro.wav", Intro, 0.7},
      {"music_loop.wav", MusicLoop, 0.6},
      {"engine_loop.wav", EngineLoop, 0.5},
      {"whoosh.wav", Whoosh, 0.7},
      {"coin_pick.wav", CoinChime, 0.7},
      {"power_shield.wav", PowerShield, 0.7},
      {"power_magnet.wav", PowerMagnet, 0.7},
      {"power_nitro.wav", PowerNitro, 0.7},
      {"power_autopilot.wav", PowerAutoPilot, 0.7},
      {"explosion.wav", Explosion, 0.9},
      {"dragon_roar.wav", DragonRoar, 0.8},
  };
  bool ok = true;
  // Write stands before ok, so a failed file doesn't stop the later ones from being written, yet
  // the exit code still reports it.
  for (auto& it : items) ok = Write(dir, it.name, it.make(), it.peak) && ok;
  return ok ? 0 : 1;
}
