#pragma once

#include "DataSet.h"
#include "RemoteConnection.h"
#include "WireAdminRequests.h"
#include "WireOfficeRequests.h"
#include "WireReplies.h"
#include "WireRequests.h"
#include "WireRowRequests.h"

#include <QJsonArray>
#include <QString>

// The client's stub of the server's remote methods: one call per method, with the method's
// parameters in the server's order and its reply read into its type (WireReplies.h). Catches
// nothing: a refused call raises RemoteError with the framework's text; a lost connection raises
// it with one of the transport's connection-loss texts (isConnectionLoss()), which the notice poll
// recognises; a reply that cannot be read raises RequestError.
class TServerMethods1Client
{
public:
    // Throws MessageError for a null connection.
    explicit TServerMethods1Client(RemoteConnection *connection);

    QString EchoString(const QString &value);
    QString ReverseString(const QString &value);
    QJsonArray AA_GetPackData(const QueryRequest &query);
    DataSet AA_GetDataSet(const QueryRequest &query);
    PageCounts AA_GetRowsPages(const QueryRequest &query);
    KeyReply AA_Insert1(const RowInsertRequest &request);
    KeyReply AA_Insert2(const RowInsertRequest &request);
    Reply AA_Update1(const RowUpdateRequest &request);
    Reply AA_Delete1(const RowDeleteRequest &request);
    Reply AA_Tree1(const TreeNodeInsert &request);
    Reply AA_Tree1(const TreeNodeUpdate &request);
    Reply AA_Tree1(const TreeDeletion &request);
    KeyReply AA_MutliTB(const MasterDetailRequest &request);
    TextReply XT_CreateBill(const BillNumberRequest &request);
    QJsonArray TT_Tmp(const QJsonArray &InData);
    KeyReply AA_EditBill(const BillMaster &master, const DetailChangeSet &details);
    Reply AA_NoPassDelBill(const UnauditRequest &request);
    NumberReply XT_RemeberQuery(const RememberedQuery &request);
    Reply XT_ColCopy(const ColumnLayoutCopy &request);
    Reply XT_ColCfg(const ColumnLayoutSave &request);
    WorkOrderSaveReply IR_EditBill(const WorkOrderMaster &master, const DetailChangeSet &details);
    KeyReply IR_Charge(const ChargeRequest &request);
    NoticeReply OA_OPnotice(const NoticeRequest &request);
    KeyReply AA_BigFld(const LongTextSave &request);
    // One more view of the bulletin.
    Reply OA_CallboardViewed(int callboardId);
    QJsonArray AA_RecFile(const FileRequest &request);
    KeyReply AA_SndFile(const PictureChange &change, const QJsonArray &FileData);
    KeyReply OA_ShareDoc(const SharedDocumentChange &change, const QJsonArray &FileData);
    DataSet XT_GetAccout();
    Reply XT_LoginAccout(int iAccountid);
    LoginReply XT_LoginUser(const LoginRequest &request);
    ServerStateReply XT_CheckSrvState(const QString &sCltPWD);
    Reply CO_EditBill(const CommissionMaster &master, const DetailChangeSet &details);
    Reply OA_Mysms(const SmsRequest &request);
    Reply XT_Toolbarcfg(const ToolbarSave &request);
    Reply XT_Refresh(int iFlag, int opid);
    Reply XT_LoginPWD(const PasswordRequest &request);
    Reply AA_InsertStore(const StorePlaceChange &request);
    Reply PR_Print(const PrintDataRequest &request);
    DataSet RE_AllReport(const ReportRequest &report);
    Reply AA_InputData(const ImportRowRequest &row);
    // AA_InputData in two halves, for the import, which keeps a few rows in flight: sending gives the row's request
    // id, receiving waits for its reply (in the order the rows were sent). Failures as the other calls.
    qint64 sendInputData(const ImportRowRequest &row);
    Reply receiveInputData(qint64 requestId);
    // The key is the new group's when the request adds one, else 0.
    KeyReply XT_Authority1(const RightsGroupRequest &request);
    Reply XT_Authority2(const RightsDetailRequest &request);
    CompanyReply XT_GetUserInfo();
    Reply AA_Insert3(const PointsAdjustment &request);
    DiscountReply AA_DiscAccredit(const PasswordCheck &request);
    // The client's release kept on the server: its information file (offset -1) or a piece of its setup.
    ClientUpdateReply XT_ClientUpdate(int offset);
    // Whether the save sent with `requestKey` was stored (1) or not (0).
    NumberReply XT_SaveOutcome(const QString &requestKey);

    // The rows the session's last priming call (AA_GetPackData, TT_Tmp, PR_Print) left behind the
    // provider "MyDSP".
    DataSet fetchProvider();

    // Whether a failure's text is one of the transport's connection-loss texts.
    static bool isConnectionLoss(const QString &message);

private:
    QJsonValue call(const char *method, const QJsonArray &params);
    // A save that adds rows, which a second try would add twice: sent with a request key of its own. A save whose
    // reply is lost with the connection, or says its outcome is unknown, leaves its key in the session
    // (UnansweredSaveKey); an unknown outcome is asked of the server at once, and its reply then says what it is.
    // A key still left is asked after before the next such save, and the user told (SaveOutcomeCheck).
    QJsonArray callSave(const char *method, const QJsonArray &params);
    // Runs one half of a call on the connection with the failure handling of call().
    template<typename Step> auto callStep(const char *method, Step step) -> decltype(step());
    QJsonArray callArray(const char *method, const QJsonArray &params);
    DataSet callDataSet(const char *method, const QJsonArray &params);
    [[noreturn]] void raise(const RemoteError &error) const;

    RemoteConnection *m_connection;
};
