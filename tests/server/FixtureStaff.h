#pragma once

// The administrator of the fixture's account set (staff 1, password "admin"), in the administrator group.
inline constexpr int administrator = 1;
