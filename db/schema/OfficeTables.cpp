#include "AccountTableParts.h"

using namespace Qt::Literals::StringLiterals;

// Stored pictures and the office: shared documents, notices, short messages, notes, knowledge and bulletins.

namespace SchemaDeclaration {

namespace {
using enum Kind;

// 共享文档: its list, and those who upload, change and delete the documents there.
Grant sharedDocumentReaders()
{
    return Grant::right({ u"2101102"_s, u"2101103"_s, u"2101104"_s, u"2101105"_s });
}

// Short messages: the outbox is the operator's own (the rows he queued), the inbox (received messages, billstate 3)
// every reader's.
RowScope shortMessageRows()
{
    return {
        .ownerColumns = { u"opid"_s }, .kindColumn = u"billstate"_s, .kinds = { { 3, Grant::right({ u"2100802"_s }) } }
    };
}

} // namespace

// Stored pictures and shared documents.
std::vector<Table> storedFileTables()
{
    return {
        // Stored pictures; one owner column is set per row. Written through AA_SndFile only, whose procedure
        // checks the rights of the owner's picture manager.
        { "pi_pic",
            {
                { "picid", Key },
                { "filename", Text, "NOT NULL" },
                { "repairid", Integer },
                { "installid", Integer },
                { "goodsid", Integer },
                { "staffid", Integer },
            },
            // The picture lists of goods, staff and work orders.
            { { "repairid" }, { "installid" }, { "goodsid" }, { "staffid" } }, nullptr, { .read = lookupReaders() } },
        // Shared documents: the texts of one shared file. filename is the uploader's name of the file, shown to
        // users; the file is stored under storedname, which the server makes. Written through OA_ShareDoc
        // only: uploading takes 2101103 (办公OA->共享文档 新增), changing and deleting 2101104 and 2101105, and
        // only the uploader changes or deletes a document; the procedure checks the rights, these rules confine
        // the fragments to his own rows and to the texts he may change.
        { "oa_sharedoc",
            {
                { "sharedocid", Key },
                { "sharename", Text },
                { "shareuser", Text },
                { "remark", Text },
                { "filename", Text },
                { "filetype", Text },
                { "filesize", Text },
                { "opid", Integer, "NOT NULL DEFAULT 0" },
                { "opdate", DateTime },
                { "storedname", Text },
            },
            {}, nullptr,
            { .read = sharedDocumentReaders(),
                .insert = Grant::right({ u"2101103"_s }),
                .serverColumns = { u"storedname"_s },
                .ownRows = { .ownerColumn = u"opid"_s,
                    .update = true,
                    .remove = true,
                    .updatableColumns = { u"sharename"_s, u"shareuser"_s, u"remark"_s } } } },
    };
}

// Notices, short messages, notes, knowledge and bulletins.
std::vector<Table> officeTables()
{
    return {
        // Internal notices, one row per receiver and copy: the receiver's copy (flag 1), unread (state 0) until he
        // marks it, and the sender's copy (flag 0); referid names the other copy. prompted: the receiver's copy
        // has been handed to his client once. ownerid: whose copy it is (the receiver of flag 1, the sender of flag
        // 0). Written by the notice method only; read through v_oa_notice. Deleting takes 2101205 (办公OA->内部消息
        // 删除) and removes only the operator's own copies, the other side's copy staying.
        { "oa_notice",
            {
                { "noticeid", Key },
                { "senderid", Integer, "NOT NULL" },
                { "senddate", DateTime, "NOT NULL" },
                { "recerid", Integer, "NOT NULL" },
                { "recdate", DateTime },
                { "state", Flag },
                { "content", Text, "NOT NULL DEFAULT ''" },
                { "title", Text, "NOT NULL DEFAULT ''" },
                { "flag", Integer, "NOT NULL" },
                { "referid", Integer },
                { "prompted", Flag },
                { "ownerid", Integer, "NOT NULL DEFAULT 0", Stored, 0,
                    "CASE WHEN flag = 1 THEN recerid ELSE senderid END" },
            },
            { { "recerid, flag, state" }, { "senderid, flag" }, { "ownerid, senddate" } }, nullptr,
            { .read = Grant::nobody(),
                .remove = Grant::right({ u"2101205"_s }),
                .ownRows = { .ownerColumn = u"ownerid"_s, .confined = true } } },
        // The queue of outgoing short messages, one row per part and number (remark "k/n"), written by the
        // short-message method only. What delivers them sets billstate (0 queued) and adds received messages
        // with billstate 3.
        { "oa_sms",
            {
                { "smsid", Key },
                { "mobile", Text, "NOT NULL", Searched },
                // Every queued part is written once and searched seldom: by its grams alone.
                { "content", Text, "NOT NULL DEFAULT ''", Searched | GramsOnly },
                { "linkman", Text, nullptr, Searched },
                { "billstate", Integer, "NOT NULL DEFAULT 0" },
                { "createdate", DateTime },
                { "senddate", DateTime },
                { "recdate", DateTime },
                { "device", Text },
                { "opid", Integer },
                { "remark", Text },
                { "billtype", Integer, "DEFAULT 0" },
                { "tbid", Integer, "DEFAULT 0" },
                { "flag", Integer, "DEFAULT 0" },
            },
            // 短信查询's folders: an operator's messages by key, by day and by month of the year, the received ones by
            // key, by day and by month of the year. The state beside an operator's keys, and the operator beside the
            // received ones' months, count a folder from its index alone, the readable rows' test included.
            { { "opid, createdate" }, { .columns = "opid, smsid", .include = "billstate" }, { "billstate" },
                { "billstate, recdate" }, { .columns = "opid, createdate, smsid", .byMonth = true },
                { .columns = "billstate, recdate, smsid",
                    .byMonth = true,
                    .where = "billstate = 3",
                    .include = "opid" } },
            nullptr,
            { .read = Grant::right({ u"2100802"_s }),
                .rows = shortMessageRows(),
                .remove = Grant::right({ u"2100805"_s }) } },
        // Short-message templates (办公OA->短信模板) and the sending rules kept for an outside sender (办公OA->发送
        //策略): a rule names its event in name and the template it sends, none when smscaseid is NULL. useflag 0 in
        // use. Both may be emptied by one delete without a condition.
        [] {
            Table table = dictionary("oa_smscase", "smscaseid", keptUnder({ u"21016"_s }), { { "content", Text } });
            // 短信模板, 发送策略 and the sending of messages, which picks a template.
            table.access.read = Grant::right({ u"2101602"_s, u"2101702"_s, u"2100702"_s });
            table.access.deleteAllAllowed = true;
            return table;
        }(),
        [] {
            Table table
                = dictionary("oa_smsrule", "smsruleid", keptUnder({ u"21017"_s }), { { "smscaseid", Integer } });
            table.access.read = Grant::right({ u"2101702"_s });
            table.access.deleteAllAllowed = true;
            return table;
        }(),
        // Long-text records of the office. A note and a knowledge item belong to their author (opid): only he
        // changes or deletes it, nobody adds one in another's name, and a private one (flag 0) only he reads.
        { "oa_note",
            {
                { "noteid", Key },
                { "opid", Integer, "NOT NULL" },
                { "opdate", DateTime },
                { "title", Text },
                { "content", Text, nullptr, Stored, longText },
                { "flag", Flag }, // 0 私有, 1 共享
                                  // The text pane's style; 0 and an empty font stand for the default style.
                { "background", Integer, "NOT NULL DEFAULT 14215660" },
                { "font", Text, "DEFAULT 'Tahoma'" },
                { "color", Integer, "NOT NULL DEFAULT 0" },
                { "fontsize", Integer, "NOT NULL DEFAULT 9" },
                { "bold", Flag },
                { "italic", Flag },
                { "underline", Flag },
                { "strickout", Flag },
            },
            { { "opid" } }, nullptr,
            // 办公OA->记事本
            // Every operator reads his own notes and the shared ones of others (the row scope), never another's
            // private note.
            { .read = Grant::anyone(),
                .rows = { .ownerColumns = { u"opid"_s }, .sharedFlag = u"flag"_s },
                .insert = Grant::right({ u"2101303"_s }),
                .ownRows = { .ownerColumn = u"opid"_s,
                    .update = true,
                    .remove = true,
                    .updatableColumns = { u"title"_s, u"content"_s, u"flag"_s, u"background"_s, u"font"_s, u"color"_s,
                        u"fontsize"_s, u"bold"_s, u"italic"_s, u"underline"_s, u"strickout"_s },
                    .insertOnlyOwn = true } } },
        { "oa_study",
            {
                { "studyid", Key }, { "studytypeid", Integer }, { "title", Text },
                { "content", Text, nullptr, Stored, longText }, { "opid", Integer, "NOT NULL" }, { "optime", DateTime },
                { "typeflag", Flag }, // 0 私有, 1 共享
            },
            // A category's items in key order with what decides who sees them: a subtree is counted from the
            // index alone and paged by key within each category.
            { { "opid" }, { "studytypeid, studyid, typeflag, opid" } }, nullptr,
            // 办公OA->知识库目录
            { .read = Grant::anyone(),
                .rows = { .ownerColumns = { u"opid"_s }, .sharedFlag = u"typeflag"_s },
                .insert = Grant::right({ u"2101003"_s }),
                .ownRows = { .ownerColumn = u"opid"_s,
                    .update = true,
                    .remove = true,
                    .updatableColumns = { u"studytypeid"_s, u"title"_s, u"content"_s, u"typeflag"_s },
                    .insertOnlyOwn = true } } },
        // Bulletins, kept under 办公OA->内部公告; current while startdate <= now <= enddate.
        { "oa_callboard",
            {
                { "callboardid", Key },
                { "title", Text },
                { "content", Text, nullptr, Stored, longText },
                { "startdate", DateTime },
                { "enddate", DateTime },
                { "opdate", DateTime },
                { "opid", Integer },
                { "updatetime", DateTime },
                { "updateopid", Integer },
                { "viewcnt", Integer, "NOT NULL DEFAULT 0" },
            },
            { { "startdate, enddate" } }, nullptr, keptUnder({ u"21019"_s }) },
    };
}

std::vector<View> sharedDocumentViews()
{
    return {
        // The shared-document list, with the uploader's name and code.
        { "v_oa_sharedoc",
            {
                { "sharedocid", Integer, "NOT NULL" },
                { "sharename", Text },
                { "shareuser", Text },
                { "remark", Text },
                { "filename", Text },
                { "filetype", Text },
                { "filesize", Text },
                { "opid", Integer },
                { "opdate", DateTime },
                { "by_op", Text },
                { "by_opcode", Text },
            },
            "SELECT a.sharedocid, a.sharename, a.shareuser, a.remark, a.filename, a.filetype, a.filesize, a.opid, "
            "a.opdate, b.name, b.tablecode FROM oa_sharedoc a LEFT JOIN aa_staff b ON a.opid = b.staffid",
            sharedDocumentReaders() },
        // Bulletins with the names of their publisher and last changer. The navigation page shows the current ones
        // to every operator, as the table itself is read by anyone.
        { "v_oa_callboard",
            {
                { "callboardid", Integer, "NOT NULL" },
                { "title", Text },
                { "content", Text },
                { "startdate", DateTime },
                { "enddate", DateTime },
                { "opdate", DateTime },
                { "opid", Integer },
                { "updatetime", DateTime },
                { "updateopid", Integer },
                { "viewcnt", Integer },
                { "by_op", Text },
                { "by_updateop", Text },
            },
            "SELECT a.callboardid, a.title, a.content, a.startdate, a.enddate, a.opdate, a.opid, a.updatetime, "
            "a.updateopid, a.viewcnt, b.name, c.name FROM oa_callboard a LEFT JOIN aa_staff b ON a.opid = b.staffid "
            "LEFT JOIN aa_staff c ON a.updateopid = c.staffid",
            lookupReaders() },
        // Knowledge items with their category (its name and levelcode, whose prefix is the category's subtree) and
        // author. An author reads his own items and everyone's shared ones, never another's private item.
        { "v_oa_study",
            {
                { "studyid", Integer, "NOT NULL" },
                { "studytypeid", Integer },
                { "title", Text },
                { "content", Text },
                { "opid", Integer },
                { "optime", DateTime },
                { "typeflag", Integer },
                { "by_studytype", Text },
                { "levelcode", Text },
                { "by_op", Text },
                { "by_opcode", Text },
            },
            "SELECT a.studyid, a.studytypeid, a.title, a.content, a.opid, a.optime, a.typeflag, t.name, t.levelcode, "
            "b.name, b.tablecode FROM oa_study a LEFT JOIN oa_studytype t ON a.studytypeid = t.studytypeid "
            "LEFT JOIN aa_staff b ON a.opid = b.staffid",
            Grant::right({ u"2101002"_s }), nullptr, { .ownerColumns = { u"opid"_s }, .sharedFlag = u"typeflag"_s } },
    };
}

std::vector<View> messageViews()
{
    return {
        // The notice box: both copies of every notice with the names of sender and receiver.
        { "v_oa_notice",
            {
                { "noticeid", Integer, "NOT NULL" },
                { "senderid", Integer },
                { "senddate", DateTime },
                { "recerid", Integer },
                { "recdate", DateTime },
                { "state", Flag },
                { "content", Text },
                { "title", Text },
                { "flag", Integer },
                { "referid", Integer },
                { "by_sender", Text },
                { "by_recer", Text },
                { "by_recercode", Text },
                { "ownerid", Integer },
            },
            "SELECT a.noticeid, a.senderid, a.senddate, a.recerid, a.recdate, a.state, a.content, a.title, a.flag, "
            "a.referid, b.name, c.name, c.tablecode, a.ownerid FROM oa_notice a "
            "LEFT JOIN aa_staff b ON a.senderid = b.staffid LEFT JOIN aa_staff c ON a.recerid = c.staffid",
            // Each operator reads his own copies only: the sender his sent copy, the receiver his received one.
            Grant::right({ u"2101202"_s }), nullptr, { .ownerColumns = { u"ownerid"_s } } },
        // The notes with their author's name: the operator's own and the shared ones of others, never another's
        // private note.
        { "v_oa_note",
            {
                { "noteid", Integer, "NOT NULL" },
                { "opid", Integer },
                { "opdate", DateTime },
                { "title", Text },
                { "content", Text },
                { "flag", Flag },
                { "background", Integer },
                { "font", Text },
                { "color", Integer },
                { "fontsize", Integer },
                { "bold", Flag },
                { "italic", Flag },
                { "underline", Flag },
                { "strickout", Flag },
                { "by_op", Text },
            },
            "SELECT a.noteid, a.opid, a.opdate, a.title, a.content, a.flag, a.background, a.font, a.color, "
            "a.fontsize, a.bold, a.italic, a.underline, a.strickout, b.name FROM oa_note a "
            "LEFT JOIN aa_staff b ON a.opid = b.staffid",
            Grant::right({ u"2101302"_s }), nullptr, { .ownerColumns = { u"opid"_s }, .sharedFlag = u"flag"_s }, {},
            "oa_note" },
        // The short-message list: queued and received messages with the operator who queued them.
        { "v_oa_sms",
            {
                { "smsid", Integer, "NOT NULL" },
                { "mobile", Text, nullptr, Searched },
                { "content", Text, nullptr, Searched },
                { "linkman", Text, nullptr, Searched },
                { "billstate", Integer },
                { "createdate", DateTime },
                { "senddate", DateTime },
                { "recdate", DateTime },
                { "device", Text },
                { "opid", Integer },
                { "by_op", Text },
                { "remark", Text },
                { "billtype", Integer },
                { "tbid", Integer },
                { "flag", Integer },
                { "by_billstate", Text },
            },
            "SELECT a.smsid, a.mobile, a.content, a.linkman, a.billstate, a.createdate, a.senddate, a.recdate, "
            "a.device, a.opid, b.name, a.remark, a.billtype, a.tbid, a.flag, "
            "CASE a.billstate WHEN 0 THEN '待发送' WHEN 1 THEN '已发送' WHEN 2 THEN '发送失败' WHEN 3 THEN '已接收' "
            "END "
            "FROM oa_sms a LEFT JOIN aa_staff b ON a.opid = b.staffid",
            Grant::right({ u"2100802"_s }), nullptr, shortMessageRows(), {}, "oa_sms" },
        // The sending rules with the name of their template.
        { "v_oa_smsrule",
            {
                { "smsruleid", Integer, "NOT NULL" },
                { "name", Text },
                { "namecode", Text },
                { "smscaseid", Integer },
                { "useflag", Integer },
                { "by_smscase", Text },
            },
            "SELECT a.smsruleid, a.name, a.namecode, a.smscaseid, a.useflag, b.name "
            "FROM oa_smsrule a LEFT JOIN oa_smscase b ON a.smscaseid = b.smscaseid",
            Grant::right({ u"2101702"_s }) },
    };
}

} // namespace SchemaDeclaration
