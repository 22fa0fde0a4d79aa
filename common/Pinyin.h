#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// Chinese texts ordered as users expect them: by the Mandarin reading of each character, as the
// Chinese database collations they are used to do. Texts compare character by character: punctuation and other
// symbols first, then digits, then letters ignoring case (full-width forms like their ASCII
// twins), then Han characters by reading, then Han characters without a known reading.
namespace Pinyin {
// Sort key of a text: compares byte-wise in reading order. Three bytes per character, so the key of joined
// texts is the joined keys.
QByteArray sortKey(QStringView text);
// sortKey() of a UTF-8 text, as SQLite hands it to a function. Malformed bytes weigh as U+FFFD.
QByteArray sortKeyUtf8(QByteArrayView text);
// <0, 0, >0 like strcmp, by reading order.
int compare(QStringView a, QStringView b);
// compare() for UTF-8 texts, as SQLite hands them to a collation, without converting them.
// Malformed bytes order as U+FFFD.
int compareUtf8(QByteArrayView a, QByteArrayView b);
// The order as data, for a database that computes sort keys itself: every block of 256 code points holding a
// character whose three key bytes are not simply its code point, with the key bytes of each of its code points.
struct WeightBlock
{
    int block; // code point >> 8
    QByteArray weights; // 3 * 256 bytes
};
const QList<WeightBlock> &weightBlocks();
}

// The spell code (助记码) of a name: the first letter of each Chinese character's reading, in lower case, from the
// same readings that order the names ("张三" → "zs"); words that users read otherwise than character by character
// are spelled as they read them ("重庆" → "cq", "空调" → "kt"). Latin letters are kept in lower case and digits as
// they are (full-width ones as their ASCII twins); everything else (spaces, punctuation, characters without a
// reading) is left out. The code is plain ASCII and never longer than the text.
QString GetSpellCode(QStringView text);
