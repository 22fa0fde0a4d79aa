/*
 * Sets up a single-choice list of commission roles in key order and, once a choice is accepted,
 * copies the chosen role into RoleTypeId and RoleTypeName for the opener to read.
 */
#include "commission/Aa_roletype_select1.h"

#include "kit/ListView.h"

using namespace Qt::Literals::StringLiterals;

TForm_AA_Roletype_Select1::TForm_AA_Roletype_Select1(QWidget *owner)
    : CheckListPicker({ .objectName = u"Form_AA_Roletype_Select1"_s,
                          .caption = u"选择提成角色"_s,
                          .table = u"aa_roletype"_s,
                          .fields = u"name,namecode,roletypeid"_s,
                          .orderBy = u"roletypeid asc"_s,
                          .layout = RowLayout(
                              { { u"名称"_s, u"name"_s, 200 }, { u"助记码"_s, u"namecode"_s, 150 } }, u"roletypeid"_s),
                          .minimum = { 420, 500 },
                          .ticks = false },
        owner)
{
    // Stopped roles are never listed.
    SearchCondition = u"useflag=0"_s;
    resize(420, 500);
    // The role is copied while its row is still current. If the dialog is accepted with Chosen
    // other than 1, both members keep their former values.
    connect(this, &QDialog::accepted, this, [this] {
        if (Chosen != 1)
            return;
        RoleTypeId = currentKey();
        RoleTypeName = ListView1->rows()->value(ListView1->currentSourceRow(), u"name"_s).toString();
    });
}
