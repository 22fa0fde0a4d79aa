/*
 * Keeps three tables, of form makers, commands and bill editors, and opens windows by looking them
 * up. The addForm and addModeForm variants wrap their maker into a ParameterMaker, so one table
 * serves forms of each signature. Opening by name runs through makeForm; execForm adds the modal
 * run and the deletion, and openBill and the two message functions at the end build on execForm.
 * Something has to join before it can be opened; until then the operator gets the message of
 * sayNotProvided or the caller gets nullptr or false.
 */
#include "shell/FormRegistry.h"

#include "MessageBoxes.h"

#include <QDialog>
#include <QHash>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
QHash<QString, FormRegistry::ParameterMaker> &makers()
{
    // Built on first use, so an area may register its forms during static initialisation, whatever
    // the order in which the source files are initialised. The other two tables work the same way.
    static QHash<QString, FormRegistry::ParameterMaker> table;
    return table;
}

QHash<QString, FormRegistry::Command> &commands()
{
    static QHash<QString, FormRegistry::Command> table;
    return table;
}

QHash<BillKind, FormRegistry::BillEditor> &billEditors()
{
    static QHash<BillKind, FormRegistry::BillEditor> table;
    return table;
}
}

void FormRegistry::addForm(const QString &className, Maker maker)
{
    // The parameters are dropped here, so a form added this way opens the same however it is
    // called.
    addParameterForm(
        className, [maker = std::move(maker)](QWidget *owner, const FormParameters &) { return maker(owner); });
}

void FormRegistry::addModeForm(const QString &className, ModeMaker maker)
{
    addParameterForm(className, [maker = std::move(maker)](QWidget *owner, const FormParameters &parameters) {
        return maker(owner, parameters.mode);
    });
}

void FormRegistry::addParameterForm(const QString &className, ParameterMaker maker)
{
    // A second registration under the same name replaces the first; addFormOnce and
    // addBillViewerOnce check beforehand to avoid that.
    makers().insert(className, std::move(maker));
}

void FormRegistry::addCommand(const QString &name, Command command)
{
    commands().insert(name, std::move(command));
}

void FormRegistry::addBillEditor(BillKind kind, BillEditor editor)
{
    billEditors().insert(kind, std::move(editor));
}

bool FormRegistry::hasForm(const QString &className)
{
    return makers().contains(className);
}

bool FormRegistry::hasCommand(const QString &name)
{
    return commands().contains(name);
}

QWidget *FormRegistry::makeForm(const QString &className, QWidget *owner, int mode)
{
    return makeForm(className, owner, FormParameters { .mode = mode });
}

QWidget *FormRegistry::makeForm(const QString &className, QWidget *owner, const FormParameters &parameters)
{
    const auto found = makers().constFind(className);
    // The new form belongs to the caller; the registry keeps only its maker.
    return found == makers().constEnd() ? nullptr : (*found)(owner, parameters);
}

void FormRegistry::sayNotProvided(QWidget *parent)
{
    MessageBoxes::information(parent, u"该功能尚未提供！"_s);
}

QWidget *FormRegistry::makeFormOrSay(const QString &className, QWidget *owner)
{
    QWidget *form = makeForm(className, owner);
    if (!form)
        sayNotProvided(owner);
    return form;
}

bool FormRegistry::execForm(const QString &className, QWidget *owner, const FormParameters &parameters)
{
    // The form is deleted when this function returns, so it must not delete itself on closing and
    // its results are gone afterwards, except for the accepted flag.
    const std::unique_ptr<QWidget> form(makeForm(className, owner, parameters));
    if (!form) {
        sayNotProvided(owner);
        return false;
    }
    auto *dialog = qobject_cast<QDialog *>(form.get());
    // A form that is no QDialog is not shown and counts as not accepted.
    return dialog && dialog->exec() == QDialog::Accepted;
}

QString FormRegistry::billViewerClass(BillKind kind)
{
    // A sales or purchase bill is shown in its editor, read-only when asked.
    static const QHash<BillKind, QString> viewers { { BillKind::Delivery, u"TForm_EX_Detail1"_s },
        { BillKind::Installation, u"TForm_IS_Detail1"_s }, { BillKind::Repair, u"TForm_RP_Detail1"_s },
        { BillKind::SalesOrder, u"TForm_SS_Order_Edit1"_s }, { BillKind::SalesBill, u"TForm_SS_Sale1_Edit1"_s },
        { BillKind::PurchaseOrder, u"TForm_PP_Order_Edit1"_s },
        { BillKind::PurchaseBill, u"TForm_PP_Purchase_Edit1"_s } };
    // A kind without an entry yields an empty class name.
    return viewers.value(kind);
}

void FormRegistry::openBill(BillKind kind, int id, bool viewOnly, QWidget *owner)
{
    execForm(billViewerClass(kind), owner, { .billId = id, .viewOnly = viewOnly ? 1 : 0 });
}

bool FormRegistry::editBill(BillKind kind, int id, int mode, QWidget *owner)
{
    // Editors have a table of their own, because editing returns whether the bill was saved and
    // takes the mode of the list, while openBill only shows a window.
    const auto found = billEditors().constFind(kind);
    if (found == billEditors().constEnd()) {
        sayNotProvided(owner);
        return false;
    }
    return (*found)(owner, id, mode);
}

bool FormRegistry::runCommand(const QString &name, QWidget *mainWindow)
{
    const auto found = commands().constFind(name);
    // No message is given here, so callers can run optional commands and ignore a false.
    if (found == commands().constEnd())
        return false;
    (*found)(mainWindow);
    return true;
}

void FormRegistry::clear()
{
    makers().clear();
    commands().clear();
    billEditors().clear();
}

void FormRegistry::removeForm(const QString &className)
{
    makers().remove(className);
}

void sendShortMessages(QWidget *owner, ListView *list, int tickedCount, int sourceKind)
{
    // Designated initialisers have to follow the order in which FormParameters declares its
    // fields; what is not named keeps its default, here sourceRow -1.
    FormRegistry::execForm(
        u"TForm_OA_Sms_Send2"_s, owner, { .sourceKind = sourceKind, .sourceList = list, .tickedCount = tickedCount });
}

void ShowSmsSend(int target, int billKind, int billId)
{
    // Owned by the application, as every work-order list opens it.
    FormRegistry::execForm(
        u"TForm_OA_Sms_Send3"_s, nullptr, { .billId = billId, .billKind = billKind, .target = target });
}
