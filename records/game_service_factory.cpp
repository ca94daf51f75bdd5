/*
 * Connects the game state's service interfaces to the concrete subsystems of this program.
 * InstallGameServiceFactory registers one CGameServiceFactory and also returns it, so the caller
 * can still fill in its sources and tables; the Create methods that use those members pass on what
 * they hold at the time of the call. Sound requests go to shared players reached through global
 * accessors, so sound outputs made for different game states act on the same music.
 */
#include "records/game_service_factory.h"

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "items/item_control.h"
#include "items/spell_circle_control.h"
#include "items/trap_control.h"
#include "records/action_log.h"
#include "records/game_records.h"
#include "records/play_data.h"
#include "records/ranking_data.h"
#include "shell/music.h"
#include "shell/se_player.h"
#include "turn/action_queue.h"
#include "turn/turn_battle_services.h"

namespace {

class CSoundOutput : public ISoundOutput {
 public:
  void PlaySE(int number) override { CSEPlayer::GetInstance().Play(number, false); }
  // A negative current track means that no music is set, and then there is nothing to start again.
  void RestartMusic(int fadeFrames) override {
    OrlendGameBase::CMusic& music = OrlendGameBase::GetMusic();
    if (music.GetCurrentTrack() >= 0) music.Play(music.GetCurrentTrack(), fadeFrames);
  }
  void FadeOutMusic(int frames) override { OrlendGameBase::GetMusic().FadeOut(frames); }
  // kMusicStop is a request and not a track to play, so it is caught here and becomes a fade-out
  // over the same number of frames.
  void PlayMusic(int track, int fadeFrames) override {
    OrlendGameBase::CMusic& music = OrlendGameBase::GetMusic();
    if (track == kMusicStop)
      music.FadeOut(fadeFrames);
    else
      music.Play(track, fadeFrames);
  }
  bool IsMusicPlaying() const override { return OrlendGameBase::GetMusic().GetCurrentTrack() >= 0; }
  void ReloadMusic() override { OrlendGameBase::GetMusic().Reload(); }
};

class CAbilityCatalog : public IAbilityCatalog {
 public:
  // Keeps its own copies of both sources: replacing a source in the factory later does not reach a
  // catalogue that already exists.
  CAbilityCatalog(std::function<int(uint16_t)> classes, std::function<std::string(uint16_t)> names)
      : classes_(std::move(classes)), names_(std::move(names)) {}
  // Calling an empty std::function throws, so a missing source is answered with -1 here and with
  // an empty name below.
  int GetSkillClass(uint16_t id) const override { return classes_ ? classes_(id) : -1; }
  std::string GetAbilityName(uint16_t id) const override { return names_ ? names_(id) : ""; }

 private:
  std::function<int(uint16_t)> classes_;
  std::function<std::string(uint16_t)> names_;
};

}  // namespace

MapService CGameServiceFactory::CreateMapControl() {
  return MapService::Make();
}
CharacterService CGameServiceFactory::CreateCharacterControl() {
  // Hands over the table pointers as they stand now, so set both before building a game state
  // whose characters need them.
  return CharacterService::Make(monsterTable, abilityTables);
}
ItemService CGameServiceFactory::CreateItemControl() {
  return ItemService::Make();
}
TrapService CGameServiceFactory::CreateTrapControl() {
  return TrapService::Make();
}
SpellCircleService CGameServiceFactory::CreateSpellCircleControl() {
  return SpellCircleService::Make();
}
ActionQueueService CGameServiceFactory::CreateActionQueue() {
  return ActionQueueService::Make();
}
ActionLogService CGameServiceFactory::CreateActionLog() {
  return ActionLogService::Make();
}
PlayDataService CGameServiceFactory::CreatePlayData() {
  return PlayDataService::Make();
}
RankingService CGameServiceFactory::CreateRankingData() {
  return RankingService::Make();
}
std::unique_ptr<IGameRecords> CGameServiceFactory::CreateRecords() {
  return std::make_unique<CGameRecords>();
}
std::unique_ptr<ISoundOutput> CGameServiceFactory::CreateSoundOutput() {
  return std::make_unique<CSoundOutput>();
}
std::unique_ptr<IAbilityCatalog> CGameServiceFactory::CreateAbilityCatalog() {
  return std::make_unique<CAbilityCatalog>(skillClassSource, abilityNameSource);
}

std::unique_ptr<IBattleServices> CGameServiceFactory::CreateBattleServices(SGameResource& game) {
  return std::make_unique<CTurnBattleServices>(game);
}

std::shared_ptr<CGameServiceFactory> InstallGameServiceFactory() {
  auto factory = std::make_shared<CGameServiceFactory>();
  SetGameServiceFactory(factory);
  return factory;
}
