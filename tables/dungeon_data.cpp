#include "tables/dungeon_data.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <utility>

#include <sys/stat.h>

#include "platform/sjis.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "tables/dungeon_table_host.h"
#include "tables/formula_evaluator.h"
#include "tables/name_lookup.h"
#include "tables/no_id.h"
#include "tables/stored_copy.h"
#include "tables/text_field.h"

namespace {

enum class Directive { kNone, kDefine, kSet, kInclude, kIncludeEnd };

// The directive words are compared exactly (case and width matter), as views: every line
// of every table is asked.
Directive DirectiveOf(std::string_view word) {
  if (word == "define") return Directive::kDefine;
  if (word == "set") return Directive::kSet;
  if (word == "include") return Directive::kInclude;
  if (word == "include_end") return Directive::kIncludeEnd;
  return Directive::kNone;
}

// The first non-empty cell at the cursor (the name after an include word).
std::string FirstNonEmptyCell(std::string_view cursor) {
  while (!cursor.empty()) {
    std::string cell = ReadTextField(cursor);
    if (!cell.empty()) return cell;
  }
  return std::string();
}

// Switches the error log off for a scope and puts its state back afterwards, on every
// exit. Errors of built-in dungeons are never written to the log.
class LogMute {
 public:
  LogMute(CErrorLog& log, bool mute) : m_log(log), m_was(log.enabled) {
    if (mute && m_was) m_log.enabled = false;
  }
  ~LogMute() { m_log.enabled = m_was; }
  LogMute(const LogMute&) = delete;
  LogMute& operator=(const LogMute&) = delete;

 private:
  CErrorLog& m_log;
  bool m_was;
};

SDungeonData::KeptRowsCheck g_keptRowsCheck = nullptr;

}  // namespace

// The text's entries as the preprocessor walks them: each entry that does something, with
// the log source it is read under, and every row already read.
struct SDungeonData::SProgram {
  // Kept small: a text has an entry per row, and the texts of define and set entries,
  // which few rows are, lie in a list of their own.
  struct SStep {
    enum Kind : uint8_t { kDefine, kSet, kInclude, kIncludeEnd, kRow };
    Kind kind = kRow;
    int line = 0;
    int file = 0;       // index into files
    uint32_t text = 0;  // kDefine: the definition; kSet: the variable's name, then the
                        // expression (indices into texts)
    std::unique_ptr<CRow> row;

    bool Same(const SStep& o) const {
      if (kind != o.kind || line != o.line || file != o.file || text != o.text ||
          (row == nullptr) != (o.row == nullptr))
        return false;
      return row == nullptr || row->Same(*o.row);
    }
  };
  // What the reading depended on besides the table's own kind.
  uint64_t revision = 0;
  uint64_t names = 0;
  std::string fileName;

  std::vector<std::string> files;  // log source file names; the first is fileName
  std::vector<SStep> steps;
  std::vector<std::string> texts;  // of the define and set entries, in their order
  // The text the rows were read from, held for the views they keep into it.
  std::shared_ptr<const std::vector<std::string>> lines;
  // The source the last entry leaves (none for a text of no entry).
  bool hasEnd = false;
  int endLine = 0;
  int endFile = 0;

  bool Same(const SProgram& o) const {
    if (files != o.files || texts != o.texts || hasEnd != o.hasEnd || endLine != o.endLine ||
        endFile != o.endFile || steps.size() != o.steps.size())
      return false;
    for (size_t i = 0; i < steps.size(); ++i)
      if (!steps[i].Same(o.steps[i])) return false;
    return true;
  }
};

void SDungeonData::SetKeptRowsCheck(KeptRowsCheck check) { g_keptRowsCheck = check; }

std::unique_ptr<SDungeonData::CRow> SDungeonData::ReadRow(const std::string&,
                                                         std::string_view) const {
  return nullptr;  // a table that parses its text on every load reads no rows
}

void SDungeonData::UseRow(IDungeonTableHost&, CFormulaEvaluator&, const CRow&) {}

// The names being read in the current top-level read: an include of one of them (a cycle
// or a repeat) contributes nothing.
struct SDungeonData::ReadState {
  std::set<std::string> reading;
  int depth = 0;
  std::string topPath;
  std::vector<SSourceFile> files;
};

SDungeonData::SDungeonData() { SetText(std::make_shared<const std::vector<std::string>>()); }

SDungeonData::~SDungeonData() = default;

void SDungeonData::ClearGameData(IDungeonTableHost&) {}
void SDungeonData::OnIncludeBegin() {}
void SDungeonData::OnIncludeEnd() {}

std::string SDungeonData::NormalizeLine(std::string_view line) {
  std::string out;
  if (line.size() >= 2 && line[0] == '/' && line[1] == '/') return out;
  // A line without quotes, comments, line feeds or NULs is its cells joined by the TABs
  // it has already: only the trailing TABs go. Most lines of a table are such lines.
  bool plain = true;
  for (const char c : line) {
    if (c == '"' || c == '/' || c == '\n' || c == '\0') {
      plain = false;
      break;
    }
  }
  if (plain) {
    size_t length = line.size();
    while (length > 0 && line[length - 1] == '\t') --length;
    out.assign(line.data(), length);
    return out;
  }
  out.reserve(line.size());
  std::string_view cursor = line;
  bool first = true;
  while (!cursor.empty()) {
    // Each cell is appended where it lies, with its quotes put back: every line of every
    // table passes here, and a string per cell cost more than the rest of the reading.
    const bool quoted = cursor[0] == '"';
    const std::string_view cell = ReadTextCell(cursor);
    if (!first) out.push_back('\t');
    if (quoted) out.push_back('"');
    out.append(cell);
    if (quoted) out.push_back('"');
    first = false;
  }
  // A cell read with its quotes kept never ends in a TAB, so these are the separators of
  // trailing empty cells.
  while (!out.empty() && out.back() == '\t') out.pop_back();
  return out;
}

bool SDungeonData::IsSafeDungeonName(std::string_view name) {
  if (name.empty() || name == ".") return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (sjis::IsLeadByte(c) && i + 1 < name.size()) {
      ++i;  // the trail byte may be 0x5C and is no separator
      continue;
    }
    if (c == '\\' || c == '/' || c == ':' || c == '\0') return false;
  }
  return true;
}

void SDungeonData::SetText(std::shared_ptr<const std::vector<std::string>> lines) {
  // One counter for every table and thread: a revision is never handed out twice, so a
  // parse kept under it cannot be taken for another text's.
  static std::atomic<uint64_t> next{1};
  m_lines = std::move(lines);
  m_textRevision = next.fetch_add(1, std::memory_order_relaxed);
}

SDungeonData::SSourceFile SDungeonData::StampOf(const std::string& path) {
  SSourceFile file;
  file.path = path;
  struct stat st;
  // A file served from a pack has no stamp of its own; it reads as unchanged.
  if (::stat(ToNativePath(path).c_str(), &st) == 0) {
    file.size = static_cast<long long>(st.st_size);
    file.modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  }
  return file;
}

bool SDungeonData::SourcesUnchanged() const {
  for (const SSourceFile& file : m_sourceFiles)
    if (StampOf(file.path) != file) return false;
  return true;
}

bool SDungeonData::ForgetIfChanged() {
  if (m_sourceKey.empty() || SourcesUnchanged()) return false;
  ForgetText();
  return true;
}

void SDungeonData::ForgetText() {
  m_sourceFiles.clear();
  SetText(std::make_shared<const std::vector<std::string>>());
  m_sourceKey.clear();
  m_sourceBase.clear();
  m_resolvedPath.clear();
}

bool SDungeonData::Load(IDungeonTableHost& host, const std::string& storedCopyFolder,
                        IParseMemo* memo) {
  Reset(host.GetFloor(), host.GetSubFloor());
  ClearGameData(host);

  CErrorLog& log = host.GetErrorLog();
  LogMute mute(log, log.enabled && host.IsBuiltinDungeon(host.GetDungeonName()));

  m_loaded = true;
  bool failed;
  if (!storedCopyFolder.empty()) {
    failed = ReadScrambled(storedCopyFolder) != 0;
  } else {
    failed = !ReadDungeonText(host, host.GetDungeonName(), host.GetBaseDungeonName());
  }
  if (failed) {
    m_loaded = false;
    ForgetText();
    return true;
  }
  if (memo != nullptr && memo->Reuse(host, *this)) {
    // The log's source as the parse of this text left it.
    log.SetSource(m_logLineAfterLoad, m_logFileAfterLoad);
    return false;
  }
  Preprocess(host, storedCopyFolder.empty() ? m_resolvedPath : std::string());
  m_logLineAfterLoad = log.GetLine();
  m_logFileAfterLoad = log.GetSourceFile();
  if (memo != nullptr) memo->Keep(*this);
  return false;
}

bool SDungeonData::HoldsTextFor(const IDungeonTableHost& host,
                                const std::string& storedCopyFolder) const {
  if (!m_loaded || m_sourceKey.empty()) return false;
  if (!storedCopyFolder.empty()) return m_sourceKey == storedCopyFolder && m_sourceBase.empty();
  return m_sourceKey == host.GetDungeonName() && m_sourceBase == host.GetBaseDungeonName();
}

bool SDungeonData::ReadDungeonText(IDungeonTableHost& host, const std::string& name,
                                   const std::string& baseName) {
  if (name.empty()) return false;
  // The same dungeon's text is reused as it is, unless the base dungeon it starts with
  // has changed since it was read (or ForgetIfChanged found its files saved again).
  if (name == m_sourceKey && baseName == m_sourceBase) return true;

  auto lines = std::make_shared<std::vector<std::string>>();
  ReadState state;
  const bool ok = ReadFile(host, state, name, baseName, *lines);
  if (!ok) {
    ForgetText();
    return false;
  }
  SetText(std::move(lines));
  m_sourceFiles = std::move(state.files);
  m_sourceKey = name;
  m_sourceBase = baseName;
  m_resolvedPath = state.topPath;
  return true;
}

bool SDungeonData::ReadFile(IDungeonTableHost& host, ReadState& state, const std::string& name,
                            const std::string& leadingInclude, std::vector<std::string>& out) {
  if (!IsSafeDungeonName(name)) return false;
  if (state.reading.count(name) != 0) return true;
  state.reading.insert(name);

  const std::string fileName = GetFileName();
  const std::string builtinPath = std::string(kBuiltinFolder) + name + "\\" + fileName;
  const std::string userPath = std::string(kUserFolder) + name + "\\" + fileName;
  CFile file;
  bool builtin = false;
  std::string path;
  if (file.Read(builtinPath) == 0) {
    builtin = true;
    path = builtinPath;
  } else if (file.Read(userPath) == 0) {
    path = userPath;
  } else {
    return false;
  }
  if (state.depth == 0) state.topPath = path;
  state.files.push_back(StampOf(path));

  CErrorLog& log = host.GetErrorLog();
  LogMute mute(log, builtin);

  int lineNumber = 0;  // number in the file of the line just read
  std::string line;
  if (builtin) {
    if (file.ReadLine(line) != 0) line.clear();
    ++lineNumber;
    const size_t cr = line.find('\r');
    if (cr != std::string::npos) line.resize(cr);
    const size_t lf = line.find('\n');
    if (lf != std::string::npos) line.resize(lf);
    if (line != kBuiltinMarker) {
      host.ShowErrorBox(SJ("ダンジョンファイルが読み込めませんでした。"));
      return false;
    }
  }

  if (leadingInclude.empty()) {
    out.emplace_back();
  } else {
    const std::string entry = "include\t" + leadingInclude;
    out.push_back(entry);
    AppendInclude(host, state, entry, path, 0, out);
  }

  // Room for this file's lines at once, rather than growing the list by doubling and
  // moving every line read so far (an include makes room for its own when it is read).
  if (const uint8_t* const bytes = file.GetMemory(); bytes != nullptr) {
    const std::string_view image(reinterpret_cast<const char*>(bytes), file.GetSize());
    const size_t need =
        out.size() + static_cast<size_t>(std::count(image.begin(), image.end(), '\n')) + 2;
    if (need > out.capacity()) out.reserve(std::max(need, out.capacity() * 2));
  }
  while (file.ReadLine(line) == 0) {
    ++lineNumber;
    std::string normal = NormalizeLine(line);
    if (normal.empty() || normal[0] == '/') {
      out.emplace_back();
      continue;
    }
    // Only a line that begins with the word, quoted or not, can be an include.
    std::string_view cursor = normal;
    const bool mayInclude = cursor.starts_with("include") || cursor.starts_with("\"include");
    if (mayInclude && ReadTextCell(cursor) == "include") {
      out.push_back(normal);
      AppendInclude(host, state, normal, path, lineNumber, out);
    } else {
      out.push_back(std::move(normal));
    }
  }
  return true;
}

void SDungeonData::AppendInclude(IDungeonTableHost& host, ReadState& state,
                                 const std::string& entry, const std::string& currentPath,
                                 int lineNumber, std::vector<std::string>& out) {
  std::string_view cursor = entry;
  ReadTextCell(cursor);  // the word itself
  const std::string included = FirstNonEmptyCell(cursor);
  ++state.depth;
  const bool ok = ReadFile(host, state, included, std::string(), out);
  --state.depth;
  if (!ok) {
    CErrorLog& log = host.GetErrorLog();
    log.SetSource(lineNumber, currentPath);
    log.ReportDetail(SJ("include:ダンジョンが見つかりません"), included);
  }
  out.emplace_back(kIncludeEnd);
}

int SDungeonData::ReadScrambled(const std::string& folder) {
  if (folder == m_sourceKey) return 0;
  CFile file;
  if (file.Read(folder + "\\" + GetFileName()) != 0) return 1;
  const auto* bytes = reinterpret_cast<const char*>(file.GetMemory());
  SetText(std::make_shared<std::vector<std::string>>(
      DecodeStoredCopy(std::string_view(bytes ? bytes : "", bytes ? file.GetSize() : 0))));
  m_sourceKey = folder;
  m_sourceBase.clear();
  m_resolvedPath.clear();
  return 0;
}

int SDungeonData::SaveScrambled(const std::string& folder) const {
  if (m_sourceKey.empty()) return 0;
  const std::string bytes = EncodeStoredCopy(*m_lines);
  CFile file;
  return file.Write(folder + "\\" + GetFileName(), bytes.data(), bytes.size()) == 0 ? 0 : 1;
}

bool SDungeonData::HoldText(IDungeonTableHost& host) {
  if (!m_sourceKey.empty()) return true;
  CErrorLog& log = host.GetErrorLog();
  LogMute mute(log, log.enabled);
  return ReadDungeonText(host, host.GetDungeonName(), host.GetBaseDungeonName());
}

void SDungeonData::DeleteFile(const std::string& folder) const {
  CFile file;
  file.DeleteFile(folder + "\\" + GetFileName());
}

std::shared_ptr<const SDungeonData::SProgram> SDungeonData::ReadProgram(
    const std::string& fileName) const {
  auto program = std::make_shared<SProgram>();
  program->revision = m_textRevision;
  program->names = GetNameLookupGeneration();
  program->fileName = fileName;
  program->lines = m_lines;
  program->files.push_back(fileName);
  int file = 0;
  int counter = 0;
  std::vector<std::pair<int, int>> includes;  // file index and counter to go back to
  // At most one entry per line: the list is made once, not grown by doubling.
  program->steps.reserve(m_lines->size());
  for (const std::string& entry : *m_lines) {
    const int line = counter;
    const int fileIndex = file;
    program->hasEnd = true;
    program->endLine = line;
    program->endFile = fileIndex;
    ++counter;
    if (entry.empty()) continue;

    std::string_view cursor = entry;
    const std::string first = ReadTextField(cursor);
    if (first.empty() || OnlyTabsLeft(cursor)) continue;

    SProgram::SStep step;
    step.line = line;
    step.file = fileIndex;
    switch (DirectiveOf(first)) {
      case Directive::kDefine:
        step.kind = SProgram::SStep::kDefine;
        step.text = static_cast<uint32_t>(program->texts.size());
        program->texts.emplace_back(cursor);
        break;
      case Directive::kSet:
        step.kind = SProgram::SStep::kSet;
        step.text = static_cast<uint32_t>(program->texts.size());
        program->texts.push_back(ReadTextField(cursor));
        program->texts.emplace_back(cursor);
        break;
      case Directive::kInclude:
        step.kind = SProgram::SStep::kInclude;
        includes.emplace_back(file, counter);
        program->files.push_back(FirstNonEmptyCell(cursor) + "\\" + GetFileName());
        file = static_cast<int>(program->files.size()) - 1;
        counter = 1;
        break;
      case Directive::kIncludeEnd:
        if (includes.empty()) continue;
        step.kind = SProgram::SStep::kIncludeEnd;
        file = includes.back().first;
        counter = includes.back().second;
        includes.pop_back();
        break;
      case Directive::kNone:
        step.kind = SProgram::SStep::kRow;
        step.row = ReadRow(first, cursor);
        if (step.row == nullptr) continue;
        break;
    }
    program->steps.push_back(std::move(step));
  }
  return program;
}

void SDungeonData::RunProgram(IDungeonTableHost& host, const SProgram& program) {
  CFormulaEvaluator eval;
  eval.SetFloor(host.GetFloor(), host.GetSubFloor());
  CErrorLog& log = host.GetErrorLog();
  // The source matters only to what is written: a log that writes nothing gets the one
  // the text leaves at its end, not one per entry.
  const bool logging = log.enabled;
  using SStep = SProgram::SStep;
  for (const SStep& step : program.steps) {
    if (logging) log.SetSource(step.line, program.files[static_cast<size_t>(step.file)]);
    switch (step.kind) {
      case SStep::kDefine:
        eval.Define(program.texts[step.text]);
        break;
      case SStep::kSet:
        eval.SetVariable(program.texts[step.text],
                         eval.Evaluate(program.texts[step.text + 1], 0.0, INT_MIN, INT_MAX),
                         false);
        break;
      case SStep::kInclude:
        OnIncludeBegin();
        break;
      case SStep::kIncludeEnd:
        OnIncludeEnd();
        break;
      case SStep::kRow:
        UseRow(host, eval, *step.row);
        break;
    }
    // Errors of the evaluator belong to the entry that made them.
    if (eval.errorFlag || !eval.PendingErrors().empty()) eval.ReportErrors(log);
  }
  if (program.hasEnd)
    log.SetSource(program.endLine, program.files[static_cast<size_t>(program.endFile)]);
}

void SDungeonData::Preprocess(IDungeonTableHost& host, const std::string& fileName) {
  if (ReadsRowsOnce()) {
    const bool kept = m_program != nullptr && m_program->revision == m_textRevision &&
                      m_program->names == GetNameLookupGeneration() &&
                      m_program->fileName == fileName;
    if (!kept) {
      m_program = ReadProgram(fileName);
    } else if (g_keptRowsCheck != nullptr) {
      g_keptRowsCheck(RowsCheckName(), ReadProgram(fileName)->Same(*m_program));
    }
    RunProgram(host, *m_program);
    return;
  }
  CFormulaEvaluator eval;
  eval.SetFloor(host.GetFloor(), host.GetSubFloor());
  CErrorLog& log = host.GetErrorLog();

  std::string file = fileName;
  int counter = 0;
  std::vector<std::pair<std::string, int>> includes;
  // Hold the text for the whole run, whatever a row parser does to the table.
  const std::shared_ptr<const std::vector<std::string>> lines = m_lines;

  for (const std::string& entry : *lines) {
    // Errors of the evaluator belong to the entry before, whose source is still set.
    eval.ReportErrors(log);
    log.SetSource(counter, file);
    ++counter;
    if (entry.empty()) continue;

    std::string_view cursor = entry;
    const std::string first = ReadTextField(cursor);
    if (first.empty() || OnlyTabsLeft(cursor)) continue;

    switch (DirectiveOf(first)) {
      case Directive::kDefine:
        eval.Define(std::string(cursor));
        break;
      case Directive::kSet: {
        const std::string name = ReadTextField(cursor);
        const double value = eval.Evaluate(std::string(cursor), 0.0, INT_MIN, INT_MAX);
        eval.SetVariable(name, value, false);
        break;
      }
      case Directive::kInclude:
        includes.emplace_back(file, counter);
        file = FirstNonEmptyCell(cursor) + "\\" + GetFileName();
        counter = 1;
        OnIncludeBegin();
        break;
      case Directive::kIncludeEnd:
        if (!includes.empty()) {
          file = std::move(includes.back().first);
          counter = includes.back().second;
          includes.pop_back();
          OnIncludeEnd();
        }
        break;
      case Directive::kNone:
        ParseLine(host, eval, first, cursor);
        break;
    }
  }
  // The last entry's source is still set: its errors are reported under its own line
  // (setting the counter again here would number them one line too far).
  eval.ReportErrors(log);
}

void SDungeonData::CollectItemIds(std::set<uint16_t>& ids, IDungeonTableHost& host) {
  const std::string replay = host.GetReplayFolder();
  bool ok;
  if (!replay.empty()) {
    ok = ReadScrambled(replay) == 0;
  } else {
    ok = ReadDungeonText(host, host.GetDungeonName(), host.GetBaseDungeonName());
  }
  if (!ok) return;
  const INameLookup& names = GetNameLookup();
  for (const std::string& entry : *m_lines) {
    if (entry.empty()) continue;
    std::string_view cursor = entry;
    const std::string first = ReadTextField(cursor);
    if (first.empty() || DirectiveOf(first) != Directive::kNone) continue;
    const uint16_t kind = names.GetItemKindByName(first);
    if (kind != kNoId) ids.insert(kind);
  }
}
