// Fuzzes the readers of the editor's files: a table in save form (read, written and read
// again must give the same cells), an ".edt" view file, "main.cfg", "backup.log" and the
// dictionary lines. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/core/backup_log.h"
#include "editor/core/config_data.h"
#include "editor/core/dictionaries.h"
#include "editor/core/draw_data.h"
#include "editor/core/table_data.h"
#include "editor/core/view_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0: {
      STableData table;
      if (table.ReadTextBytes(input) != 0) break;
      for (const auto& row : table.rows)
        for (const auto& cell : row)
          if (cell.find('\r') != std::string::npos) std::abort();  // never stored
      // Written back and read again, every non-empty cell keeps its text (only trailing
      // empty cells of a row may go).
      STableData again;
      again.ReadTextBytes(table.ToText(false));
      for (int r = 0; r < table.GetRowCount(); ++r)
        for (int c = 0; c < static_cast<int>(table.rows[r].size()); ++c)
          if (again.GetCell(c, r) != table.GetCell(c, r)) std::abort();
      // The export form is always refused by the reader.
      STableData exported;
      if (exported.ReadTextBytes(table.ToText(true)) != 1) std::abort();
      break;
    }
    case 1: {
      SDrawData view;
      if (view.Deserialize(input) == 0) {
        DropInvalidSortOrder(view, 100);
        SDrawData back;
        if (back.Deserialize(view.Serialize()) != 0) std::abort();
      }
      break;
    }
    case 2: {
      SConfigData config;
      if (config.FromBytes(input) == 0) {
        SConfigData back;
        if (back.FromBytes(config.ToBytes()) != 0) std::abort();
      }
      break;
    }
    case 3: {
      SBackupLog log;
      if (log.FromText(input) && (log.currentPage < 0 || log.currentPage > 8)) std::abort();
      break;
    }
    default: {
      MonsterAttributeMap attributes;
      ParseMonsterAttributes(input, attributes);
      FlagDictionary flags;
      ParseFlagDictionary(input, flags);
      break;
    }
  }
  return 0;
}
