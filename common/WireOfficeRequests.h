#pragma once

#include "Money.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

// The typed requests of notices, text messages, long texts, stored files, customer points, store places and the
// import of a sheet row. Conversions to and from the wire's arrays as in WireRequests.h; an array that is too short
// or holds no number where one belongs fails with RequestError.

// "OA_OPnotice": flag (0 send, 1 mark read, 2 fetch), sender (the operator), title, content, the number of
// receivers and the notice id, then the receivers' staff ids in a second array. A receiver the head counts but the
// second array does not hold, or one that is no whole number, fails when it is read (receiver()), after the
// receivers before it were served in the same transaction.
struct NoticeRequest
{
    int flag = 0;
    int senderId = 0;
    QString title;
    QString content;
    int receiverCount = 0;
    int noticeId = 0;
    QStringList receivers; // as sent

    // Receiver `index` as a staff id; throws RequestError when the request does not hold it or it is no number.
    int receiver(int index) const;

    static constexpr int arrayCount = 2;
    QJsonArray toWire() const;
    static NoticeRequest fromWire(const QJsonArray &params);
};

// "OA_Mysms": flag, related id, the number of recipients, the text, operator, bill kind, then per recipient a
// number and a name in a second array. A recipient the head counts but the second array does not hold fails when
// it is read (recipient()).
struct SmsRequest
{
    struct Recipient
    {
        QString number;
        QString name;
    };
    int flag = 0;
    int relatedId = 0;
    int recipientCount = 0;
    QString text;
    int operatorId = 0;
    int billType = 0;
    QList<Recipient> recipients; // those the request holds

    // Recipient `index`; throws RequestError when the request does not hold it.
    const Recipient &recipient(int index) const;

    static constexpr int arrayCount = 2;
    QJsonArray toWire() const;
    static SmsRequest fromWire(const QJsonArray &params);
};

// "AA_BigFld": a long text saved (mode, kind, field list, values, key).
struct LongTextSave
{
    int mode = 0;
    int kind = 0;
    QString fields;
    QString values;
    int key = 0;

    QJsonArray toWire() const;
    static LongTextSave fromWire(const QJsonArray &array);
};

// "AA_RecFile": the file of a stored picture or document (its kind and id).
struct FileRequest
{
    int kind = 0;
    int id = 0;

    QJsonArray toWire() const;
    static FileRequest fromWire(const QJsonArray &array);
};

// The head of "AA_SndFile": a picture added (0), replaced (1), deleted (2) or all of an owner's deleted (other):
// kind, operation, owner, picture id, the file's name and the operator. The file travels in the second parameter.
struct PictureChange
{
    int kind = 0;
    int operation = 0;
    int owner = 0;
    int pictureId = 0;
    QString name;
    int operatorId = 0;

    QJsonArray toWire() const;
    static PictureChange fromWire(const QJsonArray &array);
};

// The head of "OA_ShareDoc": a shared document added (0), changed (1) or deleted (2): operation, field list,
// values, the client's name of the file and the document id. The file travels in the second parameter.
struct SharedDocumentChange
{
    int operation = 0;
    QString fields;
    QString content;
    QString fileName;
    int id = 0;

    QJsonArray toWire() const;
    static SharedDocumentChange fromWire(const QJsonArray &array);
};

// "AA_Insert3": a customer's points adjusted: kind, customer, the bill it refers to (kind and id), points, bill
// code and date, operator.
struct PointsAdjustment
{
    int kind = 0;
    int customerId = 0;
    int referBillType = 0;
    int referBillId = 0;
    Money points;
    QString billCode;
    QString billDate;
    int operatorId = 0;

    QJsonArray toWire() const;
    // Throws RequestError also for points that are no exact decimal number.
    static PointsAdjustment fromWire(const QJsonArray &array);
};

// "AA_InsertStore": a store place of a goods item added (operation 0) or removed.
struct StorePlaceChange
{
    int operation = 0;
    int goodsId = 0;
    int storeId = 0;
    int operatorId = 0;

    QJsonArray toWire() const;
    static StorePlaceChange fromWire(const QJsonArray &array);
};

// "AA_InputData": one row of an imported sheet. On the wire three arrays: the head (import kind, the number of
// columns, operator, the row's number in the sheet, whether its work orders are new business), the columns'
// captions and the row's cells. The captions must be as many as the head counts; a cell is read only for a caption
// the import knows (cell()), and one the row does not hold fails there.
struct ImportRowRequest
{
    int kind = 0;
    int columns = 0;
    int operatorId = 0;
    int sheetRow = 0;
    int newBusiness = 0;
    QStringList captions;
    QJsonArray cells; // as sent: read through cell()

    // Cell `index` as text; throws RequestError when the row does not hold it or it is no text.
    QString cell(int index) const;
    bool hasCell(int index) const { return index >= 0 && index < cells.size(); }

    static constexpr int arrayCount = 3;
    QJsonArray toWire() const;
    static ImportRowRequest fromWire(const QJsonArray &params);
};
