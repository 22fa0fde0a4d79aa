// A master row saved with the changes of its detail tables in one transaction: the goods, partner and staff
// editors save this way.

#include "RequestArray.h"
#include "ServerMethods.h"
#include "WireRowRequests.h"
#include "rows/RowProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

// The lines of a customer's devices belong to the customer, whatever the master's key is called.
QString masterColumnOf(const QString &detailTable, const QString &masterKey)
{
    return detailTable.trimmed().compare(u"aa_devicedetail"_s, Qt::CaseInsensitive) == 0 ? u"customerid"_s : masterKey;
}

class MasterDetailSave
{
public:
    MasterDetailSave(TServerMethods1 &session, MethodCall &call, const MasterDetailRequest &request)
        : m_session(session), m_call(call), m_request(request)
    {
    }

    // The new master's key, with its detail rows inserted under it.
    int insertMaster()
    {
        const RowNumbering &numbering = m_request.numbering;
        const QString code
            = numbering.draws() ? drawRowCode(m_session, m_call, numbering.kind, numbering.operatorId) : QString();
        const InsertTexts &master = m_request.insert;
        // The drawn code is the value of the field list's last field; it travels bound.
        const int masterId = m_call
                                 .execute<Procedures::aa_insert1>({ m_request.table, master.fields, master.values,
                                     master.duplicate, master.duplicateCaption, master.keyField, QString(), code })
                                 .get<"@iTbid">();
        limitOperatorRows(m_session, m_call, m_request.table, m_session.operatorId());
        for (const MasterDetailTable &detail : m_request.details) {
            for (const InsertTexts &row : detail.inserts)
                insertDetail(detail.table, row, master.keyField, masterId);
        }
        return masterId;
    }

    // The existing master's key, its row updated when asked, its detail rows deleted, inserted and updated.
    int updateMaster()
    {
        const QString keyField = m_request.keyField.trimmed();
        const int masterId = m_request.masterId;
        // The key confines every change to the master's own rows: without it nothing runs.
        if (keyField.isEmpty())
            throw RequestError(u"请求数据无效：缺少主表的主键字段"_s);
        const UpdateTexts &master = m_request.update;
        if (m_request.updateRow) {
            // The update names the master row the reply names, whatever its condition says.
            m_call.execute<Procedures::aa_update1>({ m_request.table, master.setList, master.ownRow, master.duplicate,
                master.condition, QString(), keyField, masterId });
        }
        for (const MasterDetailTable &detail : m_request.details) {
            // Lines are changed only among the lines of this master.
            const QString scope = masterColumnOf(detail.table, keyField);
            for (const QString &condition : detail.deletes)
                m_call.execute<Procedures::aa_delete1>({ detail.table, condition, QString(), scope, masterId });
            for (const InsertTexts &row : detail.inserts)
                insertDetail(detail.table, row, keyField, masterId);
            for (const UpdateTexts &row : detail.updates) {
                m_call.execute<Procedures::aa_update1>({ detail.table, row.setList, row.ownRow, row.duplicate,
                    row.condition, QString(), scope, masterId });
            }
        }
        return masterId;
    }

private:
    // A detail row gets the master's key as its last field; its own key field "=0" is a duplicate check that
    // matches no row (the row's own duplicate check is not used).
    void insertDetail(const QString &table, const InsertTexts &row, const QString &masterKey, int masterId)
    {
        m_call.execute<Procedures::aa_insert1>({ table, row.fields + u',' + masterColumnOf(table, masterKey),
            row.values + u',' + QString::number(masterId), row.keyField + u"=0"_s, row.duplicateCaption, row.keyField,
            QString(), QString() });
        limitOperatorRows(m_session, m_call, table, m_session.operatorId());
    }

    TServerMethods1 &m_session;
    MethodCall &m_call;
    const MasterDetailRequest &m_request;
};

// The texts a failure's log line must not show: every text of the rows.
QStringList rowTexts(const QJsonArray &params)
{
    QStringList fragments;
    for (qsizetype param = 2; param < params.size(); ++param) {
        for (const QJsonValue &value : params.at(param).toArray())
            fragments.append(value.toString());
    }
    return fragments;
}

QJsonValue saveMasterDetail(TServerMethods1 &session, const QJsonArray &params)
{
    const MasterDetailRequest request = MasterDetailRequest::fromWire(params);
    // The numbering's operator is the session's (checked before anything runs, like a wrong parameter).
    if (!request.existing && request.numbering.draws())
        session.requireOperator(request.numbering.operatorId);

    int masterId = 0;
    MethodCall call(session, 10008, u"保存失败！"_s);
    call.setMaskingFragments(rowTexts(params));
    call.run([&] {
        MasterDetailSave save(session, call, request);
        masterId = request.existing ? save.updateMaster() : save.insertMaster();
    });
    // A procedure's message on success is not a failure text: success answers an empty message.
    return KeyReply { call.failed() ? call.replyMessage() : QString(), call.failed() ? 0 : masterId }.toWire();
}
}

void registerMasterDetailMethods()
{
    TServerMethods1::addMethod({ u"AA_MutliTB"_s,
        { Kind::Array, Kind::Array, Kind::Array, Kind::Array, Kind::Array, Kind::Array, Kind::Array, Kind::Array,
            Kind::Array, Kind::Array, Kind::Array },
        saveMasterDetail, TServerMethods1::Access::Operator, {},
        // The rows it writes are guarded by their tables' declared rights.
        MethodRights::everyone() });
}
