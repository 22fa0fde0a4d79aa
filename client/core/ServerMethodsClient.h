#pragma once

#include "DataSet.h"
#include "RemoteConnection.h"
#include "WireAdminRequests.h"
#include "WireOfficeRequests.h"
#include "WireRequests.h"
#include "WireRowRequests.h"

#include <QJsonArray>
#include <QString>

// The client's stub of the server's remote methods: one call per method, with the method's
// parameters in the server's order. Catches nothing: a refused call raises RemoteError with the
// framework's text; a lost connection raises it with one of the transport's connection-loss texts
// (isConnectionLoss()), which the notice poll recognises.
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
    QJsonArray AA_Insert1(const RowInsertRequest &request);
    QJsonArray AA_Insert2(const RowInsertRequest &request);
    QJsonArray AA_Update1(const RowUpdateRequest &request);
    QJsonArray AA_Delete1(const RowDeleteRequest &request);
    QJsonArray AA_Tree1(const TreeNodeInsert &request);
    QJsonArray AA_Tree1(const TreeNodeUpdate &request);
    QJsonArray AA_Tree1(const TreeDeletion &request);
    QJsonArray AA_MutliTB(const MasterDetailRequest &request);
    QJsonArray XT_CreateBill(const BillNumberRequest &request);
    QJsonArray TT_Tmp(const QJsonArray &InData);
    KeyReply AA_EditBill(const BillMaster &master, const DetailChangeSet &details);
    QJsonArray AA_NoPassDelBill(const UnauditRequest &request);
    QJsonArray XT_RemeberQuery(const RememberedQuery &request);
    QJsonArray XT_ColCopy(const ColumnLayoutCopy &request);
    QJsonArray XT_ColCfg(const ColumnLayoutSave &request);
    WorkOrderSaveReply IR_EditBill(const WorkOrderMaster &master, const DetailChangeSet &details);
    QJsonArray IR_Charge(const ChargeRequest &request);
    QJsonArray OA_OPnotice(const NoticeRequest &request);
    QJsonArray AA_BigFld(const LongTextSave &request);
    QJsonArray AA_RecFile(const FileRequest &request);
    QJsonArray AA_SndFile(const PictureChange &change, const QJsonArray &FileData);
    QJsonArray OA_ShareDoc(const SharedDocumentChange &change, const QJsonArray &FileData);
    DataSet XT_GetAccout();
    QJsonArray XT_LoginAccout(int iAccountid);
    QJsonArray XT_LoginUser(const LoginRequest &request);
    QJsonArray XT_CheckSrvState(const QString &sCltPWD);
    Reply CO_EditBill(const CommissionMaster &master, const DetailChangeSet &details);
    QJsonArray OA_Mysms(const SmsRequest &request);
    QJsonArray XT_Toolbarcfg(const ToolbarSave &request);
    QJsonArray XT_Refresh(int iFlag, int opid);
    QJsonArray XT_LoginPWD(const PasswordRequest &request);
    QJsonArray AA_InsertStore(const StorePlaceChange &request);
    QJsonArray PR_Print(const PrintDataRequest &request);
    DataSet RE_AllReport(const ReportRequest &report);
    QJsonArray AA_InputData(const ImportRowRequest &row);
    QJsonArray XT_Authority1(const RightsGroupRequest &request);
    QJsonArray XT_Authority2(const RightsDetailRequest &request);
    QJsonArray XT_GetUserInfo();
    QJsonArray AA_Insert3(const PointsAdjustment &request);
    // [message, lowest discount 1, lowest discount 2]: an empty message when the password authorises.
    QJsonArray AA_DiscAccredit(const PasswordCheck &request);

    // The rows the session's last priming call (AA_GetPackData, TT_Tmp, PR_Print) left behind the
    // provider "MyDSP".
    DataSet fetchProvider();

    // Whether a failure's text is one of the transport's connection-loss texts.
    static bool isConnectionLoss(const QString &message);

private:
    QJsonValue call(const char *method, const QJsonArray &params);
    QJsonArray callArray(const char *method, const QJsonArray &params);
    DataSet callDataSet(const char *method, const QJsonArray &params);
    [[noreturn]] void raise(const RemoteError &error) const;

    RemoteConnection *m_connection;
};
