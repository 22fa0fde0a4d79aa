/*
 * Gives the template lists their row colours, header sorting and operator's columns, and lays out
 * rows of controls. The column functions also return the field list that the caller's query must
 * use, so columns and query stay in step.
 */
#include "templates/ListLook.h"

#include "kit/ListView.h"

#include <QAbstractButton>
#include <QHBoxLayout>

void paintTemplateRows(ListView *list, bool ticksToo)
{
    // The stripes go by view row, so they keep alternating after a sort. A ticked row is tested
    // first and so loses its stripe.
    list->setRowColour([list, ticksToo](int viewRow, int) -> QVariant {
        if (ticksToo && list->ticked(viewRow))
            return QColor(0, 255, 255);
        return viewRow % 2 == 1 ? QVariant(QColor(231, 242, 245)) : QVariant();
    });
    QPalette palette = list->palette();
    // The inactive group is set as well, so the selected row keeps its colours when the window
    // loses focus.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Highlight, QColor(0, 255, 255));
        palette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    list->setPalette(palette);
}

void sortTemplateColumn(ListView *list, int column, int &direction)
{
    // The flag is shared by all columns and flips before it is read: after a first click on one
    // text column (Z to A), a first click on another sorts A to Z.
    direction = direction == 1 ? 0 : 1;
    const bool byNumber = list->rows()->columnDeclarations().value(column).rightAligned();
    const bool ascending = byNumber ? direction == 0 : direction == 1;
    list->sortBy(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

QString loadGridColumns(ListView *list, const QString &gridName, const QStringList &hiddenFields, ColumnLayout &slots)
{
    return showGridColumns(list, gridName, hiddenFields, slots, ColumnLayouts::load(gridName));
}

QString showGridColumns(ListView *list, const QString &gridName, const QStringList &hiddenFields, ColumnLayout &slots,
    const ColumnLayout &layout)
{
    constexpr int layoutSlots = 150;
    slots = layout.mid(0, layoutSlots);
    QStringList fields = hiddenFields;
    for (const ColumnLayoutRow &slot : std::as_const(slots)) {
        // A field that is both hidden and a column is asked for once: hidden "useflag,id" with
        // columns "id,name" gives "useflag,id,name".
        if (!fields.contains(slot.colname))
            fields.append(slot.colname);
    }
    list->setRows({});
    // The layout kept under the grid shown before is not this grid's.
    list->setGridName(QString());
    list->setColumns(ColumnLayouts::listColumns(slots));
    // The columns are the operator's kept layout already: the widths and order he changes are kept from here on.
    list->keepLayoutAs(gridName);
    return fields.join(u',');
}

QHBoxLayout *controlRow(const QList<QWidget *> &controls, QWidget *stretchBefore)
{
    // The layout is returned without a parent, so the caller must install it in a widget or
    // another layout.
    auto *row = new QHBoxLayout;
    for (QWidget *control : controls) {
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->setAccessibleName(QString(button->text()).remove(u'&').trimmed());
        if (control == stretchBefore)
            row->addStretch();
        row->addWidget(control);
    }
    return row;
}
