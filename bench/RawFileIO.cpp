// The system's own reading and writing of the bytes that loads and saves are measured against.

#include "bench/RawFileIO.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <unistd.h>

void ReadRaw(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("raw read: cannot open " + path.string());
    const auto size = std::size_t(std::filesystem::file_size(path));
    const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[size]);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer.get() + done, size - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    ::close(fd);
    if (done != size)
        throw std::runtime_error("raw read: cut short " + path.string());
    benchmark::DoNotOptimize(buffer.get());
}

void WriteRaw(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("raw write: cannot open " + path.string());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (done != bytes.size() || !synced)
        throw std::runtime_error("raw write failed: " + path.string());
}
