/*
 * Holds one list of a staff member's permissions in a grid, driven by a declaration that names its
 * view, table, key and picker. load() fills the grid, then the buttons and the double click add,
 * delete or flag rows as logged changes in the grid's model. Nothing is sent from here: the owner
 * asks hasChanges() and takes the rows from changes() when it saves.
 */
#include "staff/PermittedList.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/ClientRequests.h"
#include "core/CollectDelta.h"
#include "templates/ListLook.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

PermittedList::PermittedList(PermittedListDeclaration declaration, QWidget *parent)
    : QWidget(parent),
      grid(new ListView(this)),
      chooseButton(new QToolButton(this)),
      deleteButton(new QToolButton(this)),
      m_declaration(std::move(declaration))
{
    // The parameter has been moved from by now, so the captions and columns are read from
    // m_declaration.
    chooseButton->setText(m_declaration.chooseCaption);
    deleteButton->setText(m_declaration.deleteCaption);
    chooseButton->setAccessibleName(m_declaration.chooseCaption);
    deleteButton->setAccessibleName(m_declaration.deleteCaption);
    grid->setColumns(m_declaration.columns);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    paintTemplateRows(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chooseButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(grid, 1);
    if (!m_declaration.note.isEmpty())
        layout->addWidget(new QLabel(m_declaration.note, this));
    connect(chooseButton, &QToolButton::clicked, this, &PermittedList::choose);
    connect(deleteButton, &QToolButton::clicked, this, &PermittedList::removeCurrent);
    // Only flagged lists react to a double click, because add() gives no other rows a defaultflag
    // field.
    if (m_declaration.flagged)
        connect(grid, &ListView::cellDoubleClicked, this, [this](int sourceRow) { toggleDefault(sourceRow); });
}

bool PermittedList::load(int staffId)
{
    const std::optional<DataSet> rows = queryRows(
        { 0, m_declaration.view, u"*"_s, m_declaration.orderBy, 1, u"staffid="_s + QString::number(staffId) });
    // A failed read also replaces the grid's rows, so another member's rows do not stay on show.
    grid->loadUnchanged(rows.value_or(DataSet()));
    return rows.has_value();
}

bool PermittedList::holds(const QVariant &value) const
{
    // Values are compared as text without regard to case: the number 5 matches "5", and "A1"
    // matches "a1".
    for (int row = 0; row < grid->rows()->rowCount(); ++row) {
        if (grid->rows()->value(row, m_declaration.matchField).toString().compare(value.toString(), Qt::CaseInsensitive)
            == 0)
            return true;
    }
    return false;
}

void PermittedList::add(const QList<QVariantMap> &rows)
{
    // Each row is a copy, since the flag may be added to it. The grid is searched again for each
    // row, so a value picked twice is appended once.
    for (QVariantMap row : rows) {
        if (holds(row.value(m_declaration.matchField)))
            continue;
        if (m_declaration.flagged)
            row.insert(u"defaultflag"_s, 0);
        grid->appendLogged(row);
    }
}

void PermittedList::choose()
{
    add(m_declaration.pick(window()));
}

void PermittedList::removeCurrent()
{
    const int row = grid->currentSourceRow();
    if (row >= 0 && MessageBoxes::question(window(), u"是否确定删除数据？"_s))
        grid->rows()->deleteLoggedRow(row);
}

void PermittedList::toggleDefault(int sourceRow)
{
    if (sourceRow < 0)
        return;
    // A missing flag reads as 0 and becomes 1. Only this row is written, so flags on other rows
    // stay.
    const int flag = grid->rows()->value(sourceRow, u"defaultflag"_s).toInt() != 0 ? 0 : 1;
    grid->rows()->setLoggedValues(sourceRow, { { u"defaultflag"_s, flag } });
}

bool PermittedList::hasChanges() const
{
    return grid->rows()->hasChanges();
}

MasterDetailTable PermittedList::changes(bool insertsOnly) const
{
    return MasterDetailRows(m_declaration.table, grid->rows()->dataSet(), m_declaration.keyField, insertsOnly);
}
