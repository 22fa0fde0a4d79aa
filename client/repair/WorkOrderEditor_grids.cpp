// The four detail tabs of the work-order bill editors: their 新增 and 删除 buttons over the shared line grids.

#include "repair/WorkOrderEditor.h"

#include "MessageBoxes.h"
#include "Money.h"
#include "basedata/Aa_service_select1.h"
#include "core/StaffPicking.h"
#include "goods/Aa_goods_select1.h"
#include "kit/ListView.h"
#include "repair/WorkOrderLineGrids.h"

#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

void WorkOrderEditor::declareGrids()
{
    m_lines = new WorkOrderLineGrids(DBGridEh6, DBGridEh2, DBGridEh3, DBGridEh7, kind() == WorkOrderKind::Repair, this);
    connect(AddTechnicians, &QToolButton::clicked, this, &WorkOrderEditor::addTechnicians);
    connect(AddServices, &QToolButton::clicked, this, &WorkOrderEditor::addServices);
    connect(AddParts, &QToolButton::clicked, this, &WorkOrderEditor::addParts);
    connect(AddWorkLog, &QToolButton::clicked, this, &WorkOrderEditor::addWorkLog);
}

void WorkOrderEditor::addTechnicians()
{
    m_lines->addTechnicians(pickStaff(this, 1).value_or(QList<PickedStaff>()));
}

// The charge class of new lines by the bill's warranty class: an installation's own, a repair's 保外 the customer,
// 保内 and 售前 the maker, 免费 nobody.
int WorkOrderEditor::chargeClassOfNewLines() const
{
    const int type = billType();
    if (kind() == WorkOrderKind::Installation)
        return type;
    return type == 0 ? 0 : type == 3 ? 2 : 1;
}

void WorkOrderEditor::addServices()
{
    const int chargeClass = chargeClassOfNewLines();
    TForm_AA_Service_Select1 picker(this);
    if (picker.exec() != 1)
        return;
    const QString price = chargeClass == 0 ? u"customeramt"_s : u"provideramt"_s;
    for (const int row : picker.chosenRows()) {
        m_lines->addService(picker.rowValue(row, u"serviceid"_s).toInt(),
            picker.rowValue(row, u"tablecode"_s).toString(), picker.rowValue(row, u"name"_s).toString(), chargeClass,
            chargeClass > 1 ? Money() : amountOf(picker.rowValue(row, price)));
    }
}

// A new part line starts at the reference sale price on a 保外 or 保内 bill (an installation's 保内 at the
// in-warranty installation price) and free of charge on the others; its class is the bill's warranty class.
void WorkOrderEditor::addParts()
{
    const int type = billType();
    TForm_AA_Goods_Select1 picker(this);
    if (kind() == WorkOrderKind::Repair || type == 0)
        picker.PriceName = u"参考售价"_s;
    else if (type == 1)
        picker.PriceName = u"安装保内价"_s;
    picker.exec();
    if (picker.Chosen != 1)
        return;
    const DataSet &chosen = picker.ClientDataSet2();
    for (int row = 0; row < chosen.rowCount(); ++row) {
        QVariantMap line;
        for (const DataSet::Field &field : chosen.fields())
            line.insert(field.name, chosen.value(row, field.name));
        m_lines->addPart(line, type, type <= 1 ? amountOf(line.value(u"price"_s)) : Money());
    }
}

void WorkOrderEditor::addWorkLog()
{
    m_lines->addWorkLog(pickStaff(this, 1).value_or(QList<PickedStaff>()));
}

void WorkOrderEditor::deleteLine(ListView *grid)
{
    const int row = grid->currentSourceRow();
    if (row < 0 || !grid->isEnabled())
        return;
    if (MessageBoxes::question(this, u"是否确定删除数据？"_s))
        grid->rows()->deleteLoggedRow(row);
}

void WorkOrderEditor::EditButtonClick(ListView *grid, int sourceRow, int column)
{
    m_lines->cellButton(grid, sourceRow, column);
}
