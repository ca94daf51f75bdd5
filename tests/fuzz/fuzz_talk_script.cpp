// Runs arbitrary bytes as a talk-event script against a host that only counts what it is
// asked to do, until the script ends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/talk_event.h"

namespace {

struct SCountingHost : ITalkScriptHost {
  size_t calls = 0;
  void ShowDialogue(const std::string& line) override { calls += line.size() > 0 ? 1 : 0; }
  void SetPortrait(int, int) override { ++calls; }
  void PlaySound(int) override { ++calls; }
  bool InDungeon() const override { return true; }
  void StepPlayer(int, int, int) override { ++calls; }
  void StartPlayerMotion(int) override { ++calls; }
  void FinishScript() override { ++calls; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CTalkScript script;
  script.OpenText(std::string(reinterpret_cast<const char*>(data), size));
  SCountingHost host;
  // Every call consumes at least one line, so the loop ends within the line count + 1.
  for (size_t guard = 0; guard <= size + 1 && script.Run(host); ++guard) {
  }
  return 0;
}
