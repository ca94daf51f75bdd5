// The common base of the nine dungeon tables. It owns the table's text, finds and reads
// the dungeon's file for the table (a built-in folder first, then the user's dungeon
// folder or its pack), expands include lines, keeps the stored copy for replays, and runs
// the line preprocessor (define, set, include, include_end) that hands every other row to
// the derived table's row parser. Derived tables only parse rows and keep values.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CFormulaEvaluator;
class IDungeonTableHost;

class SDungeonData {
 public:
  // First line of every built-in dungeon table file (after the data build has dropped its
  // "##" lines). A built-in file without it is refused with an error box.
  static constexpr const char* kBuiltinMarker = "#velmira builtin table";
  // Folders searched for a dungeon, built-in first; a user dungeon may also be the pack
  // "dungeon\<name>.dat", which the file layer looks into when the folder is missing.
  static constexpr const char* kBuiltinFolder = "data\\text\\dungeon_traofajd\\";
  static constexpr const char* kUserFolder = "dungeon\\";
  // Closing entry after the lines of an include; the blank lets it pass the
  // preprocessor's "something follows the first cell" test.
  static constexpr const char* kIncludeEnd = "include_end\t ";

  SDungeonData();
  // A copy shares the stored text with the original (the text is never changed in place:
  // a new read makes a new list).
  SDungeonData(const SDungeonData&) = default;
  SDungeonData& operator=(const SDungeonData&) = default;
  virtual ~SDungeonData();

  // --- what each table supplies, in this order ---
  virtual std::string GetFileName() const = 0;
  // One row: `key` is the first cell (quotes removed), `cursor` the text right after the
  // TAB that ends it.
  virtual void ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval, const std::string& key,
                         std::string_view cursor) = 0;

  // A row as its text alone gives it: the cells cut out, the names looked up, the option
  // words read. The tables read again before every floor is built (items, monsters,
  // monster houses) read their text once into these and then only use the rows for each
  // floor: the formulas, floor ranges and everything the floor or the game decides.
  class CRow {
   public:
    virtual ~CRow() = default;
    virtual bool Same(const CRow& other) const = 0;
  };
  // Null when the row does nothing whatever the floor. Only asked of a table whose
  // ReadsRowsOnce is true; such a table's ParseLine is ReadRow and UseRow. The row may
  // keep views into the cursor's text: it is used only while that text is held.
  virtual std::unique_ptr<CRow> ReadRow(const std::string& key, std::string_view cursor) const;
  // The row for the host's floor, exactly as ParseLine would parse its text.
  virtual void UseRow(IDungeonTableHost& host, CFormulaEvaluator& eval, const CRow& row);
  virtual bool ReadsRowsOnce() const { return false; }
  // The name under which the check of kept answers counts this table's read rows.
  virtual const char* RowsCheckName() const { return "table_rows"; }
  // Restores the table's defaults before a load.
  virtual void Reset(int floor, int subFloor) = 0;
  // Removes from the game data what an earlier load of this table put there.
  virtual void ClearGameData(IDungeonTableHost& host);
  // The preprocessor enters / leaves the lines of an included dungeon.
  virtual void OnIncludeBegin();
  virtual void OnIncludeEnd();

  // The comparison of kept rows: while one is set, a load that holds the rows read from
  // its text reads them anew all the same and hands this the table's name and whether the
  // two are equal. Set by the game's check of its kept answers.
  using KeptRowsCheck = void (*)(const char* table, bool same);
  static void SetKeptRowsCheck(KeptRowsCheck check);

  // Parses kept between loads. Asked once the text is read and before it is parsed: a
  // memo that holds the parse of this text for the host's inputs puts it into the table
  // and answers true (the text is then not parsed); otherwise the text is parsed and the
  // result handed to Keep.
  class IParseMemo {
   public:
    virtual ~IParseMemo() = default;
    virtual bool Reuse(IDungeonTableHost& host, SDungeonData& table) = 0;
    virtual void Keep(const SDungeonData& table) = 0;
  };

  // Loads the table for the host's dungeon, floor and sub-floor; `storedCopyFolder` is the
  // replay package's folder when a replay is loaded, else empty. True on failure; the
  // table then holds its defaults and no text.
  bool Load(IDungeonTableHost& host, const std::string& storedCopyFolder,
            IParseMemo* memo = nullptr);
  // Writes the stored copy to folder\<file name>. 0 done (also when nothing is stored),
  // 1 the file cannot be written.
  [[nodiscard]] int SaveScrambled(const std::string& folder) const;
  // Makes sure the text a Load would read is held (read from the dungeon's files, its errors
  // unlogged, when nothing is held yet): a run's copies of its tables are written at its
  // start, before the first floor's build has read the creature tables. False when there
  // is no text.
  bool HoldText(IDungeonTableHost& host);
  // Deletes folder\<file name>.
  void DeleteFile(const std::string& folder) const;
  // Reads the text as Load would, without preprocessing, and adds the item kind named by
  // the first cell of every entry (unknown names and directive words are skipped).
  void CollectItemIds(std::set<uint16_t>& ids, IDungeonTableHost& host);

  // Drops the held text when one of the files it was read from was saved again since (its
  // size or modification time differ), so the next load reads the files: an author who
  // saves an edit while the game runs plays it in the next run. True when dropped.
  bool ForgetIfChanged();

  bool IsLoaded() const { return m_loaded; }
  // True when a load for the host now would use the text this table already holds (no
  // file is opened): the last load succeeded and read the same dungeon, base dungeon or
  // replay folder.
  bool HoldsTextFor(const IDungeonTableHost& host, const std::string& storedCopyFolder) const;
  // The error log's source as the last successful load left it. Preprocessing sets it
  // from the text alone, so a load of the same text leaves the same source.
  int GetLogLineAfterLoad() const { return m_logLineAfterLoad; }
  const std::string& GetLogFileAfterLoad() const { return m_logFileAfterLoad; }
  const std::vector<std::string>& GetStoredLines() const { return *m_lines; }
  // Changes whenever the table takes another text (a new read of a file, a stored copy,
  // none): two loads with the same revision parsed the same lines.
  uint64_t GetTextRevision() const { return m_textRevision; }
  const std::string& GetSourceKey() const { return m_sourceKey; }
  const std::string& GetResolvedPath() const { return m_resolvedPath; }
  // How many table objects share this text (the copy semantics are observable).
  long GetTextShareCount() const { return m_lines.use_count(); }

  // "//" at the very start empties the line; otherwise the line is rebuilt from its cells
  // (quotes kept, comments dropped) joined by single TABs, without trailing TABs.
  static std::string NormalizeLine(std::string_view line);
  // A dungeon or include name must be one path component: not empty, no "\" (other than
  // the second byte of a two-byte character), "/", ":", "..", NUL, and not ".".
  static bool IsSafeDungeonName(std::string_view name);

 protected:
  // The reading steps, open to the derived tables' tests and to the replay loader.
  bool ReadDungeonText(IDungeonTableHost& host, const std::string& name,
                       const std::string& baseName);
  int ReadScrambled(const std::string& folder);
  void Preprocess(IDungeonTableHost& host, const std::string& fileName);

 private:
  struct SProgram;
  // The text's lines as the preprocessor walks them, with every row read (ReadRow).
  std::shared_ptr<const SProgram> ReadProgram(const std::string& fileName) const;
  void RunProgram(IDungeonTableHost& host, const SProgram& program);
  struct ReadState;
  bool ReadFile(IDungeonTableHost& host, ReadState& state, const std::string& name,
                const std::string& leadingInclude, std::vector<std::string>& out);
  void AppendInclude(IDungeonTableHost& host, ReadState& state, const std::string& entry,
                     const std::string& currentPath, int lineNumber,
                     std::vector<std::string>& out);
  void ForgetText();
  void SetText(std::shared_ptr<const std::vector<std::string>> lines);
  // The size and modification time of a file read, to tell a text saved again since (an
  // author's edit in the table editor) from the one held.
  struct SSourceFile {
    std::string path;
    long long size = -1;
    long long modified = -1;
    bool operator==(const SSourceFile&) const = default;
  };
  static SSourceFile StampOf(const std::string& path);
  bool SourcesUnchanged() const;

  bool m_loaded = false;
  std::vector<SSourceFile> m_sourceFiles;  // every file the held text was read from
  std::shared_ptr<const std::vector<std::string>> m_lines;
  uint64_t m_textRevision = 0;
  std::string m_sourceKey;
  std::string m_sourceBase;  // the base dungeon included first when the text was read
  std::string m_resolvedPath;
  int m_logLineAfterLoad = -1;
  std::string m_logFileAfterLoad;
  // The rows read from the text (ReadsRowsOnce), shared by copies like the text itself.
  std::shared_ptr<const SProgram> m_program;
};
