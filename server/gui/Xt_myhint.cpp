/*
 * Builds a small frameless window that stays above the others, and gets it onto the screen without
 * a return to the event loop.
 */
#include "Xt_myhint.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

TForm_XT_MyHint::TForm_XT_MyHint(const QString &text, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"Form_XT_MyHint"_s);
    setWindowTitle(u"提示"_s);
    setFixedSize(350, 150);
    setWindowOpacity(234.0 / 255.0);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(78, 124, 181));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);

    StaticText1 = new QLabel(text, this);
    StaticText1->setObjectName(u"StaticText1"_s);
    StaticText1->setGeometry(47, 63, 256, 23);
    QFont font(u"Tahoma"_s);
    font.setBold(true);
    font.setPixelSize(19);
    StaticText1->setFont(font);

    // On a 1920 by 1080 area at the origin this is (959, 539) - (174, 74), so the top left corner
    // lands at (785, 465).
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm_XT_MyHint::showNow()
{
    show();
    raise();
    // Delivers the pending window events but holds back clicks and keys, which could start other
    // work in here.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}
