#pragma once

#include "DataSet.h"
#include "RemoteConnection.h"
#include "WireRequests.h"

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
    QJsonArray AA_GetPackData(const QJsonArray &InData);
    DataSet AA_GetDataSet(const QJsonArray &InData);
    QJsonArray AA_GetRowsPages(const QJsonArray &InData);
    QJsonArray AA_Insert1(const QJsonArray &InData);
    QJsonArray AA_Insert2(const QJsonArray &InData);
    QJsonArray AA_Update1(const QJsonArray &InData);
    QJsonArray AA_Delete1(const QJsonArray &InData);
    QJsonArray AA_Tree1(int iFlag, const QJsonArray &InData);
    QJsonArray AA_MutliTB(const QJsonArray &vMaster, const QJsonArray &vCreateBiilid, const QJsonArray &vMasterInsert,
        const QJsonArray &vMasertUpdate, const QJsonArray &vDetailTbName, const QJsonArray &vDetailInsertCount,
        const QJsonArray &vDetailInsert, const QJsonArray &vDetailUpdateCount, const QJsonArray &vDetailUpdate,
        const QJsonArray &vDetailDeleteCount, const QJsonArray &vDetailDelete);
    QJsonArray XT_CreateBill(const QJsonArray &InData);
    QJsonArray TT_Tmp(const QJsonArray &InData);
    Reply AA_EditBill(const BillMaster &master, const DetailChangeSet &details);
    QJsonArray AA_NoPassDelBill(const QJsonArray &InData);
    QJsonArray XT_RemeberQuery(const QJsonArray &InData);
    QJsonArray XT_ColCopy(const QJsonArray &InData);
    QJsonArray XT_ColCfg(const QJsonArray &InData);
    Reply IR_EditBill(const WorkOrderMaster &master, const DetailChangeSet &details);
    QJsonArray IR_Charge(const QJsonArray &vMaster1, const QJsonArray &vMaster2);
    QJsonArray OA_OPnotice(const QJsonArray &vMaster, const QJsonArray &vDetail);
    QJsonArray AA_BigFld(const QJsonArray &InData);
    QJsonArray AA_RecFile(const QJsonArray &InData);
    QJsonArray AA_SndFile(const QJsonArray &InData, const QJsonArray &FileData);
    QJsonArray OA_ShareDoc(const QJsonArray &InData, const QJsonArray &FileData);
    DataSet XT_GetAccout();
    QJsonArray XT_LoginAccout(int iAccountid);
    QJsonArray XT_LoginUser(const QJsonArray &InData);
    QJsonArray XT_CheckSrvState(const QString &sCltPWD);
    Reply CO_EditBill(const CommissionMaster &master, const DetailChangeSet &details);
    QJsonArray OA_Mysms(const QJsonArray &vMaster, const QJsonArray &vDetail);
    QJsonArray XT_Toolbarcfg(const QJsonArray &vMaster, const QJsonArray &vDetail);
    QJsonArray XT_Refresh(int iFlag, int opid);
    QJsonArray XT_LoginPWD(const QJsonArray &vInData);
    QJsonArray AA_InsertStore(const QJsonArray &vInData);
    QJsonArray PR_Print(const QJsonArray &vInData);
    DataSet RE_AllReport(const ReportRequest &report);
    QJsonArray AA_InputData(const QJsonArray &vInData1, const QJsonArray &vInData2, const QJsonArray &vInData3);
    QJsonArray XT_Authority1(const QJsonArray &vInData);
    QJsonArray XT_Authority2(const QJsonArray &vInData, const QJsonArray &vInsert, const QJsonArray &vDelete);
    QJsonArray XT_GetUserInfo();
    QJsonArray AA_Insert3(const QJsonArray &InData);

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
