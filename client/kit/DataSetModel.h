#pragma once

#include "DataSet.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>
#include <optional>

// One column of a list, as a form declares it: title, data field, width and alignment. Right-aligned columns hold
// numbers and get a total. A column sorts by its field's type (numbers as numbers, dates as dates, texts in pinyin
// order), or by its shown text: ignoring case, or as the number it reads (lists whose fields all arrive as text).
// A cell's amount, whether the data set holds it as an amount or as a number's text; 0 for anything else.
Money amountOf(const QVariant &cell);

struct ListColumn
{
    enum class SortBy { FieldType, Text, Number };
    // How the operator may change a column's cells: not at all, typed text, a typed number (refused when it is
    // none), a check box (the field holds a flag) or a choice from the column's list of values.
    enum class Editor { None, Text, Number, CheckBox, Choice };

    QString title;
    QString field;
    int width = 100;
    Qt::Alignment alignment = Qt::AlignLeft;
    SortBy sortBy = SortBy::FieldType;
    QColor colour = {}; // the texts' colour, none for the list's own
    Editor editor = Editor::None;
    QStringList choices = {}; // the values a Choice column offers
    QString (*shownAs)(const QVariant &value) = nullptr; // the cell's text, when not the value's own

    bool editable() const { return editor != Editor::None; }

    bool rightAligned() const { return alignment.testFlag(Qt::AlignRight); }
    // A left-aligned column that sorts by its text, ignoring case.
    static ListColumn sortedAsText(const QString &title, const QString &field, int width)
    {
        return { title, field, width, Qt::AlignLeft, SortBy::Text };
    }
    // A left-aligned column the operator edits in the given way.
    static ListColumn edited(
        const QString &title, const QString &field, int width, Editor editor, const QStringList &choices = {})
    {
        return { title, field, width, Qt::AlignLeft, SortBy::FieldType, {}, editor, choices };
    }
    // A left-aligned number column that shows an empty value as 0, edited as a number or not at all.
    static ListColumn number(const QString &title, const QString &field, int width, bool edited = false);
};

// Rows of a data set shown in a grid through chosen columns (by field name). Rows with an even record number
// (counted from 1) get the lists' pink background unless a list gives a colour rule of its own (ListView). A list
// with ticks shows a tick box in its first column; the model keeps the ticks by row.
// Columns declared with an editor take the operator's edits: the model keeps the edited value as a logged change of
// the data set (for saving as changes), marks the row changed and reports the changed rows and fields.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The value a column sorts by (the field's value, not its text).
    static constexpr int SortRole = Qt::UserRole + 100;

    explicit DataSetModel(QObject *parent = nullptr) : QAbstractTableModel(parent) { }

    const DataSet &dataSet() const { return m_rows; }
    void setDataSet(DataSet rows);
    // Columns named by field, titled by their field names.
    void setColumns(const QStringList &fieldNames);
    void declareColumns(const QList<ListColumn> &columns);
    QStringList columns() const;
    // Shows a column under another title (the operator's own).
    void setColumnTitle(int column, const QString &title);
    const QList<ListColumn> &columnDeclarations() const { return m_columns; }

    // The field value of a row under a column.
    QVariant value(int row, int column) const;
    // The field value of a row by field name.
    QVariant value(int row, const QString &field) const { return m_rows.value(row, field); }
    QString text(int row, int column) const;
    // Changes a row's value under a column (a list's own result cell, not an edit sent to the server).
    void setValue(int row, int column, const QVariant &value);
    void removeDataRow(int row);
    // Adds a row at the end (values in the data set's field order); returns its source row.
    int appendDataRow(QVariantList values);
    // Inserts a row before `row` (at the end when `row` is the row count).
    void insertDataRow(int row, QVariantList values);
    // Writes the fields named in `values` into a row.
    void setDataRow(int row, const QVariantMap &values);
    // Row changes kept in the data set's log for saving as changes (DataSet::changes): a row of the named fields
    // (others null) appended as an insert (returns its source row), a row deleted, fields of a row written.
    int insertLoggedRow(const QVariantMap &values);
    void deleteLoggedRow(int row);
    void setLoggedValues(int row, const QVariantMap &values);

    // An edit of the form's own (a corrected or derived value): stored as a change of the row when it differs.
    void storeEdit(int row, const QString &field, const QVariant &value);
    // Source rows with a field that differs from what was loaded, in row order.
    QList<int> changedRows() const;
    // The fields of a row that differ from what was loaded.
    QStringList changedFields(int row) const;
    bool hasChanges() const { return m_rows.hasChanges(); }
    // The changes have been saved: the current values become the loaded ones.
    void acceptChanges();
    // The value to store for an operator's edit of a cell, given what the editor gave (a form's own check).
    using EditCheck = std::function<QVariant(int row, int column, const QVariant &value)>;
    void setEditCheck(EditCheck check) { m_editCheck = std::move(check); }

    // Ticks: a tick box in column 0 of every row.
    void setTickable(bool tickable) { m_tickable = tickable; }
    bool ticked(int row) const { return m_ticks.value(row); }
    int tickedCount() const { return m_tickedCount; }
    enum class TickChange { Clear, Tick, Invert };
    void setAllTicks(TickChange change);
    // The rows' own background (nothing: the list's rule decides).
    void setPlainRows(bool plain) { m_plainRows = plain; }

    // Sum of a right-aligned column over all rows, exact to four decimals.
    Money total(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void ticksChanged();
    // The operator changed a cell (after the checks; the value is stored).
    void cellEdited(int row, int column);
    // The operator's value for a cell was refused, with the message that says why; nothing was stored.
    void editRefused(int row, int column, const QString &message);

private:
    void resolveFields();
    int addRow(QVariantList values, bool logged);
    void setTick(int row, bool ticked);
    bool tickColumn(int column) const { return m_tickable && column == 0; }
    bool checkBoxColumn(int column) const;
    bool storeOperatorEdit(const QModelIndex &index, const QVariant &value);
    std::optional<QVariant> editedValue(int row, int column, const QVariant &value);

    DataSet m_rows;
    QList<ListColumn> m_columns;
    QList<int> m_fieldIndexes; // per column, -1 for a field the data set lacks
    QList<bool> m_ticks;
    QList<QVariantList> m_loaded; // per row: its values before the first edit, empty while unedited
    EditCheck m_editCheck;
    int m_tickedCount = 0;
    bool m_tickable = false;
    bool m_plainRows = false;
};

// The shown text of a field value: dates with seconds, amounts with their decimals.
QString listCellText(const QVariant &value);
// The shown text of a number field that counts an empty value as 0.
QString listNumberText(const QVariant &value);
// An edit check that stores 0 for an empty or negative number typed into a Number column of `model`.
DataSetModel::EditCheck zeroForEmptyOrNegative(const DataSetModel *model);
// Whether a flag field is on: true, or a number other than 0.
bool listFlagOn(const QVariant &value);
// A flag shown as a word: 是 when on, else 否.
QString listYesNo(const QVariant &value);
