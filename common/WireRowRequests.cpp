/*
 * Converts the row requests, single inserts, updates and deletes as well as a master row saved
 * with its detail tables, to and from positional arrays. Small helpers read and write one group of
 * texts at a given position, and the requests are put together from these groups. A master-detail
 * save travels as a fixed series of arrays in which the head decides whether the master is read as
 * a new or an existing row. RowArrays then deals the flat detail rows out to their tables, which
 * must be asked for in order.
 */
#include "WireRowRequests.h"

#include "WireArrays.h"

using namespace WireArrays;

namespace {
// Reads five texts, in the order the matching textsOf writes them. That width is repeated as a
// number in the callers: numbering starts at 6 after a table name, and take() steps by 5.
InsertTexts insertAt(const RequestReader &reader, int first)
{
    return { reader.text(first), reader.text(first + 1), reader.text(first + 2), reader.text(first + 3),
        reader.text(first + 4) };
}

QStringList textsOf(const InsertTexts &row)
{
    return { row.fields, row.values, row.duplicate, row.duplicateCaption, row.keyField };
}

UpdateTexts updateAt(const RequestReader &reader, int first)
{
    return { reader.text(first), reader.text(first + 1), reader.text(first + 2), reader.text(first + 3) };
}

QStringList textsOf(const UpdateTexts &row)
{
    return { row.setList, row.ownRow, row.duplicate, row.condition };
}

QStringList textsOf(const RowNumbering &numbering)
{
    return { number(numbering.codeFlag), number(numbering.kind), number(numbering.operatorId) };
}

RowNumbering numberingAt(const RequestReader &reader, int first)
{
    return { reader.integer(first), reader.integer(first + 1), reader.integer(first + 2) };
}

// The flat row arrays of a master-detail save, read row after row across its tables.
class RowArrays
{
public:
    // Keeps a reference to `params`, which must outlive this object.
    RowArrays(const QJsonArray &params, int first) : m_params(params), m_first(first) { }

    // Detail table `t`'s rows: `count` of the given kind, taken from where the previous table's ended.
    template<typename Row> QList<Row> take(int kind, int t, int width, Row (*read)(const RequestReader &, int))
    {
        // Counts and rows lie in pairs from m_first on: with 5 as first, updates (kind 1) have
        // their counts in array 7 and their rows in array 8.
        const int count = countAt(reader(2 * kind), t);
        const RequestReader rows = reader(2 * kind + 1);
        QList<Row> taken;
        for (int n = 0; n < count; ++n, m_position[kind] += width)
            taken.append(read(rows, m_position[kind]));
        return taken;
    }

private:
    RequestReader reader(int offset) const { return RequestReader(m_params.at(m_first + offset).toArray()); }

    const QJsonArray &m_params;
    int m_first;
    int m_position[3] = {};
};

QString deleteAt(const RequestReader &reader, int first)
{
    return reader.text(first);
}

// The values index m_position and select the pair of arrays, so their order is part of the wire
// format.
enum { Inserts, Updates, Deletes };
}

QJsonArray RowInsertRequest::toWire() const
{
    return textArray(QStringList { table } + textsOf(row) + (numbering ? textsOf(*numbering) : QStringList()));
}

RowInsertRequest RowInsertRequest::fromWire(const QJsonArray &array, bool withNumbering)
{
    const RequestReader reader(array);
    RowInsertRequest request { reader.text(0), insertAt(reader, 1), std::nullopt };
    // The caller must say whether numbering is expected; without it, elements from 6 on are not
    // looked at.
    if (withNumbering)
        request.numbering = numberingAt(reader, 6);
    return request;
}

QJsonArray RowUpdateRequest::toWire() const
{
    return textArray(QStringList { table } + textsOf(row));
}

RowUpdateRequest RowUpdateRequest::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.text(0), updateAt(reader, 1) };
}

QJsonArray RowDeleteRequest::toWire() const
{
    return textArray({ table, condition });
}

RowDeleteRequest RowDeleteRequest::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.text(0), reader.text(1) };
}

QJsonArray MasterDetailRequest::toWire() const
{
    QJsonArray arrays[arrayCount];
    arrays[0] = textArray({ number(existing ? 1 : 0), number(updateRow ? 1 : 0), number(int(details.size())) });
    // Only the arrays of one case are filled. The others still travel, empty, so that each later
    // array keeps its index.
    if (existing) {
        arrays[3] = textArray(QStringList { table } + textsOf(update) + QStringList { keyField, number(masterId) });
    } else {
        arrays[1] = textArray(textsOf(numbering));
        arrays[2] = textArray(QStringList { table } + textsOf(insert));
    }
    for (const MasterDetailTable &detail : details) {
        arrays[4].append(detail.table);
        arrays[5].append(number(int(detail.inserts.size())));
        arrays[7].append(number(int(detail.updates.size())));
        arrays[9].append(number(int(detail.deletes.size())));
        for (const InsertTexts &row : detail.inserts)
            appendTexts(arrays[6], textsOf(row));
        for (const UpdateTexts &row : detail.updates)
            appendTexts(arrays[8], textsOf(row));
        appendTexts(arrays[10], detail.deletes);
    }
    QJsonArray params;
    for (const QJsonArray &array : arrays)
        params.append(array);
    return params;
}

MasterDetailRequest MasterDetailRequest::fromWire(const QJsonArray &params)
{
    const RequestReader head(params.at(0).toArray());
    MasterDetailRequest request;
    request.existing = head.integer(0) != 0;
    request.updateRow = head.integer(1) != 0;
    // The head's count drives the loop, not the length of the name array; a name missing for a
    // counted table fails when it is read.
    const int tables = countAt(head, 2);
    if (request.existing) {
        const RequestReader master(params.at(3).toArray());
        request.table = master.text(0);
        // Read even when updateRow is false, so an existing master needs all seven elements of
        // array 3: table, four update texts, key field and id.
        request.update = updateAt(master, 1);
        request.keyField = master.text(5);
        request.masterId = master.integer(6);
    } else {
        request.numbering = numberingAt(RequestReader(params.at(1).toArray()), 0);
        const RequestReader master(params.at(2).toArray());
        request.table = master.text(0);
        request.insert = insertAt(master, 1);
    }
    const RequestReader names(params.at(4).toArray());
    RowArrays rows(params, 5);
    for (int t = 0; t < tables; ++t) {
        MasterDetailTable &detail = request.details.emplace_back();
        detail.table = names.text(t);
        detail.inserts = rows.take<InsertTexts>(Inserts, t, 5, insertAt);
        // A new master takes only inserts; whatever arrays 7 to 10 hold is left unread, and both
        // lists stay empty.
        if (!request.existing)
            continue;
        detail.updates = rows.take<UpdateTexts>(Updates, t, 4, updateAt);
        detail.deletes = rows.take<QString>(Deletes, t, 1, deleteAt);
    }
    return request;
}
