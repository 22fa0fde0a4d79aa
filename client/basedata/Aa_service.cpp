/*
 * Declares the paged list of service items with its category tree, and opens the item editor for
 * it.
 */
#include "basedata/Aa_service.h"

#include "basedata/Aa_service_edit1.h"

using namespace Qt::Literals::StringLiterals;

PagedDeclaration serviceItems(const QString &objectName, const QString &caption)
{
    // Rows are read from the view, while aa_service is named as the table behind them. The caption
    // doubles as the grid name, so a new caption also changes the grid's name.
    return { .objectName = objectName,
        .caption = caption,
        .view = u"v_aa_servicelist"_s,
        .table = u"aa_service"_s,
        .keyField = u"serviceid"_s,
        .hiddenFields = { u"useflag"_s, u"serviceid"_s, u"tablecode"_s, u"provideramt"_s, u"customeramt"_s },
        .orderBy = u"serviceid asc"_s,
        .gridName = caption,
        .treeTable = u"aa_servicetype"_s,
        .treeKey = u"servicetypeid"_s,
        .treeCaption = u"项目分类"_s,
        .moveCaption = u"更新项目类别"_s,
        .rightsRow = u"01022"_s,
        .keywordFields = { u"tablecode"_s, u"name"_s, u"remark"_s, u"namecode"_s } };
}

TForm_AA_Service::TForm_AA_Service(QWidget *owner)
    : PagedCategoryList(serviceItems(u"Form_AA_Service"_s, u"项目目录"_s), owner)
{
}

QDialog *TForm_AA_Service::makeEditor(int mode, const CategoryNode &category)
{
    // The editor gets this list as its parent, and onThisList ties it to the mode and category.
    return onThisList(new TForm_AA_Service_Edit1(this), mode, category);
}
