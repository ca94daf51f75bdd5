// Byte-array bit sets: bit n is bit (n mod 8) of byte n / 8, least significant bit first.
// The advice book keeps which entries were obtained and read in them; the item code keeps
// its identification sets the same way. A bit beyond the array reads as clear and cannot
// be set.
#pragma once

#include <cstdint>
#include <vector>

class CSerialize;

// u32 byte count, then the bytes.
void WriteBitArray(CSerialize& archive, std::vector<uint8_t>& bits);
// u32 byte count; the array grows to that count when it is smaller; then that many bytes.
// A count larger than the bytes left marks the archive failed and changes nothing.
void ReadBitArray(CSerialize& archive, std::vector<uint8_t>& bits);
void SetBit(std::vector<uint8_t>& bits, int n, bool on);
bool TestBit(const std::vector<uint8_t>& bits, int n);
void ClearBitArray(std::vector<uint8_t>& bits);
// ORs `other` into `bits` byte by byte, only when both have the same length.
void OrBitArray(std::vector<uint8_t>& bits, const std::vector<uint8_t>& other);
