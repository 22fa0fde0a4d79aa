/*
 * Paints the banner and the tray icons in memory with QPainter, so the application object must
 * exist before a picture is requested. One helper draws both kinds of tray icon: the running
 * frames pass it their index, the stopped icon passes -1.
 */
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int frameCount = 7;
constexpr int iconSize = 16;

// A disc of the server's colour with a lit arc at `lit` of the frames (-1: none, grey disc).
QIcon trayIcon(int lit)
{
    QPixmap pixmap(iconSize, iconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(1.5, 1.5, iconSize - 3, iconSize - 3);
    painter.setPen(QPen(QColor(40, 60, 90), 1));
    painter.setBrush(lit < 0 ? QColor(150, 150, 150) : QColor(78, 124, 181));
    painter.drawEllipse(disc);
    if (lit >= 0) {
        painter.setPen(QPen(QColor(120, 230, 120), 2.5, Qt::SolidLine, Qt::RoundCap));
        const int span = 360 * 16 / frameCount;
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock, so
        // 90 * 16 is the top and the negative span runs clockwise. With a span of 822, frame 2
        // starts at 1440 - 1644 = -204, just past three o'clock.
        painter.drawArc(disc.adjusted(2, 2, -2, -2), 90 * 16 - lit * span, -span);
    }
    return QIcon(pixmap);
}
}

QPixmap Pictures::banner(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(78, 124, 181));
    gradient.setColorAt(1, QColor(30, 60, 110));
    painter.fillRect(pixmap.rect(), gradient);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(qMax(12, size.height() / 3));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect().adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, u"Veltra服务器"_s);
    return pixmap;
}

QList<QIcon> Pictures::runningFrames()
{
    QList<QIcon> frames;
    for (int i = 0; i < frameCount; ++i)
        frames.append(trayIcon(i));
    return frames;
}

QIcon Pictures::stoppedIcon()
{
    return trayIcon(-1);
}
