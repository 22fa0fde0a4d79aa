/*
 * Shows the lines that match DrillCondition in a dialog and opens the source bill of a chosen
 * line. The constructor reads the grid layout into m_slots and m_fieldList, the first show event
 * loads the rows with them, and later row changes update the status bar. The caller must therefore
 * set DrillCondition before showing the dialog.
 */
#include "stock/StockDetailList.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/SharedFunctions.h"
#include "core/Xt_myhint.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "shell/FormRegistry.h"
#include "templates/ListLook.h"
#include "templates/PagedCategoryList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

StockDetailList::StockDetailList(StockDetailDeclaration declaration, QWidget *owner)
    : QDialog(owner),
      ListView1(named(new ListView(this), u"ListView1"_s)),
      StatusBar1(named(new PanelStatusBar(this, 2), u"StatusBar1"_s)),
      SpeedButton1(toolButton(u"单据"_s, this, u"SpeedButton1"_s)),
      SpeedButton2(toolButton(u"导出"_s, this, u"SpeedButton2"_s)),
      SpBtClose(toolButton(u"退出"_s, this, u"SpBtClose"_s)),
      m_declaration(std::move(declaration))
{
    // The declaration has been moved into m_declaration, so the body must read the member and not
    // the emptied parameter.
    setObjectName(m_declaration.objectName);
    setWindowTitle(m_declaration.caption);
    setMinimumSize(835, 500);
    ListView1->setAccessibleName(m_declaration.caption);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setPanelText(0, u"总记录："_s);
    StatusBar1->setPanelText(1, u"当前行："_s);
    for (QToolButton *button : { SpeedButton1, SpeedButton2, SpBtClose })
        button->setFixedWidth(60);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controlRow({ SpeedButton1, SpeedButton2, SpBtClose }, SpeedButton1));
    layout->addWidget(ListView1, 1);
    layout->addWidget(StatusBar1);
    paintTemplateRows(ListView1);
    // The two refer fields are named here because SpeedButton1Click reads them from the row to
    // find the source bill. LoadPage needs both results, m_fieldList for the query and m_slots for
    // the totals row, so this has to run before the dialog is shown.
    m_fieldList
        = loadGridColumns(ListView1, m_declaration.gridName, { u"by_referbilltype"_s, u"by_referbillid"_s }, m_slots);
    connect(SpeedButton1, &QToolButton::clicked, this, &StockDetailList::SpeedButton1Click);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &StockDetailList::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { ExportListView(ListView1); });
    connect(SpBtClose, &QToolButton::clicked, this, &QDialog::reject);
    // The signal counts rows from 0 and the panel from 1; a row of -1 shows as 0.
    connect(ListView1, &ListView::currentRowChanged, this, [this](int row) {
        CurrentRowNo = row + 1;
        writeRowPanel();
    });
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { sortTemplateColumn(ListView1, column, SortToggle); });
}

void StockDetailList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can get more than one show event, for example after being hidden and shown again.
    // The flag is set before loading, so a load that fails is not tried again by a later show
    // event.
    if (m_loaded)
        return;
    m_loaded = true;
    LoadPage();
}

void StockDetailList::LoadPage()
{
    const WaitWindowShown waiting;
    std::optional<DataSet> rows
        = QueryTable(0, m_declaration.view, m_fieldList, m_declaration.orderBy, 1, DrillCondition);
    // Without a result the list and the status bar stay as they were.
    if (!rows)
        return;
    // Counted before the totals row is appended, which would otherwise be taken for a record: 5
    // lines make 6 rows but still read as 5.
    const int records = rows->rowCount();
    appendTotalsRow(*rows, m_slots);
    ListView1->setRows(std::move(*rows));
    // Reset first, because with no records no row is selected here and the panel has to read 0.
    CurrentRowNo = 0;
    if (records > 0)
        ListView1->setCurrentRow(0);
    StatusBar1->setPanelText(0, u"总记录："_s + QString::number(records));
    writeRowPanel();
}

void StockDetailList::writeRowPanel()
{
    StatusBar1->setPanelText(1, u"当前行："_s + QString::number(CurrentRowNo));
}

void StockDetailList::SpeedButton1Click()
{
    const int row = ListView1->currentSourceRow();
    if (row < 0)
        return;
    const QString kind = ListView1->rows()->value(row, u"by_referbilltype"_s).toString();
    const QString id = ListView1->rows()->value(row, u"by_referbillid"_s).toString();
    // The function pointer is called without a test, so each declaration must supply one. It maps
    // the kind and id to a form name; an empty name means that the row has no bill to show, and
    // the click does nothing.
    const QString form = m_declaration.sourceForm(kind, id);
    if (!form.isEmpty())
        FormRegistry::execForm(form, this, { .billId = id.toInt(), .viewOnly = 1 });
}
