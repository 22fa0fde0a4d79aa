#pragma once

#include "ColumnValues.h"
#include "RequestArray.h"
#include "WireReplies.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The typed requests of the wire (its replies are in WireReplies.h): each knows its place in the positional JSON
// arrays that travel, so no caller reads an array by position. The wire format is that of the protocol (arrays of
// decimal texts). An array shorter than its type fails with RequestError; elements after the last one a type reads
// are ignored.

// Where a page of rows starts: next to the row of key `key` (`keyField`, an integer column that names one row) in
// the query's order, the rows after it or before it; or the first rows, or the last `rows` rows of the query. The
// order ends with the key, so that rows level in it keep their places. A bound row that no longer exists bounds
// nothing: the page is then empty.
struct PageBound
{
    enum Direction { After = 1, Before = 2, Last = 3, First = 4 };
    Direction direction = After;
    QString keyField;
    int key = 0;
    int rows = 0; // Last: how many rows the last page holds

    friend bool operator==(const PageBound &, const PageBound &) = default;
};

// A query of a table or view ("AA_GetDataSet", "AA_GetRowsPages"): page mode (0 all rows, 1 the page `page`, 2
// counts only), table or view expression, field list, order-by text, page number and where text; in page mode 1
// optionally a bound (four more elements: direction, key field, key, rows) that the page starts from instead of
// its number, so that a late page reads only its own rows.
struct QueryRequest
{
    int pageMode = 0;
    QString table;
    QString fields;
    QString orderBy;
    int page = 1;
    QString where;
    std::optional<PageBound> bound = std::nullopt;

    QJsonArray toWire() const;
    // Throws RequestError for an array that is no query.
    static QueryRequest fromWire(const QJsonArray &array);
};

// The head of a bill save ("AA_EditBill"): module, bill kind (flag), action (1 create, 2 change the head, 0
// details only), bill id, the detail tables' key field, the head's field list and values (a create) or set list
// (a change), operator, pass flag, discount authoriser and the number of detail tables sent; then the typed values
// that a state move writes into the head with a change (ColumnValueList; none when the array ends there).
struct BillMaster
{
    int module = 0;
    int flag = 0;
    int action = 0;
    int billId = 0;
    QString keyField;
    QString fields;
    QString values;
    int operatorId = 0;
    int passFlag = 0;
    int authoriser = 0;
    int detailTables = 0;
    QList<ColumnValue> moves = {};

    QJsonArray toWire() const;
    // Throws RequestError for an array too short or with a non-integer where a number belongs.
    static BillMaster fromWire(const QJsonArray &array);
};

// The head of the commission and reward lines of a bill ("CO_EditBill"): source kind, source bill, operator.
struct CommissionMaster
{
    int kind = 0;
    int sourceId = 0;
    int operatorId = 0;

    QJsonArray toWire() const;
    static CommissionMaster fromWire(const QJsonArray &array);
};

// The head of a work-order save ("IR_EditBill"): kind (0 installation, 1 repair), head action (1 create, 0 none,
// other: change), state operation (WorkOrderOperation), bill id, the number of entries and of detail sets, operator,
// then per entry its field list and its values or set list (the editors' saves), then, after the entries the head
// counts, the typed values that a state move writes into the head (ColumnValueList; none when the array ends there).
// An entry the head counts but does not hold fails when it is read (entry()), after the entries before it were saved
// in the same transaction.
struct WorkOrderMaster
{
    struct Entry
    {
        QString fields;
        QString values;
    };
    int kind = 0;
    int headAction = 0;
    int operation = 0;
    int billId = 0;
    int entryCount = 0;
    int sets = 0;
    int operatorId = 0;
    QList<Entry> entries; // those the array holds
    QList<ColumnValue> moves = {}; // written with a head change (head action other than 0 and 1)

    // Entry `index`; throws RequestError when the array does not hold it.
    const Entry &entry(int index) const;

    QJsonArray toWire() const;
    static WorkOrderMaster fromWire(const QJsonArray &array);
};

// A bill of the trade or money modules un-audited or deleted ("AA_NoPassDelBill"), or an order ended, suspended
// or resumed: module, operation (0 un-audit and the order operations, other: delete), bill kind (flag), bill id and
// operator.
struct UnauditRequest
{
    int module = 0;
    int operation = 0;
    int flag = 0;
    int billId = 0;
    int operatorId = 0;

    bool removes() const { return operation != 0; }
    QJsonArray toWire() const;
    static UnauditRequest fromWire(const QJsonArray &array);
};

// A bill number drawn ("XT_CreateBill"): the numbering kind, whether to post it (1) or only preview it (0), and
// the operator.
struct BillNumberRequest
{
    int kind = 0;
    int post = 0;
    int operatorId = 0;

    QJsonArray toWire() const;
    static BillNumberRequest fromWire(const QJsonArray &array);
};

// A batch settlement of work orders ("IR_Charge"): kind (0 installation, 1 repair), the number of bills, operator,
// the settlement operation, and in a second array per bill its id and the typed values of its settlement
// (ColumnValueList). A bill the head counts but the second array does not hold, or whose id is no whole number, fails
// when it is read (bill()), inside the settlement's transaction.
struct ChargeRequest
{
    struct Bill
    {
        QList<ColumnValue> values;
        int billId = 0;
    };
    int kind = 0;
    int billCount = 0;
    int operatorId = 0;
    int operation = 0;
    QJsonArray bills; // as sent: read through bill(), written through addBill()

    // Bill `index`; throws RequestError when the request does not hold it, its id is no whole number or its values
    // cannot be read.
    Bill bill(int index) const;
    void addBill(int billId, const QList<ColumnValue> &values);

    static constexpr int arrayCount = 2;
    QJsonArray toWire() const;
    static ChargeRequest fromWire(const QJsonArray &params);
};

// One inserted detail row: its field names and values, each joined by ",", and the key field.
struct DetailInsert
{
    QString fields;
    QString values;
    QString keyField;

    friend bool operator==(const DetailInsert &, const DetailInsert &) = default;
};

// One changed detail row: its name=value pairs joined by ",", the row's condition (key=id) and the key field.
struct DetailUpdate
{
    QString assignments;
    QString condition;
    QString keyField;

    friend bool operator==(const DetailUpdate &, const DetailUpdate &) = default;
};

// The changed rows of one detail table; a deleted row is its condition (key=id).
struct DetailTableChanges
{
    QList<DetailInsert> inserts;
    QList<DetailUpdate> updates;
    QStringList deletes;

    bool isEmpty() const { return inserts.isEmpty() && updates.isEmpty() && deletes.isEmpty(); }
    friend bool operator==(const DetailTableChanges &, const DetailTableChanges &) = default;
};

// The detail changes of a save, table after table. On the wire six arrays: insert counts (one per table), the
// inserted rows (five texts each: fields, values, key=0, "", key), update counts, the changed rows (four texts:
// pairs, condition, key=0, condition), delete counts, the deleted rows (one text: condition).
struct DetailChangeSet
{
    static constexpr int arrayCount = 6;
    QList<DetailTableChanges> tables;

    // Table `index`; throws RequestError when the request holds no such table.
    const DetailTableChanges &table(int index) const;

    std::array<QJsonArray, arrayCount> toWire() const;
    // Reads the six arrays from `params[first]` on (a missing or null array reads as empty). Throws RequestError
    // when the count arrays differ in length, a count is no whole number or is negative, or a row array does not
    // hold exactly the rows its counts announce.
    static DetailChangeSet fromWire(const QJsonArray &params, int first);
};

// The parameters of a save ("AA_EditBill", "CO_EditBill", "IR_EditBill"): its head, then the six arrays of its
// detail changes.
struct SaveParams
{
    static constexpr int head = 0;
    static constexpr int details = 1;
};

// A report ("RE_AllReport"): group, report, four texts (the filters; four whole numbers for the reports that take
// numbers) and two options.
struct ReportRequest
{
    int group = 0;
    int report = 0;
    QStringList texts { QString(), QString(), QString(), QString() };
    int option1 = 0;
    int option2 = 0;

    // The four texts as whole numbers; throws RequestError for one that is none.
    QList<int> numbers() const;

    QJsonArray toWire() const;
    static ReportRequest fromWire(const QJsonArray &array);
};

// A data set of a printed layout ("PR_Print"): module, layout kind, data set, bill id, text (a batch's bill
// condition, or a label list's) and operator.
struct PrintDataRequest
{
    int module = 0;
    int kind = 0;
    int dataSet = 0;
    int billId = 0;
    QString text;
    int operatorId = 0;

    QJsonArray toWire() const;
    static PrintDataRequest fromWire(const QJsonArray &array);
};
