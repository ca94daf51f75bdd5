// Temporary files of the writes that replace a file whole. Each is made beside its target
// (".<name>.tmpXXXXXX"), held under an exclusive lock while it is written and renamed over
// the target at the end; a kill in between leaves it behind, and the programs remove such
// leftovers at start. A group of files can be replaced together: all are written first,
// and only when every one was written are they renamed over their targets.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Creates a temporary file beside `nativeTarget` (a native path) with the target's
// permissions (the usual ones for a new file), locked for as long as the descriptor is
// open. Its descriptor, `tempPath` filled; -1 when it cannot be made.
int MakeSiblingTemp(const std::string& nativeTarget, std::string* tempPath);
// Puts an empty file in the target's place (native path) as a replacing write does, a
// temporary file renamed over it, only not flushed: for an entry of a folder whose content
// nobody reads. 0, or 1 when it could not be made (nothing is left behind).
int ReplaceWithEmptyFile(const std::string& nativeTarget);

// Every replacing write flushes its temporary file to the disk before the rename, so a
// crash never loses a file that was reported written. A tool that works in a scratch
// folder of its own, which goes when it ends (the simulator's run files), names that
// folder here: writes below it skip the flush, which is most of their cost and buys
// nothing there. The programs never name one, so all their writes are flushed. An empty
// name (the start value) flushes everything again.
void SetScratchFolder(std::string_view nativeFolder);
// Whether the native path lies in the scratch folder. Nothing but its own process works
// in that folder, so what the process holds open there is not changed behind its back.
bool IsInScratchFolder(const std::string& nativePath);
// Flushes the descriptor of a temporary file that replaces `nativeTarget`, unless the
// target lies in the scratch folder: the result of fsync, or 0 when it is not needed.
int FlushReplacement(int fd, const std::string& nativeTarget);

// Writes all `size` bytes to the descriptor, again after a write cut short or interrupted:
// false on an error or a full disk.
bool WriteAllBytes(int fd, const void* data, size_t size);

// True for a name such a write leaves: it ends in ".tmp" and six letters or digits.
bool IsTemporaryFileName(std::string_view fileName);

// Removes the temporary files that no running writer holds from the folder (a native
// path) and, with `depth` > 0, from its subfolders that many levels down. Sets left
// unfinished there are completed first (CompletePendingReplaceSets), so that their
// temporary files are used, not removed. Files younger
// than a fraction of a second are left to their writer. Gives how many were removed.
int RemoveStaleTemporaries(const std::string& nativeFolder, int depth);

// Several files of one folder replaced as one: nothing changes on disk until Commit, which
// renames them all. Temporaries of a group that is not committed are removed when it goes.
//
// A kill between two of the renames must not leave old and new files mixed, so before the
// first rename Commit puts a record of the set in the folder (".<first name>.replaceset",
// naming each temporary file and its target) and removes it after the last. Whoever finds
// such a record later, with no process committing it, completes the set from it
// (CompletePendingReplaceSets): every temporary file it names is whole and flushed by then.
class CReplaceGroup {
 public:
  CReplaceGroup() = default;
  ~CReplaceGroup();
  CReplaceGroup(const CReplaceGroup&) = delete;
  CReplaceGroup& operator=(const CReplaceGroup&) = delete;

  // Writes the new content of the file `name` (CP932, resolved like every file name) to a
  // temporary file beside it, flushed to disk. 0 done; 1 the temporary file could not be
  // created (also for a file outside the folder of the group's first one); 2 a write
  // failed; 3 flushing or closing failed.
  int Add(std::string_view name, const void* data, size_t size);
  // Renames every temporary file over its target in the order they were added. When one
  // cannot be renamed, the files already replaced get their earlier content back (a file
  // that did not exist is removed again), and the rest are left as they were. Gives -1
  // when every file was replaced, else the index (in Add order) of the one that failed
  // (0 as well when the record of the set could not be written: nothing was replaced).
  [[nodiscard]] int Commit();
  size_t Size() const { return entries_.size(); }

 private:
  struct SEntry {
    std::string target;  // native paths
    std::string temp;
  };
  void Discard();

  std::vector<SEntry> entries_;
};

// Completes every set that a killed Commit left unfinished in the folder (a native path):
// the temporary files its record names are renamed over their targets and the record goes.
// A set whose committer still runs is left to it. Gives how many sets were completed.
int CompletePendingReplaceSets(const std::string& nativeFolder);

// True for the name of a set's record.
bool IsReplaceSetRecordName(std::string_view fileName);

// Called in a committing group at each step: -1 when every temporary file is written and
// the record is not yet in place, then the count of files renamed so far (0 when the
// record is in place and nothing renamed). Lets a test stop the process between any two
// steps; null, the start value, calls nothing.
using ReplaceStepHook = void (*)(int step);
void SetReplaceStepHook(ReplaceStepHook hook);
