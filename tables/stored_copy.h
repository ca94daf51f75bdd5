// The stored copy of a table's text kept in a replay package, so that a replay rebuilds
// the table from the very text the run used even when the dungeon's files have changed.
//
// Format: every stored entry, byte by byte through EncodeStoredByte, followed by one
// terminator byte. The transform rotates a byte left by 3 bits and combines it with 0x6D;
// the terminator is the image of the NUL byte. Stored entries never hold a NUL (the cell
// reader ends a text at NUL and dungeon names refuse it), so the terminator never occurs
// inside an encoded entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

uint8_t EncodeStoredByte(uint8_t b);
uint8_t DecodeStoredByte(uint8_t b);
inline constexpr uint8_t kStoredCopyKey = 0x6D;
inline constexpr uint8_t kStoredCopyTerminator = kStoredCopyKey;  // EncodeStoredByte(0)

// The file content for the entries.
std::string EncodeStoredCopy(const std::vector<std::string>& entries);
// Splits at every terminator, decoding each piece (empty pieces included); a last piece
// without a terminator is kept when it is not empty.
std::vector<std::string> DecodeStoredCopy(std::string_view bytes);
