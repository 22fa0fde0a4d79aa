/*
 * Shows the log rows of one bill in a list that can be sorted and exported. BillId and LogKind
 * must be set before the dialog is first shown, because the first show event runs the query and
 * later shows keep what was loaded. Header clicks and the export button then work on that list.
 */
#include "core/Aa_operatorlog.h"

#include "FormParts.h"
#include "GlyphAux.h"
#include "MessageBoxes.h"
#include "core/ClientRequests.h"
#include "kit/ListView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TForm_AA_OperatorLog::TForm_AA_OperatorLog(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_AA_OperatorLog"_s);
    setWindowTitle(u"操作日志"_s);
    setMinimumSize(430, 500);
    ToolButton1 = toolButton(u"导出"_s, this, u"ToolButton1"_s);
    ToolButton2 = toolButton(u"退出"_s, this, u"ToolButton2"_s);
    ListView1 = new ListView(this);
    ListView1->setObjectName(u"ListView1"_s);
    ListView1->setAccessibleName(u"操作日志"_s);
    ListView1->setColumns({ ListColumn::sortedAsText(u"操作员"_s, u"by_op"_s, 110),
        ListColumn::sortedAsText(u"操作时间"_s, u"opdate"_s, 135),
        ListColumn::sortedAsText(u"操作事件"_s, u"opcontent"_s, 155) });
    // Counted from 0, rows 1, 3, 5 and so on are tinted; the others get an empty QVariant, so no
    // colour of their own.
    ListView1->setRowColour(
        [](int viewRow, int) -> QVariant { return viewRow % 2 == 1 ? QVariant(QColor(231, 242, 245)) : QVariant(); });
    // The Inactive group is set as well, so the selected row keeps its colours when the window
    // loses focus.
    QPalette palette = ListView1->palette();
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Highlight, QColor(10, 36, 106));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    ListView1->setPalette(palette);

    auto *tools = new QHBoxLayout;
    tools->addWidget(ToolButton1);
    tools->addStretch();
    tools->addWidget(ToolButton2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(ListView1);
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TForm_AA_OperatorLog::ColumnClick);
    connect(ToolButton2, &QToolButton::clicked, this, &QDialog::reject);
    connect(ToolButton1, &QToolButton::clicked, this, [this] {
        const QString path = ListExportPath(this, u"操作日志.xlsx"_s);
        if (!path.isEmpty())
            ExportTo(path);
    });
}

void TForm_AA_OperatorLog::ExportTo(const QString &path)
{
    if (!ListView2Data1(ListView1, path))
        MessageBoxes::information(this, u"导出失败！"_s);
}

void TForm_AA_OperatorLog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    // Set before the query runs, so a query without a result is not repeated by the next show.
    m_loaded = true;
    load();
}

void TForm_AA_OperatorLog::load()
{
    // BillId 12 with LogKind 3 gives the condition "billid=12 and logflag=3".
    std::optional<DataSet> rows = queryRows(
        { 0, u"v_aa_oplog"_s, u"*"_s, u"logid asc"_s, 1, u"billid=%1 and logflag=%2"_s.arg(BillId).arg(LogKind) });
    if (!rows)
        return;
    ListView1->setRows(std::move(*rows));
    if (ListView1->count() > 0)
        ListView1->setCurrentRow(0);
}

// SortState starts at 1, so the first click turns it to 0 and sorts descending, the second
// ascending. The state is shared by the columns: clicking another header flips the direction too
// instead of starting over.
void TForm_AA_OperatorLog::ColumnClick(int column)
{
    SortColumn = column;
    SortState = SortState == 1 ? 0 : 1;
    ListView1->sortBy(column, SortState == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
}
