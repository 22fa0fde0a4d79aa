/*
 * Builds the fixed-size about dialog: a banner above a grid with the version line and the web site
 * link. The version line comes from versionText(), which joins the built-in version text with the
 * build stamp from ServerState. Everything is set up in the constructor.
 */
#include "About.h"

#include "FormParts.h"
#include "Pictures.h"
#include "ServerState.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
QLabel *boldLabel(const QString &text, QWidget *parent, const QString &name = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}
}

QString TForm_About::versionText(const QString &version, int buildStamp)
{
    QList<int> parts;
    // Empty pieces are dropped, so "1..2" counts as 1 and 2.
    for (const QString &part : version.split(u'.', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = part.toInt(&ok);
        if (!ok || number < 0) {
            // One piece that is no number voids the whole version: "1.2b" gives "()" and the
            // stamp, not a half-read version.
            parts.clear();
            break;
        }
        parts.append(number);
    }
    QString text = u"()"_s;
    // A version of more than four numbers stays at "()" too.
    if (!parts.isEmpty() && parts.size() <= 4) {
        while (parts.size() < 4)
            parts.append(0);
        // Only the last number is padded with zeros: "3.1" with stamp 57 gives "3.1.0.0000(57)".
        text = u"%1.%2.%3.%4"_s.arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3], 4, 10, QLatin1Char('0'));
    }
    return text + u'(' + QString::number(buildStamp) + u')';
}

TForm_About::TForm_About(const QString &webSite, QWidget *parent) : QDialog(parent, fixedDialogFlags)
{
    setObjectName(u"Form_About"_s);
    setWindowTitle(u"关于"_s);
    setFont(QFont(u"Tahoma"_s, 9));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    auto *Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setPixmap(Pictures::banner(QSize(534, 190)));
    Image1->setFixedHeight(190);

    QPalette caption = palette();
    caption.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    Label7 = boldLabel(
        versionText(QStringLiteral(VELTRA_VERSION_TEXT), ServerState::instance().buildStamp()), this, u"Label7"_s);
    Label7->setPalette(caption);
    Label9 = boldLabel(QString(), this, u"Label9"_s);
    Label9->setPalette(caption);
    Label9->setToolTip(u"访问官方网站"_s);
    if (!webSite.isEmpty()) {
        // Escaping keeps an ampersand or a quote in the address from breaking the tag. Without a
        // site the label stays empty and there is no link to click.
        Label9->setText(u"<a href=\"%1\">%2</a>"_s.arg(webSite.toHtmlEscaped(), webSite.toHtmlEscaped()));
        Label9->setCursor(Qt::PointingHandCursor);
    }
    // QLabel opens no links by itself unless told to, so the click is passed on to the desktop
    // here.
    connect(Label9, &QLabel::linkActivated, this, [](const QString &link) { QDesktopServices::openUrl(QUrl(link)); });

    auto *details = new QGridLayout;
    details->addWidget(boldLabel(u"版本："_s, this, u"Label5"_s), 0, 0);
    details->addWidget(Label7, 0, 1);
    details->addWidget(boldLabel(u"官方网站："_s, this, u"Label6"_s), 1, 0);
    details->addWidget(Label9, 1, 1);
    details->addWidget(boldLabel(u"Copyright © Veltra. All rights reserved."_s, this), 2, 0, 1, 2);
    details->setColumnStretch(1, 1);
    details->setContentsMargins(24, 12, 24, 12);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
    layout->addLayout(details);
    layout->addStretch();
    setFixedSize(534, 355);
}
