#include "templates/BillHistoryPicker.h"

#include "templates/ConditionDialog.h"
#include "templates/ListLook.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"

#include <QAction>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;

BillHistoryPicker::BillHistoryPicker(BillHistoryDeclaration declaration, QWidget *owner)
    : PagedListForm(owner), m_declaration(std::move(declaration))
{
    setObjectName(m_declaration.objectName);
    setWindowTitle(m_declaration.caption);
    setWindowFlags(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    setMinimumSize(835, 500);
    resize(835, 500);
    SortDirection = 0; // the first click on a title sorts texts from A and numbers from the largest
    buildToolBar();
    reshapeMenu();
    ListView1->setAccessibleName(m_declaration.caption);
    ListView1->setRowColour([this](int viewRow, int sourceRow) -> QVariant {
        if (ListView1->rows()->ticked(sourceRow))
            return QColor(Qt::cyan);
        return viewRow % 2 == 1 ? QVariant(QColor(255, 240, 244)) : QVariant();
    });
    LoadGridColumns();
    connect(ListView1, &ListView::cellDoubleClicked, this, [this](int sourceRow) {
        if (const int id = ListView1->rows()->value(sourceRow, m_declaration.keyField).toInt(); id > 0)
            showBill(id);
    });
}

// 确定, 高级查询 and 退出 above the keyword line; the template's own 退出 of that line is not shown.
void BillHistoryPicker::buildToolBar()
{
    ToolButton1 = toolButton(u"确定"_s, this, u"ToolButton1"_s);
    ToolButton3 = toolButton(u"高级查询"_s, this, u"ToolButton3"_s);
    ToolButton4 = toolButton(u"    退出    "_s, this, u"ToolButton4"_s);
    QHBoxLayout *tools = controlRow({ ToolButton1, ToolButton3, ToolButton4 });
    tools->addStretch();
    static_cast<QVBoxLayout *>(layout())->insertLayout(0, tools);
    Label4 = named(new QLabel(u"请输入查询关键词："_s, this), u"Label4"_s);
    Label4->setBuddy(Edit1);
    searchBar()->insertWidget(0, Label4);
    Edit1->setObjectName(u"Edit3"_s);
    Edit1->setAccessibleName(u"查询关键词"_s);
    Edit1->setToolTip(m_declaration.keywordHint);
    SpeedButton3->setObjectName(u"SpeedButton1"_s);
    SpBtClose->hide();
    connect(ToolButton1, &QToolButton::clicked, this, &BillHistoryPicker::ToolButton1Click);
    connect(ToolButton3, &QToolButton::clicked, this, &BillHistoryPicker::ToolButton3Click);
    connect(ToolButton4, &QToolButton::clicked, this, &QWidget::close);
}

// 刷新, 全选, 全清, 反选 and 表格列配置; a picker exports nothing.
void BillHistoryPicker::reshapeMenu()
{
    refreshAction->setObjectName(u"Refresh1"_s);
    tickAllAction->setObjectName(u"N1"_s);
    clearTicksAction->setObjectName(u"N2"_s);
    invertTicksAction->setObjectName(u"N3"_s);
    AutoResfreshPop1->removeAction(exportAction);
    removeAction(exportAction);
    gridConfigAction = AutoResfreshPop1->addAction(u"表格列配置"_s);
    gridConfigAction->setObjectName(u"N8"_s);
    connect(gridConfigAction, &QAction::triggered, this, [this] {
        if (!ConfigGridColumns(m_declaration.gridName))
            return;
        LoadGridColumns();
        LoadPage();
    });
}

void BillHistoryPicker::exec()
{
    execModal();
}

void BillHistoryPicker::LoadGridColumns()
{
    FieldList = loadGridColumns(ListView1, m_declaration.gridName, { m_declaration.keyField }, ColumnSlots);
}

void BillHistoryPicker::ToolButton1Click()
{
    if (ListView1->count() > 0)
        Confirmed = true;
    close();
}

// The advanced query's text replaces the keyword's; a cancelled dialog changes nothing.
void BillHistoryPicker::ToolButton3Click()
{
    const std::unique_ptr<ConditionDialog> dialog(makeConditionDialog());
    if (!dialog)
        return;
    dialog->exec();
    if (!dialog->ConditionText.isEmpty())
        loadFirstPage(dialog->ConditionText);
}

int BillHistoryPicker::billId(int viewRow) const
{
    return ListView1->rows()->value(ListView1->sourceRow(viewRow), m_declaration.keyField).toInt();
}

QList<int> BillHistoryPicker::chosenBillIds() const
{
    QList<int> ids;
    if (!Confirmed)
        return ids;
    if (CheckedCount() == 0) {
        if (const int current = ListView1->currentIndex().row(); current >= 0)
            ids.append(billId(current));
        return ids;
    }
    for (int row = 0; row < ListView1->count(); ++row) {
        if (ListView1->ticked(row))
            ids.append(billId(row));
    }
    return ids;
}

std::optional<DataSet> BillHistoryPicker::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound)
{
    return queryRows(
        { pagingMode, m_declaration.view, FieldList, m_declaration.keyField + u" desc"_s, page, where, bound });
}

std::optional<PageCounts> BillHistoryPicker::fetchCounts(int page, const QString &where)
{
    return queryCounts({ 2, m_declaration.view, u"*"_s, m_declaration.keyField + u" asc"_s, page, where });
}

// The keyword in the bill's code, customer (name or code), contact, phone, address, brand, category (name or code),
// model, serial numbers or remark; an empty keyword finds every bill.
QString BillHistoryPicker::searchCondition(const QString &text) const
{
    const QString t = QuoteSql(text);
    const auto like = [&t](const QString &field) { return field + u" like '%"_s + t + u"%'"_s; };
    const auto either = [&like](const QString &name, const QString &code) {
        return u"("_s + like(name) + u" or "_s + like(code) + u')';
    };
    return u" ("_s
        + QStringList { like(u"billcode"_s), either(u"by_customer"_s, u"by_customercode"_s), like(u"linkman"_s),
              like(u"phone"_s), like(u"adr"_s), either(u"by_brand"_s, u"by_brandcode"_s),
              either(u"by_goodstype"_s, u"by_goodstypecode"_s), u"("_s + like(u"by_goodsmodal"_s) + u')',
              like(u"sn1"_s), like(u"sn2"_s), like(u"remark"_s) }
              .join(u" or "_s)
        + u')';
}

int BillHistoryPicker::pageSizeOfList() const
{
    return Session().PageSize;
}

void BillHistoryPicker::ListView1ColumnClick(int column)
{
    SortColumn = column;
    sortTemplateColumn(ListView1, column, SortDirection);
}
