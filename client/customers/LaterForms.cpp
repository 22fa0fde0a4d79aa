/*
 * Gives forms that are not provided yet a working window: a notice and an exit button under the
 * form's own name and caption. Two bases, one a plain dialog and one a BillViewer, fill themselves
 * through the same helper, and the concrete forms only pass their names. Two functions open the
 * message forms modally after setting the fields that describe the recipients.
 */
#include "customers/LaterForms.h"

#include "FormParts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The text that the form is not provided yet and 退出.
void sayNotProvidedIn(QDialog *form, const QString &name, const QString &caption)
{
    // Puts a layout on the form. Qt accepts only one layout per widget, so a class that builds its
    // own content cannot keep one of these bases.
    form->setObjectName(name);
    form->setWindowTitle(caption);
    auto *text = new QLabel(u"该功能尚未提供！"_s, form);
    auto *close = plainButton(u"退出(&C)"_s, form, u"BitBtn1"_s);
    close->setAccessibleName(u"退出"_s);
    auto *layout = new QVBoxLayout(form);
    layout->addWidget(text);
    layout->addWidget(close, 0, Qt::AlignRight);
    QObject::connect(close, &QPushButton::clicked, form, &QDialog::reject);
}
} // namespace

NotProvidedForm::NotProvidedForm(QWidget *owner, const QString &name, const QString &caption)
    : QDialog(owner, fixedDialogFlags)
{
    sayNotProvidedIn(this, name, caption);
}

// Being a BillViewer, it can be opened with a BillId like a finished viewer.
NotProvidedViewer::NotProvidedViewer(QWidget *owner, const QString &name, const QString &caption)
    : BillViewer(owner, name, caption)
{
    sayNotProvidedIn(this, name, caption);
}

TForm_SS_Order_Edit1::TForm_SS_Order_Edit1(QWidget *owner)
    : NotProvidedViewer(owner, u"Form_SS_Order_Edit1"_s, u"修改单据"_s)
{
}

TForm_SS_Sale1_Edit1::TForm_SS_Sale1_Edit1(QWidget *owner)
    : NotProvidedViewer(owner, u"Form_SS_Sale1_Edit1"_s, u"修改单据"_s)
{
}

TForm_OA_Sms_Send2::TForm_OA_Sms_Send2(QWidget *owner) : NotProvidedForm(owner, u"Form_OA_Sms_Send2"_s, u"发送短信"_s)
{
}

void sendShortMessages(QWidget *owner, ListView *list, int tickedCount, int sourceKind)
{
    // The form lives on the stack and exec blocks, so `list` only has to outlive this call. The
    // fields must be set before exec.
    TForm_OA_Sms_Send2 sms(owner);
    sms.SourceKind = sourceKind;
    sms.SourceList = list;
    sms.TickedCount = tickedCount;
    sms.exec();
}

TForm_OA_Sms_Send3::TForm_OA_Sms_Send3(QWidget *owner) : NotProvidedForm(owner, u"Form_OA_Sms_Send3"_s, u"发送短信"_s)
{
}

void ShowSmsSend(int target, int billKind, int billId)
{
    TForm_OA_Sms_Send3 sms(nullptr); // owned by the application, as every work-order list opens it
    sms.Target = target;
    sms.BillKind = billKind;
    sms.BillId = billId;
    sms.exec();
}

TForm_VI_Visit::TForm_VI_Visit(QWidget *owner) : NotProvidedForm(owner, u"Form_VI_Visit"_s, u"回访客户"_s) { }
