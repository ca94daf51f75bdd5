// Numbered list files shared by the sound players and the image lists: each line names a
// file in the cache's folder and gives it a number.
#pragma once

#include <map>
#include <string>
#include <string_view>

class CLoadCache {
 public:
  CLoadCache() = default;
  explicit CLoadCache(std::string folder) : folder_(std::move(folder)) {}
  virtual ~CLoadCache() = default;

  // Reads a list file through the file layer (so it may come from a pack file) and adds
  // its entries: number -> folder + name. A line is a name up to the first "," or "/"
  // (blanks included), then blanks and commas, then an optional sign and decimal digits;
  // empty lines and lines beginning with "//" are skipped; lines longer than 255 bytes
  // are taken as several lines. In unnumbered mode an entry's number is its index.
  // A number given again replaces the earlier entry.
  // 0 read to the end; 1 the file cannot be read (nothing added); 2 a line without a
  // number ended the list (the entries before it stay).
  int ReadListFile(std::string_view path, bool numbered);
  static int ReadListFile(std::string_view path, bool numbered, std::string_view folder,
                          std::map<int, std::string>& entries);

  const std::string& GetFolder() const { return folder_; }
  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  const std::map<int, std::string>& Entries() const { return entries_; }
  // The file of a number, or null when the number is not listed.
  const std::string* FindEntry(int number) const;
  void ClearEntries() { entries_.clear(); }

 private:
  std::string folder_;
  std::map<int, std::string> entries_;
};
