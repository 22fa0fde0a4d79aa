#pragma once

#include "core/Picking.h"
#include "templates/BillHistoryPicker.h"

// The lines a bill line picker offers in one of its modes: the filter it opens with and the one a keyword search
// narrows (each a where text over the view under alias a).
struct BillLineMode
{
    QString shown;
    QString search;
};

// What a bill line picker lists: the lines of one view (the list of a history picker, its key the line's), its
// modes, and the fields a keyword is looked for in.
struct BillLineDeclaration
{
    BillHistoryDeclaration list;
    QList<BillLineMode> modes;
    QStringList keywordFields;
};

// The modal picker through which a bill takes over lines of other bills: the opener sets PickMode, the picker lists
// that mode's lines at once, pages, ticks and sorts them and finds them by a keyword in the declared fields; 确定 on
// a list with rows sets Confirmed, and the opener reads chosenLines(), every field of the view for each line taken.
class BillLinePicker : public BillHistoryPicker
{
    Q_OBJECT

public:
    BillLinePicker(BillLineDeclaration declaration, QWidget *owner);

    int PickMode = 0;

    // The lines taken: none unless confirmed; the ticked rows in list order, or the selected row when none is ticked.
    PickedRows chosenLines() const;

protected:
    ConditionDialog *makeConditionDialog() override { return nullptr; }
    void showBill(int) override { }
    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
    QString searchCondition(const QString &text) const override;
    QString shownCondition() const override { return mode().shown; }

private:
    BillLineMode mode() const { return m_lines.modes.value(PickMode); }

    BillLineDeclaration m_lines;
};
