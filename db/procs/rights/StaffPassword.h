#pragma once

#include "PasswordHash.h"

#include <QVariant>

namespace StaffPassword {
// Whether a password opens a staff member's stored one (a salted hash). A member without a password (null)
// is opened by any, as at the login.
inline bool opens(const QVariant &stored, const QString &password)
{
    return stored.isNull() || PasswordHash::verify(password, stored.toString());
}
}
