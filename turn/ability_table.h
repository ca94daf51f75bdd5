// The monster abilities' handlers, looked up by ability id (392-450) by the special skill
// action. Each handler is called once per frame with the user and its target (null when
// the skill has none), reads the queue's running entry and frame counter, and returns
// non-zero while it needs another frame. The handlers are installed by topic.
#pragma once

#include <array>
#include <cstddef>

class CActionQueue;
struct SCharacter;
struct SGameResource;

using AbilityHandler = int (*)(CActionQueue& queue, SGameResource& game, SCharacter& user,
                               SCharacter* target);

struct SAbilityTable {
  static constexpr int kFirstId = 392;
  static constexpr int kLastId = 450;
  std::array<AbilityHandler, kLastId - kFirstId + 1> handlers{};

  void Set(int id, AbilityHandler handler) {
    if (id >= kFirstId && id <= kLastId) handlers[static_cast<std::size_t>(id - kFirstId)] = handler;
  }
  // Null for an id outside the range or without a handler.
  AbilityHandler Find(int id) const {
    return id >= kFirstId && id <= kLastId ? handlers[static_cast<std::size_t>(id - kFirstId)] : nullptr;
  }
};

// The table with every topic's handlers, built once.
const SAbilityTable& AbilityHandlers();

// The topics' installers.
void InstallStrikeAbilities(SAbilityTable& table);   // flash, sprays, needles, curses, freeze, words
void InstallMoveAbilities(SAbilityTable& table);     // moves, strikes, thefts, throws
void InstallSpellAbilities(SAbilityTable& table);    // spells, breaths, bombs, eggs
void InstallSupportAbilities(SAbilityTable& table);  // drains, summons, support spells, area skills
