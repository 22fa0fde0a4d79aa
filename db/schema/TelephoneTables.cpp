#include "AccountTableParts.h"

using namespace Qt::Literals::StringLiterals;

// The call log that the client's telephone poll writes and the call desk and call query handle.

namespace SchemaDeclaration {

namespace {
using enum Kind;
} // namespace

std::vector<Table> telephoneTables()
{
    std::vector<Table> tables {
        // One row per recognised call (billtype 0 incoming, 1 outgoing; tellineno the 1-based line, 0 for a custom
        // monitor). Every operator writes the rows of the calls at his machine as himself and attaches a recording
        // only to his own rows; handling (billstate 1 with the customer, contact, summary and call type) is open to
        // everyone, and refused once the row no longer matches what its caller read (handled meanwhile); deleting
        // takes 2100205 (办公OA->电话查询 删除). The server limits the rows of each operator.
        { "oa_teldetail",
            {
                { "teldetailid", Key },
                { "billdate", DateTime },
                { "telno", Text, nullptr, Searched },
                { "tellineno", Integer, "NOT NULL DEFAULT 0" },
                { "billtype", Integer, "NOT NULL DEFAULT 0" },
                { "recordfile", Text },
                { "opid", Integer, "NOT NULL" },
                { "customer", Text },
                { "linkman", Text },
                { "billstate", Integer, "NOT NULL DEFAULT 0" },
                { "remark", Text, nullptr, Stored, 500 },
                { "teltypeid", Integer, "NOT NULL DEFAULT 0" },
            },
            { { "billdate" }, { "telno" }, { "billstate" }, { "opid" } }, nullptr,
            // Every client's call pop-up reads and registers the calls of its lines.
            { .read = lookupReaders(),
                .insert = Grant::anyone(),
                .update = Grant::anyone(),
                .remove = Grant::right({ u"2100205"_s }),
                .ownRows = { .ownerColumn = u"opid"_s,
                    .insertOnlyOwn = true,
                    .ownerOnlyColumns
                    = { u"recordfile"_s, u"telno"_s, u"billdate"_s, u"tellineno"_s, u"billtype"_s, u"opid"_s } },
                .updateChecksOwnRow = true,
                .quota = { OperatorQuota::Kind::Calls, u"opid"_s } } },
    };
    // 电话查询 counts every call, or the unhandled or handled ones, at each opening and period.
    tables.front().countedBy = "billstate";
    return tables;
}

std::vector<View> telephoneViews()
{
    return {
        // Calls with the names of their state, line, direction, call type and operator.
        { "v_oa_teldetail",
            {
                { "teldetailid", Integer, "NOT NULL" },
                { "billdate", DateTime },
                { "telno", Text, nullptr, Searched },
                { "tellineno", Integer },
                { "billtype", Integer },
                { "recordfile", Text },
                { "opid", Integer },
                { "customer", Text },
                { "linkman", Text },
                { "billstate", Integer },
                { "remark", Text },
                { "teltypeid", Integer },
                { "by_billstate", Text },
                { "by_tellineno", Text },
                { "by_billtype", Text },
                { "by_teltype", Text },
                { "by_teltypecode", Text },
                { "by_op", Text },
                { "by_opcode", Text },
            },
            "SELECT a.teldetailid, a.billdate, a.telno, a.tellineno, a.billtype, a.recordfile, a.opid, a.customer, "
            "a.linkman, a.billstate, a.remark, a.teltypeid, "
            "CASE a.billstate WHEN 1 THEN '已处理' ELSE '未处理' END, "
            "CASE a.tellineno WHEN 0 THEN '自定义' ELSE CAST(a.tellineno AS TEXT) END, "
            "CASE a.billtype WHEN 1 THEN '呼出' ELSE '呼入' END, t.name, t.namecode, o.name, o.tablecode "
            "FROM oa_teldetail a LEFT JOIN aa_teltype t ON a.teltypeid = t.teltypeid "
            "LEFT JOIN aa_staff o ON a.opid = o.staffid",
            Grant::right({ u"2100202"_s, u"2100102"_s }), nullptr, {}, {}, "oa_teldetail" },
    };
}

} // namespace SchemaDeclaration
