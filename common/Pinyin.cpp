#include "Pinyin.h"

QByteArray Pinyin::sortKey(QStringView text)
{
    return text.toUtf8();
}

int Pinyin::compare(QStringView a, QStringView b)
{
    return a.compare(b);
}
