/*
 * Draws the borderless windows shown while the client is busy and keeps the icons other views
 * share. Three global pointers hold the shared objects and stay null until CreateSharedWindows
 * fills them. A caller that blocks the thread gives the event loop no chance to paint, so showNow
 * and step push the drawing through themselves. WaitWindowShown ties the wait window to a scope:
 * its constructor shows the window and its destructor hides it.
 */
#include "core/Xt_myhint.h"

#include <QApplication>
#include <QBitmap>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QStyle>

using namespace Qt::Literals::StringLiterals;

Client::TForm_XT_MyHint *Form_XT_MyHint = nullptr;
TForm_XT_ShareControl *Form_XT_ShareControl = nullptr;
TForm_Importprocess *Form_Importprocess = nullptr;

namespace {
// A size of 20 gives a circle 16 pixels across, 2 pixels in from each side; the rest stays
// transparent.
QIcon filledIcon(int size, const QColor &colour)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, size - 4, size - 4);
    return QIcon(pixmap);
}
}

RoundedHintWindow::RoundedHintWindow(const QString &caption, const QString &text, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint),
      StaticText1(new QLabel(text, this))
{
    setWindowTitle(caption);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(78, 124, 181));
    setPalette(palette);
    setWindowOpacity(234.0 / 255.0);
    StaticText1->setObjectName(u"StaticText1"_s);
    QFont font(u"Tahoma"_s);
    font.setPixelSize(19);
    font.setBold(true);
    StaticText1->setFont(font);
    StaticText1->setStyleSheet(u"color: white"_s);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setGeometry(0, 45, 350, 30);
    resize(350, 150);
    // Needs the final size set just before: for 350 by 150 the window's own centre is (174, 74),
    // which is taken off the screen's centre to get the top left corner. Without a screen the
    // position is left alone.
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void RoundedHintWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    QPainterPath path;
    path.addRoundedRect(rect(), 10, 10); // corner ellipses of 20 by 20
    // The mask is built from the current rect, so it has to be made again at each resize; an old
    // one would cut the window at its former size.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void RoundedHintWindow::showNow()
{
    show();
    raise();
    // show() alone leaves the painting to a later event, which a blocking call would hold up;
    // repaint() paints now. User input is held back while events run, so that a click cannot start
    // another action in between.
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

Client::TForm_XT_MyHint::TForm_XT_MyHint(QWidget *parent)
    : RoundedHintWindow(u"提示"_s, u"正在加载数据，请稍候......"_s, parent)
{
    setObjectName(u"Form_XT_MyHint"_s);
}

TForm_Importprocess::TForm_Importprocess(QWidget *parent)
    : RoundedHintWindow(u"处理中......请耐心等待"_s, u"正在处理数据，请稍候......"_s, parent),
      ProgressBar1(new QProgressBar(this))
{
    setObjectName(u"Form_Importprocess"_s);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setGeometry(2, 100, 346, 17);
    ProgressBar1->setTextVisible(false);
}

void TForm_Importprocess::start(int rows)
{
    // A negative count becomes 0. With a range of 0 to 0 Qt shows a busy indicator instead of a
    // share done.
    ProgressBar1->setRange(0, qMax(rows, 0));
    ProgressBar1->setValue(0);
    showNow();
}

void TForm_Importprocess::step()
{
    // Stays at the maximum when there are more steps than rows: after start(3) a fourth step
    // leaves the value at 3.
    ProgressBar1->setValue(qMin(ProgressBar1->value() + 1, ProgressBar1->maximum()));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TForm_XT_ShareControl::TForm_XT_ShareControl(QObject *parent) : QObject(parent)
{
    setObjectName(u"Form_XT_ShareControl"_s);
    // The position is the picture's number: 0 is green, 1 is red.
    ImgBillState1 = { filledIcon(20, QColor(0, 160, 0)), filledIcon(20, QColor(200, 0, 0)) };
    ImgTree = { QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon),
        QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon) };
}

void CreateSharedWindows()
{
    // Each pointer is tested by itself, so repeated calls make only what is still null. The two
    // windows get no parent, while the icon holder belongs to qApp.
    if (!Form_XT_MyHint)
        Form_XT_MyHint = new Client::TForm_XT_MyHint;
    if (!Form_XT_ShareControl)
        Form_XT_ShareControl = new TForm_XT_ShareControl(qApp);
    if (!Form_Importprocess)
        Form_Importprocess = new TForm_Importprocess;
}

WaitWindowShown::WaitWindowShown()
{
    CreateSharedWindows();
    Form_XT_MyHint->showNow();
}

WaitWindowShown::~WaitWindowShown()
{
    if (Form_XT_MyHint)
        Form_XT_MyHint->hide();
}
