#pragma once

#include <cstdint>

// While one lives, the permission bits of files and folders bind the calling
// thread even when it runs as root (CAP_DAC_OVERRIDE is set aside), so that
// tests of read-only files and folders mean the same in every account.
class PermissionBitsBind {
public:
    PermissionBitsBind();
    ~PermissionBitsBind();
    PermissionBitsBind(const PermissionBitsBind&) = delete;
    PermissionBitsBind& operator=(const PermissionBitsBind&) = delete;

private:
    bool dropped_ = false;
    std::uint32_t effective_ = 0;
};
