// The town actions: the heroine deals with the characters of a floor that are not
// fought. A shopkeeper (action kind 6), an ally she talks to (7), the soul of a monster
// she has just defeated and caught (8), the storage keeper (9) and a box (10). Each is a
// small state machine stepped by the entry's frame counter; where the player decides it
// asks a menu (turn/menu_script.h) and logs the decision, so that a resume or a replay
// takes the same decision from the action log without the menu.
#pragma once

#include <cstdint>

#include "game/action_kinds.h"
#include "turn/menu_kinds.h"

struct SGameResource;
class CActionQueue;

namespace towntalk {

using action_kind::kShopkeeper;
using action_kind::kTalkToAlly;
using action_kind::kSoulCapture;
using action_kind::kStorageKeeper;
using action_kind::kBox;

// The savings of milestone stage n (1-11); 0 outside.
uint32_t SavingsMilestone(int stage);

int PushShopkeeperTalk(CActionQueue& queue, int slot, int x, int y);
int PushTalkToAlly(CActionQueue& queue, int slot, bool asked);
int PushSoulCapture(CActionQueue& queue, int slot);
int PushStorageDeposit(CActionQueue& queue, int slot, int x, int y);
int PushBoxTransfer(CActionQueue& queue, int slot, int x, int y);

int RunShopkeeperTalk(CActionQueue& queue, SGameResource& game);
int RunTalkToAlly(CActionQueue& queue, SGameResource& game);
int RunSoulCapture(CActionQueue& queue, SGameResource& game);
int RunStorageDeposit(CActionQueue& queue, SGameResource& game);
int RunBoxTransfer(CActionQueue& queue, SGameResource& game);

void InstallHandlers(CActionQueue& queue);

}  // namespace towntalk
