// Every action kind's handler is installed in a new queue's table by the installer of the
// file that owns the action. One installer per topic, so that each topic's handlers stay
// in their own files.
#pragma once

class CActionQueue;

// Installs every topic's handlers (called by the queue's constructor).
void InstallActionHandlers(CActionQueue& queue);

// The topics' installers.
void InstallAttackHandlers(CActionQueue& queue);     // attacks, melee hits, defeats
void InstallFlightHandlers(CActionQueue& queue);     // throws, flights, falling and landing items
void InstallMovementHandlers(CActionQueue& queue);   // warps, slides, trips, knock-backs
void InstallTrapHandlers(CActionQueue& queue);       // trap effects and explosions
void InstallStaffHandlers(CActionQueue& queue);      // staves and magic stones
void InstallItemUseHandlers(CActionQueue& queue);    // eating, drinking, scrolls, group damage
void InstallTownHandlers(CActionQueue& queue);       // souls, pots, pens, water, town actions
void InstallSkillHandlers(CActionQueue& queue);      // the special skill action
