#include "records/ranking_data.h"

#include "characters/character_control.h"
#include "game/game_resource.h"
#include "tables/no_id.h"

void SerializeItemRecord(CSerialize& ar, SItem& item) { item.Serialize(ar); }

void SRankingData::Clear() {
  static_cast<SRankingView&>(*this) = SRankingView{};
  Weapon.Clear();
  Shield.Clear();
  Rule.Reset();
  TrainingRun = false;
  RunSeed = 0;
  SecondSeed = 0;
}

void SRankingData::Serialize(CSerialize& ar) {
  ar.Serialize(SlotNumber);
  ar.Serialize(PlayerName);
  ar.Serialize(ReplayNumber);
  ar.Serialize(Level);
  ar.Serialize(Floor);
  ar.Serialize(SubFloor);
  ar.Serialize(TrainingRun);
  ar.Serialize(EndCause);
  ar.Serialize(CauseValue);
  ar.Serialize(CauseLevel);
  ar.Serialize(Score);
  ar.Serialize(Gold);
  ar.Serialize(PlayerKind);
  ar.Serialize(Experience);
  for (int16_t* v : {&MaxHp, &Strength, &MaxStrength, &Protection, &MaxProtection, &MaxFullness})
    ar.Serialize(*v);
  ar.Serialize(ItemsBroughtIn);
  ar.Serialize(RunSeed);
  ar.Serialize(SecondSeed);
  ar.Serialize(PlaySeconds);
  ar.Serialize(Turns);
  ar.Serialize(PartyAtStart);
  ar.Serialize(PartyAtEnd);
  SerializeItemRecord(ar, Weapon);
  SerializeItemRecord(ar, Shield);
  ar.Serialize(RuleEnabled);
  if (RuleEnabled) Rule.Serialize(ar);
  ar.Serialize(Protected);
}

void SRankingData::FillFromRun(const SGameResource& game) {
  const bool edit = game.editDungeon != 0;
  SlotNumber = edit ? 0 : game.saveSlot;
  ReplayNumber = edit ? game.editReplayCounter : game.replayCounter;
  PlayerName = game.playerName;
  DungeonName = game.dungeonName;
  Floor = static_cast<int16_t>(game.floor);
  SubFloor = static_cast<int16_t>(game.subFloor);
  TrainingRun = game.trainingRun != 0;
  RunSeed = static_cast<int32_t>(game.runSeed);
  SecondSeed = static_cast<int16_t>(game.secondSeed);
  PlayerKind = game.playerCharacter;
  ItemsBroughtIn = game.broughtIn != 0;
  Score = static_cast<uint32_t>(game.savings);
  Gold = static_cast<uint32_t>(game.gold);
  EndCause = game.deathCause;
  CauseValue = static_cast<int16_t>(game.killerType);
  CauseLevel = static_cast<int16_t>(game.deathDetail);

  // The entry is filled by game/'s end of the run, so the heroine and the allies are read
  // through game/'s roster interface, which any roster answers (game/'s own tests end
  // runs on a double of it).
  const ICharacter& heroine = game.GetPlayer();
  Level = static_cast<uint8_t>(heroine.GetLevel());
  Experience = heroine.GetExp();
  MaxHp = static_cast<int16_t>(heroine.GetStoredMaxHP());
  MaxStrength = static_cast<int16_t>(heroine.GetMaxAttack());
  MaxProtection = static_cast<int16_t>(heroine.GetMaxDefence());
  MaxFullness = static_cast<int16_t>(heroine.GetMaxFullness());
  // The current values are the roster's own fields; a roster of another class has none.
  if (const auto* own = dynamic_cast<const SCharacter*>(&heroine)) {
    Strength = static_cast<int16_t>(own->attack);
    Protection = static_cast<int16_t>(own->defence);
  }

  // The item control is asked only for what she holds: game/'s own tests end runs with
  // nothing equipped on a double of its narrow interface.
  if (game.weapon != kNoId) {
    Weapon = ItemsOf(game).Get(game.weapon);
    Weapon.nameId = kNoId;
  }
  if (game.shield != kNoId) {
    Shield = ItemsOf(game).Get(game.shield);
    Shield.nameId = kNoId;
  }

  PlaySeconds = game.playTimeTotal / 1000u;
  Turns = game.runTurns / 6;  // six time units a turn
  for (uint8_t code : game.party) PartyAtStart.push_back(code);
  for (int slot = 0; slot < ICharacterControl::kAllySlots; ++slot) {
    const ICharacter& ally = game.characters.Lower().GetCharacter(slot);
    if (ally.GetKind() == 0) continue;
    const uint16_t family = ally.GetFamily(true);
    if (family < 5) PartyAtEnd.push_back(static_cast<uint8_t>(family));
  }

  RuleEnabled = game.specialRule.rulesEnabled;
  if (RuleEnabled)
    Rule = game.specialRule;
  else
    Rule.Reset();
}

bool SRankingData::Beats(const SRankingData& other) const {
  if (Score != other.Score) return Score > other.Score;
  if (Gold != other.Gold) return Gold > other.Gold;
  if (ReplayNumber != other.ReplayNumber) return ReplayNumber > other.ReplayNumber;
  return SlotNumber < other.SlotNumber;
}
