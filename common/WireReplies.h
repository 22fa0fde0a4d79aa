#pragma once

#include "RequestArray.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

// The typed replies of the wire: every reply the server's methods send, each with its place in the positional
// array of decimal texts that travels, so that neither the server nor the client reads or writes a reply by
// position. Most replies carry the message first (empty for success); the others say where theirs is. A reply
// shorter than its type fails with RequestError; elements after the last one a type reads are ignored.

// The counts of a query ("AA_GetRowsPages"): pages and records.
struct PageCounts
{
    int pages = 0;
    int records = 0;

    QJsonArray toWire() const;
    // Throws RequestError for a reply that holds no counts.
    static PageCounts fromWire(const QJsonArray &array);
};

// A reply of a message alone (the row edits, the tree, rights, settings, import, refresh and print methods, a
// commission save, binding an account set), empty for success. Read from a reply of another shape it reads only
// the message at its head.
struct Reply
{
    QString message;

    bool succeeded() const { return message.isEmpty(); }
    QJsonArray toWire() const;
    // Throws RequestError for an empty reply, which says nothing of success.
    static Reply fromWire(const QJsonArray &array);
};

// A reply of a message and the key of the row or bill saved ("AA_Insert1", "AA_Insert2", "AA_MutliTB",
// "AA_EditBill", "IR_Charge", "XT_Authority1" creating a group, "AA_BigFld", "AA_SndFile", "OA_ShareDoc"). The
// key is 0 when a save that creates failed.
struct KeyReply
{
    QString message;
    int key = 0;

    bool succeeded() const { return message.isEmpty(); }
    QJsonArray toWire() const;
    // A failure may carry its message alone (key 0). Throws RequestError for a success without its key, or a key
    // that is no whole number.
    static KeyReply fromWire(const QJsonArray &array);
};

// The reply of a work-order save ("IR_EditBill"): message, the bill's id (0 when it failed) and its number.
struct WorkOrderSaveReply
{
    QString message;
    int billId = 0;
    QString billCode;

    bool succeeded() const { return message.isEmpty(); }
    QJsonArray toWire() const;
    // Throws RequestError for a reply short of the number or whose id is no whole number.
    static WorkOrderSaveReply fromWire(const QJsonArray &array);
};

// The reply of a password check ("XT_CheckPWD"): message, and whether the password is the staff member's.
struct PasswordCheckReply
{
    QString message;
    bool passes = false;

    QJsonArray toWire() const;
    // Throws RequestError for a reply without its answer or whose answer is no whole number.
    static PasswordCheckReply fromWire(const QJsonArray &array);
};

// The reply of a discount authorisation ("AA_DiscAccredit"): message, then the authoriser's two lowest discounts,
// which travel only with a success (a refusal leaves both texts empty).
struct DiscountReply
{
    QString message;
    double lowestDiscount1 = 0;
    double lowestDiscount2 = 0;

    bool succeeded() const { return message.isEmpty(); }
    QJsonArray toWire() const;
    // Throws RequestError for a reply short of the discounts, or a success whose discounts are no numbers.
    static DiscountReply fromWire(const QJsonArray &array);
};

// A reply that is one whole number and nothing else ("XT_RemeberQuery").
struct NumberReply
{
    int number = 0;

    QJsonArray toWire() const;
    // Throws RequestError when the reply holds no whole number.
    static NumberReply fromWire(const QJsonArray &array);
};

// A reply that is one text and nothing else ("XT_CreateBill": the drawn bill number, empty when none was drawn).
struct TextReply
{
    QString text;

    QJsonArray toWire() const;
    // Throws RequestError for an empty reply.
    static TextReply fromWire(const QJsonArray &array);
};

// The message of a save whose COMMIT lost its database connection and whose outcome the server could not learn (the
// message at the head of the save's reply): the client asks again by the save's request key (XT_SaveOutcome).
QString unknownSaveOutcomeText();

// The number of a NumberReply and the text of a TextReply; both throw RequestError as their types do.
int numberReply(const QJsonArray &array);
QString textReply(const QJsonArray &array);

// The notice reply ("OA_OPnotice"): title, content, sender id and name, send date and notice id, the message last
// (empty for success). A notice id of 0 means none was waiting. Only a fetch (mode 2) fills the notice's fields;
// the replies of the other modes carry the message alone, their fields empty texts (`fetched` false).
struct NoticeReply
{
    QString title;
    QString content;
    int senderId = 0;
    QString senderName;
    QString sendDate;
    int noticeId = 0;
    QString message;
    bool fetched = true;

    bool hasNotice() const { return message.isEmpty() && noticeId != 0; }
    // The reply of a mode other than a fetch.
    static NoticeReply messageOnly(const QString &message) { return { {}, {}, 0, {}, {}, 0, message, false }; }
    QJsonArray toWire() const;
    // Throws RequestError for a reply shorter than a notice.
    static NoticeReply fromWire(const QJsonArray &array);
};

// The server's state ("XT_CheckSrvState"): service running, client password accepted, the server's build; two
// reserved elements follow, always "1".
struct ServerStateReply
{
    int serviceStarted = 0;
    int passwordAccepted = 0;
    int build = 0;

    QJsonArray toWire() const;
    // Throws RequestError for a reply shorter than the three values.
    static ServerStateReply fromWire(const QJsonArray &array);
};

// The answer to a login ("XT_LoginUser"): status (0 logged in, 1 logged in with a warning, 2 and more refused),
// message, then the operator's rights group and codes, department, lowest discount, shop, payment method, invoice
// type, idle-lock minutes, work province and city.
struct LoginReply
{
    int status = 0;
    QString message;
    QString rightsGroup;
    QString rightsCodes;
    int departmentId = 0;
    QString departmentName;
    double lowestDiscount = 0;
    int shopId = 0;
    QString shopName;
    int paymentMethodId = 0;
    QString paymentMethodName;
    int invoiceTypeId = 0;
    QString invoiceTypeName;
    int idleLockMinutes = 0;
    int workProvinceId = 0;
    int workCityId = 0;

    bool refused() const { return status >= 2; }
    QJsonArray toWire() const;
    // Throws RequestError for a reply shorter than a login's or whose status is no whole number.
    static LoginReply fromWire(const QJsonArray &array);
};

// A piece of the client's release that the server keeps for its clients ("XT_ClientUpdate", one integer: -1 for the
// information file, else the byte of the setup to read from): an empty message and the information file, or the
// setup's size and its bytes from there on (at most pieceBytes); otherwise the message why nothing came.
struct ClientUpdateReply
{
    static constexpr qint64 pieceBytes = 1024 * 1024;

    QString message = {};
    QString info = {};
    qint64 totalBytes = 0;
    QByteArray piece = {};

    QJsonArray toWire() const;
    // Throws RequestError for a reply shorter than its four elements, a size that is no number or a piece that is no
    // base64.
    static ClientUpdateReply fromWire(const QJsonArray &array);
};

// The company of the account set ("XT_GetUserInfo"): name, phone, fax, address and post code; a reserved element
// follows, always "1".
struct CompanyReply
{
    QString name;
    QString phone;
    QString fax;
    QString address;
    QString zip;

    QJsonArray toWire() const;
    // Throws RequestError for a reply shorter than the five texts.
    static CompanyReply fromWire(const QJsonArray &array);
};
