/*
 * Picks the release number, the setup's checksum and the list of changes out of a release's
 * information text. The three functions search the text independently, so the order of its lines
 * doesn't matter to them.
 */
#include "ReleaseInfo.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

std::optional<int> ReleaseInfo::announcedVersion(const QString &info)
{
    static const QLatin1String marker("#version=");
    const qsizetype at = info.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    QString digits;
    // Characters other than digits are skipped, not treated as an end: "1.25" gives 125. With no
    // digit left, toInt() fails and nothing is returned.
    for (const QChar c : info.mid(at + marker.size(), 4)) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    bool ok = false;
    const int version = digits.toInt(&ok);
    return ok ? std::optional<int>(version) : std::nullopt;
}

QByteArray ReleaseInfo::announcedSha256(const QString &info)
{
    // The lookahead refuses a run of 65 or more digits instead of taking its first 64.
    static const QRegularExpression checksum(u"#sha256=([0-9A-Fa-f]{64})(?![0-9A-Fa-f])"_s);
    const QRegularExpressionMatch match = checksum.match(info);
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

QString ReleaseInfo::changes(const QString &info)
{
    QStringList lines;
    for (const QString &line : info.split(u'\n')) {
        const QString trimmed = line.trimmed();
        // Lines starting with a square bracket are dropped along with the marks.
        if (!trimmed.isEmpty() && !trimmed.startsWith(u'#') && !trimmed.startsWith(u'['))
            lines << trimmed;
    }
    return lines.join(u'\n');
}
