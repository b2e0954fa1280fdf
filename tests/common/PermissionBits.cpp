// Permission bits that bind a test running as root.

#include "tests/common/PermissionBits.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Version 3 of the kernel's call splits the capabilities over two 32-bit words, and a pid of 0
// names the calling thread.
struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
};

bool Get(Capabilities& caps) {
    return ::syscall(SYS_capget, &caps.header, caps.data) == 0;
}

bool Set(Capabilities& caps) {
    return ::syscall(SYS_capset, &caps.header, caps.data) == 0;
}

constexpr std::uint32_t Override = 1u << CAP_DAC_OVERRIDE;

} // namespace

PermissionBitsBind::PermissionBitsBind() {
    Capabilities caps;
    if (!Get(caps) || !(caps.data[0].effective & Override))
        return;
    // The whole word is kept before the bit is cleared; if capset then fails, dropped_ stays false
    // and the destructor changes nothing.
    effective_ = caps.data[0].effective;
    caps.data[0].effective &= ~Override;
    dropped_ = Set(caps);
}

PermissionBitsBind::~PermissionBitsBind() {
    Capabilities caps;
    if (!dropped_ || !Get(caps))
        return;
    // The second word goes back as just read.
    caps.data[0].effective = effective_;
    Set(caps);
}
