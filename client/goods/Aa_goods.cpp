/*
 * Shows goods page by page beside their category tree and starts the work done on the chosen rows.
 * Declarations name the view, key, search conditions and rights row and are handed to the base
 * list. A batch change passes mayChange first, then asks for its value in a modal dialog and goes
 * on only when that dialog has set Confirmed. The result, assignment text or an id, goes to
 * UpdateCategory or UpdateReference, while store assignment calls the server row by row. Pictures
 * and labels make their own row and rights checks.
 */
#include "goods/Aa_goods.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "WireOfficeRequests.h"
#include "core/Aa_picconfig.h"
#include "core/Aa_showbillinfo.h"
#include "core/Aa_updateflag1.h"
#include "core/Aa_updateflag2.h"
#include "core/BatchRows.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "goods/Aa_goods_adjust1.h"
#include "goods/Aa_goods_edit1.h"
#include "goods/St_stockgroupcondition.h"
#include "kit/ListView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// The view carries the alias a, so conditions written for this list can say a.tablecode and the
// like. Ticks are off here; directory() switches them on together with stampsUpdates.
PagedDeclaration goodsList(const QString &objectName, const QString &caption, const QString &gridName)
{
    return { .objectName = objectName,
        .caption = caption,
        .view = u"v_aa_goodslist a"_s,
        .table = u"aa_goods"_s,
        .keyField = u"goodsid"_s,
        .hiddenFields = { u"useflag"_s, u"goodsid"_s, u"tablecode"_s },
        .orderBy = u"goodsid asc"_s,
        .gridName = gridName,
        .treeTable = u"aa_goodstype"_s,
        .treeKey = u"goodstypeid"_s,
        .treeCaption = u"产品分类"_s,
        .moveCaption = u"更新产品类别"_s,
        .rightsRow = u"01008"_s,
        .keywordFields = { u"tablecode"_s, u"name"_s, u"namecode"_s, u"providerno"_s, u"producingarea"_s,
            u"goodsmodal"_s, u"by_goodsunit"_s, u"by_brandcode"_s, u"by_goodsbrand"_s, u"barcode"_s },
        .keywordHint = u"产品编号/产品名称/助记码/原厂编号/产地/规格型号/单位/产品品牌/条码"_s,
        .ticks = false };
}

// Takes a PagedCategoryForm and not the directory itself, so another list built on goodsList can
// open the same editor.
QDialog *goodsEditor(PagedCategoryForm *list, int mode, const CategoryNode &category)
{
    return categoryEditor<TForm_AA_Goods_Edit1>(list, mode, category);
}

namespace {
PagedDeclaration directory()
{
    PagedDeclaration declaration = goodsList(u"Form_AA_Goods"_s, u"产品目录"_s, u"产品目录"_s);
    // The outer percent signs are SQL wildcards and %1 between them marks the typed text: 35GW
    // gives like '%35GW%'.
    const QString like = u" like '%%1%'"_s;
    // The brackets hold the two alternatives together; without them an "and" joined to the
    // condition would bind to the second one alone.
    const auto either
        = [&](const QString &a, const QString &b) { return u" (a."_s + a + like + u" or a."_s + b + like + u')'; };
    // 按名称规格查询 compares the two columns joined, so the typed text may run across them: spell code
    // KT with model 35GW is found by T35. 显示全部 has no marker for the text and matches every row.
    declaration.searchModes = { { u"按编号查询"_s, u" a.tablecode"_s + like },
        { u"按原厂编号查询"_s, u" a.providerno"_s + like }, { u"按名称查询"_s, either(u"name"_s, u"namecode"_s) },
        { u"按产地查询"_s, u" a.producingarea"_s + like }, { u"按规格查询"_s, u" a.goodsmodal"_s + like },
        { u"按单位查询"_s, either(u"by_goodsunit"_s, u"by_unitcode"_s) },
        { u"按品牌查询"_s, either(u"by_goodsbrand"_s, u"by_brandcode"_s) },
        { u"按条码查询"_s, u" a.barcode"_s + like + u' ' }, { u"按备注查询"_s, u" a.remark"_s + like + u' ' },
        // A model's spell code is the model itself: models are written in letters and digits.
        { u"按名称规格查询"_s, u" a.namecode+a.goodsmodal"_s + like + u' ' },
        { u"模糊查询"_s,
            u" (a.tablecode"_s + like + u" or "_s + either(u"name"_s, u"namecode"_s) + u" or a.producingarea"_s + like
                + u" or a.goodsmodal"_s + like + u" or a.by_goodsunit"_s + like + u" or a.by_brandcode"_s + like
                + u" or a.by_goodsbrand"_s + like + u" or a.barcode"_s + like + u" or a.remark"_s + like + u')' },
        { u"显示全部"_s, u" 1=1"_s } };
    declaration.ticks = true;
    declaration.stampsUpdates = true;
    return declaration;
}
} // namespace

TForm_AA_Goods::TForm_AA_Goods(QWidget *owner)
    : PagedCategoryList(directory(), owner), SpeedButton4(addSearchButton(u"高级查询"_s, u"SpeedButton4"_s))
{
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm_AA_Goods::SpeedButton4Click);
    // Mode 1 differs from mode 0 in that the editor also loads the stores and bands of the goods
    // item it starts from.
    connect(addOwnAction("N13", u"复制产品"_s), &QAction::triggered, this, [this] { openEditor(1); });
    connect(addOwnAction("N14", u"图片管理"_s), &QAction::triggered, this, &TForm_AA_Goods::picturesClick);
    connect(addOwnAction("N15", u"更新产品属性"_s), &QAction::triggered, this, [this] { updateAttribute(0); });
    connect(addOwnAction("N16", u"更新产品品牌"_s), &QAction::triggered, this, [this] { updateAttribute(1); });
    connect(addOwnAction("N17", u"更新占用仓库"_s), &QAction::triggered, this, [this] { updateAttribute(4); });
    connect(addOwnAction("N18", u"更新产品标志"_s), &QAction::triggered, this, &TForm_AA_Goods::flagsClick);
    connect(addOwnAction("N19", u"更新产品价格"_s), &QAction::triggered, this, &TForm_AA_Goods::pricesClick);
    connect(addOwnAction("N20", u"添加存放仓库"_s), &QAction::triggered, this, [this] { AssignStores(0); });
    connect(addOwnAction("N21", u"删除存放仓库"_s), &QAction::triggered, this, [this] { AssignStores(1); });
    connect(addOwnAction("N22", u"打印当前标签"_s), &QAction::triggered, this, [this] { printLabels(false); });
    connect(addOwnAction("N23", u"打印当前全部标签"_s), &QAction::triggered, this, [this] { printLabels(true); });
}

// The cast is not checked at run time. It holds because goodsEditor builds a TForm_AA_Goods_Edit1,
// which is a RecordEditor; another editor type returned there would break it.
QDialog *TForm_AA_Goods::makeEditor(int mode, const CategoryNode &category)
{
    return onThisList(static_cast<RecordEditor *>(goodsEditor(this, mode, category)), mode, category);
}

// The node for all goods gives goodsid>0 and not an empty text, so the result can still be joined
// to other conditions.
QString TForm_AA_Goods::nodeCondition(const CategoryNode &node) const
{
    return node.all ? u"goodsid>0"_s : PagedCategoryList::nodeCondition(node);
}

void TForm_AA_Goods::SpeedButton4Click()
{
    TForm_ST_StockGroupCondition dialog(this);
    dialog.disableStockCriteria();
    dialog.exec();
    // ConditionText is the dialog's whole answer: the result of exec is not looked at, and an
    // empty text leaves the list as it is.
    if (!dialog.ConditionText.isEmpty())
        loadFirstPage(inSelectedCategory(dialog.ConditionText));
}

// The tests stop at the first that fails, so an empty list is turned away before the rights are
// asked for.
bool TForm_AA_Goods::mayChange()
{
    return ListView1->count() > 0 && hasChosenRows(*this) && requireRight(this, declaration().rightsCode(u"04"_s));
}

void TForm_AA_Goods::updateAttribute(int kind)
{
    if (!mayChange())
        return;
    TForm_AA_UpdateFlag2 dialog(this);
    dialog.AttributeKind = kind;
    dialog.exec();
    if (!dialog.Confirmed)
        return;
    const int value = dialog.chosenValue();
    // Kind 0 writes a plain number, so a chosen 1 gives goodsflag=1. The other kinds write a
    // reference: 1 takes brandid and whatever is left takes storeid, so a further kind needs a
    // branch of its own.
    if (kind == 0)
        UpdateCategory(u"goodsflag="_s + QString::number(value));
    else
        UpdateReference(kind == 1 ? u"brandid"_s : u"storeid"_s, value);
}

void TForm_AA_Goods::flagsClick()
{
    if (!mayChange())
        return;
    TForm_AA_UpdateFlag1 dialog(this);
    dialog.TableKind = 2;
    dialog.exec();
    if (dialog.Confirmed)
        UpdateCategory(dialog.SetText);
}

void TForm_AA_Goods::pricesClick()
{
    if (!mayChange())
        return;
    TForm_AA_Goods_Adjust1 dialog(this);
    dialog.exec();
    // FormulaList holds finished assignments joined by commas, so several prices change in one
    // UpdateCategory call.
    if (dialog.Confirmed && !dialog.FormulaList.isEmpty())
        UpdateCategory(dialog.FormulaList);
}

void TForm_AA_Goods::AssignStores(int operation)
{
    if (!mayChange())
        return;
    TForm_AA_UpdateFlag2 dialog(this);
    dialog.AttributeKind = 2;
    dialog.exec();
    if (!dialog.Confirmed)
        return;
    const int store = dialog.chosenValue();
    // The function returns an empty text for a row that went well and a line for the failure
    // report otherwise.
    const QString failures = runOverChosenRows(*this, false, [&](int row) {
        const QString failed = operation == 0 ? u"添加失败！"_s : u"删除失败！"_s;
        // Catching here turns an exception into the failure line of its own row, so it does not
        // leave the function and end the batch. A refusal by the server shows the server's
        // message, an exception the fixed text.
        try {
            const Reply reply
                = Session().ServerProxy->AA_InsertStore({ operation, rowKey(row), store, Session().CurrentStaffId });
            return reply.succeeded() ? QString() : TForm_AA_ShowBillInfo::FailureLine(rowCode(row), reply.message);
        } catch (const std::exception &) {
            return TForm_AA_ShowBillInfo::FailureLine(rowCode(row), failed);
        }
    });
    if (failures.isEmpty())
        InfoBox(operation == 0 ? u"添加成功！"_s : u"删除成功！"_s);
    showBatchFailures(this, failures);
}

void TForm_AA_Goods::picturesClick()
{
    // Pictures belong to the current row, whatever rows are chosen for the batch changes.
    if (ListView1->currentSourceRow() < 0 || !requireRight(this, declaration().rightsCode(u"04"_s)))
        return;
    ShowPictures(2, rowKey(ListView1->currentIndex().row()));
}

void TForm_AA_Goods::printLabels(bool all)
{
    if (ListView1->count() == 0 || !requireRight(this, declaration().rightsCode(u"06"_s)))
        return;
    // Printing all passes the search condition and not the rows on screen. Printing one builds a
    // condition on the current row's key, and without a current row nothing is printed.
    if (all) {
        RunPrint(0, 0, WhereText, 801);
    } else if (ListView1->currentSourceRow() >= 0) {
        RunPrint(0, 0, u" a.goodsid="_s + QString::number(rowKey(ListView1->currentIndex().row())), 801);
    }
}
