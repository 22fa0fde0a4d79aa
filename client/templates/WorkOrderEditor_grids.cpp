// The four detail tabs of the work-order bill editors: their 新增 and 删除 buttons over the shared line grids.

#include "templates/WorkOrderEditor.h"

#include "MessageBoxes.h"
#include "Money.h"
#include "core/Picking.h"
#include "core/StaffPicking.h"
#include "kit/ListView.h"
#include "templates/WorkOrderLineGrids.h"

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
    const QString price = chargeClass == 0 ? u"customeramt"_s : u"provideramt"_s;
    for (const QVariantMap &service : pick(PickerKind::Services, this).value_or(PickedRows())) {
        m_lines->addService(service.value(u"serviceid"_s).toInt(), service.value(u"tablecode"_s).toString(),
            service.value(u"name"_s).toString(), chargeClass,
            chargeClass > 1 ? Money() : amountOf(service.value(price)));
    }
}

// A new part line starts at the reference sale price on a 保外 or 保内 bill (an installation's 保内 at the
// in-warranty installation price) and free of charge on the others; its class is the bill's warranty class.
void WorkOrderEditor::addParts()
{
    const int type = billType();
    PickerOptions options;
    if (kind() == WorkOrderKind::Repair || type == 0)
        options.priceName = u"参考售价"_s;
    else if (type == 1)
        options.priceName = u"安装保内价"_s;
    for (const QVariantMap &line : pick(PickerKind::Goods, this, options).value_or(PickedRows()))
        m_lines->addPart(line, type, type <= 1 ? amountOf(line.value(u"price"_s)) : Money());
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
