// Words of the monster table and the rules built on them: attribute characters, initial
// sleep and behaviour keywords, the companions' names, and the two sets of skill ids
// that monster thinking consults. The maps are process-wide and built once at start-up
// (BuildMonsterKeywordMaps); every lookup builds them on first use as well.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CAbilityControl;
class CErrorLog;

enum MonsterBehaviour : uint16_t {
  kBehaviourNormal = 0,    // 通常
  kBehaviourStill = 1,     // 不動
  kBehaviourFlee = 2,      // 逃走
  kBehaviourRetreat = 3,   // 撤退
  kBehaviourGold = 4,      // ゴールド
  kBehaviourItem = 5,      // アイテム
  kBehaviourRandom = 6,    // ランダム
  kBehaviourInterval = 7,  // 間隔
  kBehaviourClever = 8,    // 知的
  kBehaviourDigger = 9,    // 穴掘り
  kBehaviourFriend = 10,   // 味方
  kBehaviourCircle = 11,   // 魔法陣
};

enum InitialSleep : uint16_t {
  kSleepNone = 0,
  kSleepDefault = 1,  // an empty cell of the monster table
  kSleepLight = 2,
  kSleepDeep = 4,
  kSleepMeditate = 5,
};

void BuildMonsterKeywordMaps();

// Flag of one attribute keyword ("人" 1 ... "水" 32, also the long names); 0 for an
// unknown keyword, reported with a log.
uint16_t ParseMonsterAttribute(std::string_view keyword, CErrorLog* log = nullptr);
// OR of the flags of every character of the text (two bytes for a lead byte).
uint16_t ParseMonsterAttributes(std::string_view text, CErrorLog* log = nullptr);
// Code of a sleep keyword; 0 for an unknown one (reported with a log).
uint16_t ParseInitialSleep(std::string_view keyword, CErrorLog* log = nullptr);
// True when the keyword is a sleep keyword.
bool IsInitialSleepKeyword(std::string_view keyword);
// Code of a behaviour keyword; 0 for an unknown one (reported with a log).
uint16_t ParseBehaviour(std::string_view keyword, CErrorLog* log = nullptr);
// Names of the flags joined by "/", in bit order; "ノーマル" when none has a name.
std::string FormatMonsterAttributes(uint16_t flags);
// Companion code of a name ("ヴェルミラ" 0, "vaz" 1, "zid" 2, "voz" 3); 255 otherwise.
int GetCompanionCode(std::string_view name);
std::string GetCompanionName(int code);

// Frames of one animation step for speed classes 0-4 (speed levels -1 to 3).
int GetAnimationPeriod(int speedClass);

// The skill sets, as ids or, after RemapMonsterSkillSets, as character-table positions.
const std::vector<uint16_t>& GetMonsterSkillSet();
const std::vector<uint16_t>& GetSupportSkillSet();
// Replaces every id of both sets by its position in the character ability table; done
// once after the ability tables are loaded (again after BuildMonsterKeywordMaps only).
void RemapMonsterSkillSets(const CAbilityControl& abilities);
bool IsMonsterSkill(uint16_t skill, const CAbilityControl& abilities);
bool IsSupportSkill(uint16_t skill, const CAbilityControl& abilities);
