// Identifiers of the editor's menu commands. The menu bar, the popup menus and the key
// handler all reach the command dispatcher with these numbers.
#pragma once

namespace EditorCommand {
enum : int {
  Exit = 105,
  New = 32784,
  Open = 32785,
  Save = 32787,
  SaveAs = 32788,
  Undo = 32789,
  Redo = 32790,
  Cut = 32791,
  Copy = 32792,
  Paste = 32793,
  Delete = 32794,
  SelectAll = 32795,
  Find = 32796,
  Font = 32801,
  Sort = 32802,
  InsertRow = 32803,
  InsertColumn = 32804,
  DeleteColumn = 32810,
  DeleteRow = 32811,
  ToggleRows = 32816,
  Page0 = 32829,  // pages 0..3: 32829..32832
  Page4 = 32833,
  Page4Chart = 32893,
  Page5 = 32894,  // pages 5..8: 32894..32897
  Unsort = 32836,
  Settings = 32841,
  ExportDungeon = 32843,
  RecentFile0 = 32847,     // ..32856
  RecentDungeon0 = 32857,  // ..32866
  NewSingleFile = 32868,
  OpenTemplate = 32872,
  ExportImage = 32880,
  AutoSize = 32882,
  EditRate = 32885,
  EditOption = 32886,
  About = 32898,
  PasteIntoSelection = 32901,
};

// Menu command of a page (0..8): the table view of the monster page for page 4.
inline int PageCommand(int page) {
  if (page < 4) return Page0 + page;
  if (page == 4) return Page4;
  return Page5 + page - 5;
}
}  // namespace EditorCommand
