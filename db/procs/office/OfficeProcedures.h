#pragma once

// Internal notices between the staff of an account set, and the queue of outgoing short messages.

#include "Procedure.h"

namespace Procedures {
using namespace Proc;

// @iFlag 0 sends a notice from @senderid to @recerid: the receiver's copy (flag 1, unread) and the sender's copy
// (flag 0), each naming the other in referid; @iTbid answers the receiver's copy. 1 marks the receiver's copy
// @iTbid of @recerid read. 2 hands @recerid the oldest of his unread copies not handed out before, in @title,
// @content, @senderid, @sender, @senddate and @iTbid; @iTbid 0 when there is none. Return 1 for an unknown staff
// member, a copy that is not the receiver's, and an unknown flag.
struct oa_opnotice : Declaration<"oa_opnotice",
                         Shape<Returns, In<"@iFlag", Int>, InOut<"@senderid", Int>, InOut<"@sender", Text<50>>,
                             InOut<"@senddate", Text<50>>, In<"@recerid", Int>, InOut<"@title", Text<50>>,
                             InOut<"@content", Text<500>>, InOut<"@iTbid", Int>>>
{
    static void body(Context &call);
};

// One part of a short message for one number, as the queue keeps it.
struct QueuedSms
{
    QString number;
    QString content;
    QString linkman;
    QString remark; // "k/n": the part's number and the count of parts
};

// What every part of one request shares: its flag, related row, bill kind and operator.
struct SmsOrigin
{
    int flag = 0;
    int relatedId = 0;
    int billType = 0;
    int operatorId = 0;
};

// Queues the parts in their order (ascending smsid), queued at one moment, with their keys drawn in one step and
// several rows to a statement. The refusal of a blank number, with nothing queued; empty when all were queued.
QString queueSms(Database &db, const SmsOrigin &origin, const QList<QueuedSms> &parts);

// Queues one part of a short message for one number; whatever delivers the queue reads it from oa_sms. A blank
// number is refused.
struct oa_mysms : Declaration<"oa_mysms",
                      Shape<Returns, In<"@iFlag", Int>, In<"@iTbid", Int>, In<"@strNo", Text<20>>,
                          In<"@strContent", Text<500>>, In<"@linkman", Text<50>>, In<"@billtype", Int>,
                          In<"@iOperatorid", Int>, In<"@remark", Text<50>>, InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

// A long-text record of @iKind (0 note, 1 knowledge item, 2 bulletin): @iFlag 0 inserts the value list
// @strValues into the columns @strFields under a new key, answered in @iKey; any other flag changes record @iKey by
// the set list @strValues (the client's fragments, translated for the caller). Where operators change only their
// own rows, a change is confined to the caller's. An unknown kind is an error.
struct oa_savelongtext : Declaration<"oa_savelongtext",
                             Shape<Returns, In<"@iFlag", Int>, In<"@iKind", Int>, In<"@strFields", Text<0>>,
                                 In<"@strValues", Text<0>>, InOut<"@iKey", Int>>>
{
    static void body(Context &call);
};

using OfficeProcedures = Family<oa_opnotice, oa_mysms, oa_savelongtext>;
}
