// File access of the editor. Paths are CP932 with "\" or "/" separators; relative paths
// resolve against the program folder (settable, so tests work in a temp folder without
// changing the current directory).
#pragma once

#include <filesystem>
#include <string>

// The folder relative paths resolve against; empty = the current directory.
void SetEditorRoot(const std::filesystem::path& root);
const std::filesystem::path& GetEditorRoot();

// The game's folder as an editor path, from the program folder: the folder itself when the
// game's program lies beside the editor (as the build puts them), else its parent (the
// editor installed in a subfolder of the game). The editor's dialogs start in its "dungeon"
// folder and it reads the game's dictionaries from there.
std::string GameFolderFrom(const std::filesystem::path& programFolder);

// CP932 editor path -> path for the operating system.
std::filesystem::path ToOsPath(const std::string& path);

// Reads a whole file: 0 read, 1 unreadable. A missing plain file is looked up in the pack
// beside its folder, as the game does.
int EditorReadFile(const std::string& path, std::string& bytes);
// Reads a plain file only (no pack lookup): 0 read, 1 unreadable.
int EditorReadPlainFile(const std::string& path, std::string& bytes);
// Writes a whole file through a temp file in the same folder renamed over the target:
// 0 written, 1 could not be opened, 2 a write failed (the target is left as it was).
int EditorWriteFile(const std::string& path, const std::string& bytes);

bool EditorFileExists(const std::string& path);
bool EditorIsFolder(const std::string& path);
// Creates the folder (and its parents); true when it exists afterwards.
bool EditorCreateFolder(const std::string& path);
bool EditorDeleteFile(const std::string& path);
// Creates an empty file when missing; an existing file is left unchanged. True on success.
bool EditorTouchFile(const std::string& path);
// Moves a file over the target, replacing it, copying across volumes when needed.
bool EditorMoveFile(const std::string& from, const std::string& to);
