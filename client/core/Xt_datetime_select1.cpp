/*
 * Builds a fixed-size dialog with a date and a time picker. Showing it sets both to the current
 * moment, and the OK button, which Enter also presses, joins them into ChosenDateTime and accepts.
 */
#include "core/Xt_datetime_select1.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TForm_XT_DateTime_Select1::TForm_XT_DateTime_Select1(QWidget *parent)
    : QDialog(parent),
      DateTimePicker1(new QDateEdit(this)),
      DateTimePicker2(new QTimeEdit(this)),
      b(new QPushButton(u"确定(&O)"_s, this))
{
    setObjectName(u"Form_XT_DateTime_Select1"_s);
    setWindowTitle(u"选择时间"_s);
    setWindowFlags(
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    DateTimePicker1->setObjectName(u"DateTimePicker1"_s);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(u"yyyy-MM-dd"_s);
    DateTimePicker2->setObjectName(u"DateTimePicker2"_s);
    DateTimePicker2->setDisplayFormat(u"HH:mm:ss"_s);
    b->setObjectName(u"b"_s);
    b->setDefault(true);
    connect(b, &QPushButton::clicked, this, &TForm_XT_DateTime_Select1::bClick);
    auto *pickers = new QHBoxLayout;
    pickers->addWidget(DateTimePicker1);
    pickers->addWidget(DateTimePicker2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(pickers);
    layout->addLayout(buttons);
    setFixedSize(280, 100);
}

void TForm_XT_DateTime_Select1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The clock is read once for both pickers: two readings around midnight could pair the old
    // date with a time of the new day.
    const QDateTime now = QDateTime::currentDateTime();
    DateTimePicker1->setDate(now.date());
    DateTimePicker2->setTime(now.time());
}

void TForm_XT_DateTime_Select1::bClick()
{
    // Numbers are zero-padded and hours run from 00 to 23, as in "2024-03-05 09:07:00". The text
    // is stored before accept(), so it is ready when exec() returns.
    ChosenDateTime
        = DateTimePicker1->date().toString(u"yyyy-MM-dd"_s) + u' ' + DateTimePicker2->time().toString(u"HH:mm:ss"_s);
    accept();
}
