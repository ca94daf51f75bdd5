#include "shell/check_value.h"

#include <array>

namespace {

// kCrcTables[0] is the byte table; kCrcTables[k][b] is byte b's step followed by k steps of a
// zero byte, so that eight bytes are taken in one step of eight look-ups whose results
// combine (the usual "slicing by eight"): the same value as eight single steps.
constexpr std::array<std::array<uint32_t, 256>, 8> MakeCrcTables() {
  std::array<std::array<uint32_t, 256>, 8> tables{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    tables[0][i] = c;
  }
  for (size_t k = 1; k < 8; ++k)
    for (uint32_t i = 0; i < 256; ++i)
      tables[k][i] = tables[0][tables[k - 1][i] & 0xFF] ^ (tables[k - 1][i] >> 8);
  return tables;
}

constexpr std::array<std::array<uint32_t, 256>, 8> kCrcTables = MakeCrcTables();
constexpr const std::array<uint32_t, 256>& kCrcTable = kCrcTables[0];

}  // namespace

uint32_t ComputeSaveCrc(const uint8_t* data, size_t size) {
  uint32_t value = 0;
  size_t i = 0;
  // Whole blocks of eight bytes, each followed by a complement.
  for (; i + 8 <= size; i += 8) {
    const uint8_t* b = data + i;
    const uint32_t low = value ^ (uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                                  uint32_t{b[3]} << 24);
    value = kCrcTables[7][low & 0xFF] ^ kCrcTables[6][(low >> 8) & 0xFF] ^
            kCrcTables[5][(low >> 16) & 0xFF] ^ kCrcTables[4][low >> 24] ^ kCrcTables[3][b[4]] ^
            kCrcTables[2][b[5]] ^ kCrcTables[1][b[6]] ^ kCrcTables[0][b[7]];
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
