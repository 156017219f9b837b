#pragma once
// Wire format of the board loader's disk protocol: 9-byte command frames,
// payloads closed by a check byte, 3-byte replies.
#include "razo/DiskStatus.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace razo {

namespace DiskCommand {
constexpr unsigned char Erase = 0x02;
constexpr unsigned char Write = 0x03;
constexpr unsigned char FileInfo = 0x05;
constexpr unsigned char FileData = 0x06;
constexpr unsigned char VerifyVolume = 0x07;
} // namespace DiskCommand

constexpr unsigned char kHandshakeByte = 0xA5;
constexpr int kDiskBlockSize = 512; // largest payload of Write and File data

// Two's complement of the 8-bit sum: the frame or payload then sums to 0.
unsigned char diskCheckByte(const unsigned char* bytes, std::size_t count);

// id, drive type, four command bytes (low byte first), payload length, check byte.
std::array<unsigned char, 9> diskFrame(unsigned char id, int driveType, uint32_t argument, uint16_t payloadLength);

// The payload bytes followed by their check byte.
std::vector<unsigned char> diskPayload(const unsigned char* bytes, std::size_t count);

} // namespace razo
