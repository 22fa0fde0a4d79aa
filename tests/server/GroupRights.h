#pragma once

// The codes of a rights group as a test sets them: through the server's own rights method (XT_Authority2), as an
// administrator changes a group. The server counts the change before it answers, so the members' next calls have
// the new codes.

#include "FixtureStaff.h"
#include "ServerFixture.h"

#include <QStringList>

class GroupRights
{
public:
    explicit GroupRights(int group) : m_group(group) { }

    // The group holds exactly `codes` afterwards; the method's reply ({""} when it took them).
    QStringList set(RemoteConnection &administratorSession, const QStringList &codes)
    {
        QStringList adding;
        QStringList removing;
        for (const QString &code : codes) {
            if (!m_granted.contains(code))
                adding << code;
        }
        for (const QString &code : std::as_const(m_granted)) {
            if (!codes.contains(code))
                removing << code;
        }
        const QJsonArray request { strings({ QString::number(m_group), QString::number(adding.size()),
                                       QString::number(removing.size()), QString::number(administrator) }),
            strings(adding), strings(removing) };
        const QStringList reply = administratorSession.callArray(QStringLiteral("XT_Authority2"), request);
        if (reply == QStringList { QString() })
            m_granted = codes;
        return reply;
    }

private:
    int m_group;
    QStringList m_granted;
};
