/*
 * Builds a small dialog with a fixed notice and a close button, both owned by the dialog and
 * deleted with it.
 */
#include "stock/Re_st_inoutdetail2.h"

#include "FormParts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TForm_RE_ST_InOutDetail2::TForm_RE_ST_InOutDetail2(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_RE_ST_InOutDetail2"_s);
    setWindowTitle(u"明细"_s);
    auto *text = named(new QLabel(u"该功能尚未提供！"_s, this), u"Label1"_s);
    auto *close = defaultButton(u"退出"_s, this, u"SpBtClose"_s);
    close->setAccessibleName(u"退出"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(close, 0, Qt::AlignRight);
    // Closing rejects the dialog, so exec() returns Rejected.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}
