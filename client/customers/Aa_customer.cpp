/*
 * Declares the customer list and shows it as a directory with actions of its own. The declaration
 * names the view, the category tree, the search fields and the rights row, and the base classes
 * work from it. The search and editor helpers take any PagedCategoryForm, so they are not tied to
 * this one form. The actions added here check what they need, such as a current row or a right,
 * before they open a dialog, send messages or print.
 */
#include "customers/Aa_customer.h"

#include "FormParts.h"
#include "core/BatchRows.h"
#include "core/SharedFunctions.h"
#include "customers/Aa_customer_edit1.h"
#include "customers/Aa_customer_history.h"
#include "customers/Aa_customergroupcondition.h"
#include "customers/Aa_integralnorm_query1.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// The three names are parameters so that the same list can be declared for more than one form.
// Rows are read through the view under the alias a, while the table named is aa_company;
// conditions written elsewhere in this form rely on that alias.
PagedDeclaration customerList(const QString &objectName, const QString &caption, const QString &gridName)
{
    return { .objectName = objectName,
        .caption = caption,
        .view = u"v_aa_customerlist a"_s,
        .table = u"aa_company"_s,
        .keyField = u"companyid"_s,
        .hiddenFields = { u"useflag"_s, u"companyid"_s, u"tablecode"_s },
        .orderBy = u"companyid asc"_s,
        .gridName = gridName,
        .treeTable = u"aa_customertype"_s,
        .treeKey = u"customertypeid"_s,
        .treeCaption = u"客户分类"_s,
        .moveCaption = u"更新客户类别"_s,
        .rightsRow = u"01013"_s,
        .keywordFields = { u"tablecode"_s, u"name"_s, u"linkman"_s, u"phone"_s, u"adr"_s, u"namecode"_s },
        .keywordHint = u"客户编号/客户名称/助记码/联系人/联系电话/地址"_s,
        .ticks = false };
}

// Returns the complete condition for the list, or an empty text when there is nothing to search
// for, which callers must treat as leaving the list alone.
QString customerQuery(PagedCategoryForm *list, bool inUseOnly)
{
    TForm_AA_CustomerGroupCondition dialog(list);
    dialog.criterion(u"CheckBox21"_s)->setEnabled(!inUseOnly);
    // The dialog's result is not used: an empty ConditionText is what ends the search.
    dialog.exec();
    if (dialog.ConditionText.isEmpty())
        return {};
    const QString where = list->inSelectedCategory(dialog.ConditionText);
    // The limit to customers in use is appended after the category was applied, so it holds
    // whatever the operator chose in the dialog.
    return inUseOnly ? where + u" and useflag=0"_s : where;
}

QDialog *customerEditor(PagedCategoryForm *list, int mode, const CategoryNode &category)
{
    return categoryEditor<TForm_AA_Customer_Edit1>(list, mode, category);
}

namespace {
PagedDeclaration directory()
{
    return partnerDirectory(customerList(u"Form_AA_Customer"_s, u"客户目录"_s, u"客户目录"_s));
}
} // namespace

TForm_AA_Customer::TForm_AA_Customer(QWidget *owner)
    : PagedCategoryList(directory(), owner), SpeedButton4(addSearchButton(u"高级查询"_s, u"SpeedButton4"_s))
{
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm_AA_Customer::SpeedButton4Click);
    connect(addOwnAction("N13", u"发送短信"_s), &QAction::triggered, this, &TForm_AA_Customer::smsClick);
    connect(addOwnAction("N14", u"积分明细"_s), &QAction::triggered, this, &TForm_AA_Customer::pointsClick);
    connect(addOwnAction("N15", u"历史业务"_s), &QAction::triggered, this, &TForm_AA_Customer::historyClick);
    connect(addOwnAction("N17", u"更新业务员"_s), &QAction::triggered, this, &TForm_AA_Customer::salesmanClick);
    connect(addOwnAction("N19", u"更新客户标志"_s), &QAction::triggered, this, &TForm_AA_Customer::flagsClick);
    connect(addOwnAction("N21", u"打印当前资料"_s), &QAction::triggered, this, &TForm_AA_Customer::printOneClick);
    connect(addOwnAction("N22", u"打印当前全部资料"_s), &QAction::triggered, this, &TForm_AA_Customer::printAllClick);
}

QDialog *TForm_AA_Customer::makeEditor(int mode, const CategoryNode &category)
{
    // The helper returns a plain QDialog, and the cast back is not checked at run time. It holds
    // only as long as customerEditor builds an editor derived from RecordEditor.
    return onThisList(static_cast<RecordEditor *>(customerEditor(this, mode, category)), mode, category);
}

void TForm_AA_Customer::SpeedButton4Click()
{
    if (const QString where = customerQuery(this, false); !where.isEmpty())
        loadFirstPage(where);
}

void TForm_AA_Customer::historyClick()
{
    // Without a current row there is no key to read, so the window is not opened at all.
    if (ListView1->currentSourceRow() < 0)
        return;
    TForm_AA_Customer_History history(this);
    history.CustomerId = rowKey(ListView1->currentIndex().row());
    history.exec();
}

void TForm_AA_Customer::pointsClick()
{
    // The row is tested first, so the right is asked for only when there is a customer to show.
    // The same order is kept in the message and print actions.
    if (ListView1->currentSourceRow() < 0 || !requireRight(this, declaration().rightsCode(u"04"_s)))
        return;
    TForm_AA_Integralnorm_Query1 ledger(this);
    ledger.CustomerId = rowKey(ListView1->currentIndex().row());
    ledger.exec();
}

void TForm_AA_Customer::smsClick()
{
    if (ListView1->count() == 0 || !hasChosenRows(*this) || !requireRight(this, declaration().rightsCode(u"06"_s)))
        return;
    sendShortMessages(this, ListView1, TickedCount);
}

void TForm_AA_Customer::salesmanClick()
{
    updateSalesmen();
}

void TForm_AA_Customer::flagsClick()
{
    updateFlags(0);
}

// The print library finds the customer layout by its code and says so when it has none, before it asks the server.
void TForm_AA_Customer::printOneClick()
{
    if (ListView1->count() == 0 || ListView1->currentSourceRow() < 0
        || !requireRight(this, declaration().rightsCode(u"06"_s)))
        return;
    // The alias a must match the one in customerList's view. For the customer with key 57 the
    // condition reads " a.companyid=57".
    RunPrint(0, 0, u" a.companyid="_s + QString::number(rowKey(ListView1->currentIndex().row())), customerLayout);
}

void TForm_AA_Customer::printAllClick()
{
    // Needs rows in the list but no current one, because the print takes the list's own condition,
    // WhereText, instead of a single key.
    if (ListView1->count() > 0 && requireRight(this, declaration().rightsCode(u"06"_s)))
        RunPrint(0, 0, WhereText, customerLayout);
}
