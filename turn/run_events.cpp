#include "turn/run_events.h"

#include <cstdlib>

#include "game/game_resource.h"
#include "platform/sjis.h"

namespace runevents {
namespace {

constexpr int kLimitTextFrames = 30;
constexpr int kCauseTurnLimit = 23;
constexpr int kCauseTimeLimit = 24;

int PushKind(CActionQueue& queue, int kind, int e) {
  SActionEntry entry;
  entry.kind = kind;
  entry.E = e;
  queue.Push(entry);
  return 0;
}

bool IsNearHeroine(const SGameResource& game, const SEffectObject& effect) {
  const ICharacter& player = game.GetPlayer();
  return std::abs(effect.x - player.GetX()) <= 5 && std::abs(effect.y - player.GetY()) <= 4;
}

bool AddNear(SGameResource& game, std::vector<SEffectObject>& list, const SEffectObject& effect,
             int sound) {
  if (!IsNearHeroine(game, effect)) return false;
  list.push_back(effect);
  if (sound != -1) game.PlaySE(sound);
  return true;
}

}  // namespace

int PushLevelUpBonus(CActionQueue& queue, int levels) {
  return PushKind(queue, IActionQueue::kLevelUpBonus, levels >= 0 ? levels : kOfferNow);
}

int PushFloorCollapse(CActionQueue& queue) { return PushKind(queue, kFloorCollapse, 0); }

int PushTimeLimitEnd(CActionQueue& queue, bool timeLimit) {
  return PushKind(queue, kLimitEnd, timeLimit ? 1 : 0);
}

int PushBurnCell(CActionQueue& queue, int x, int y, int source, int strength) {
  if (static_cast<unsigned>(x) >= IMapControl::kWidth ||
      static_cast<unsigned>(y) >= IMapControl::kHeight)
    return 1;
  SActionEntry entry;
  entry.kind = kBurnCell;
  entry.X = x;
  entry.Y = y;
  entry.A = source;
  entry.E = strength;
  queue.Push(entry);
  return 0;
}

int RunLimitEnd(CActionQueue& queue, SGameResource& game) {
  const bool timeLimit = queue.Current().E == 1;
  if (queue.GetFrame() == 0) {
    game.messages->AddMessage(SJ(timeLimit ? "一定時間が経過したので終了します。"
                                           : "一定ターンが経過したので終了します。"),
                              -1, 1, true);
  }
  if (queue.GetFrame() < kLimitTextFrames) return 1;
  ICharacter& player = game.GetPlayer();
  player.AddHP(-player.GetHP(), game);
  game.SetDeathCause(timeLimit ? kCauseTimeLimit : kCauseTurnLimit,
                     timeLimit ? game.baseData.timeLimitSeconds : game.baseData.turnLimit);
  game.EndRun();
  return 0;
}

bool AddEffectNearPlayer(SGameResource& game, const SEffectObject& effect, int sound) {
  return AddNear(game, game.effectList1, effect, sound);
}

bool AddEffectNearPlayerB(SGameResource& game, const SEffectObject& effect, int sound) {
  return AddNear(game, game.effectList2, effect, sound);
}

void InstallHandlers(CActionQueue& queue) { queue.SetHandler(kLimitEnd, &RunLimitEnd); }

}  // namespace runevents
