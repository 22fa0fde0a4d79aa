#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Chinese texts ordered as users expect them: by the Mandarin reading of each character, as the
// Chinese database collations they are used to do. Texts compare character by character: punctuation and other
// symbols first, then digits, then letters ignoring case (full-width forms like their ASCII
// twins), then Han characters by reading, then Han characters without a known reading.
namespace Pinyin {
// Sort key of a text: compares byte-wise in reading order.
QByteArray sortKey(QStringView text);
// <0, 0, >0 like strcmp, by reading order.
int compare(QStringView a, QStringView b);
// compare() for UTF-8 texts, as SQLite hands them to a collation, without converting them.
// Malformed bytes order as U+FFFD.
int compareUtf8(QByteArrayView a, QByteArrayView b);
// Spell code: the first letter of each Han character's reading, upper case ("张三" → "ZS");
// other letters upper-cased and digits kept, spaces and punctuation dropped.
QString initials(QStringView text);
}
