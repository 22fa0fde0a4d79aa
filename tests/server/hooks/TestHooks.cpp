// Methods and procedures that exist only in the test build of the server, to drive the common
// method frame through every outcome: success, a refusal with and without a message, a database
// error in the middle of a transaction, and requests that cannot be read. Print and report queries
// that answer what reached them, a fixed day for the reminders, a service marked stopped, and the database's clock
// set to the time written in the file that VELTRA_TEST_CLOCK names ("yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss").

#include "DatabaseClock.h"
#include "ErrorLog.h"
#include "RequestArray.h"
#include "ServerMethods.h"
#include "ServerState.h"
#include "WireReplies.h"
#include "reports/ReportProcedures.h"

#include <QFile>

#include <atomic>

namespace {
constexpr int frameCheckLogCode = 19001;

void bindToScratchDatabase(TServerMethods1 &session)
{
    if (session.hasConnection())
        return;
    session.bindConnection(session.host().systemDatabase());
    session.myConn().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tt_framecheck (note TEXT)"));
}

// @iMode 1 fails with a database error; otherwise a non-zero @iCode is a refusal with @strText.
struct tt_framecheck : Proc::Declaration<"tt_framecheck",
                           Proc::Shape<Proc::Returns, Proc::In<"@iMode", Proc::Int>, Proc::In<"@iCode", Proc::Int>,
                               Proc::In<"@strText", Proc::Text<200>>, Proc::InOut<"@strMsg", Proc::Text<200>>>>
{
    static void body(Context &call)
    {
        if (call.in<"@iMode">() == 1) {
            call.db().exec(QStringLiteral("SELECT * FROM tt_no_such_table"));
            return;
        }
        if (const int code = call.in<"@iCode">(); code != 0)
            call.refuse(call.in<"@strText">(), code);
    }
};

// Ends the session's PostgreSQL connection from another one, as a failover or a restart of the database ends it,
// and waits until it is gone: the transaction's statements ran, its commit cannot.
void endConnectionFromOutside(Database &db)
{
    const QVariant backend = db.scalar(QStringLiteral("SELECT pg_backend_pid()"));
    Database other;
    other.open(db.settings());
    other.exec(QStringLiteral("SELECT pg_terminate_backend(CAST(? AS integer), 10000)"), { backend });
}

// [0] return code, [1] message, [2] mode: 0 = the procedure answers the code, 1 = a database error, 2 = the
// connection ends before the commit (PostgreSQL).
QJsonValue frameCheck(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader request(params.at(0).toArray());
    const int code = request.integer(0);
    const QString text = request.text(1);
    const int mode = request.integer(2);

    bindToScratchDatabase(session);
    MethodCall call(session, frameCheckLogCode, QStringLiteral("保存失败！"));
    call.run([&] {
        session.myConn().exec(QStringLiteral("INSERT INTO tt_framecheck (note) VALUES (?)"), { text });
        call.execute<tt_framecheck>({ mode, code, text, QString() });
        if (mode == 2)
            endConnectionFromOutside(session.myConn());
    });
    return Reply { call.replyMessage() }.toWire();
}

QJsonValue frameRows(TServerMethods1 &session, const QJsonArray &)
{
    bindToScratchDatabase(session);
    return TextReply { session.myConn().scalar(QStringLiteral("SELECT count(*) FROM tt_framecheck")).toString() }
        .toWire();
}

// The print and report numbers of the echo queries, which no layout or report uses.
constexpr int echoNumber = 990;

// One row of what reached the query, and how many departments bear the request's text as their name (the
// text bound as a value).
template<Reports::PrintModule Module>
DataSet echoPrint(Database &db, const Caller &, const Reports::PrintRequest &request)
{
    using Type = DataSet::FieldType;
    DataSet rows({ { QStringLiteral("module"), Type::Int }, { QStringLiteral("kind"), Type::Int },
        { QStringLiteral("dataset"), Type::Int }, { QStringLiteral("billid"), Type::Int },
        { QStringLiteral("text"), Type::Text }, { QStringLiteral("operatorid"), Type::Int },
        { QStringLiteral("matches"), Type::Int } });
    const int matches
        = db.scalar(QStringLiteral("SELECT count(*) FROM aa_department WHERE name = ?"), { request.text }).toInt();
    rows.appendRow(
        { int(Module), request.kind, request.dataSet, request.billId, request.text, request.operatorId, matches });
    return rows;
}

template<Reports::ReportGroup Group>
DataSet echoReport(Database &, const Caller &, const Reports::ReportRequest &request)
{
    using Type = DataSet::FieldType;
    DataSet rows({ { QStringLiteral("grp"), Type::Int }, { QStringLiteral("report"), Type::Int },
        { QStringLiteral("option1"), Type::Int }, { QStringLiteral("option2"), Type::Int },
        { QStringLiteral("period1"), Type::Text }, { QStringLiteral("period2"), Type::Text },
        { QStringLiteral("condition1"), Type::Text }, { QStringLiteral("condition2"), Type::Text },
        { QStringLiteral("numbers"), Type::Text } });
    QStringList numbers;
    for (const int number : request.numbers)
        numbers.append(QString::number(number));
    rows.appendRow({ int(Group), request.report, request.option1, request.option2, request.period1, request.period2,
        request.condition1, request.condition2, numbers.join(u',') });
    return rows;
}

template<std::size_t... Module> void putEchoPrints(std::index_sequence<Module...>)
{
    using Reports::PrintModule;
    (Reports::printQueries().put({ PrintModule(Module), echoNumber, &echoPrint<PrintModule(Module)> }), ...);
}

template<std::size_t... Group> void putEchoReports(std::index_sequence<Group...>)
{
    using Reports::ReportGroup;
    (Reports::reportQueries().put({ ReportGroup(Group), echoNumber, &echoReport<ReportGroup(Group)> }), ...);
    // The two reports of procedures of their own.
    Reports::reportQueries().put({ ReportGroup::Purchasing, 0, &echoReport<ReportGroup::Purchasing> });
    Reports::reportQueries().put({ ReportGroup::Sales, 23, &echoReport<ReportGroup::Sales> });
}

// The day the reminders count from, as a Julian day; 0 = the system's date.
std::atomic<qint64> warningDay { 0 };

QDate fixedWarningDate()
{
    const qint64 day = warningDay.load();
    return day != 0 ? QDate::fromJulianDay(day) : DatabaseClock::today();
}

// [0] "yyyy-mm-dd", or empty for the system's date.
QJsonValue setWarningDate(TServerMethods1 &, const QJsonArray &params)
{
    const QDate day = QDate::fromString(RequestReader(params.at(0).toArray()).text(0), Qt::ISODate);
    warningDay = day.isValid() ? day.toJulianDay() : 0;
    return Reply().toWire();
}

// The time in the clock file; nothing without a file or a time in it (the server's clock runs).
std::optional<QDateTime> clockFileTime()
{
    static const QString path = qEnvironmentVariable("VELTRA_TEST_CLOCK");
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.read(64)).trimmed();
    QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!time.isValid())
        time = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(12, 0));
    return time.isValid() ? std::optional(time) : std::nullopt;
}

// [0] "0" marks the service stopped, anything else started; the listener keeps serving either way.
QJsonValue setServiceRunning(TServerMethods1 &, const QJsonArray &params)
{
    ServerState::instance().setServiceRunning(RequestReader(params.at(0).toArray()).text(0) != QStringLiteral("0"));
    return Reply().toWire();
}

const bool registered = [] {
    using Kind = TServerMethods1::ParamKind;
    using Access = TServerMethods1::Access;
    TServerMethods1::addMethod({ QStringLiteral("TT_FrameCheck"), { Kind::Array }, frameCheck, Access::Open });
    TServerMethods1::addMethod({ QStringLiteral("TT_FrameRows"), {}, frameRows, Access::Open });
    TServerMethods1::addMethod({ QStringLiteral("TT_WarningDate"), { Kind::Array }, setWarningDate, Access::Open });
    TServerMethods1::addMethod(
        { QStringLiteral("TT_ServiceRunning"), { Kind::Array }, setServiceRunning, Access::Open });
    Proc::Registry::global().add<tt_framecheck>();
    putEchoPrints(std::make_index_sequence<8>());
    putEchoReports(std::make_index_sequence<10>());
    Procedures::setWarningDateSource(&fixedWarningDate);
    DatabaseClock::setSource(&clockFileTime);
    return true;
}();
}
