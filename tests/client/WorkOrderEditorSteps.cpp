/*
 * Lets the work-order editor tests read a grid through its row model and script the editors' modal
 * pickers. The read helpers find a column by its field name, so the tests do not depend on column
 * order. Each picker step only queues a handler in ModalAnswers. It must therefore be called
 * before the click that opens the picker, and in the order the pickers will appear.
 */
#include "WorkOrderEditorSteps.h"

#include "ModalAnswers.h"
#include "dicts/Aa_chargeflag_select1.h"
#include "goods/Aa_goods_select1.h"
#include "kit/ListView.h"
#include "staff/Aa_staff_select.h"
#include "templates/PagedPicker.h"

#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace WorkOrderEditorSteps {

QVariant money(const char16_t *text)
{
    // The parse result is dereferenced unchecked, so the text has to be a valid amount.
    return QVariant::fromValue(*Money::parse(QString::fromUtf16(text)));
}

Money amountIn(const ListView *grid, int row, const QString &field)
{
    return amountOf(grid->rows()->value(row, field));
}

int columnOf(const ListView *grid, const QString &field)
{
    const QList<ListColumn> &columns = grid->rows()->columnDeclarations();
    for (int column = 0; column < columns.size(); ++column) {
        if (columns.at(column).field == field)
            return column;
    }
    return -1;
}

bool editable(const ListView *grid, const QString &field)
{
    // For an unknown field columnOf() gives -1, and value(-1) yields a default-made ListColumn
    // instead of an out-of-range access.
    return grid->rows()->columnDeclarations().value(columnOf(grid, field)).editable()
        && grid->editTriggers() != QAbstractItemView::NoEditTriggers;
}

void tickCodes(ModalAnswers &answers, const QStringList &codes)
{
    // The codes are captured by value because the handler runs after this function has returned.
    answers.add([codes](QWidget *shown) {
        auto *picker = qobject_cast<PagedPicker *>(shown);
        QVERIFY(picker);
        for (int row = 0; row < picker->ListView1->count(); ++row)
            picker->ListView1->setTicked(row, codes.contains(picker->rowValue(row, u"tablecode"_s).toString()));
        picker->ToolButton1Click();
    });
}

void pickFirstGoods(ModalAnswers &answers)
{
    answers.add([](QWidget *shown) {
        auto *picker = qobject_cast<TForm_AA_Goods_Select1 *>(shown);
        QVERIFY(picker);
        picker->ListView1->setCurrentRow(0);
        picker->AddToSelected(false);
        picker->ToolButton1Click();
    });
}

void tickStaff(ModalAnswers &answers, const QStringList &names)
{
    answers.add([names](QWidget *shown) {
        auto *picker = qobject_cast<TForm_AA_Staff_Select2 *>(shown);
        QVERIFY(picker);
        for (int row = 0; row < picker->ListView1->count(); ++row)
            picker->ListView1->setTicked(row, names.contains(picker->staffAt(row).name));
        picker->ToolButton1->click();
    });
}

void chooseChargeClass(ModalAnswers &answers, int chargeClass)
{
    answers.add([chargeClass](QWidget *shown) {
        auto *picker = qobject_cast<TForm_AA_Chargeflag_Select1 *>(shown);
        QVERIFY(picker);
        // The class number serves directly as the row, counted from 0.
        picker->ListView1->setCurrentRow(chargeClass);
        picker->ListView1DblClick();
    });
}

}
