/*
 * Converts the administrative requests between typed structs and JSON arrays of strings. Each
 * toWire() and fromWire() pair must agree on the position of every element, since the arrays carry
 * no names. Optional trailing elements tell some variants apart, and lists travel with a count
 * that decides how many elements are read. Unreadable input ends in a RequestError thrown from the
 * readers or from the checks here.
 */
#include "WireAdminRequests.h"

#include "WireArrays.h"

using namespace WireArrays;

namespace {
// The `count` elements of a list array, each a whole number when `numbers`; throws when it holds fewer.
QStringList listOf(const QJsonArray &array, int count, bool numbers = false)
{
    const RequestReader reader(array);
    // The numbers read are dropped: the call is there to throw on an element that is no integer,
    // and the list itself stays text.
    for (int i = 0; numbers && i < count; ++i)
        reader.integer(i);
    return textsOf(reader, 0, count);
}
}

QJsonArray LoginRequest::toWire() const
{
    return textArray({ number(mode), number(previousStaffId), number(staffId), password });
}

// The values fill the struct in the order its members are declared. Swapping two int members would
// still compile and silently exchange their values; the same holds for the other requests read
// this way.
LoginRequest LoginRequest::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.integer(0), reader.integer(1), reader.integer(2), reader.text(3) };
}

QJsonArray PasswordRequest::toWire() const
{
    return textArray({ number(action), oldPassword, newPassword, number(operatorId), number(staffId), staffName });
}

PasswordRequest PasswordRequest::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.integer(0), reader.text(1), reader.text(2), reader.integer(3), reader.integer(4), reader.text(5) };
}

QJsonArray PasswordCheck::toWire() const
{
    return textArray({ number(staffId), password });
}

PasswordCheck PasswordCheck::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.integer(0), reader.text(1) };
}

QJsonArray RightsGroupRequest::toWire() const
{
    QStringList texts { number(group), number(target), number(operatorId) };
    if (action != CopyRights)
        texts << number(action);
    if (action == AddGroup || action == RenameGroup)
        texts << name << spell;
    return textArray(texts);
}

RightsGroupRequest RightsGroupRequest::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    RightsGroupRequest request { reader.integer(0), reader.integer(1), reader.integer(2), CopyRights, {}, {} };
    // A missing fourth element means a copy; an explicit 0 is accepted as well.
    const int action = reader.size() > 3 ? reader.integer(3) : CopyRights;
    // Checked before the cast, which would let any number through. The range test works because
    // the actions run from 0 to 3 without a gap.
    if (action < CopyRights || action > DeleteGroup)
        throw RequestError(QStringLiteral("请求数据无效：第4项不是权限组的操作"));
    request.action = Action(action);
    // For the other two actions the name and spell stay empty, and elements after the action are
    // not looked at.
    if (action == AddGroup || action == RenameGroup) {
        request.name = reader.text(4);
        request.spell = reader.text(5);
    }
    return request;
}

// The counts are taken from the lists themselves, so they match the arrays sent. The kind goes
// last because it is left out for GroupCodes.
QJsonArray RightsDetailRequest::toWire() const
{
    QStringList head { number(owner), number(int(granted.size())), number(int(withdrawn.size())), number(operatorId) };
    if (kind != GroupCodes)
        head << number(kind);
    return { textArray(head), textArray(granted), textArray(withdrawn) };
}

RightsDetailRequest RightsDetailRequest::fromWire(const QJsonArray &params)
{
    // An absent array reads as an empty one, so too few params fail in the head's first read, with
    // the same error as a short head.
    const RequestReader head(params.at(0).toArray());
    RightsDetailRequest request;
    request.owner = head.integer(0);
    const int granted = countAt(head, 1);
    const int withdrawn = countAt(head, 2);
    request.operatorId = head.integer(3);
    const int kind = head.size() > 4 ? head.integer(4) : GroupCodes;
    if (kind != GroupCodes && kind != StaffGroups)
        throw RequestError(QStringLiteral("请求数据无效：第5项不是权限明细的种类"));
    request.kind = Kind(kind);
    // Elements past the count are ignored. The head 12, 2, 1, 5, 1 means that staff member 12
    // joins the first two groups of the second array and leaves the first of the third, on behalf
    // of operator 5. Group ids must be integers; codes are taken as text without a check against
    // the rights table.
    request.granted = listOf(params.at(1).toArray(), granted, kind == StaffGroups);
    request.withdrawn = listOf(params.at(2).toArray(), withdrawn, kind == StaffGroups);
    return request;
}

// The struct's flag is not among the elements, so the receiver must know it from elsewhere to
// choose between the three tree requests.
QJsonArray TreeNodeInsert::toWire() const
{
    return textArray({ table, values, duplicate, keyField, number(parentId) });
}

TreeNodeInsert TreeNodeInsert::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.text(0), reader.text(1), reader.text(2), reader.text(3), reader.integer(4) };
}

QJsonArray TreeNodeUpdate::toWire() const
{
    return textArray({ number(updateFlag), table, setList, checkCode, keyField, number(nodeId), number(parentId) });
}

TreeNodeUpdate TreeNodeUpdate::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.integer(0), reader.text(1), reader.text(2), reader.text(3), reader.text(4), reader.integer(5),
        reader.integer(6) };
}

QJsonArray TreeDeletion::toWire() const
{
    return textArray({ table });
}

TreeDeletion TreeDeletion::fromWire(const QJsonArray &array)
{
    return { RequestReader(array).text(0) };
}

// The index is sent in both modes, and fromWire() requires it even when the mode only reads.
QJsonArray RememberedQuery::toWire() const
{
    return textArray({ number(mode), number(staffId), form, number(index) });
}

RememberedQuery RememberedQuery::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.integer(0), reader.integer(1), reader.text(2), reader.integer(3) };
}

QJsonArray ColumnLayoutCopy::toWire() const
{
    return textArray({ number(sourceStaffId), number(targetStaffId), grid });
}

ColumnLayoutCopy ColumnLayoutCopy::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.integer(0), reader.integer(1), reader.text(2) };
}

// Everything shares one array, so the rows follow the count directly: two rows give staff, grid,
// "2", row, row, and reading starts at index 3.
QJsonArray ColumnLayoutSave::toWire() const
{
    return textArray(QStringList { number(staffId), grid, number(int(rows.size())) } + rows);
}

ColumnLayoutSave ColumnLayoutSave::fromWire(const QJsonArray &array)
{
    const RequestReader reader(array);
    return { reader.integer(0), reader.text(1), textsOf(reader, 3, countAt(reader, 2)) };
}

// Here the count leads the head, unlike in ColumnLayoutSave, and the value lists have an array of
// their own, starting at index 0.
QJsonArray ToolbarSave::toWire() const
{
    return { textArray({ number(int(buttons.size())), fields, number(staffId) }), textArray(buttons) };
}

ToolbarSave ToolbarSave::fromWire(const QJsonArray &params)
{
    const RequestReader head(params.at(0).toArray());
    const int count = countAt(head, 0);
    return { head.text(1), head.integer(2), listOf(params.at(1).toArray(), count) };
}
