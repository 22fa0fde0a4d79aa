#pragma once

#include "Money.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

// A typed table of rows as it travels between server and client:
// {"fields": [{"name": "goodsid", "type": "int"}, {"name": "amt", "type": "decimal", "scale": 4}, ...],
//  "rows": [[1, "12.5000", null], ...]}.
// Date-times travel as text "yyyy-mm-dd hh:mm:ss", blobs as base64. Decimals are Money in memory and travel as
// text with exactly the field's scale of decimals (0 to 4), so that no double ever holds an amount.
class DataSet
{
public:
    enum class FieldType { Int, Float, Text, DateTime, Blob, Decimal };
    struct Field
    {
        QString name;
        FieldType type = FieldType::Text;
        int scale = Money::decimals; // decimals of a Decimal field
    };

    DataSet() = default;
    explicit DataSet(QList<Field> fields) : m_fields(std::move(fields)) { }

    const QList<Field> &fields() const { return m_fields; }
    void addField(const QString &name, FieldType type, int scale = Money::decimals)
    {
        m_fields.append({ name, type, scale });
    }
    int fieldIndex(const QString &name) const; // case-insensitive, -1 when absent

    int rowCount() const { return m_encoded.isNull() ? int(m_rows.size()) : m_encodedCount; }
    const QVariantList &row(int index) const
    {
        decode();
        return m_rows.at(index);
    }
    void appendRow(QVariantList values);
    QVariant value(int row, int field) const
    {
        decode();
        return m_rows.at(row).value(field);
    }
    QVariant value(int row, const QString &fieldName) const;
    bool isEmpty() const { return rowCount() == 0; }
    // Whether both hold the same rows, value by value, in the same order.
    bool sameRows(const DataSet &other) const
    {
        decode();
        other.decode();
        return m_rows == other.m_rows;
    }

    // Editing that keeps a change log, for data sets the client edits and then saves as changes: rows loaded
    // with appendRow() are the unchanged state; insertRow(), setValue() and deleteRow() are logged, in order of
    // each row's first change, until mergeChanges().
    enum class RowStatus { Inserted, Modified, Deleted };
    struct Change
    {
        RowStatus status = RowStatus::Inserted;
        QVariantList original; // the values before the first change (empty for an inserted row)
        QVariantList current; // the values now (the deleted values for a deleted row)
    };
    int insertRow(QVariantList values); // returns the new row's index
    void setValue(int row, int field, const QVariant &value);
    void deleteRow(int row);
    bool hasChanges() const { return !m_log.isEmpty(); }
    QList<Change> changes() const;
    void mergeChanges() { m_log.clear(); }

    QJsonObject toJson() const;
    // The data set as the wire's JSON text, written straight from what it holds.
    QByteArray toJsonText() const;
    // Rows held as their wire text: `rows` the JSON arrays of `count` rows joined by commas, each value written by
    // appendJsonValue(). A large result takes about what it is sent as, not a value object per cell; the rows are
    // read back into values only when something asks for them (counting them does not).
    static DataSet fromEncodedRows(QList<Field> fields, QByteArray rows, int count);
    bool isEncoded() const { return !m_encoded.isNull(); }
    // Appends one value of `field` as the wire's JSON writes it.
    static void appendJsonValue(QByteArray &out, const QVariant &value, const Field &field);
    // Refuses a malformed object (unknown type, row of the wrong width, a decimal that is not exact text of its
    // field's scale) with a message.
    static DataSet fromJson(const QJsonObject &object, QString *error = nullptr);

    static QString typeName(FieldType type);
    static bool typeFromName(const QString &name, FieldType *type);

private:
    // Reads encoded rows into values once, before the first use of a row.
    void decode() const
    {
        if (!m_encoded.isNull())
            decodeRows();
    }
    void decodeRows() const;

    QList<Field> m_fields;
    mutable QList<QVariantList> m_rows;
    mutable QByteArray m_encoded; // the rows' wire text while they are held so (null otherwise)
    mutable int m_encodedCount = 0;

    struct LogEntry
    {
        quint64 rowId = 0;
        RowStatus status = RowStatus::Inserted;
        QVariantList original;
    };
    void ensureRowIds();
    int logIndex(quint64 rowId) const;
    int rowIndex(quint64 rowId) const;
    QList<quint64> m_rowIds; // one per row once a logged edit happened; rows appended later get theirs then
    quint64 m_nextRowId = 1;
    QList<LogEntry> m_log;
};
