/*
 * Keeps the stored price formulas and turns the ticked ones into SQL assignments for the caller.
 * TForm_AA_Goods_Adjust1 loads them when it is shown and opens TForm_AA_Goods_Adjust2 on its own
 * ListView, so a saved formula appears there without another read. The second dialog composes the
 * assignment from target, base, operator and operand and stores it beside these four parts. On 确定
 * the first dialog joins the stored texts in FormulaList and sets Confirmed, which the caller has
 * to test after exec.
 */
#include "goods/Aa_goods_adjust1.h"

#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "MessageBoxes.h"
#include "Money.h"
#include "WireRowRequests.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The prices a formula may set (the first sixteen), and those it may start from: the same with 保内价 for
// 安装保内价, and the cost.
QStringList targetNames()
{
    QStringList names;
    for (qsizetype i = 0; i < 16; ++i)
        names.append(PriceColumns.at(i).first);
    return names;
}

QStringList baseNames()
{
    QStringList names = targetNames();
    // Position 9 follows the order of PriceColumns, so a price inserted before it there would make
    // this line rename the wrong entry. formula() knows the new name as a special case.
    names[9] = u"保内价"_s;
    names.append(u"成本单价"_s);
    return names;
}

QComboBox *priceList(const QString &name, const QString &label, const QStringList &entries, QWidget *owner)
{
    auto *box = named(new QComboBox(owner), name);
    box->addItems(entries);
    // The base list has seventeen entries, the sixteen targets and the cost; Qt shows ten without
    // scrolling unless told otherwise.
    box->setMaxVisibleItems(20);
    box->setAccessibleName(label);
    return box;
}

// True means that the caller must stop. An empty reply gets no box here, because the call was
// already given its own failure text; a reply that came back refused shows the server's message.
template<typename ReplyType> bool refusedWith(const std::optional<ReplyType> &reply)
{
    if (!reply)
        return true;
    if (!reply->succeeded()) {
        InfoBox(reply->message);
        return true;
    }
    return false;
}
} // namespace

TForm_AA_Goods_Adjust1::TForm_AA_Goods_Adjust1(QWidget *owner)
    : QDialog(owner, fixedDialogFlags),
      ListView1(named(new ListView(this), u"ListView1"_s)),
      ToolButton1(toolButton(u"新增"_s, this, u"ToolButton1"_s)),
      ToolButton2(toolButton(u"修改"_s, this, u"ToolButton2"_s)),
      ToolButton3(toolButton(u"删除"_s, this, u"ToolButton3"_s)),
      BitBtn1(plainButton(u"确定(&O)"_s, this, u"BitBtn1"_s)),
      BitBtn2(plainButton(u"取消(&C)"_s, this, u"BitBtn2"_s))
{
    setObjectName(u"Form_AA_Goods_Adjust1"_s);
    setWindowTitle(u"更新产品价格"_s);
    ListView1->setAccessibleName(u"调价设置"_s);
    // The order of these columns matters: LoadRecord reads columns 0 to 3 as target, base,
    // operator and operand. The formula and its key are kept in the row without a column.
    ListView1->setColumns({ { u"需调价的价格"_s, u"pricename1"_s, 135 }, { u"使用基准价格"_s, u"pricename2"_s, 135 },
        { u"运算符"_s, u"separator"_s, 60 }, { u"运算值"_s, u"price"_s, 80, Qt::AlignRight } });
    ListView1->setTickable(true);
    auto *tools = new QHBoxLayout;
    for (QToolButton *button : { ToolButton1, ToolButton2, ToolButton3 }) {
        button->setAccessibleName(button->text());
        tools->addWidget(button);
    }
    tools->addStretch();
    BitBtn1->setAccessibleName(u"确定"_s);
    BitBtn2->setAccessibleName(u"取消"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(ListView1);
    layout->addLayout(buttonRow(BitBtn1, BitBtn2));
    resize(460, 360);
    connect(ToolButton1, &QToolButton::clicked, this, [this] { openFormula(0); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { openFormula(1); });
    connect(ListView1, &ListView::cellDoubleClicked, this, [this] { openFormula(1); });
    connect(ToolButton3, &QToolButton::clicked, this, &TForm_AA_Goods_Adjust1::deleteClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_AA_Goods_Adjust1::okClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_AA_Goods_Adjust1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window
    // returns; reading the list again then would disturb work in progress.
    if (!event->spontaneous())
        LoadList();
}

void TForm_AA_Goods_Adjust1::LoadList()
{
    const std::optional<DataSet> rows = QueryTable(0, u"aa_goodsadjust"_s, u"*"_s, u"goodsadjustid asc"_s, 1, {});
    // After a failed read the list keeps the rows it has.
    if (!rows)
        return;
    ListView1->setRows(*rows);
    ListView1->setCurrentRow(ListView1->count() > 0 ? 0 : -1);
}

void TForm_AA_Goods_Adjust1::openFormula(int mode)
{
    // Without a current row LoadRecord would fall back to the defaults of a new formula, and
    // SaveRecord would find no row to write to.
    if (mode == 1 && ListView1->currentSourceRow() < 0)
        return;
    TForm_AA_Goods_Adjust2 formula(ListView1, this);
    formula.EditMode = mode;
    formula.exec();
}

void TForm_AA_Goods_Adjust1::deleteClick()
{
    const int row = ListView1->currentSourceRow();
    if (row < 0 || !MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    const RowDeleteRequest request { u"aa_goodsadjust"_s,
        u"goodsadjustid="_s + QString::number(ListView1->rows()->value(row, u"goodsadjustid"_s).toInt()) };
    if (refusedWith(ServerCall::fetch<Reply>(
            this, u"删除失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.AA_Delete1(request); })))
        return;
    // The row goes only after the server has deleted it, so a refused or failed call leaves list
    // and table in agreement.
    ListView1->rows()->removeDataRow(row);
}

void TForm_AA_Goods_Adjust1::okClick()
{
    // Emptied first, so that a refused attempt leaves no text from an earlier one.
    FormulaList.clear();
    if (ListView1->count() == 0) {
        InfoBox(u"调价设置不能为空，请新增！"_s);
        return;
    }
    QStringList formulas;
    const DataSetModel *rows = ListView1->rows();
    for (int row = 0; row < rows->rowCount(); ++row) {
        // The stored text is used as it stands, so writeRow has to keep it in step with the four
        // shown parts.
        if (rows->ticked(row))
            formulas.append(rows->value(row, u"formula"_s).toString());
    }
    // Two ticked rows give, for example,
    // sprice=isnull(costprice,0)*1.2,lowprice=isnull(costprice,0)*1.1. The isnull calls hold
    // commas too, so the text cannot be split back at commas.
    FormulaList = formulas.join(u',');
    if (FormulaList.isEmpty()) {
        InfoBox(u"需调价价格未选择，请选择！"_s);
        return;
    }
    Confirmed = true;
    accept();
}

// The list is borrowed and must outlive the dialog; openFormula sees to that by running it as a
// local variable of the list's owner.
TForm_AA_Goods_Adjust2::TForm_AA_Goods_Adjust2(ListView *list, QWidget *owner)
    : RowEditDialog(owner, false),
      BoxPricename1(priceList(u"BoxPricename1"_s, u"需调价的价格"_s, targetNames(), this)),
      BoxPricename2(priceList(u"BoxPricename2"_s, u"使用基准价格"_s, baseNames(), this)),
      BoxSeparator(priceList(u"BoxSeparator"_s, u"运算符"_s, { u"+"_s, u"*"_s }, this)),
      Edit1(named(new QLineEdit(this), u"Edit1"_s)),
      m_list(list)
{
    setObjectName(u"Form_AA_Goods_Adjust2"_s);
    setWindowTitle(u"调价设置"_s);
    Edit1->setAccessibleName(u"运算值"_s);
    auto *boxes = new QFormLayout;
    boxes->addRow(u"需调价的价格："_s, BoxPricename1);
    boxes->addRow(u"使用基准价格："_s, BoxPricename2);
    boxes->addRow(u"运算符："_s, BoxSeparator);
    boxes->addRow(u"运算值："_s, Edit1);
    moveFocusOnEnter(BoxPricename1, BoxPricename2);
    moveFocusOnEnter(BoxPricename2, BoxSeparator);
    moveFocusOnEnter(BoxSeparator, Edit1);
    moveFocusOnEnter(Edit1, BitBtn1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(boxes, 1);
    layout->addLayout(buttonColumn());
    // The operand goes into the SQL without quotes, so text that is no number is replaced by 0,
    // and so is a negative one. With + and * as the only operators, a price cut is written as a
    // factor: *0.9 takes 100 to 90.
    connect(Edit1, &QLineEdit::editingFinished, this, [this] {
        const std::optional<Money> number = Money::parse(Edit1->text().trimmed());
        if (!number || *number < Money())
            Edit1->setText(u"0"_s);
    });
}

QStringList TForm_AA_Goods_Adjust2::shownTexts() const
{
    // The order must match m_loaded, since both are compared position by position.
    return { BoxPricename1->currentText(), BoxPricename2->currentText(), BoxSeparator->currentText(), Edit1->text() };
}

void TForm_AA_Goods_Adjust2::LoadRecord(int mode)
{
    const int row = m_list->currentSourceRow();
    if (mode == 0 || row < 0) {
        // A new formula proposes the cost times 1.2, so a cost of 100 gives a sale price of 120.
        m_loaded = { u"参考售价"_s, u"成本单价"_s, u"*"_s, u"1.2"_s };
        m_formulaId = 0;
    } else {
        const DataSetModel *rows = m_list->rows();
        m_loaded = { rows->text(row, 0), rows->text(row, 1), rows->text(row, 2), rows->text(row, 3) };
        m_formulaId = rows->value(row, u"goodsadjustid"_s).toInt();
    }
    // After a save (mode 2) the boxes already show the record. Only m_loaded is renewed, which
    // makes recordChanged compare against the saved state.
    if (mode != 2) {
        // A name that is not in the box gives index -1 and leaves it empty; SaveRecord then
        // refuses until a choice is made.
        BoxPricename1->setCurrentIndex(BoxPricename1->findText(m_loaded.at(0)));
        BoxPricename2->setCurrentIndex(BoxPricename2->findText(m_loaded.at(1)));
        BoxSeparator->setCurrentIndex(BoxSeparator->findText(m_loaded.at(2)));
        Edit1->setText(m_loaded.at(3));
    }
    BoxPricename1->setFocus();
}

QString TForm_AA_Goods_Adjust2::formula() const
{
    const QString base = BoxPricename2->currentText();
    // The defaults give sprice=isnull(costprice,0)*1.2. A base price that is NULL counts as 0, so
    // +5 on it gives 5 and not NULL. 保内价 is mapped by hand because baseNames puts it in place of
    // the name from PriceColumns.
    return PriceColumnOf(BoxPricename1->currentText()) + u"=isnull("_s
        + (base == u"保内价"_s ? u"providerprice"_s : PriceColumnOf(base)) + u",0)"_s + BoxSeparator->currentText()
        + Edit1->text();
}

bool TForm_AA_Goods_Adjust2::recordChanged() const
{
    const QStringList shown = shownTexts();
    // The operand is compared as an amount, so 1.2 against 1.20 is no change; the other three are
    // compared as text.
    return shown.mid(0, 3) != m_loaded.mid(0, 3) || Money::parse(shown.at(3)) != Money::parse(m_loaded.at(3));
}

void TForm_AA_Goods_Adjust2::writeRow(int row, int id) const
{
    // Insert and edit both come through here, so the list row gets the same parts, formula and key
    // as the stored one.
    const QStringList shown = shownTexts();
    m_list->rows()->setDataRow(row,
        { { u"pricename1"_s, shown.at(0) }, { u"pricename2"_s, shown.at(1) }, { u"separator"_s, shown.at(2) },
            { u"price"_s, QVariant::fromValue(Money::parse(shown.at(3)).value_or(Money())) },
            { u"formula"_s, formula() }, { u"goodsadjustid"_s, id } });
}

bool TForm_AA_Goods_Adjust2::SaveRecord(int mode)
{
    const QList<std::pair<QComboBox *, QString>> required { { BoxPricename1, u"请选择需调价的价格！"_s },
        { BoxPricename2, u"请选择使用的基准价格！"_s }, { BoxSeparator, u"请选择运算符！"_s } };
    for (const auto &[box, refusal] : required) {
        if (box->currentText().isEmpty()) {
            InfoBox(refusal);
            box->setFocus();
            return false;
        }
    }
    const QStringList shown = shownTexts();
    const QString quotedTarget = u'\'' + QuoteSql(shown.at(0)) + u'\'';
    if (mode == 0) {
        // The condition on pricename1 is the duplicate check: one formula for each target price.
        // It also serves okClick, since an SQL update may not set the same column twice.
        const RowInsertRequest request { u"aa_goodsadjust"_s,
            { u"pricename1,pricename2,separator,price,formula"_s,
                quotedTarget + u",'"_s + QuoteSql(shown.at(1)) + u"','"_s + QuoteSql(shown.at(2)) + u"',"_s
                    + shown.at(3) + u",'"_s + QuoteSql(formula()) + u'\'',
                u"pricename1="_s + quotedTarget, u"需调价的价格"_s, u"goodsadjustid"_s },
            std::nullopt };
        const std::optional<KeyReply> reply = ServerCall::fetch<KeyReply>(
            this, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.AA_Insert1(request); });
        if (refusedWith(reply)) {
            BoxPricename1->setFocus();
            return false;
        }
        const int row = m_list->rows()->appendDataRow({});
        writeRow(row, reply->key);
        m_list->setCurrentRow(m_list->count() - 1);
        m_list->scrollToBottom();
        // After an insert the dialog returns to the defaults and is ready for the next new
        // formula.
        EditMode = 0;
        LoadRecord(0);
        return true;
    }
    const int row = m_list->currentSourceRow();
    if (row < 0)
        return false;
    m_formulaId = m_list->rows()->value(row, u"goodsadjustid"_s).toInt();
    // Nothing to write counts as success, and the server is not called.
    if (!recordChanged())
        return true;
    const QStringList columns { u"pricename1"_s, u"pricename2"_s, u"separator"_s };
    QString set;
    for (int i = 0; i < columns.size(); ++i) {
        if (shown.at(i) != m_loaded.at(i))
            set += columns.at(i) + u"='"_s + QuoteSql(shown.at(i)) + u"',"_s;
    }
    if (Money::parse(shown.at(3)) != Money::parse(m_loaded.at(3)))
        set += u"price="_s + shown.at(3) + u',';
    // The formula is written on every update and ends the list, so the commas left by the earlier
    // parts never trail. Changing the operand from 1.2 to 1.3 gives price=1.3,formula='...*1.3'.
    set += u"formula='"_s + QuoteSql(formula()) + u'\'';
    const QString own = u"goodsadjustid="_s + QString::number(m_formulaId);
    // The third text is the duplicate check. With the target unchanged it must match nothing, or
    // the row would be taken for its own duplicate; goodsadjustid<0 does that as long as keys are
    // positive.
    const RowUpdateRequest request { u"aa_goodsadjust"_s,
        { set, own, shown.at(0) != m_loaded.at(0) ? u"pricename1="_s + quotedTarget : u"goodsadjustid<0"_s, own } };
    if (refusedWith(ServerCall::fetch<Reply>(
            this, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.AA_Update1(request); }))) {
        BoxPricename1->setFocus();
        return false;
    }
    writeRow(row, m_formulaId);
    LoadRecord(2);
    return true;
}
