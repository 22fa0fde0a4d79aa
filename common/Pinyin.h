#pragma once

#include <QString>
#include <QStringView>

// Chinese texts ordered as users expect them: by the Mandarin reading of each character
// (the order the original's Chinese collation gave), other characters by code point.
namespace Pinyin {
// Sort key of a text: compares byte-wise in reading order.
QByteArray sortKey(QStringView text);
// <0, 0, >0 like strcmp, by reading order.
int compare(QStringView a, QStringView b);
}
