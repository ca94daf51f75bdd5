// The sound effects and music tracks that the build generates into the game folder: every
// number the game plays is listed once, and its file is a playable PCM WAV. The WAV header
// is read here chunk by chunk, independently of the writer and of the game's own decoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/file_bytes.h"

namespace {

namespace fs = std::filesystem;

// Every sound-effect number the game's code and data play (the data-id catalogue).
constexpr int kEffectNumbers[] = {
    0,   1,   2,   3,   4,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  22,
    23,  24,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,
    41,  42,  43,  46,  47,  48,  49,  50,  51,  52,  54,  55,  56,  57,  58,  59,  60,
    61,  62,  63,  64,  65,  66,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,
    79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,
    96,  97,  98,  99,  100, 101, 102, 103, 105, 106, 107, 108, 111, 112, 113, 114, 115,
    116, 117, 119, 120, 200, 202, 207, 212, 250, 251, 252, 253, 254, 255, 256, 257, 258,
    259, 261, 262};

// Every music track the game plays.
constexpr int kMusicTracks[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20, 21, 22, 23};

// A VELMIRA_GAME_DIR environment variable set at run time wins over the macro of the same name
// compiled into the test. An empty variable counts as unset, so the path does not shrink to a bare
// "data".
fs::path DataDir() {
  const char* env = std::getenv("VELMIRA_GAME_DIR");
  return fs::path(env && *env ? env : VELMIRA_GAME_DIR) / "data";
}

std::string ReadAll(const fs::path& p) { return testsupport::ReadFileBytes(p); }

// What the list says about one number. When several lines give the same number, `file` is the one
// from the last of them and `lines` tells that it happened.
struct ListEntry {
  std::string file;
  int lines = 0;  // how many lines give this number
};

// "file,number" lines; lines starting with "//" and blank lines are skipped.
std::map<int, ListEntry> ReadList(const fs::path& p) {
  std::map<int, ListEntry> out;
  const std::string text = ReadAll(p);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    // A last line without a newline has end == text.size(), so pos lands one past the text and the
    // loop ends.
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    // Splitting at the last comma lets a file name contain commas itself. A comma at position 0
    // would mean an empty file name, which is refused.
    const size_t comma = line.rfind(',');
    if (comma == std::string::npos || comma == 0) {
      ADD_FAILURE() << p << ": malformed line \"" << line << "\"";
      continue;
    }
    const std::string num = line.substr(comma + 1);
    char* stop = nullptr;
    const long n = std::strtol(num.c_str(), &stop, 10);
    // strtol stops at the first character it cannot use, so "12x" leaves stop on the 'x'. An empty
    // number also leaves stop on the terminator and would pass as 0, hence its own check.
    if (num.empty() || *stop != '\0') {
      ADD_FAILURE() << p << ": bad number in \"" << line << "\"";
      continue;
    }
    // A new number starts with lines == 0 and becomes 1 here. A repeated one overwrites the file
    // and reaches 2, which ListedWav reports.
    ListEntry& e = out[static_cast<int>(n)];
    e.file = line.substr(0, comma);
    ++e.lines;
  }
  return out;
}

// Reads four bytes, lowest first: 44 AC 00 00 gives 0xAC44, or 44100. The step through uint8_t
// keeps a byte above 0x7F from being sign-extended over the higher ones. The caller must make sure
// that at + 3 is inside the string.
uint32_t U32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

struct Wav {
  std::string error;  // empty when the file is a valid PCM WAV
  int channels = 0, rate = 0, bits = 0;
  std::string data;
  // Data bytes divided by bytes per second: 66150 bytes of 22050 Hz mono 16-bit sound are 66150 /
  // 44100 = 1.5 seconds. A header that was not read leaves zeros, which give 0 instead of a
  // division by zero.
  double Seconds() const {
    return rate && channels && bits ? static_cast<double>(data.size()) / (rate * channels * bits / 8)
                                    : 0;
  }
  // The largest sample magnitude, 16-bit samples only.
  int Peak() const {
    int peak = 0;
    // Other sample sizes never enter the loop and give a peak of 0, so ListedWav calls an 8-bit
    // file inaudible although ReadWav accepts it. The absolute value is taken as an int, so -32768
    // becomes 32768 without overflow.
    for (size_t i = 0; bits == 16 && i + 1 < data.size(); i += 2)
      peak = std::max(peak, std::abs(static_cast<int16_t>(U16(data, i))));
    return peak;
  }
};

// Returns at the first fault with `error` set; the other fields may then be partly filled, so
// callers look at `error` first.
Wav ReadWav(const fs::path& p) {
  Wav w;
  const std::string b = ReadAll(p);
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    w.error = "not a RIFF WAVE file";
    return w;
  }
  // The RIFF size counts what follows its own eight-byte tag and size: a file of 144 bytes must
  // state 136. The length check above guarantees that these bytes exist.
  if (U32(b, 4) != b.size() - 8) {
    w.error = "RIFF size " + std::to_string(U32(b, 4)) + " for a file of " +
              std::to_string(b.size()) + " bytes";
    return w;
  }
  bool haveFmt = false, haveData = false;
  int blockAlign = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const uint32_t size = U32(b, at + 4);
    // Comparing with the bytes that remain avoids adding a size of up to 4 GB to the position. The
    // loop condition keeps the subtraction from going below zero.
    if (size > b.size() - at - 8) {
      w.error = "chunk " + id + " runs past the end";
      return w;
    }
    if (id == "fmt ") {
      // Sixteen bytes cover the fields read below, the last of which ends at at + 23.
      if (size < 16) {
        w.error = "short fmt chunk";
        return w;
      }
      if (U16(b, at + 8) != 1) {
        w.error = "not PCM";
        return w;
      }
      w.channels = U16(b, at + 10);
      w.rate = static_cast<int>(U32(b, at + 12));
      const uint32_t byteRate = U32(b, at + 16);
      blockAlign = U16(b, at + 20);
      w.bits = U16(b, at + 22);
      // The derived fields must agree with the basic ones: 22050 Hz mono 16-bit needs a block of 2
      // bytes and 44100 bytes per second. The ranges are tested before the products, which
      // therefore stay small, and a rate too large for an int fails as well.
      if (w.channels < 1 || w.channels > 2 || (w.bits != 8 && w.bits != 16) ||
          w.rate < 8000 || w.rate > 48000 || blockAlign != w.channels * w.bits / 8 ||
          byteRate != static_cast<uint32_t>(w.rate * blockAlign)) {
        w.error = "inconsistent fmt fields";
        return w;
      }
      haveFmt = true;
    } else if (id == "data") {
      w.data = b.substr(at + 8, size);
      haveData = true;
    }
    // RIFF chunks start at even offsets, so an odd chunk is followed by a pad byte that its size
    // does not count: a chunk of 5 bytes moves the position by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  // The missing-chunk test has to come first: once a fmt chunk was accepted, blockAlign is at
  // least 1 and the remainder below cannot divide by zero.
  if (!haveFmt || !haveData) w.error = "fmt or data chunk missing";
  else if (w.data.empty() || w.data.size() % blockAlign != 0) w.error = "bad data size";
  return w;
}

// The WAV listed once under `number`, its error set when the number is missing, listed
// twice, or its file is not a valid, audible WAV.
Wav ListedWav(const fs::path& folder, const std::map<int, ListEntry>& list, int number) {
  const auto it = list.find(number);
  Wav w;
  if (it == list.end()) w.error = "not in the list";
  else if (it->second.lines != 1) w.error = "listed more than once";
  else w = ReadWav(folder / it->second.file);
  // The peak is examined only when reading succeeded, so an earlier error is not replaced. The
  // limit of 2000 is about 6% of the 16-bit range.
  if (w.error.empty() && w.Peak() <= 2000) w.error = "inaudible";
  if (!w.error.empty() && it != list.end()) w.error += " (" + it->second.file + ")";
  return w;
}

// Walks the catalogue, not the list, so extra entries in the list go unnoticed here while a
// missing number fails.
TEST(GeneratedSounds, EveryEffectNumberHasItsOwnShortAudibleWav) {
  const fs::path folder = DataDir() / "se";
  const std::map<int, ListEntry> list = ReadList(folder / "list.txt");
  // Stopping here gives one clear failure instead of one for each number in the catalogue.
  ASSERT_FALSE(list.empty()) << "generated sound list missing under " << folder;
  std::map<std::string, int> byContent;  // sample data -> the first number that has it
  for (int number : kEffectNumbers) {
    SCOPED_TRACE("sound effect " + std::to_string(number));
    const Wav w = ListedWav(folder, list, number);
    EXPECT_EQ(w.error, "");
    // A broken file has no comparable samples and must not enter byContent.
    if (!w.error.empty()) continue;
    EXPECT_GT(w.Seconds(), 0.02);
    EXPECT_LE(w.Seconds(), 1.5) << "an effect should be short";
    // emplace leaves an existing entry alone, so `same` points at the first number with these
    // samples. The key is the sample data without the header.
    const auto [same, fresh] = byContent.emplace(w.data, number);
    EXPECT_TRUE(fresh) << "same sound as number " << same->second;
  }
}

// Unlike the effects, tracks have a lower length limit and are not compared with each other.
TEST(GeneratedSounds, EveryMusicTrackHasALoop) {
  const fs::path folder = DataDir() / "music";
  const std::map<int, ListEntry> list = ReadList(folder / "list.txt");
  ASSERT_FALSE(list.empty()) << "generated music list missing under " << folder;
  for (int track : kMusicTracks) {
    SCOPED_TRACE("music track " + std::to_string(track));
    const Wav w = ListedWav(folder, list, track);
    EXPECT_EQ(w.error, "");
    if (w.error.empty()) {
      EXPECT_GE(w.Seconds(), 45.0) << "a loop the player hears start over within the minute";
    }
  }
  // Only the presence of this second list is checked, not its content.
  EXPECT_TRUE(fs::exists(folder / "listPre.txt"));
}

// The reader above must reject what the game could not play, or the checks prove nothing.
TEST(GeneratedSounds, WavReaderRejectsBrokenHeaders) {
  const fs::path good = DataDir() / "se" / ReadList(DataDir() / "se" / "list.txt")[1].file;
  const std::string bytes = ReadAll(good);
  // The offsets patched below assume the plain 44-byte header: fmt fields from 20, the data size
  // at 40 to 43, samples after that.
  ASSERT_GT(bytes.size(), 44u);
  // The untouched file has to pass, otherwise the rejections below would not prove that the
  // patched byte caused them.
  ASSERT_EQ(ReadWav(good).error, "");
  const fs::path dir = fs::temp_directory_path() / "velmira_generated_sounds_test";
  fs::create_directories(dir);
  struct Case {
    const char* name;
    size_t at;
    char value;
  };
  // Each case changes one byte. For example, 0x7F at offset 43 is the top byte of the data size
  // and makes it more than 2 GB, far past the end, while a block of 9 bytes fits no accepted
  // format.
  const Case cases[] = {{"riff_tag", 0, 'X'},    {"riff_size", 4, 0x7F}, {"wave_tag", 8, 'X'},
                        {"not_pcm", 20, 3},      {"channels", 22, 7},    {"block_align", 32, 9},
                        {"data_size", 43, 0x7F}};
  for (const Case& c : cases) {
    std::string broken = bytes;
    broken[c.at] = c.value;
    const fs::path p = dir / (std::string(c.name) + ".wav");
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // ReadWav opens the file.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << broken;
    EXPECT_NE(ReadWav(p).error, "") << c.name;
  }
  // Forty bytes end before the data size field, and the RIFF size still states the full length.
  std::ofstream(dir / "truncated.wav", std::ios::binary | std::ios::trunc) << bytes.substr(0, 40);
  EXPECT_NE(ReadWav(dir / "truncated.wav").error, "");
  fs::remove_all(dir);
}

}  // namespace
