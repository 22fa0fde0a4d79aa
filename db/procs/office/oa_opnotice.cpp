/*
 * Keeps staff notices in oa_notice, where one notice is two rows with separate keys, the
 * receiver's copy and the sender's. The body picks sending, reading or fetching by @iFlag, and
 * each branch sets the return value itself. Two marks on the receiver's copy move independently:
 * prompted, set when fetch hands it out, and state, set when markRead confirms it. A copy read
 * before fetch reached it is therefore not handed out any more.
 */
#include "OfficeProcedures.h"

#include "Formats.h"
#include "numbers/NumberProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace {
bool staffExists(Database &db, int staffId)
{
    return db.scalar(u"SELECT count(*) FROM aa_staff WHERE staffid = ?"_s, { staffId }).toInt() > 0;
}

void send(Procedures::oa_opnotice::Context &call)
{
    Database &db = call.db();
    const int sender = call.in<"@senderid">();
    const int receiver = call.in<"@recerid">();
    if (!staffExists(db, sender) || !staffExists(db, receiver)) {
        call.setReturn(1);
        return;
    }
    // Both keys are drawn before either insert, because each row stores the other's key in
    // referid.
    const int received = call.run<Procedures::xt_getnewkey>({ u"oa_notice"_s, 0 }).get<"@iNewkey">();
    const int sent = call.run<Procedures::xt_getnewkey>({ u"oa_notice"_s, received }).get<"@iNewkey">();
    const QString now = Formats::now();
    // state and prompted are not in the list, so they take the columns' defaults; fetch finds a
    // copy only while both are 0.
    const QString insert = u"INSERT INTO oa_notice (noticeid, senderid, senddate, recerid, content, title, flag, "
                           "referid, ownerid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
    const QString &content = call.in<"@content">();
    const QString &title = call.in<"@title">();
    db.exec(insert, { received, sender, now, receiver, content, title, 1, sent, receiver });
    db.exec(insert, { sent, sender, now, receiver, content, title, 0, received, sender });
    call.set<"@iTbid">(received);
    call.setReturn(0);
}

void markRead(Procedures::oa_opnotice::Context &call)
{
    Database &db = call.db();
    const int notice = call.in<"@iTbid">();
    const int receiver = call.in<"@recerid">();
    // The filter on flag and receiver makes the sender's copy, another member's copy and an
    // unknown key look alike: no row, and return 1.
    const QVariant state = db.scalar(
        u"SELECT state FROM oa_notice WHERE noticeid = ? AND flag = 1 AND recerid = ?"_s, { notice, receiver });
    if (!state.isValid()) {
        call.setReturn(1);
        return;
    }
    // A copy read before keeps the time it was first read.
    if (state.toInt() == 0)
        db.exec(u"UPDATE oa_notice SET state = 1, recdate = ? WHERE noticeid = ?"_s, { Formats::now(), notice });
    call.setReturn(0);
}

// The oldest unread copy is handed out once: a later fetch goes on to the next one, while the copy stays unread
// until its receiver marks it. Two fetches of one receiver at the same time never take the same copy.
void fetch(Procedures::oa_opnotice::Context &call)
{
    Database &db = call.db();
    const int receiver = call.in<"@recerid">();
    for (;;) {
        // min() answers one row even when nothing matches, so an empty result shows as a null
        // value, not as a missing row.
        const QVariant candidate = db.scalar(u"SELECT min(noticeid) FROM oa_notice "
                                             "WHERE flag = 1 AND recerid = ? AND state = 0 AND prompted = 0"_s,
            { receiver });
        if (candidate.isNull()) {
            call.set<"@iTbid">(0);
            break;
        }
        const int notice = candidate.toInt();
        // The repeated test on prompted decides between two fetches that chose the same candidate:
        // the later update returns no row, and the loop looks for the next copy.
        if (db.select(u"UPDATE oa_notice SET prompted = 1 WHERE noticeid = ? AND prompted = 0 RETURNING noticeid"_s,
                  { notice })
                .rowCount()
            == 0)
            continue;
        // The left join keeps a notice whose sender has no row in aa_staff.
        const DataSet row = db.select(u"SELECT a.title, a.content, a.senderid, b.name, a.senddate FROM oa_notice a "
                                      "LEFT JOIN aa_staff b ON a.senderid = b.staffid WHERE a.noticeid = ?"_s,
            { notice });
        call.set<"@title">(row.value(0, 0).toString());
        call.set<"@content">(row.value(0, 1).toString());
        call.set<"@senderid">(row.value(0, 2).toInt());
        call.set<"@sender">(row.value(0, 3).toString());
        call.set<"@senddate">(row.value(0, 4).toString());
        call.set<"@iTbid">(notice);
        break;
    }
    call.setReturn(0);
}
}

void Procedures::oa_opnotice::body(Context &call)
{
    switch (call.in<"@iFlag">()) {
    case 0:
        send(call);
        return;
    case 1:
        markRead(call);
        return;
    case 2:
        fetch(call);
        return;
    default:
        call.setReturn(1);
    }
}
