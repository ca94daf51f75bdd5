// Feeds arbitrary command records to command dispatch in every play mode, with scene
// operations that answer from the input, against the game's real services.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/game_resource.h"
#include "records/game_service_factory.h"
#include "turn/command_dispatch.h"

namespace {

// Hands out the input front to back. The harness loop and the operations share one instance, so
// the bytes an operation takes while a command is dispatched shift where the next record begins.
class CReader {
 public:
  CReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  // Past the end this yields 0 without moving, so a record cut short is filled up with zeros and
  // still dispatched.
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  int32_t Int() {
    uint32_t v = 0;
    // Lowest byte first: 01 02 00 00 gives 513. The cast to unsigned keeps a high last byte from
    // overflowing in the shift by 24.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<int32_t>(v);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Every operation answers with the next input bit.
class CAnsweringOperations : public IDungeonOperations {
 public:
  explicit CAnsweringOperations(CReader& reader) : reader_(reader) {}
  // Uses up a whole byte for its low bit, so 2 answers false and 3 true; once the input has run
  // out, the answer is false.
  bool Answer() { return (reader_.Byte() & 1) != 0; }
  bool Equip(const SActionRecord&) override { return Answer(); }
  bool UseTest(const SActionRecord&) override { return Answer(); }
  bool TakeOut(const SActionRecord&) override { return Answer(); }
  bool PutDown(const SActionRecord&) override { return Answer(); }
  bool PickUpUnderfoot(bool) override { return Answer(); }
  bool ExchangeUnderfoot(const SActionRecord&) override { return Answer(); }
  bool CallAllyTest(const SActionRecord&) override { return Answer(); }
  bool CaptureSoulTest(const SActionRecord&) override { return Answer(); }
  bool PossessTest(const SActionRecord&) override { return Answer(); }
  bool ListOperation(const SActionRecord&) override { return Answer(); }
  bool Talk(const SActionRecord&) override { return Answer(); }
  bool UseSkill(SActionRecord&) override { return Answer(); }
  bool ItemGroup(int, const std::vector<SActionRecord>& members,
                 std::vector<uint16_t>& potItems) override {
    // Filled before the answer is drawn, so the caller may get entries along with false. Only the
    // low 16 bits of b survive: 0x12345 becomes 0x2345.
    for (const SActionRecord& m : members) potItems.push_back(static_cast<uint16_t>(m.b));
    return Answer();
  }
  bool ReleaseAlly(const SActionRecord&) override { return Answer(); }
  void SortBagOrPot(int) override {}
  void SortBox(int) override {}
  void SetKindUserName(int, const std::string&) override {}
  void SetItemUserName(int, const std::string&) override {}
  void SetAutoTurn(int) override {}
  void ApplyGrowthChoice(int) override {}
  void SetSoulTactic(int, int) override {}
  void SetBasicAllyTactic(int) override {}
  bool CheckReplayPosition(const SActionRecord&) override { return Answer(); }
  bool CheckReplayState(const SActionRecord&) override { return Answer(); }
  void ReloadSuspend() override {}
  void RefuseLoggedRecord() override {}
  void MarkItemsSeen(const SActionRecord&) override {}

 private:
  CReader& reader_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CGameServiceFactory factory;
  // Made anew for each input, unlike the factory, so queued commands do not carry over into the
  // next execution.
  SGameResource game(factory);
  CReader reader(data, size);
  game.playMode = reader.Byte() % 3;
  CAnsweringOperations operations(reader);
  STurnState turn;
  // Ends because each pass takes at least one byte; a full record is 14 bytes, plus one for each
  // answer drawn.
  while (!reader.Empty()) {
    SActionRecord record;
    record.kind = static_cast<int>(reader.Byte()) - 2;  // -2 .. 253
    record.a = reader.Int();
    record.b = reader.Int();
    record.c = reader.Int();
    // Length 0 to 19: a byte of 45 gives five characters.
    record.text.assign(reader.Byte() % 20, 'x');
    game.commandQueue.push_back(record);
    DispatchAction(game, turn, operations);
    turn.turnPhase = 0;  // the phases are not run here
  }
  return 0;
}
