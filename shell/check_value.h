// The two check values that end the files the programs write about the player.
// The 32-bit save check value guards saves, headers, floor snapshots, rankings and the
// settings files; the 16-bit byte sum guards play records and the editor's own files.
// Files already written depend on these exact variants, so never "fix" them to the
// textbook forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Reflected CRC-32 table of 0xEDB88320 with start value 0, the running value complemented
// after every whole 8-byte block and no final complement.
uint32_t ComputeSaveCrc(const uint8_t* data, size_t size);
uint32_t ComputeSaveCrc(const std::vector<uint8_t>& buffer);

// Appends ComputeSaveCrc(buffer) as 4 bytes, most significant first, and gives the value
// appended.
uint32_t AppendSaveCrc(std::vector<uint8_t>& buffer);

// False when the buffer holds fewer than 4 bytes (the buffer is then left as it is).
// Otherwise removes the last 4 bytes whatever the outcome and returns whether they,
// read most significant first, equal the check value of the bytes before them.
bool VerifyAndStripCrc(std::vector<uint8_t>& buffer);

// Sum of all bytes, taken unsigned, modulo 65536.
uint16_t ComputeByteSum(const uint8_t* data, size_t size);

// Appends the byte sum of the whole buffer as 2 bytes, high byte first.
void AppendByteSum(std::vector<uint8_t>& buffer);

// False when the buffer holds fewer than 2 bytes; otherwise whether the sum of all bytes
// but the last two equals (second-last << 8) | last. The two bytes stay in the buffer.
bool VerifyByteSum(const std::vector<uint8_t>& buffer);
