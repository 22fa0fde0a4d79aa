/*
 * Reads the calling thread's capabilities through raw system calls and flips one effective bit;
 * the guard's destructor sets it again only if the constructor managed to clear it.
 */
#include "ClockPrivilege.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
struct Capabilities
{
    // Pid 0 means the calling thread.
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};
};

bool read(Capabilities &caps)
{
    return syscall(SYS_capget, &caps.header, caps.data) == 0;
}

bool write(Capabilities &caps)
{
    return syscall(SYS_capset, &caps.header, caps.data) == 0;
}

constexpr unsigned clockBit = 1u << (CAP_SYS_TIME % 32);
constexpr int clockWord = CAP_SYS_TIME / 32;
}

bool maySetClock()
{
    Capabilities caps;
    return read(caps) && (caps.data[clockWord].effective & clockBit) != 0;
}

WithoutClockPrivilege::WithoutClockPrivilege()
{
    Capabilities caps;
    if (!read(caps) || !(caps.data[clockWord].effective & clockBit))
        return;
    // The permitted set keeps the bit; without it there, the destructor could not raise the
    // effective one again.
    caps.data[clockWord].effective &= ~clockBit;
    m_dropped = write(caps);
}

WithoutClockPrivilege::~WithoutClockPrivilege()
{
    if (!m_dropped)
        return;
    Capabilities caps;
    if (read(caps)) {
        caps.data[clockWord].effective |= clockBit;
        write(caps);
    }
}
