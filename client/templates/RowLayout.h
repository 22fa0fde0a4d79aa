#pragma once

#include "DataSet.h"
#include "kit/DataSetModel.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// What a dictionary row holds beside what it shows: every cell is found by its field name, never by its place, so
// a list with one more hidden value cannot make a form read the wrong key or flag.
struct RowColumn
{
    enum class Kind { Text, Number, Flag, Coded };

    QString title {};
    QString field {};
    int width = 100;
    Kind kind = Kind::Text;
    QStringList words {}; // Coded: the word shown for each code from 0; a higher code shows the last word
};

class RowLayout
{
public:
    RowLayout() = default;
    // The visible columns, the key and the fields the row carries hidden (e.g. the key of the title a row is
    // filed under).
    RowLayout(QList<RowColumn> columns, QString keyField, QStringList hiddenFields = {});

    const QList<RowColumn> &columns() const { return m_columns; }
    const QString &keyField() const { return m_keyField; }
    QStringList flagFields() const;
    const QStringList &hiddenFields() const { return m_hiddenFields; }

    // The list's columns: texts sort as text ignoring case, numbers by value; a flag column shows "√" when set, a
    // coded column its code's word.
    QList<ListColumn> listColumns() const;
    // The rows as the list shows them: every field the layout names, with a shown mark beside each flag and coded
    // value, and the flags as 0 or 1 (any non-zero value is set).
    DataSet present(const DataSet &loaded) const;
    // A list row built from values by field name, in the fields of `shape` (a set made by present()).
    QVariantList rowOf(const DataSet &shape, const QVariantMap &values) const;
    // The shown values of a row for `values` (the marks of the flags and codes added).
    QVariantMap withMarks(QVariantMap values) const;

    int key(const DataSet &rows, int row) const { return rows.value(row, m_keyField).toInt(); }
    bool flag(const DataSet &rows, int row, const QString &field) const { return rows.value(row, field).toInt() != 0; }

    // The field the shown mark of a flag or code is kept under.
    static QString markField(const QString &flagField) { return flagField + QStringLiteral("_mark"); }

private:
    QList<RowColumn> m_columns;
    QString m_keyField;
    QStringList m_hiddenFields;
};
