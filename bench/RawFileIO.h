#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

// What loads and saves are measured against: the operating system's own
// reading and writing of the same bytes.

// Reads the whole file into fresh memory, taken and advised the way the
// loader takes the memory it reads a file into.
void ReadRaw(const std::filesystem::path& path);

// Writes the bytes over the file at `path` and flushes them to the disk.
void WriteRaw(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
