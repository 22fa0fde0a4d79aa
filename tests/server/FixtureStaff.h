#pragma once

#include "Database.h"

#include <QStringList>

// The administrator of the fixture's account set (staff 1, password "admin"), in the administrator group.
inline constexpr int administrator = 1;

// A rights group `group` that is no administrators' group, with `staff` its only member (membership key = group).
inline void addRightsGroup(Database &set, int group, int staff, const QString &name)
{
    using namespace Qt::Literals::StringLiterals;
    set.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (?, ?, 0)"_s, { group, name });
    set.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (?, ?, ?)"_s,
        { group, staff, group });
}

// The group holds exactly these codes; the database tells the server, whose sessions read them again.
inline void grantCodes(Database &set, int group, const QStringList &codes)
{
    using namespace Qt::Literals::StringLiterals;
    set.exec(u"DELETE FROM xt_authoritydetail WHERE authorityid = ?"_s, { group });
    for (int code = 0; code < codes.size(); ++code) {
        set.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (?, ?, ?)"_s,
            { group * 100 + code, group, codes.at(code) });
    }
}
