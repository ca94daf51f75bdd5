#include "shell/check_value.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

uint32_t ComputeSaveCrc(const uint8_t* data, size_t size) {
  uint32_t value = 0;
  size_t i = 0;
  // Whole blocks of eight bytes, each followed by a complement.
  for (; i + 8 <= size; i += 8) {
    for (size_t k = 0; k < 8; ++k) value = kCrcTable[(value ^ data[i + k]) & 0xFF] ^ (value >> 8);
    value = ~value;
  }
  for (; i < size; ++i) value = kCrcTable[(value ^ data[i]) & 0xFF] ^ (value >> 8);
  return value;
}

uint32_t ComputeSaveCrc(const std::vector<uint8_t>& buffer) {
  return ComputeSaveCrc(buffer.data(), buffer.size());
}

uint32_t AppendSaveCrc(std::vector<uint8_t>& buffer) {
  const uint32_t crc = ComputeSaveCrc(buffer);
  buffer.push_back(static_cast<uint8_t>(crc >> 24));
  buffer.push_back(static_cast<uint8_t>(crc >> 16));
  buffer.push_back(static_cast<uint8_t>(crc >> 8));
  buffer.push_back(static_cast<uint8_t>(crc));
  return crc;
}

bool VerifyAndStripCrc(std::vector<uint8_t>& buffer) {
  if (buffer.size() < 4) return false;
  size_t n = buffer.size() - 4;
  uint32_t stored = (uint32_t{buffer[n]} << 24) | (uint32_t{buffer[n + 1]} << 16) |
                    (uint32_t{buffer[n + 2]} << 8) | uint32_t{buffer[n + 3]};
  buffer.resize(n);
  return ComputeSaveCrc(buffer) == stored;
}

uint16_t ComputeByteSum(const uint8_t* data, size_t size) {
  uint32_t sum = 0;
  for (size_t i = 0; i < size; ++i) sum += data[i];
  return static_cast<uint16_t>(sum & 0xFFFF);
}

void AppendByteSum(std::vector<uint8_t>& buffer) {
  uint16_t sum = ComputeByteSum(buffer.data(), buffer.size());
  buffer.push_back(static_cast<uint8_t>(sum >> 8));
  buffer.push_back(static_cast<uint8_t>(sum & 0xFF));
}

bool VerifyByteSum(const std::vector<uint8_t>& buffer) {
  if (buffer.size() < 2) return false;
  size_t n = buffer.size() - 2;
  uint16_t stored = static_cast<uint16_t>((buffer[n] << 8) | buffer[n + 1]);
  return ComputeByteSum(buffer.data(), n) == stored;
}
