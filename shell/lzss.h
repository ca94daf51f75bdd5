// LZSS with a 4096-byte ring, matches of 3 to 18 bytes and one flag byte per eight items
// (set bit = literal). Packs written by the game and by the editor use the same codec.
// The coded stream carries no length: the reader must know the decoded length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CLZSS {
 public:
  static constexpr int kRingSize = 4096;
  static constexpr int kMaxMatch = 18;
  static constexpr int kThreshold = 2;

  CLZSS();
  ~CLZSS();
  CLZSS(const CLZSS&) = delete;
  CLZSS& operator=(const CLZSS&) = delete;

  // Decodes into `out` (room for n bytes). Never reads past `coded + codedSize` and never
  // writes past `out + n`. 0 exactly n bytes were produced; 1 n is 0 (nothing done);
  // 2 the coded bytes ended first (the bytes produced so far stay in `out`).
  int Decode(const uint8_t* coded, size_t codedSize, uint8_t* out, size_t n);
  // The same into a vector resized to n bytes.
  int Decode(const uint8_t* coded, size_t codedSize, std::vector<uint8_t>& out, size_t n);

  // Encodes n bytes. Succeeds (0) only when the coded stream is shorter than n - 8 bytes,
  // so inputs of 16 bytes or less always fail (1). On failure `out` is left empty.
  int Encode(const uint8_t* in, size_t n, std::vector<uint8_t>& out);
  // Only measures: the coded length on success (0), 1 on failure.
  int Encode(const uint8_t* in, size_t n, size_t* codedLength);

 private:
  int EncodeImpl(const uint8_t* in, size_t n, std::vector<uint8_t>* out, size_t* codedLength);
  void InitTree();
  // kMatch: the longest match is wanted (the insert that decides the next item); without
  // it only the tree is kept up to date.
  template <bool kMatch>
  void InsertNode(int r);
  void ReplaceNode(unsigned p, int r);
  void DeleteNode(int p);

  struct State;
  std::unique_ptr<State> s_;
};
