#include "Aa_operatorlog.h"

#include "CategoryTrees.h"
#include "ClientRequests.h"
#include "ClientSession.h"
#include "FormParts.h"
#include "GlyphAux.h"
#include "MessageBoxes.h"
#include "SharedFunctions.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

TForm_AA_OperatorLog::TForm_AA_OperatorLog(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_AA_OperatorLog"_s);
    setWindowTitle(u"操作日志"_s);
    setMinimumSize(430, 500);
    ToolButton1 = toolButton(u"导出"_s, this, u"ToolButton1"_s);
    ToolButton2 = toolButton(u"退出"_s, this, u"ToolButton2"_s);
    ListView1 = flatList(this, u"ListView1"_s);
    ListView1->setHeaderLabels({ u"操作员"_s, u"操作时间"_s, u"操作事件"_s });
    ListView1->header()->resizeSection(0, 110);
    ListView1->header()->resizeSection(1, 135);
    ListView1->header()->resizeSection(2, 155);
    ListView1->header()->setSectionsClickable(true);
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
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &TForm_AA_OperatorLog::ColumnClick);
    connect(ToolButton2, &QToolButton::clicked, this, &QDialog::reject);
    connect(ToolButton1, &QToolButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QString(), u"操作日志.csv"_s, u"CSV(*.csv)"_s);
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
    m_loaded = true;
    load();
}

void TForm_AA_OperatorLog::load()
{
    ListView1->setUpdatesEnabled(false);
    if (QueryTable(
            0, u"v_aa_oplog"_s, u"*"_s, u"logid asc"_s, 1, u"billid=%1 and logflag=%2"_s.arg(BillId).arg(LogKind))) {
        ListView1->clear();
        const DataSet &rows = Session().LastDataSet;
        for (int row = 0; row < rows.rowCount(); ++row) {
            new QTreeWidgetItem(ListView1,
                QStringList { rows.value(row, u"by_op"_s).toString(), rows.value(row, u"opdate"_s).toString(),
                    rows.value(row, u"opcontent"_s).toString() });
        }
        if (ListView1->topLevelItemCount() > 0)
            ListView1->setCurrentItem(ListView1->topLevelItem(0));
        paintRows();
    }
    ListView1->setUpdatesEnabled(true);
}

void TForm_AA_OperatorLog::paintRows()
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = ListView1->topLevelItem(i);
        const QBrush brush = i % 2 == 1 ? QBrush(QColor(231, 242, 245)) : QBrush();
        for (int column = 0; column < ListView1->columnCount(); ++column)
            row->setBackground(column, brush);
    }
}

void TForm_AA_OperatorLog::ColumnClick(int column)
{
    SortColumn = column;
    SortState = SortState == 1 ? 0 : 1;
    QList<QTreeWidgetItem *> rows;
    while (ListView1->topLevelItemCount() > 0)
        rows.append(ListView1->takeTopLevelItem(0));
    const bool ascending = SortState == 1;
    std::stable_sort(rows.begin(), rows.end(), [column, ascending](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        const int order = a->text(column).compare(b->text(column), Qt::CaseInsensitive);
        return ascending ? order < 0 : order > 0;
    });
    ListView1->addTopLevelItems(rows);
    paintRows();
}
