#include "Oa_telreg.h"

#include "FormParts.h"

#include <QFormLayout>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

TForm_OA_TelReg::TForm_OA_TelReg(const QString &number, int telDetailId, QWidget *owner)
    : QDialog(owner), Edit1(named(new QLineEdit(number, this), u"Edit1"_s)), TelDetailId(telDetailId)
{
    setObjectName(u"Form_OA_TelReg"_s);
    setWindowTitle(u"来电受理"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    Edit1->setReadOnly(true);
    Edit1->setAccessibleName(u"来电号码"_s);
    auto *layout = new QFormLayout(this);
    layout->addRow(u"来电号码："_s, Edit1);
}
