#include "shell/Oa_notice_prompt.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TForm_OA_Notice_Prompt::TForm_OA_Notice_Prompt(QWidget *owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"Form_OA_Notice_Prompt"_s);
    setWindowTitle(u"新消息"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(300, 200);
    auto *layout = new QVBoxLayout(this);
    LabelTitle = new QLabel(this);
    LabelTitle->setObjectName(u"LabelTitle"_s);
    LabelContent = new QLabel(this);
    LabelContent->setObjectName(u"LabelContent"_s);
    LabelContent->setWordWrap(true);
    LabelSender = new QLabel(this);
    LabelSender->setObjectName(u"LabelSender"_s);
    BtnClose = new QPushButton(u"关闭"_s, this);
    BtnClose->setObjectName(u"BtnClose"_s);
    BtnClose->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(LabelTitle);
    layout->addWidget(LabelContent, 1);
    layout->addWidget(LabelSender);
    layout->addWidget(BtnClose);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    Timer1.setSingleShot(true);
    Timer1.setInterval(15000);
    connect(&Timer1, &QTimer::timeout, this, &QWidget::close);
}

void TForm_OA_Notice_Prompt::showEvent(QShowEvent *event)
{
    LabelTitle->setText(NoticeTitle);
    LabelContent->setText(NoticeContent);
    LabelSender->setText(SenderName + u"  "_s + SendDate);
    Timer1.start();
    QWidget::showEvent(event);
}
