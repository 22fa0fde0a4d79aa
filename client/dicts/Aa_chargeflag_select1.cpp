/*
 * Shows three fixed settlement classes in a small dialog and lets the user pick one. The rows are
 * built in the constructor, and a row's position is the value handed back. The opener runs the
 * dialog, then reads Chosen and chosenClass().
 */
#include "dicts/Aa_chargeflag_select1.h"

#include "FormParts.h"
#include "kit/ListView.h"
#include "templates/ListLook.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TForm_AA_Chargeflag_Select1::TForm_AA_Chargeflag_Select1(QWidget *owner)
    : QDialog(owner, fixedDialogFlags), ListView1(named(new ListView(this), u"ListView1"_s))
{
    setObjectName(u"Form_AA_Chargeflag_Select1"_s);
    setWindowTitle(u"选择结算方式"_s);
    ListView1->setAccessibleName(u"结算方式"_s);
    ListView1->setToolTip(u"双击或回车选择结算方式"_s);
    ListView1->setColumns({ ListColumn::sortedAsText(u"结算方式"_s, u"name"_s, 70),
        ListColumn::sortedAsText(u"说明"_s, u"remark"_s, 130) });
    paintTemplateRows(ListView1, false);
    // The order is the contract: a row's place is its class.
    DataSet classes;
    classes.addField(u"name"_s, DataSet::FieldType::Text);
    classes.addField(u"remark"_s, DataSet::FieldType::Text);
    classes.appendRow({ u"保外"_s, u"对客户收费"_s });
    classes.appendRow({ u"保内"_s, u"对厂商收费"_s });
    classes.appendRow({ u"免费"_s, u"不收取任何费用"_s });
    ListView1->setRows(classes);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListView1);
    fixAndCentre(this, 240, 130);
    connect(ListView1, &ListView::cellDoubleClicked, this, &TForm_AA_Chargeflag_Select1::ListView1DblClick);
    connect(ListView1, &QAbstractItemView::activated, this, &TForm_AA_Chargeflag_Select1::ListView1DblClick);
}

void TForm_AA_Chargeflag_Select1::ListView1DblClick()
{
    // Without a current row the dialog stays open and Chosen stays 0.
    if (chosenClass() < 0)
        return;
    // Tells a confirmed choice from a row that was merely selected when the dialog was closed.
    Chosen = 1;
    accept();
}

int TForm_AA_Chargeflag_Select1::chosenClass() const
{
    // Gives the place in the rows as appended: 保内, the second, is 1.
    return ListView1->currentSourceRow();
}
