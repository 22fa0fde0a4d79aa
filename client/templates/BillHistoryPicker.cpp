/*
 * Extends the bill picker with an advanced query, a double click that opens a bill, and a keyword
 * search over bill fields. Both searches end as condition text: searchCondition builds it from a
 * keyword, while ToolButton3Click takes it from the dialog and hands it to loadFirstPage. Chosen
 * rows are view rows, which billId maps to source rows before reading the key.
 */
#include "templates/BillHistoryPicker.h"

#include "templates/ConditionDialog.h"

#include "FormParts.h"
#include "core/SharedFunctions.h"

#include <QToolButton>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
// Runs in the initializer list because the base class takes the declaration before the constructor
// body starts; it overrides any alternateRows colour the instance set.
BillHistoryDeclaration historyLook(BillHistoryDeclaration declaration)
{
    declaration.alternateRows = QColor(255, 240, 244);
    return declaration;
}
}

BillHistoryPicker::BillHistoryPicker(BillHistoryDeclaration declaration, QWidget *owner)
    : BillPicker(historyLook(std::move(declaration)), owner)
{
    ToolButton3 = toolButton(u"高级查询"_s, this, u"ToolButton3"_s);
    addToolButton(ToolButton3);
    SpeedButton3->setObjectName(u"SpeedButton1"_s);
    connect(ToolButton3, &QToolButton::clicked, this, &BillHistoryPicker::ToolButton3Click);
    // The signal already carries a source row, so no mapping is needed here; a key that is missing
    // or not a number converts to 0 and opens nothing.
    connect(ListView1, &ListView::cellDoubleClicked, this, [this](int sourceRow) {
        if (const int id = ListView1->rows()->value(sourceRow, this->declaration().keyField).toInt(); id > 0)
            showBill(id);
    });
}

// The advanced query's text replaces the keyword's; a cancelled dialog changes nothing.
void BillHistoryPicker::ToolButton3Click()
{
    const std::unique_ptr<ConditionDialog> dialog(makeConditionDialog());
    if (!dialog)
        return;
    dialog->exec();
    // The result of exec is not looked at: only a non-empty ConditionText triggers a load.
    if (!dialog->ConditionText.isEmpty())
        loadFirstPage(dialog->ConditionText);
}

int BillHistoryPicker::billId(int viewRow) const
{
    return ListView1->rows()->value(ListView1->sourceRow(viewRow), declaration().keyField).toInt();
}

QList<int> BillHistoryPicker::chosenBillIds() const
{
    QList<int> ids;
    for (const int row : chosenViewRows())
        ids.append(billId(row));
    return ids;
}

// The keyword in the bill's code, customer (name or code), contact, phone, address, brand, category (name or code),
// model, serial numbers or remark; an empty keyword finds every bill.
QString BillHistoryPicker::searchCondition(const QString &text) const
{
    const QString t = QuoteLike(text);
    const auto like = [&t](const QString &field) { return field + u" like '%"_s + t + u"%'"_s; };
    const auto either = [&like](const QString &name, const QString &code) {
        return u"("_s + like(name) + u" or "_s + like(code) + u')';
    };
    // The outer parentheses keep the or chain one unit when another condition is joined with
    // "and"; keyword ab gives (billcode like '%ab%' or (by_customer like '%ab%' or ...) ...).
    return u" ("_s
        + QStringList { like(u"billcode"_s), either(u"by_customer"_s, u"by_customercode"_s), like(u"linkman"_s),
              like(u"phone"_s), like(u"adr"_s), either(u"by_brand"_s, u"by_brandcode"_s),
              either(u"by_goodstype"_s, u"by_goodstypecode"_s), u"("_s + like(u"by_goodsmodal"_s) + u')',
              like(u"sn1"_s), like(u"sn2"_s), like(u"remark"_s) }
              .join(u" or "_s)
        + u')';
}
