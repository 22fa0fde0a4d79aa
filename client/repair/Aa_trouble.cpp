/*
 * Shows the fault catalogue as a category list and supplies the declaration that the fault picker
 * builds on too, so a change of view, key or search fields reaches both.
 */
#include "repair/Aa_trouble.h"

#include "repair/Aa_trouble_edit1.h"

#include <QAction>

using namespace Qt::Literals::StringLiterals;

// The caption doubles as grid name and so selects the column layout: 故障目录 and 选择故障与维修措施 each have
// their own rows in registerRepairGridDefaults.
PagedDeclaration faultCatalogue(const QString &objectName, const QString &caption, bool ticks)
{
    return { .objectName = objectName,
        .caption = caption,
        .view = u"v_aa_troublelist"_s,
        .table = u"aa_trouble"_s,
        .keyField = u"troubleid"_s,
        .hiddenFields = { u"name"_s, u"repairmeasure"_s, u"troubleid"_s, u"useflag"_s, u"tablecode"_s },
        .orderBy = u"troubleid asc"_s,
        .gridName = caption,
        .treeTable = u"aa_goodstype"_s,
        .treeKey = u"goodstypeid"_s,
        .rightsRow = u"01020"_s,
        .keywordFields = { u"tablecode"_s, u"name"_s, u"namecode"_s, u"remark"_s, u"repairmeasure"_s },
        .ticks = ticks };
}

TForm_AA_Trouble::TForm_AA_Trouble(QWidget *owner)
    : PagedCategoryList(faultCatalogue(u"Form_AA_Trouble"_s, u"故障目录"_s, false), owner)
{
    N7->setVisible(false); // the columns are the layout's as shipped or kept
}

QDialog *TForm_AA_Trouble::makeEditor(int mode, const CategoryNode &category)
{
    // A new editor is made for each call, with this list as its owner.
    return onThisList(new TForm_AA_Trouble_Edit1(this), mode, category);
}
