/*
 * Builds the small pieces that stock bill forms are put together from: line records, an empty line
 * table, labels, a menu, head fields and checks. Goods picked through pickFromStore become lines
 * through pickedStockLine, and recomputeLineAmount keeps the amount of a line in step after an
 * edit. Head fields and checks are returned as closures over the form's widgets, so those widgets
 * must outlive the lists. Nothing is kept here between calls.
 */
#include "stock/StockBillParts.h"

#include "DataSet.h"
#include "FormParts.h"
#include "Money.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "templates/Rp_repair_edit_boxes.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

// The amount is worked out here and not taken from the picker: quantity 3 at price 2.50 gives amt
// 7.50. The picker's names change on the way, tablecode to by_goodsno and name to by_goodsname.
// The line and bill keys are not set.
QVariantMap pickedStockLine(const QVariantMap &picked)
{
    const Money qty = amountOf(picked.value(u"qty"_s));
    const Money price = amountOf(picked.value(u"price"_s));
    return { { u"goodsid"_s, picked.value(u"goodsid"_s) }, { u"by_goodsno"_s, picked.value(u"tablecode"_s) },
        { u"by_goodsname"_s, picked.value(u"name"_s) }, { u"by_goodsmodal"_s, picked.value(u"goodsmodal"_s) },
        { u"by_goodsunit"_s, picked.value(u"goodsunit"_s) }, { u"qty"_s, QVariant::fromValue(qty) },
        { u"price"_s, QVariant::fromValue(price) }, { u"amt"_s, QVariant::fromValue(qty * price) },
        { u"remark"_s, picked.value(u"remark"_s) } };
}

QLabel *totalsLabel(QWidget *parent, const QString &name)
{
    auto *label = named(new QLabel(parent), name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    QPalette maroon = label->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    label->setPalette(maroon);
    return label;
}

// The caller supplies the two key names, so one table shape serves several kinds of bill. The
// field names must stay the same as the keys pickedStockLine fills.
DataSet emptyGoodsLines(const QString &lineKey, const QString &billKey)
{
    using enum DataSet::FieldType;
    DataSet rows;
    rows.addField(lineKey, Int);
    rows.addField(billKey, Int);
    for (const auto &[name, type] :
        std::initializer_list<std::pair<const char16_t *, DataSet::FieldType>> { { u"goodsid", Int },
            { u"qty", Decimal }, { u"price", Decimal }, { u"amt", Decimal }, { u"remark", Text },
            { u"by_goodsno", Text }, { u"by_goodsname", Text }, { u"by_goodsmodal", Text }, { u"by_goodsunit", Text } })
        rows.addField(QString::fromUtf16(name), type);
    return rows;
}

void recomputeLineAmount(DataSetModel *rows, int row)
{
    // Stores amt alone; a form that shows totals has to add them up again itself.
    rows->storeEdit(row, u"amt"_s,
        QVariant::fromValue(amountOf(rows->value(row, u"qty"_s)) * amountOf(rows->value(row, u"price"_s))));
}

std::optional<PickedRows> pickFromStore(QWidget *owner, int storeId, QWidget *storeBox, const QString &refusal)
{
    // Id 0 means that no store has been taken yet. The picker is bound to a store, so it is not
    // opened at all then, and the caller gets nullopt.
    if (storeId == 0) {
        InfoBox(refusal);
        storeBox->setFocus();
        return std::nullopt;
    }
    return pick(PickerKind::StoreGoods, owner, { .storeId = storeId });
}

// Hands the action back through deleteAll, which is written without a test and so must not be
// null. The action does nothing until the form connects it.
QMenu *deleteAllMenu(QWidget *form, QAction **deleteAll)
{
    auto *menu = named(new QMenu(form), u"PopupMenu2"_s);
    *deleteAll = menu->addAction(u"全部删除"_s);
    (*deleteAll)->setObjectName(u"N4"_s);
    return menu;
}

QList<BillHeadField> stampFields(const QDateEdit *date)
{
    // The maker is fixed when the list is built, while the date is read from its box each time the
    // closure runs.
    const int maker = Session().CurrentStaffId;
    return { { u"billdate"_s, HeadValue::Date, [date] { return QVariant(date->date()); } },
        { u"opid"_s, HeadValue::Code, [maker] { return QVariant(maker); }, {}, false } };
}

QList<BillHeadField> peopleFields(bool entry, int salesmanId, int departmentId)
{
    // Both ids are captured by value. A list built before the user changes a box still holds the
    // old ids, so build it afresh for each use.
    const BillHeadField salesman { u"salesmanid"_s, HeadValue::Id, [salesmanId] { return QVariant(salesmanId); } };
    const BillHeadField department { u"departmentid"_s, HeadValue::Id,
        [departmentId] { return QVariant(departmentId); } };
    return entry ? QList { salesman, department } : QList { department, salesman };
}

BillHeadField remarkField(const QLineEdit *remark)
{
    return { u"remark"_s, HeadValue::Text, [remark] { return QVariant(remark->text()); } };
}

QList<BillCheck> remarkAndLinesChecks(QLineEdit *remark, ListView *lines)
{
    // An empty text means that the check passes. A remark of 100 characters passes and one of 101
    // is refused; size() counts UTF-16 units, so a character outside the basic plane counts as
    // two. The widget beside each check is the one it concerns.
    return {
        { [remark] { return remark->text().size() > 100 ? u"备注内容太长！"_s : QString(); }, remark },
        { [lines] { return lines->rows()->rowCount() == 0 ? u"明细不能为空，请新增！"_s : QString(); }, lines },
    };
}
