#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The typed requests of the generic row edits ("AA_Insert1", "AA_Insert2", "AA_Update1", "AA_Delete1") and of a
// master row saved with its detail tables ("AA_MutliTB"). Conversions to and from the wire's arrays as in
// WireRequests.h; an array that is too short or holds no number where one belongs fails with RequestError.

// The texts of a row to insert: field list, values, the duplicate check (a condition no row may match), the caption
// a duplicate is named by, and the key field.
struct InsertTexts
{
    QString fields;
    QString values;
    QString duplicate;
    QString duplicateCaption;
    QString keyField;

    friend bool operator==(const InsertTexts &, const InsertTexts &) = default;
};

// The texts of a row update: set list, the condition that names the row itself (it is left out of the duplicate
// check; where the table asks it, a row must still match it), the duplicate check, and the condition of the rows to
// change.
struct UpdateTexts
{
    QString setList;
    QString ownRow;
    QString duplicate;
    QString condition;

    friend bool operator==(const UpdateTexts &, const UpdateTexts &) = default;
};

// A code drawn for a new row: whether to draw one, the numbering kind, and the operator who draws it.
struct RowNumbering
{
    int codeFlag = 0;
    int kind = 0;
    int operatorId = 0;

    bool draws() const { return codeFlag != 0; }
    friend bool operator==(const RowNumbering &, const RowNumbering &) = default;
};

// "AA_Insert1" (no numbering) and "AA_Insert2" (with numbering): the table and the row's texts.
struct RowInsertRequest
{
    QString table;
    InsertTexts row;
    std::optional<RowNumbering> numbering;

    QJsonArray toWire() const;
    // `withNumbering`: the array holds the numbering after the row (AA_Insert2).
    static RowInsertRequest fromWire(const QJsonArray &array, bool withNumbering);
};

// "AA_Update1": the table and the update's texts.
struct RowUpdateRequest
{
    QString table;
    UpdateTexts row;

    QJsonArray toWire() const;
    static RowUpdateRequest fromWire(const QJsonArray &array);
};

// "AA_Delete1": the table and the condition of the rows to delete.
struct RowDeleteRequest
{
    QString table;
    QString condition;

    QJsonArray toWire() const;
    static RowDeleteRequest fromWire(const QJsonArray &array);
};

// The changed rows of one detail table of a master-detail save; a deleted row is its condition.
struct MasterDetailTable
{
    QString table;
    QList<InsertTexts> inserts;
    QList<UpdateTexts> updates;
    QStringList deletes;

    friend bool operator==(const MasterDetailTable &, const MasterDetailTable &) = default;
};

// "AA_MutliTB": a new master row (with a drawn code when asked) or a change of an existing one (its row updated
// when asked), with the changes of its detail tables. On the wire eleven arrays: the head (existing, update the
// row, detail table count), the numbering, the new master row (table and insert texts), the changed master row
// (table, update texts, key field, master id), the detail table names, then per kind of change a count array and a
// flat row array (inserts five texts, updates four, deletes one). A new master reads only the inserts of its tables;
// a count array may hold more counts than tables, and a row array more rows than counted: the excess is ignored.
struct MasterDetailRequest
{
    bool existing = false;
    bool updateRow = false;
    RowNumbering numbering;
    QString table;
    InsertTexts insert; // the new master row
    UpdateTexts update; // the change of an existing one
    QString keyField; // of an existing master
    int masterId = 0;
    QList<MasterDetailTable> details;

    static constexpr int arrayCount = 11;
    QJsonArray toWire() const;
    static MasterDetailRequest fromWire(const QJsonArray &params);
};
