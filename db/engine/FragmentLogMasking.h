#pragma once

#include <QString>
#include <QStringList>

// What of a request's SQL fragments may reach the error log. When any fragment of the request
// names a password column (in any position, bracketed or not), every literal of every fragment
// is written as ***, and so is each of those literal values wherever it stands in the message.
// Decided on the fragments' tokens, read leniently, so a fragment the translator refused (an
// unterminated literal, a comment) is masked as well.
namespace FragmentLogMasking {
struct Masked
{
    QStringList fragments;
    QString message;
};

// `fragments` are the request's fragments as received; the result keeps their order.
Masked mask(const QStringList &fragments, const QString &message);
}
