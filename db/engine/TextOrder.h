#pragma once

#include <QString>

// How texts are ordered and matched, where the renderer's statements and the schema's objects must agree: the
// name of the function that computes a text's pinyin sort key on both backends, and the folded text that
// PostgreSQL's trigram indexes hold and the renderer's "like" compares.
namespace TextOrder {
inline QString sortKeyFunction()
{
    return QStringLiteral("pinyin_sortkey");
}

// Case and width folded, as SQL Server's Chinese collation compared texts.
inline QString postgresLikeText(const QString &expression)
{
    return QStringLiteral("lower(normalize(%1, NFKC))").arg(expression);
}
}
