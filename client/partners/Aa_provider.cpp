/*
 * Declares the list of manufacturers, shops and logistics companies once, in providerList, so that
 * the directory here and the picker built from the same declaration differ in form name, caption
 * and grid name while sharing view, tree, rights row and search fields. The directory passes it
 * through partnerDirectory and adds two batch actions of its own. Records open through makeEditor,
 * which takes the dialog from providerEditor and hands it to onThisList.
 */
#include "partners/Aa_provider.h"

#include "partners/Aa_provider_edit1.h"

#include <QAction>

using namespace Qt::Literals::StringLiterals;

PagedDeclaration providerList(const QString &objectName, const QString &caption, const QString &gridName)
{
    return { .objectName = objectName,
        .caption = caption,
        .view = u"v_aa_providerlist a"_s,
        .table = u"aa_company"_s,
        .keyField = u"companyid"_s,
        .hiddenFields = { u"useflag"_s, u"companyid"_s, u"tablecode"_s },
        .orderBy = u"companyid asc"_s,
        .gridName = gridName,
        .treeTable = u"aa_providertype"_s,
        .treeKey = u"providertypeid"_s,
        .treeCaption = u"厂商/商场/物流分类"_s,
        .moveCaption = u"更新类别"_s,
        .rightsRow = u"01010"_s,
        .keywordFields = { u"tablecode"_s, u"name"_s, u"linkman"_s, u"phone"_s, u"adr"_s, u"namecode"_s },
        .keywordHint = u"单位编号/单位名称/助记码/联系人/联系电话/地址"_s,
        .ticks = false };
}

QDialog *providerEditor(PagedCategoryForm *list, int mode, const CategoryNode &category)
{
    return categoryEditor<TForm_AA_Provider_Edit1>(list, mode, category);
}

namespace {
PagedDeclaration directory()
{
    return partnerDirectory(providerList(u"Form_AA_Provider"_s, u"厂商/商场/物流目录"_s, u"厂商/商场/物流目录"_s));
}
} // namespace

TForm_AA_Provider::TForm_AA_Provider(QWidget *owner)
    : PagedCategoryList(directory(), owner),
      N17(addOwnAction("N17", u"更新标志"_s)),
      N19(addOwnAction("N19", u"更新业务员"_s))
{
    connect(N17, &QAction::triggered, this, [this] { updateFlags(1); });
    connect(N19, &QAction::triggered, this, &PagedCategoryList::updateSalesmen);
}

QDialog *TForm_AA_Provider::makeEditor(int mode, const CategoryNode &category)
{
    // The downcast holds because providerEditor builds a TForm_AA_Provider_Edit1, which descends
    // from RecordEditor through PartnerEditor; another dialog type there would break it.
    return onThisList(static_cast<RecordEditor *>(providerEditor(this, mode, category)), mode, category);
}
