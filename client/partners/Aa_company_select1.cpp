/*
 * Turns the provider list into a picker over all partners, with buttons to add a customer or a
 * manufacturer on the spot. The category tabs are hidden and the category condition is neutral, so
 * searches are not narrowed by category. Each add button borrows the editor and the rights of the
 * directory concerned.
 */
#include "partners/Aa_company_select1.h"

#include "core/SharedFunctions.h"
#include "partners/Aa_provider.h"
#include "templates/RecordEditor.h"

#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
PagedDeclaration everyPartner()
{
    PagedDeclaration declaration = providerList(u"Form_AA_Company_Select1"_s, u"选择往来单位"_s, u"选择往来单位0"_s);
    declaration.view = u"v_aa_company a"_s;
    declaration.keywordFields = { u"name"_s, u"linkman"_s, u"phone"_s, u"adr"_s, u"namecode"_s };
    declaration.keywordHint = u"客户名称/助记码/联系人/联系电话/地址"_s;
    return declaration;
}
} // namespace

TForm_AA_Company_Select1::TForm_AA_Company_Select1(QWidget *owner) : PagedPicker(everyPartner(), owner)
{
    PageControl1->hide();
    ToolButton7->setText(u"新增客户"_s);
    ToolButton8->setText(u"新增厂商..."_s);
    for (QToolButton *button : { ToolButton7, ToolButton8 }) {
        button->setAccessibleName(button->text());
        // Drops the click handlers connected to this form by the base class; otherwise one click
        // would run both the old action and the new one.
        disconnect(button, &QToolButton::clicked, this, nullptr);
    }
    connect(ToolButton7, &QToolButton::clicked, this, &TForm_AA_Company_Select1::ToolButton7Click);
    connect(ToolButton8, &QToolButton::clicked, this, &TForm_AA_Company_Select1::ToolButton8Click);
}

QString TForm_AA_Company_Select1::shownCondition() const
{
    return {};
}

QString TForm_AA_Company_Select1::searchCategoryPart(const std::optional<CategoryNode> &) const
{
    return u"1=1"_s;
}

void TForm_AA_Company_Select1::addThrough(
    const PagedDeclaration &directory, QDialog *(*editor)(PagedCategoryForm *, int, const CategoryNode &))
{
    // Checks the right of the directory that receives the record, not one of this picker.
    if (!requireRight(this, directory.rightsCode(u"03"_s)))
        return;
    // The editor function must return a RecordEditor, as the cast is unchecked. The dialog runs
    // modally and is deleted here afterwards.
    QDialog *made = onThisList(static_cast<RecordEditor *>(editor(this, 0, CategoryNode {})), 0, CategoryNode {});
    made->exec();
    delete made;
}

void TForm_AA_Company_Select1::ToolButton7Click()
{
    // The customer editor is looked up by its directory's name; if none is found, the click does
    // nothing.
    if (const DirectoryEditor customers = directoryEditor(u"客户目录"_s); customers.editor)
        addThrough(customers.directory, customers.editor);
}

void TForm_AA_Company_Select1::ToolButton8Click()
{
    addThrough(providerList({}, u"厂商目录"_s, {}), &providerEditor);
}
