/*
 * Shows a modal list from a declared table, narrows it by keyword and hands back the rows chosen.
 * Showing the dialog and each query both end in LoadList, which reads with the text of
 * loadCondition. Confirming sets Chosen and closes; the opener then asks tickedKeys, pickTicked or
 * currentKey, which read from the list's own data set.
 */
#include "templates/CheckListPicker.h"

#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "templates/ListLook.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

CheckListPicker::CheckListPicker(CheckListDeclaration declaration, QWidget *owner)
    : QDialog(owner), m_declaration(std::move(declaration))
{
    // The parameter has been moved from by now, so everything below reads m_declaration.
    setObjectName(m_declaration.objectName);
    setWindowTitle(m_declaration.caption);
    setMinimumSize(m_declaration.minimum);
    ToolButton1 = toolButton(u"确定"_s, this, u"ToolButton1"_s);
    ToolButton4 = toolButton(u"    退出    "_s, this, u"ToolButton4"_s);
    Label4 = named(new QLabel(u"关键词："_s, this), u"Label4"_s);
    Edit3 = named(new QLineEdit(this), u"Edit3"_s);
    SpeedButton3 = toolButton(u"查询"_s, this, u"SpeedButton3"_s);
    Edit3->setAccessibleName(u"关键词"_s);
    Label4->setBuddy(Edit3);
    ListView1 = named(new ListView(this), u"ListView1"_s);
    ListView1->setAccessibleName(m_declaration.caption);
    ListView1->setToolTip(m_declaration.hint);
    ListView1->setTickable(m_declaration.ticks);
    ListView1->setColumns(m_declaration.layout.listColumns());
    paintTemplateRows(ListView1, m_declaration.ticks);
    QHBoxLayout *tools = controlRow({ ToolButton1, ToolButton4, Label4, Edit3, SpeedButton3 });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(ListView1);
    connect(ToolButton1, &QToolButton::clicked, this, &CheckListPicker::ToolButton1Click);
    connect(ToolButton4, &QToolButton::clicked, this, &QDialog::reject);
    connect(SpeedButton3, &QToolButton::clicked, this, &CheckListPicker::SpeedButton3Click);
    connect(Edit3, &QLineEdit::returnPressed, this, &CheckListPicker::SpeedButton3Click);
    // A double click takes the row clicked (with the rows ticked).
    if (m_declaration.ticks) {
        connect(ListView1, &ListView::cellDoubleClicked, this, [this](int sourceRow) {
            // Ticking first means the clicked row is part of the choice even when other rows are
            // ticked already.
            ListView1->tickSourceRow(sourceRow);
            ToolButton1Click();
        });
    }
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { sortTemplateColumn(ListView1, column, SortDirection); });
}

void CheckListPicker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // SearchCondition is still empty at the first showing; a later showing repeats the last query.
    LoadList();
    Edit3->setFocus();
}

void CheckListPicker::LoadList()
{
    const std::optional<DataSet> rows
        = queryRows({ 0, m_declaration.table, m_declaration.fields, m_declaration.orderBy, 1, loadCondition() });
    // After a failed read the previous rows stay listed.
    if (!rows)
        return;
    ListView1->setRows(m_declaration.layout.present(*rows));
    // An empty list gets no current row, which makes currentKey return 0.
    ListView1->setCurrentRow(ListView1->count() > 0 ? 0 : -1);
}

void CheckListPicker::SpeedButton3Click()
{
    SearchCondition = FillSearch(m_declaration.keywordCondition, Edit3->text());
    LoadList();
    Edit3->setFocus();
    // Puts the cursor behind the keyword without selecting it, so further typing extends the text.
    Edit3->end(false);
}

void CheckListPicker::ToolButton1Click()
{
    if (m_declaration.ticks)
        ListView1->tickCurrentWhenNoneTicked();
    // The dialog is accepted even when there is nothing to take, so the opener must test Chosen
    // and not the dialog's result. With ticks a non-empty list is enough, as the line above ticks
    // the current row when none is ticked.
    if (m_declaration.ticks ? ListView1->count() > 0 : ListView1->currentSourceRow() >= 0)
        Chosen = 1;
    accept();
}

QList<int> CheckListPicker::tickedKeys() const
{
    QList<int> keys;
    for (int row = 0; row < ListView1->count(); ++row) {
        // Ticks are asked by view row but the data set is read by source row; the two differ once
        // a header click has sorted the list.
        if (ListView1->ticked(row))
            keys.append(m_declaration.layout.key(ListView1->rows()->dataSet(), ListView1->sourceRow(row)));
    }
    return keys;
}

std::optional<PickedRows> CheckListPicker::pickTicked()
{
    exec();
    // Confirming an empty list leaves Chosen at 0 and so returns nothing, just as leaving does.
    if (Chosen != 1)
        return std::nullopt;
    PickedRows rows;
    for (int row = 0; row < ListView1->count(); ++row) {
        if (ListView1->ticked(row))
            rows.append(allFields(ListView1->rows()->dataSet(), ListView1->sourceRow(row)));
    }
    return rows;
}

int CheckListPicker::currentKey() const
{
    const int row = ListView1->currentSourceRow();
    return row < 0 ? 0 : m_declaration.layout.key(ListView1->rows()->dataSet(), row);
}
