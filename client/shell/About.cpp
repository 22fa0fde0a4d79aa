/*
 * Shows the about box, a fixed-size dialog with a painted banner above a version line. The
 * constructor lays out the labels and fills the version line from VersionText, which joins the
 * compiled-in file version with the client build number of the session.
 */
#include "shell/About.h"

#include "core/ClientSession.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace {
QPixmap banner()
{
    QPixmap pixmap(534, 190);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 534, 190);
    gradient.setColorAt(0, QColor(78, 124, 181));
    gradient.setColorAt(1, QColor(200, 220, 240));
    // A new QPixmap holds undefined pixels, so the gradient has to cover all of it before the text
    // is drawn.
    painter.fillRect(pixmap.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font(u"Tahoma"_s);
    font.setPixelSize(36);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, u"Veltra"_s);
    return pixmap;
}
}

Client::TForm_About::TForm_About(QWidget *parent)
    : QDialog(parent), Image1(new QLabel(this)), Label5(new QLabel(u"版本："_s, this)), Label7(new QLabel(this))
{
    setObjectName(u"Form_About"_s);
    setWindowTitle(u"关于"_s);
    // The dialog deletes itself on closing, so an opener must not touch it after exec() without a
    // guard such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(534, 355);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(0, 0, 534, 190);
    Image1->setScaledContents(true);
    Image1->setPixmap(banner());
    Label5->setObjectName(u"Label5"_s);
    Label5->setGeometry(40, 230, 50, 20);
    Label7->setObjectName(u"Label7"_s);
    Label7->setGeometry(90, 230, 400, 20);
    Label7->setText(VersionText(QStringLiteral(VELTRA_VERSION_TEXT), Session().ClientVersion));
}

QString Client::TForm_About::VersionText(const QString &fileVersion, int clientBuild)
{
    const QStringList parts = fileVersion.split(u'.', Qt::SkipEmptyParts);
    QList<int> numbers;
    for (const QString &part : parts) {
        bool ok = false;
        const int number = part.toInt(&ok);
        if (!ok || numbers.size() == 4)
            return u"3.0.0.0("_s + QString::number(clientBuild) + u')';
        numbers.append(number);
    }
    QString version = u"()"_s;
    if (!numbers.isEmpty()) {
        numbers.resize(4);
        version = u"%1.%2.%3.%4"_s.arg(numbers.at(0))
                      .arg(numbers.at(1))
                      .arg(numbers.at(2))
                      .arg(numbers.at(3), 4, 10, QChar(u'0'));
    }
    return version + u'(' + QString::number(clientBuild) + u')';
}
