/*
 * Sets up the shared CheckListPicker with the texts, table and columns for departments.
 */
#include "basedata/Aa_department_select1.h"

using namespace Qt::Literals::StringLiterals;

// departmentid is fetched along with the shown columns because the layout uses it as the row key.
TForm_AA_Department_Select1::TForm_AA_Department_Select1(QWidget *owner)
    : CheckListPicker({ .objectName = u"Form_AA_Department_Select1"_s,
                          .caption = u"选择部门"_s,
                          .table = u"aa_department"_s,
                          .fields = u"name,namecode,departmentid"_s,
                          .layout = RowLayout({ { u"名称"_s, u"name"_s, 150 }, { u"助记码"_s, u"namecode"_s, 120 } },
                              u"departmentid"_s),
                          .hint = u"请勾选您要选择的部门"_s },
        owner)
{
}
