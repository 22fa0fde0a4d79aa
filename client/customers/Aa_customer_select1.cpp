/*
 * Provides two customer pickers on the same paged template, one with the category tree and one
 * without. Both take their declaration from customerList and their editor from customerEditor, and
 * differ in the conditions they put on the rows.
 */
#include "customers/Aa_customer_select1.h"

#include "FormParts.h"
#include "customers/Aa_customer.h"
#include "templates/RecordEditor.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

TForm_AA_Customer_Select1::TForm_AA_Customer_Select1(QWidget *owner)
    : PagedPicker(customerList(u"Form_AA_Customer_Select1"_s, u"选择客户"_s, u"选择客户0"_s), owner),
      SpeedButton4(addSearchButton(u"高级查询"_s, u"SpeedButton4"_s))
{
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm_AA_Customer_Select1::SpeedButton4Click);
}

void TForm_AA_Customer_Select1::SpeedButton4Click()
{
    // The flag true asks for the query without stopped customers. An empty text means cancelled
    // and leaves the shown page as it is.
    if (const QString where = customerQuery(this, true); !where.isEmpty())
        loadFirstPage(where);
}

QDialog *TForm_AA_Customer_Select1::makeEditor(int mode, const CategoryNode &category)
{
    // The cast is unchecked, so customerEditor must go on returning a RecordEditor here.
    return onThisList(static_cast<RecordEditor *>(customerEditor(this, mode, category)), mode, category);
}

namespace {
PagedDeclaration withoutTree()
{
    // Starts from the shared declaration and replaces just the search fields and their hint, which
    // must be changed together to stay in step.
    PagedDeclaration declaration = customerList(u"Form_AA_Customer_Select2"_s, u"选择客户"_s, u"选择客户1"_s);
    declaration.keywordFields = { u"name"_s, u"linkman"_s, u"phone"_s, u"adr"_s, u"namecode"_s };
    declaration.keywordHint = u"客户名称/助记码/联系人/联系电话/地址"_s;
    return declaration;
}
} // namespace

TForm_AA_Customer_Select2::TForm_AA_Customer_Select2(QWidget *owner) : PagedPicker(withoutTree(), owner)
{
    PageControl1->hide();
}

QString TForm_AA_Customer_Select2::shownCondition() const
{
    // The opener's text is used as it stands, without a useflag test; that test applies only to
    // keyword searches, through searchCategoryPart.
    return Condition;
}

QString TForm_AA_Customer_Select2::searchCategoryPart(const std::optional<CategoryNode> &) const
{
    // The node is ignored, as there is no tree to choose from; the in-use test takes the place of
    // the category part.
    return u"useflag=0"_s;
}

QDialog *TForm_AA_Customer_Select2::makeEditor(int mode, const CategoryNode &)
{
    // An empty node is passed in both places, so no category is preset in the editor.
    return onThisList(static_cast<RecordEditor *>(customerEditor(this, mode, CategoryNode {})), mode, CategoryNode {});
}
