/*
 * Describes the picker of installation contents as data for PagedPicker, which does the work, and
 * then takes the double click away. The grid name must match the one in
 * registerRepairGridDefaults.
 */
#include "repair/Aa_installcontent_select1.h"

#include "kit/ListView.h"

#include <QAbstractItemView>

using namespace Qt::Literals::StringLiterals;

namespace {
PagedDeclaration installContents()
{
    return { .objectName = u"Form_AA_Installcontent_Select1"_s,
        .caption = u"选择安装内容"_s,
        .view = u"v_aa_installcontentlist"_s,
        .table = u"aa_installcontent"_s,
        .keyField = u"installcontentid"_s,
        .codeField = u"name"_s,
        .hiddenFields = { u"useflag"_s, u"installcontentid"_s, u"name"_s },
        .orderBy = u"installcontentid asc"_s,
        .gridName = u"选择安装内容"_s,
        .treeTable = u"aa_goodstype"_s,
        .treeKey = u"goodstypeid"_s,
        .rightsRow = u"01018"_s,
        .keywordFields = { u"name"_s, u"remark"_s, u"namecode"_s } };
}
}

TForm_AA_Installcontent_Select1::TForm_AA_Installcontent_Select1(QWidget *owner) : PagedPicker(installContents(), owner)
{
    // A null slot drops every connection from this signal to this form, so it must run after the
    // base constructor has made them. Rows are then handed over by confirming alone.
    disconnect(ListView1, &QAbstractItemView::doubleClicked, this, nullptr);
}
