// What loading and parsing a dungeon table needs of the running game. The master game
// state sits above the tables and implements this; tests implement it with fixed values.
#pragma once

#include <string>

class CErrorLog;
class IDungeonTableServices;

// Battle formulas of the base table, tried once when their row is read so that a faulty
// formula is logged under its own line.
enum class EBattleFormula {
  kAttack,
  kThrowAttack,
  kDefense,
  kDamage,
  kGoldThrow,
  kWeapon,
  kShield,
  kEarthquakeDamage,
  kSoulCapture,
};

class IDungeonTableHost {
 public:
  virtual ~IDungeonTableHost() = default;

  // The run's dungeon, whose tables are loaded.
  virtual std::string GetDungeonName() const = 0;
  virtual int GetFloor() const = 0;
  virtual int GetSubFloor() const = 0;
  // The base dungeon named by the header table as it stands now; empty for none.
  virtual std::string GetBaseDungeonName() const = 0;
  // True for a dungeon shipped with the game: its errors are never logged.
  virtual bool IsBuiltinDungeon(const std::string& name) const = 0;
  // Folder of the loaded replay package (path without extension); empty without one.
  virtual std::string GetReplayFolder() const = 0;
  // The data error log ("ErrorLog.txt").
  virtual CErrorLog& GetErrorLog() = 0;
  // A modal error box; the game shows it, tests record it.
  virtual void ShowErrorBox(const std::string& text) = 0;

  // Evaluates `text` once with sample inputs (1 for every number) through the rule that
  // uses it, with errors going to the error log under the current line; the result is
  // thrown away. The default binds the variables each formula sees to their sample values
  // and evaluates the text with the table evaluator rules; the game may route it through
  // its own battle arithmetic instead.
  virtual void TryBattleFormula(EBattleFormula which, const std::string& text);

  // The table services this host offers: the host's own object when it implements them
  // too, else one shared neutral instance. The default looks them up on the object; a
  // host that implements both interfaces hands itself out, for a table asks on every row.
  virtual IDungeonTableServices& TableServices();
};
