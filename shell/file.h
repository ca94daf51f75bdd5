// Whole-file access for both programs. Names are CP932 strings; "/" and "\" both separate
// folders; relative names resolve against the base folder (the program's folder at run
// time, a temp folder in tests). A missing file is looked for as a member of a pack file
// named after one of the folders above it, so a folder may ship as one pack.
//
// Every file the programs replace is written to a temporary file in the same folder and
// renamed over the target, so a crash mid-write never leaves a half-written file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Scrambled files begin with these 4 bytes; every later byte has its halves swapped and
// is combined with kScrambleKey. The editor uses the same key, so keep it here.
inline constexpr char kScrambleHeader[4] = {'Y', 'P', 'K', '1'};
inline constexpr uint8_t kScrambleKey = 0xA7;

uint8_t ScrambleByte(uint8_t b);
uint8_t UnscrambleByte(uint8_t b);

// The base folder as a native (UTF-8) path ending with "/". Set once at start-up; when
// it was never set it is taken from the current directory on first use.
void SetBaseFolder(std::string_view nativeFolder);
std::string GetBaseFolder();
// How many times the base folder has been set: a native path resolved earlier still names
// the same file while this count is the one it was resolved at.
uint64_t GetBaseFolderChanges();
// How many names have been resolved (GetFullName, ToNativePath and every file operation
// of this layer, which resolve the names they are given). The program names a file of the
// game folder to the system only through a resolved name, so while this count stands this
// process has replaced, removed or moved no file of the game folder.
uint64_t GetPathResolutions();

// CP932 name -> CP932 full name with "/" separators. A name that begins with "/" (an
// absolute path) is already full; otherwise leading "..\", "../", ".\", "./" and "\"
// are consumed against the base folder. "\" that is the trail
// byte of a two-byte character is never taken for a separator.
std::string GetFullName(std::string_view name);
// The same resolution, giving the UTF-8 path the operating system is called with.
std::string ToNativePath(std::string_view name);
// A CP932 path as the player is shown it: the separators written as this platform writes
// them ("/"), so "replay\x.rpl" reads "replay/x.rpl" and never shows a yen sign. A "\"
// that is the trail byte of a two-byte character stays.
std::string ShownPath(std::string_view name);
// A folder path ending with a separator -> its parent, again ending with a separator;
// a path without a parent stays as it is.
std::string GetParentDirectory(std::string_view folder);
// ASCII capitals to small letters; the byte after a lead byte is left untouched.
std::string LowerAscii(std::string_view s);

// Writes `size` bytes as the whole content of the file named `name` (CP932, resolved
// like every other name): a temporary file in the same folder is written, flushed to
// disk and renamed over the target. 0 done; 1 the temporary file could not be created
// or not be renamed over the target; 2 a write failed; 3 flushing or closing failed.
// On failure the target is untouched and no temporary file is left behind.
[[nodiscard]] int WriteFileAtomic(std::string_view name, const void* data, size_t size);

// Pack lookup result codes of CFile::Read (0 = loaded).
enum : int {
  kFileReadEmptyName = -1,
  kFileReadNotFound = 1,
  kFileReadNoSize = 2,
  kFileReadNoMemory = 3,
  kFileReadFailed = 4,
  kFileReadCloseFailed = 5,
};

class CFile {
 public:
  CFile() = default;
  ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  static void SetBaseFolder(std::string_view nativeFolder) { ::SetBaseFolder(nativeFolder); }
  static std::string GetBaseFolder() { return ::GetBaseFolder(); }

  // Opens a C stream on the full name with a C mode text. A mode beginning with "w"
  // writes a temporary file that Close renames over the target. 0, or 1 when it cannot
  // be opened.
  int Open(std::string_view name, const char* mode);
  // Replaces the named file's content with the bytes (see WriteFileAtomic for codes).
  [[nodiscard]] int Write(std::string_view name, const void* data, size_t size);
  // Writes the text to the open stream: -1 no stream, 1 write error, 0 done.
  int Print(std::string_view text);
  // With a stream open: closes it (finishing a replacing write) and returns 0 or EOF.
  // Otherwise releases the image, deletes a temporary file made by MakeTempFile and
  // forgets the name; returns 0.
  int Close();
  FILE* GetStream() const { return stream_; }

  // Loads the whole file (or pack member) into the image. Codes: 0 loaded, -1 empty
  // name, 1 neither file nor member found, 2 size unknown or too large, 3 no memory,
  // 4 reading or decoding failed, 5 closing failed. A name beginning with "!" is an
  // ordinary file name. On failure the image is empty.
  int Read(std::string_view name);
  // Read of the file itself: no pack stands in for a missing file (1 then).
  int ReadPlain(std::string_view name);
  // Takes a copy of caller memory as the image; the name only serves GetName/GetSuffix.
  // The content is used as it is (no scramble header check). Returns 0, or 3 when the
  // copy cannot be allocated.
  int ReadFromMemory(const void* data, size_t size, std::string_view name = {});

  std::string GetName() const { return name_; }
  // The name after its last "\" or "/" (the whole name when it has none).
  std::string GetFileName() const;
  // The text after the last "." of GetFileName, without the "."; empty without a ".".
  std::string GetSuffix() const;
  // The content (past the scramble header of a scrambled file); null without an image.
  // One byte holding 0 always follows the last byte of a read image.
  const uint8_t* GetMemory() const;
  uint32_t GetSize() const;
  bool HasImage() const { return hasImage_; }
  bool IsScrambled() const { return scrambled_; }
  bool IsFromPack() const { return fromPack_; }

  // Next line ending at CR LF (a lone CR or LF belongs to the line; the last line needs
  // no CR LF). 0 a line was read, 1 at the end, 3 no image.
  int ReadLine(std::string& line);
  // The same line as a view into the image, valid until the image changes: for readers
  // that only cut the line into cells, so no line is copied.
  int ReadLineView(std::string_view& line);
  // Like ReadLine into a fixed buffer of `capacity` bytes (at most capacity - 1 bytes
  // and a 0). 0 a whole line was read, 1 end, 3 no image, 2 the line is longer: the
  // buffer holds its beginning and the next call goes on with the rest.
  int ReadLineInto(char* buffer, size_t capacity);
  // A text in double quotes that may span lines ("\n" joins them). 1 at the list end
  // (a line "END" in quotes), at the end of the image, without an image, or for a line
  // longer than 255 bytes; 0 with the text, quotes removed.
  int ReadQuotedText(std::string& text);
  void Rewind();
  // Copies n bytes at the cursor and advances it. 2 no image; 1 fewer than n bytes are
  // left (nothing is copied, the cursor stays); 0 done.
  int ReadBytes(void* destination, size_t n);

  // Write of GetMemory/GetSize to the named file.
  [[nodiscard]] int WriteImage(std::string_view name);
  // Turns the image into its scrambled form (header + transformed bytes) for writing.
  // 1 when it is already scrambled or there is no image, 0 done.
  int Scramble();
  // -1 empty name, 1 could not be deleted, 0 deleted.
  int DeleteFile(std::string_view name);
  // Makes sure the content exists as a file of its own on disk: content from a pack or
  // from memory (or any content when forced) goes to a new temporary file that Close
  // deletes. 0 done, 1 no image and not forced, 2 no temporary file could be written.
  int MakeTempFile(bool force);

  // Read, then the vector holds exactly the content; on failure it is left as it was.
  int ReadInto(std::string_view name, std::vector<uint8_t>& out);
  // Writes the strings one after the other as the file's content. 1 the file cannot be
  // created, 2 a write failed, 0 done.
  [[nodiscard]] int WriteLines(std::string_view name, const std::vector<std::string>& lines);
  [[nodiscard]] int WriteBytes(std::string_view name, const std::vector<uint8_t>& bytes);

 private:
  int ReadPlainOrPack(const std::string& native);
  bool ReadFromPack(FILE* pack, const std::string& member, int* code);
  void ReleaseImage();
  void Unscramble();
  size_t Start() const { return scrambled_ ? 4 : 0; }
  size_t End() const { return imageSize_; }

  FILE* stream_ = nullptr;
  std::string streamTemp_;    // temporary file of a replacing write (native path)
  std::string streamTarget_;  // the file it replaces (native path)
  std::vector<uint8_t> image_;  // content plus a terminating 0
  size_t imageSize_ = 0;
  bool hasImage_ = false;
  size_t cursor_ = 0;
  std::string name_;
  std::string tempPath_;  // native path of a file made by MakeTempFile
  bool scrambled_ = false;
  bool temporary_ = false;
  bool fromPack_ = false;
  bool fromMemory_ = false;
};
