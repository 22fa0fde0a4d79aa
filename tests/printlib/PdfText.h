#pragma once

// The text and the page count of a PDF file, read by poppler's pdftotext and pdfinfo.

#include <QProcess>
#include <QRegularExpression>
#include <QString>

inline QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path, QStringLiteral("-") });
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int pdfPages(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), { path });
    process.waitForFinished(60000);
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text without blanks and line breaks, so that a phrase split by the layout's columns is still found. A CJK
// font's glyph shared by an ideograph and a radical or a variant comes out of the PDF as the lower of the two code
// points: both sides are folded to the ideograph.
inline QString squeezed(const QString &text)
{
    static const QString radicals = QStringLiteral("⻓⻔⻚⻛⻜⻝⻢⻤⻥⻦⻉⻋⻅⻆⻈⻮⻰⻳戶");
    static const QString ideographs = QStringLiteral("长门页风飞食马鬼鱼鸟贝车见角讠齿龙龟户");
    QString result = text.normalized(QString::NormalizationForm_KC);
    for (qsizetype i = 0; i < radicals.size(); ++i)
        result.replace(radicals[i], ideographs[i]);
    return result.remove(QRegularExpression(QStringLiteral("\\s+")));
}
