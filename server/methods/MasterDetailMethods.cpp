// A master row saved with the changes of its detail tables in one transaction: the goods, partner and staff
// editors save this way.

#include "DetailRows.h"
#include "RequestArray.h"
#include "ServerMethods.h"
#include "rows/RowProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

// The request's arrays, in the order the client sends them.
enum Param {
    Master,
    CreateBillId,
    MasterInsert,
    MasterUpdate,
    DetailTables,
    DetailInsertCounts,
    DetailInserts,
    DetailUpdateCounts,
    DetailUpdates,
    DetailDeleteCounts,
    DetailDeletes,
    ParamCount
};

// The lines of a customer's devices belong to the customer, whatever the master's key is called.
QString masterColumnOf(const QString &detailTable, const QString &masterKey)
{
    return detailTable.trimmed().compare(u"aa_devicedetail"_s, Qt::CaseInsensitive) == 0 ? u"customerid"_s : masterKey;
}

class MasterDetailSave
{
public:
    MasterDetailSave(TServerMethods1 &session, MethodCall &call, const QJsonArray &params)
        : m_session(session), m_call(call), m_params(params)
    {
    }

    // The new master's key, with its detail rows inserted under it.
    int insertMaster(int detailTables)
    {
        const RequestReader numbering(array(CreateBillId));
        const int codeFlag = numbering.integer(0);
        const int kind = numbering.integer(1);
        const int operatorId = numbering.integer(2);
        const QString code = codeFlag != 0 ? drawRowCode(m_session, m_call, kind, operatorId) : QString();
        const RequestReader master(array(MasterInsert));
        const QString keyField = master.text(5);
        // The drawn code is the value of the field list's last field; it travels bound.
        const int masterId = m_call
                                 .execute<Procedures::aa_insert1>({ master.text(0), master.text(1), master.text(2),
                                     master.text(3), master.text(4), keyField, QString(), code })
                                 .get<"@iTbid">();
        const RequestReader tables(array(DetailTables));
        const RequestReader insertCounts(array(DetailInsertCounts));
        RowCursor inserts(array(DetailInserts), 5);
        for (int t = 0; t < detailTables; ++t) {
            const QString table = tables.text(t);
            for (int n = countOf(insertCounts, t); n > 0; --n)
                insertDetail(table, inserts.next(), keyField, masterId);
        }
        return masterId;
    }

    // The existing master's key, its row updated when asked, its detail rows deleted, inserted and updated.
    int updateMaster(bool updateRow, int detailTables)
    {
        const RequestReader master(array(MasterUpdate));
        const QString keyField = master.text(5).trimmed();
        const int masterId = master.integer(6);
        // The key confines every change to the master's own rows: without it nothing runs.
        if (keyField.isEmpty())
            throw RequestError(u"请求数据无效：缺少主表的主键字段"_s);
        if (updateRow) {
            // The update names the master row the reply names, whatever its condition says.
            m_call.execute<Procedures::aa_update1>({ master.text(0), master.text(1), master.text(2), master.text(3),
                master.text(4), QString(), keyField, masterId });
        }
        const RequestReader tables(array(DetailTables));
        const RequestReader deleteCounts(array(DetailDeleteCounts));
        const RequestReader insertCounts(array(DetailInsertCounts));
        const RequestReader updateCounts(array(DetailUpdateCounts));
        RowCursor deletes(array(DetailDeletes), 1);
        RowCursor inserts(array(DetailInserts), 5);
        RowCursor updates(array(DetailUpdates), 4);
        for (int t = 0; t < detailTables; ++t) {
            const QString table = tables.text(t);
            // Lines are changed only among the lines of this master.
            const QString scope = masterColumnOf(table, keyField);
            for (int n = countOf(deleteCounts, t); n > 0; --n)
                m_call.execute<Procedures::aa_delete1>({ table, deletes.next().at(0), QString(), scope, masterId });
            for (int n = countOf(insertCounts, t); n > 0; --n)
                insertDetail(table, inserts.next(), keyField, masterId);
            for (int n = countOf(updateCounts, t); n > 0; --n) {
                const QStringList row = updates.next();
                m_call.execute<Procedures::aa_update1>(
                    { table, row.at(0), row.at(1), row.at(2), row.at(3), QString(), scope, masterId });
            }
        }
        return masterId;
    }

private:
    QJsonArray array(Param param) const { return m_params.at(param).toArray(); }

    // A detail row gets the master's key as its last field; its own key field "=0" is a duplicate check that
    // matches no row.
    void insertDetail(const QString &table, const QStringList &row, const QString &masterKey, int masterId)
    {
        const QString keyField = row.at(4);
        m_call.execute<Procedures::aa_insert1>(
            { table, row.at(0) + u',' + masterColumnOf(table, masterKey), row.at(1) + u',' + QString::number(masterId),
                keyField + u"=0"_s, row.at(3), keyField, QString(), QString() });
    }

    TServerMethods1 &m_session;
    MethodCall &m_call;
    const QJsonArray &m_params;
};

QJsonValue saveMasterDetail(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader master(params.at(Master).toArray());
    const bool existing = master.integer(0) != 0;
    const bool updateRow = master.integer(1) != 0;
    const int detailTables = master.integer(2);
    // The numbering's operator is the session's (checked before anything runs, like a wrong parameter).
    if (!existing) {
        const RequestReader numbering(params.at(CreateBillId).toArray());
        int codeFlag = 0;
        int operatorId = 0;
        if (numbering.size() >= 3 && RequestReader::parseInteger(numbering.text(0), &codeFlag) && codeFlag != 0
            && RequestReader::parseInteger(numbering.text(2), &operatorId))
            session.requireOperator(operatorId);
    }

    int masterId = 0;
    MethodCall call(session, 10008, u"保存失败！"_s);
    QStringList fragments;
    for (int param = MasterInsert; param < ParamCount; ++param) {
        for (const QJsonValue &value : params.at(param).toArray())
            fragments.append(value.toString());
    }
    call.setMaskingFragments(fragments);
    call.run([&] {
        MasterDetailSave save(session, call, params);
        masterId = existing ? save.updateMaster(updateRow, detailTables) : save.insertMaster(detailTables);
    });
    // A procedure's message on success is not a failure text: success answers an empty message.
    return replyArray(
        { call.failed() ? call.replyMessage() : QString(), QString::number(call.failed() ? 0 : masterId) });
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
