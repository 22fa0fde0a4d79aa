/*
 * Decides which account set names may enter a file name or a database name, and builds backup file
 * names from them.
 */
#include "AccountSetNames.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

bool AccountSetNames::isDatabaseName(const QString &name)
{
    static const QRegularExpression pattern(u"^[A-Za-z0-9_]{1,63}$"_s);
    return pattern.match(name).hasMatch();
}

bool AccountSetNames::isFileNamePart(const QString &name)
{
    // The size counts UTF-16 units.
    if (name.isEmpty() || name.size() > 50)
        return false;
    for (const QChar c : name) {
        // Letters stored as surrogate pairs are refused, since the loop sees one half at a time.
        if (!(c.isLetterOrNumber() || c == u'_') || c.isSurrogate())
            return false;
    }
    return true;
}

QString AccountSetNames::backupFileName(const QString &accountName, const QString &databaseName, const QDate &day)
{
    // With account name "A/B", database "set1" and 5 March 2024 the result is
    // "set1_2024-03-05.bak".
    const QString base = isFileNamePart(accountName) ? accountName : databaseName;
    return base + u'_' + day.toString(u"yyyy-MM-dd"_s) + u".bak"_s;
}
