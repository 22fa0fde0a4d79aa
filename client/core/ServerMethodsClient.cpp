/*
 * Turns typed requests into JSON parameters, sends them over one RemoteConnection and reads the
 * replies back into typed results. Every exchange runs inside callStep, which shows the wait
 * cursor, logs a RemoteError and marks the session as disconnected when the error is a loss.
 * Ordinary methods go through callArray or callDataSet. Methods that use callSave also send a
 * fresh request key; if the outcome stays unknown, the key is kept in the session, and the next
 * save asks about it before sending its own data.
 */
#include "core/ServerMethodsClient.h"

#include "core/ClientSession.h"
#include "core/SaveOutcomeCheck.h"
#include "core/ServerCall.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QUuid>

#include "MessageError.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The wait cursor while a call runs (it shows once the call takes long enough for the screen to be drawn).
struct WaitCursor
{
    WaitCursor()
    {
        // Override cursors need a GUI application, so a program running with a plain
        // QCoreApplication skips both this and the restore.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Each override must be matched by one restore. Doing it in the destructor covers the path
    // where the call throws as well.
    ~WaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time and take away an override that belongs to
    // someone else.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
}

namespace {
// The parameters of a category tree edit: its flag, then its array.
template<typename Node> QJsonArray treeParams(const Node &node)
{
    return { node.flag, node.toWire() };
}

// The parameters of a save: its head, then the six arrays of its detail changes.
QJsonArray saveParams(const QJsonArray &master, const DetailChangeSet &details)
{
    QJsonArray params { master };
    for (const QJsonArray &array : details.toWire())
        params.append(array);
    return params;
}

// The transport's texts for a connection that is gone, by what the socket reported.
QString connectionLossText(QAbstractSocket::SocketError error)
{
    // Each text returned here contains one of connectionLossMarks, which is how isConnectionLoss
    // recognises it later from the message alone. A new text needs a matching mark, or it will
    // pass for an ordinary failure.
    switch (error) {
    case QAbstractSocket::RemoteHostClosedError:
        return u"Connection Closed Gracefully."_s;
    case QAbstractSocket::ConnectionRefusedError:
        return u"Socket Error # 10061\r\nConnection refused."_s;
    case QAbstractSocket::NetworkError:
        return u"Socket Error # 10054\r\nConnection reset by peer."_s;
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::SocketAddressNotAvailableError:
        return u"Socket Error # 10049\r\nCannot assign requested address."_s;
    default:
        return u"Socket Error # 10053\r\nSoftware caused connection abort."_s;
    }
}

// For numbered errors the marks stop after the number, so the wording after the line break does
// not matter: "Socket Error # 10061" matches the whole refused-connection text.
const QStringList connectionLossMarks = { u"Connection Closed Gracefully."_s, u"Socket Error # 10053"_s,
    u"Socket Error # 10054"_s, u"Socket Error # 10049"_s, u"Socket Error # 10061"_s };
}

TServerMethods1Client::TServerMethods1Client(RemoteConnection *connection) : m_connection(connection)
{
    // The pointer is checked once here; the methods below use it without looking again.
    if (!connection)
        throw MessageError(u"Connection cannot be nil.  Make sure the connection has been opened."_s);
}

bool TServerMethods1Client::isConnectionLoss(const QString &message)
{
    for (const QString &mark : connectionLossMarks) {
        // A substring match, so a loss is still found when its text is wrapped in a longer
        // message.
        if (message.contains(mark))
            return true;
    }
    return false;
}

// Throws on every path, which is why callStep needs no return after calling it. Only a flagged
// loss on a closed socket gets a new text, chosen by the socket's last error; the replacement
// keeps the loss flag, on which callSave depends.
void TServerMethods1Client::raise(const RemoteError &error) const
{
    // A reply that timed out or could not be read leaves the socket connected: its own text stands.
    if (error.connectionLost() && !m_connection->isConnected())
        throw RemoteError(connectionLossText(m_connection->socketError()), true);
    throw error;
}

// The return type follows the step, so the same wrapper serves JSON values, data sets and request
// numbers. Only RemoteError is handled here; other exceptions pass through unlogged, though the
// cursor is still restored.
template<typename Step> auto TServerMethods1Client::callStep(const char *method, Step step) -> decltype(step())
{
    const WaitCursor wait;
    try {
        return step();
    } catch (const RemoteError &error) {
        qCWarning(lcClient) << method << "failed:" << error.message();
        // This goes by the error's flag alone, so the session is marked as disconnected even when
        // raise finds the socket still open and keeps the original text.
        if (error.connectionLost())
            Session().ServerConnected = false;
        raise(error);
    }
}

QJsonValue TServerMethods1Client::call(const char *method, const QJsonArray &params)
{
    return callStep(method, [&] { return m_connection->call(QLatin1String(method), params); });
}

// Sends a save under a new key and works out what to report if its outcome is unclear. The order
// matters: an older unanswered key is dealt with first, because the session holds a single key and
// this save may overwrite it.
QJsonArray TServerMethods1Client::callSave(const char *method, const QJsonArray &params)
{
    // The user learns what became of the save before this one, when the server could not say it then.
    if (!Session().UnansweredSaveKey.isEmpty() && m_connection->isConnected())
        SaveOutcomeCheck::tell(QApplication::activeWindow());
    // Made afresh for each save, so an answer about this key cannot be confused with one about an
    // earlier save.
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QJsonValue result;
    try {
        result = callStep(method, [&] { return m_connection->call(QLatin1String(method), params, key); });
    } catch (const RemoteError &error) {
        // Only a loss leaves the outcome open. Any other RemoteError is passed on without storing
        // the key, so the next save will not ask about it.
        if (error.connectionLost())
            Session().UnansweredSaveKey = key;
        throw;
    }
    if (!result.isArray())
        throw RemoteError(u"服务器的应答不是数组"_s);
    QJsonArray reply = result.toArray();
    // An empty reply is harmless here: reading element 0 gives an undefined value, whose text is
    // empty.
    if (reply.at(0).toString() != unknownSaveOutcomeText())
        return reply;
    // The key has to be in the session before the question, because ask reads it from there. If
    // ask gets no answer, the key stays and the reply keeps its unknown-outcome text.
    Session().UnansweredSaveKey = key;
    if (const std::optional<bool> stored = SaveOutcomeCheck::ask(*this))
        reply[0] = SaveOutcomeCheck::toldText(*stored);
    return reply;
}

QJsonArray TServerMethods1Client::callArray(const char *method, const QJsonArray &params)
{
    const QJsonValue result = call(method, params);
    // The fromWire readers below take an array, so a reply of another kind is stopped here with an
    // error and is not read as an empty one.
    if (!result.isArray())
        throw RemoteError(u"服务器的应答不是数组"_s);
    return result.toArray();
}

DataSet TServerMethods1Client::callDataSet(const char *method, const QJsonArray &params)
{
    // The connection builds the data set itself, so the array check of callArray has no part in
    // this path.
    return callStep(method, [&] { return m_connection->callDataSet(QLatin1String(method), params); });
}

DataSet TServerMethods1Client::fetchProvider()
{
    return callDataSet(Wire::providerName, QJsonArray());
}

QString TServerMethods1Client::EchoString(const QString &value)
{
    // A reply that is not a string comes back as an empty text, not as an error.
    return call("EchoString", QJsonArray { QJsonValue(value) }).toString();
}

QString TServerMethods1Client::ReverseString(const QString &value)
{
    return call("ReverseString", QJsonArray { QJsonValue(value) }).toString();
}

QJsonArray TServerMethods1Client::AA_GetPackData(const QueryRequest &query)
{
    return callArray("AA_GetPackData", QJsonArray { QJsonValue(query.toWire()) });
}

DataSet TServerMethods1Client::AA_GetDataSet(const QueryRequest &query)
{
    return callDataSet("AA_GetDataSet", QJsonArray { QJsonValue(query.toWire()) });
}

// Throws RequestError for a reply that holds no counts.
PageCounts TServerMethods1Client::AA_GetRowsPages(const QueryRequest &query)
{
    return PageCounts::fromWire(callArray("AA_GetRowsPages", QJsonArray { QJsonValue(query.toWire()) }));
}

// Goes through callSave, so a lost reply leaves a key to ask about. AA_Update1 and AA_Delete1 use
// callArray and leave none.
KeyReply TServerMethods1Client::AA_Insert1(const RowInsertRequest &request)
{
    return KeyReply::fromWire(callSave("AA_Insert1", QJsonArray { QJsonValue(request.toWire()) }));
}

KeyReply TServerMethods1Client::AA_Insert2(const RowInsertRequest &request)
{
    return KeyReply::fromWire(callSave("AA_Insert2", QJsonArray { QJsonValue(request.toWire()) }));
}

Reply TServerMethods1Client::AA_Update1(const RowUpdateRequest &request)
{
    return Reply::fromWire(callArray("AA_Update1", QJsonArray { QJsonValue(request.toWire()) }));
}

Reply TServerMethods1Client::AA_Delete1(const RowDeleteRequest &request)
{
    return Reply::fromWire(callArray("AA_Delete1", QJsonArray { QJsonValue(request.toWire()) }));
}

// The three overloads call the same server method. The request's type picks the overload, and its
// flag travels as the first parameter.
Reply TServerMethods1Client::AA_Tree1(const TreeNodeInsert &request)
{
    return Reply::fromWire(callArray("AA_Tree1", treeParams(request)));
}

Reply TServerMethods1Client::AA_Tree1(const TreeNodeUpdate &request)
{
    return Reply::fromWire(callArray("AA_Tree1", treeParams(request)));
}

Reply TServerMethods1Client::AA_Tree1(const TreeDeletion &request)
{
    return Reply::fromWire(callArray("AA_Tree1", treeParams(request)));
}

// Here the request's wire form is the whole parameter list, not one parameter inside it as in
// AA_Insert1. IR_Charge does the same.
KeyReply TServerMethods1Client::AA_MutliTB(const MasterDetailRequest &request)
{
    return KeyReply::fromWire(callSave("AA_MutliTB", request.toWire()));
}

TextReply TServerMethods1Client::XT_CreateBill(const BillNumberRequest &request)
{
    return TextReply::fromWire(callArray("XT_CreateBill", QJsonArray { QJsonValue(request.toWire()) }));
}

QJsonArray TServerMethods1Client::TT_Tmp(const QJsonArray &InData)
{
    return callArray("TT_Tmp", QJsonArray { QJsonValue(InData) });
}

// The head and its detail changes go out in one request under one key, so a single question
// settles the outcome of both.
KeyReply TServerMethods1Client::AA_EditBill(const BillMaster &master, const DetailChangeSet &details)
{
    return KeyReply::fromWire(callSave("AA_EditBill", saveParams(master.toWire(), details)));
}

Reply TServerMethods1Client::AA_NoPassDelBill(const UnauditRequest &request)
{
    return Reply::fromWire(callArray("AA_NoPassDelBill", QJsonArray { QJsonValue(request.toWire()) }));
}

NumberReply TServerMethods1Client::XT_RemeberQuery(const RememberedQuery &request)
{
    return NumberReply::fromWire(callArray("XT_RemeberQuery", QJsonArray { QJsonValue(request.toWire()) }));
}

Reply TServerMethods1Client::XT_ColCopy(const ColumnLayoutCopy &request)
{
    return Reply::fromWire(callArray("XT_ColCopy", QJsonArray { QJsonValue(request.toWire()) }));
}

Reply TServerMethods1Client::XT_ColCfg(const ColumnLayoutSave &request)
{
    return Reply::fromWire(callArray("XT_ColCfg", QJsonArray { QJsonValue(request.toWire()) }));
}

WorkOrderSaveReply TServerMethods1Client::IR_EditBill(const WorkOrderMaster &master, const DetailChangeSet &details)
{
    return WorkOrderSaveReply::fromWire(callSave("IR_EditBill", saveParams(master.toWire(), details)));
}

KeyReply TServerMethods1Client::IR_Charge(const ChargeRequest &request)
{
    return KeyReply::fromWire(callSave("IR_Charge", request.toWire()));
}

NoticeReply TServerMethods1Client::OA_OPnotice(const NoticeRequest &request)
{
    return NoticeReply::fromWire(callArray("OA_OPnotice", request.toWire()));
}

KeyReply TServerMethods1Client::AA_BigFld(const LongTextSave &request)
{
    return KeyReply::fromWire(callSave("AA_BigFld", QJsonArray { QJsonValue(request.toWire()) }));
}

Reply TServerMethods1Client::OA_CallboardViewed(int callboardId)
{
    return Reply::fromWire(callArray("OA_CallboardViewed", QJsonArray { QJsonValue(callboardId) }));
}

// The reply array is handed back undecoded, so the caller reads its elements.
QJsonArray TServerMethods1Client::AA_RecFile(const FileRequest &request)
{
    return callArray("AA_RecFile", QJsonArray { QJsonValue(request.toWire()) });
}

// The description of the change and the file data are two separate parameters. No request key is
// sent, so a lost reply here cannot be checked through SaveOutcomeCheck.
KeyReply TServerMethods1Client::AA_SndFile(const PictureChange &change, const QJsonArray &FileData)
{
    return KeyReply::fromWire(
        callArray("AA_SndFile", QJsonArray { QJsonValue(change.toWire()), QJsonValue(FileData) }));
}

KeyReply TServerMethods1Client::OA_ShareDoc(const SharedDocumentChange &change, const QJsonArray &FileData)
{
    return KeyReply::fromWire(
        callArray("OA_ShareDoc", QJsonArray { QJsonValue(change.toWire()), QJsonValue(FileData) }));
}

DataSet TServerMethods1Client::XT_GetAccout()
{
    return callDataSet("XT_GetAccout", QJsonArray());
}

Reply TServerMethods1Client::XT_LoginAccout(int iAccountid)
{
    return Reply::fromWire(callArray("XT_LoginAccout", QJsonArray { QJsonValue(iAccountid) }));
}

LoginReply TServerMethods1Client::XT_LoginUser(const LoginRequest &request)
{
    return LoginReply::fromWire(callArray("XT_LoginUser", QJsonArray { QJsonValue(request.toWire()) }));
}

ServerStateReply TServerMethods1Client::XT_CheckSrvState(const QString &sCltPWD)
{
    return ServerStateReply::fromWire(callArray("XT_CheckSrvState", QJsonArray { QJsonValue(sCltPWD) }));
}

Reply TServerMethods1Client::CO_EditBill(const CommissionMaster &master, const DetailChangeSet &details)
{
    return Reply::fromWire(callSave("CO_EditBill", saveParams(master.toWire(), details)));
}

Reply TServerMethods1Client::OA_Mysms(const SmsRequest &request)
{
    return Reply::fromWire(callArray("OA_Mysms", request.toWire()));
}

Reply TServerMethods1Client::XT_Toolbarcfg(const ToolbarSave &request)
{
    return Reply::fromWire(callArray("XT_Toolbarcfg", request.toWire()));
}

// The two numbers are told apart by position alone, and swapping them would still compile.
Reply TServerMethods1Client::XT_Refresh(int iFlag, int opid)
{
    return Reply::fromWire(callArray("XT_Refresh", QJsonArray { QJsonValue(iFlag), QJsonValue(opid) }));
}

Reply TServerMethods1Client::XT_LoginPWD(const PasswordRequest &request)
{
    return Reply::fromWire(callArray("XT_LoginPWD", QJsonArray { QJsonValue(request.toWire()) }));
}

Reply TServerMethods1Client::AA_InsertStore(const StorePlaceChange &request)
{
    return Reply::fromWire(callArray("AA_InsertStore", QJsonArray { QJsonValue(request.toWire()) }));
}

Reply TServerMethods1Client::PR_Print(const PrintDataRequest &request)
{
    return Reply::fromWire(callArray("PR_Print", QJsonArray { QJsonValue(request.toWire()) }));
}

DataSet TServerMethods1Client::RE_AllReport(const ReportRequest &report)
{
    return callDataSet("RE_AllReport", QJsonArray { QJsonValue(report.toWire()) });
}

Reply TServerMethods1Client::AA_InputData(const ImportRowRequest &row)
{
    return Reply::fromWire(callArray("AA_InputData", row.toWire()));
}

// The first half of AA_InputData: it sends the row and returns the number that receiveInputData
// needs to collect the reply, so the caller can do other work in between.
qint64 TServerMethods1Client::sendInputData(const ImportRowRequest &row)
{
    return callStep("AA_InputData", [&] { return m_connection->send(u"AA_InputData"_s, row.toWire()); });
}

Reply TServerMethods1Client::receiveInputData(qint64 requestId)
{
    const QJsonValue result = callStep("AA_InputData", [&] { return m_connection->receive(requestId); });
    // The reply comes from receive and not through callArray, so the array check is repeated here.
    if (!result.isArray())
        throw RemoteError(u"服务器的应答不是数组"_s);
    return Reply::fromWire(result.toArray());
}

KeyReply TServerMethods1Client::XT_Authority1(const RightsGroupRequest &request)
{
    const QJsonArray reply = callArray("XT_Authority1", QJsonArray { QJsonValue(request.toWire()) });
    // Only adding a group reads the reply as a KeyReply. For other actions just the message is
    // taken over, and the rest of the KeyReply keeps its defaults.
    if (request.action == RightsGroupRequest::AddGroup)
        return KeyReply::fromWire(reply);
    return { Reply::fromWire(reply).message };
}

Reply TServerMethods1Client::XT_Authority2(const RightsDetailRequest &request)
{
    return Reply::fromWire(callArray("XT_Authority2", request.toWire()));
}

// Must stay on callArray. Through callSave, a pending key would make the question ask about itself
// first, again and again.
NumberReply TServerMethods1Client::XT_SaveOutcome(const QString &requestKey)
{
    return NumberReply::fromWire(callArray("XT_SaveOutcome", QJsonArray { QJsonArray { requestKey } }));
}

ClientUpdateReply TServerMethods1Client::XT_ClientUpdate(int offset)
{
    return ClientUpdateReply::fromWire(callArray("XT_ClientUpdate", QJsonArray { QJsonValue(offset) }));
}

CompanyReply TServerMethods1Client::XT_GetUserInfo()
{
    return CompanyReply::fromWire(callArray("XT_GetUserInfo", QJsonArray()));
}

// Sent with a request key like the other two inserts, but its answer is read as a plain Reply.
Reply TServerMethods1Client::AA_Insert3(const PointsAdjustment &request)
{
    return Reply::fromWire(callSave("AA_Insert3", QJsonArray { QJsonValue(request.toWire()) }));
}

DiscountReply TServerMethods1Client::AA_DiscAccredit(const PasswordCheck &request)
{
    return DiscountReply::fromWire(callArray("AA_DiscAccredit", QJsonArray { QJsonValue(request.toWire()) }));
}
