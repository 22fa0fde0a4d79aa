#pragma once

// Whether the calling thread may set the system clock (CAP_SYS_TIME in its effective set).
bool maySetClock();

// Takes the right to set the clock from the calling thread while it lives, and gives it back.
class WithoutClockPrivilege
{
public:
    WithoutClockPrivilege();
    ~WithoutClockPrivilege();
    WithoutClockPrivilege(const WithoutClockPrivilege &) = delete;
    WithoutClockPrivilege &operator=(const WithoutClockPrivilege &) = delete;

private:
    bool m_dropped = false;
};
