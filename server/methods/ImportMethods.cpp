// Spreadsheet row import: one row of the import wizard, its captioned cells converted to the typed parameters of
// the import kind's procedure, stored in a transaction of its own, or, when the wizard sends the next rows before
// this one is answered, in one transaction with them under a savepoint of its own.

#include "ImportValues.h"
#include "RightsVocabulary.h"
#include "ServerMethods.h"
#include "SqlFragmentTranslator.h"
#include "WireOfficeRequests.h"
#include "WireReplies.h"
#include "import/ImportProcedures.h"

#include <QHash>

#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using ValueKind = ImportValues::Kind;

namespace {

// Where a field's value comes from: a captioned cell, or the row's header (the operator, the import kind, new or
// history business).
enum class Source { Cell, Operator, ImportKind, NewBusiness };

// One field of an import kind, in the place of its procedure parameter: the captions of its cell (one, or two
// alternatives), how the cell converts and, for a text, how many characters of it the procedure receives.
struct Entry
{
    QStringList captions;
    ValueKind kind = ValueKind::Text;
    int kept = 0;
    Source source = Source::Cell;
    bool lines = false; // a text of several lines (a remark): keeps its line breaks and tabs
    bool notNegative = false; // a number below zero refuses the row
};

Entry text(const QString &caption, int kept)
{
    return { { caption }, ValueKind::Text, kept };
}
Entry remark(int kept)
{
    return { { u"备注"_s }, ValueKind::Text, kept, Source::Cell, true };
}
Entry looseDate(const QString &caption)
{
    return { { caption }, ValueKind::LooseDate, 50 };
}
Entry date(const QString &caption, ValueKind kind)
{
    return { { caption }, kind, 50 };
}
Entry eitherText(const QString &caption, const QString &alternative, int kept)
{
    return { { caption, alternative }, ValueKind::Text, kept };
}
Entry flag(const QString &caption)
{
    return { { caption }, ValueKind::Flag };
}
Entry integer(const QString &caption)
{
    return { { caption }, ValueKind::Integer };
}
Entry number(const QString &caption)
{
    return { { caption }, ValueKind::Number };
}
Entry fromHeader(Source source)
{
    return { {}, ValueKind::Integer, 0, source };
}

// A field's value: texts (dates included) before they are cut, integers and flags, numbers.
struct Field
{
    QString text;
    int integer = 0;
    Money number;
};
using Record = std::vector<Field>;

template<typename T> T parameterValue(const Entry &entry, const Field &field)
{
    if constexpr (std::is_same_v<T, QString>) {
        return ImportValues::LeftText(field.text, entry.kept);
    } else if constexpr (std::is_same_v<T, Money>) {
        return field.number;
    } else {
        static_assert(std::is_same_v<T, int>);
        // A number in an integer parameter (credit days) is rounded half away from zero.
        if (entry.kind == ValueKind::Number) {
            const std::int64_t whole = field.number.rounded(0).units() / Money::scale;
            return whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max() ? int(whole)
                                                                                                        : 0;
        }
        return field.integer;
    }
}

// The procedure's inputs: the fields in order, then the empty message.
template<typename Decl, std::size_t... I>
typename Decl::Inputs inputsOf(const std::vector<Entry> &entries, const Record &record, std::index_sequence<I...>)
{
    return typename Decl::Inputs {
        parameterValue<std::tuple_element_t<I, typename Decl::Inputs>>(entries[I], record[I])..., QString()
    };
}

struct ImportKind
{
    std::vector<Entry> entries;
    std::function<void(MethodCall &, const std::vector<Entry> &, const Record &)> run;
    // The entry each caption fills: the first one that has it.
    QHash<QString, qsizetype> byCaption = {};
};

template<typename Decl> ImportKind kindOf(std::vector<Entry> entries)
{
    constexpr std::size_t fields = std::tuple_size_v<typename Decl::Inputs> - 1;
    if (entries.size() != fields)
        qFatal("import kind of %s: %zu fields for %zu parameters", Decl::name.text, entries.size(), fields);
    ImportKind kind { std::move(entries),
        [](MethodCall &call, const std::vector<Entry> &entries, const Record &record) {
            call.execute<Decl>(inputsOf<Decl>(entries, record, std::make_index_sequence<fields>()));
        } };
    for (qsizetype i = 0; i < qsizetype(kind.entries.size()); ++i) {
        for (const QString &caption : kind.entries[std::size_t(i)].captions) {
            if (!kind.byCaption.contains(caption))
                kind.byCaption.insert(caption, i);
        }
    }
    return kind;
}

std::vector<Entry> userFields()
{
    return { text(u"自定义1"_s, 50), text(u"自定义2"_s, 50), text(u"自定义3"_s, 50), text(u"自定义4"_s, 50),
        text(u"自定义5"_s, 50) };
}

// Customers and makers: the same fields but for the customer's category, area and birth date.
std::vector<Entry> partnerEntries(const QString &categoryCaption, const QString &areaCaption, bool birthday)
{
    std::vector<Entry> entries = { text(categoryCaption, 50), text(u"编号"_s, 50), text(u"*名称"_s, 200),
        text(areaCaption, 50), text(u"业务员"_s, 50), text(u"联系人"_s, 50) };
    if (birthday)
        entries.push_back(looseDate(u"出生日期"_s));
    for (Entry entry : { text(u"联系电话"_s, 100), text(u"邮编"_s, 10), text(u"地址"_s, 100), text(u"e_mail"_s, 50),
             text(u"qq"_s, 50), text(u"网址"_s, 50), number(u"信用金额"_s), number(u"信用天数"_s) })
        entries.push_back(entry);
    for (const Entry &entry : userFields())
        entries.push_back(entry);
    entries.push_back(remark(500));
    entries.push_back(fromHeader(Source::Operator));
    return entries;
}

std::vector<Entry> goodsEntries()
{
    std::vector<Entry> entries
        = { text(u"产品类别"_s, 50), text(u"*编号"_s, 50), text(u"*名称"_s, 200), text(u"原厂编号"_s, 50),
              text(u"属性"_s, 50), text(u"产地"_s, 100), text(u"规格型号"_s, 100), text(u"单位"_s, 50),
              text(u"品牌"_s, 50), text(u"颜色"_s, 50), text(u"适用机型"_s, 500), text(u"条码"_s, 50), remark(500) };
    for (const QString &price : { u"参考进价"_s, u"参考售价"_s, u"最高进价"_s, u"最低售价"_s, u"批发价1"_s,
             u"批发价2"_s, u"批发价3"_s, u"批发价4"_s, u"批发价5"_s, u"保内价"_s, u"厂商配送价"_s, u"物流配送价"_s,
             u"成本价"_s, u"下乡补贴"_s, u"换新补贴"_s, u"信息费"_s, u"搬运费"_s })
        entries.push_back(number(price));
    // The cost values the stock: a negative one would turn every valuation and margin upside down.
    for (Entry &entry : entries)
        entry.notNegative = entry.captions == QStringList { u"成本价"_s };
    for (const Entry &entry : userFields())
        entries.push_back(entry);
    for (const QString &caption :
        { u"允许负库存标志"_s, u"需拉货标志"_s, u"需送货标志"_s, u"需安装标志"_s, u"赠品标志"_s, u"序列号管理标志"_s })
        entries.push_back(flag(caption));
    entries.push_back(fromHeader(Source::Operator));
    return entries;
}

// Installation and repair work orders share their fields; where the two name one differently, either caption fills it.
std::vector<Entry> workOrderEntries()
{
    return { fromHeader(Source::ImportKind), eitherText(u"*安装类别"_s, u"*维修类别"_s, 10), text(u"单据编号"_s, 50),
        eitherText(u"安装方式"_s, u"维修方式"_s, 50), date(u"登记时间"_s, ValueKind::TimeStamp),
        text(u"单据来源"_s, 50), text(u"优先级"_s, 10), date(u"预约起始"_s, ValueKind::TimeStamp),
        date(u"预约截至"_s, ValueKind::TimeStamp), remark(500), text(u"业务部门"_s, 50), text(u"*产品品牌"_s, 50),
        text(u"产品类别"_s, 50), text(u"产品型号"_s, 500), text(u"购买商场"_s, 50), text(u"*客户名称"_s, 100),
        text(u"联系电话"_s, 50), text(u"联系人"_s, 50), text(u"地址"_s, 100), text(u"序列号1"_s, 100),
        text(u"序列号2"_s, 100), looseDate(u"购买日期"_s), text(u"购机发票"_s, 50), date(u"生产日期"_s, ValueKind::Day),
        date(u"安装日期"_s, ValueKind::DayOfTime), number(u"时限"_s), number(u"业绩点"_s), text(u"业务员"_s, 50),
        eitherText(u"安装内容"_s, u"报称故障"_s, 500), text(u"商场单号"_s, 50), text(u"服务进度"_s, 50),
        fromHeader(Source::Operator), fromHeader(Source::NewBusiness) };
}

// The import kinds by their number in the row's header.
const QHash<int, ImportKind> &importKinds()
{
    using namespace Procedures;
    static const QHash<int, ImportKind> kinds = {
        { 0,
            kindOf<aa_inputstaff>({ text(u"工号"_s, 50), text(u"*姓名"_s, 50), looseDate(u"出生日期"_s),
                text(u"性别"_s, 50), text(u"籍贯"_s, 100), text(u"学历"_s, 50), text(u"技术等级"_s, 50),
                text(u"职务"_s, 50), text(u"部门"_s, 50), text(u"工资账号"_s, 50), text(u"身份证号"_s, 50),
                text(u"联系电话"_s, 100), text(u"地址"_s, 100), text(u"Email"_s, 50), text(u"邮编"_s, 10), remark(500),
                flag(u"技术员标志"_s), flag(u"业务员标志"_s), flag(u"回访员标志"_s), flag(u"质检员标志"_s),
                flag(u"配送员标志"_s), fromHeader(Source::Operator) }) },
        { 1, kindOf<aa_inputgoods>(goodsEntries()) },
        { 2, kindOf<aa_inputcustomer>(partnerEntries(u"客户类别"_s, u"客户区域"_s, true)) },
        { 3,
            kindOf<aa_inputservice>({ text(u"项目类别"_s, 50), text(u"编号"_s, 50), text(u"*名称"_s, 200),
                number(u"保外收费"_s), number(u"保内收费"_s), number(u"技术员提成"_s), integer(u"保养周期"_s),
                remark(500), fromHeader(Source::Operator) }) },
        { 4,
            kindOf<aa_inputtrouble>({ text(u"产品类别"_s, 50), text(u"编号"_s, 50), text(u"*名称"_s, 50),
                text(u"维修措施"_s, 100), remark(100), fromHeader(Source::Operator) }) },
        { 5, kindOf<aa_inputprovider>(partnerEntries(u"厂商类别"_s, u"厂商区域"_s, false)) },
        { 6, kindOf<aa_inputbusiness>(workOrderEntries()) },
        { 7, kindOf<aa_inputbusiness>(workOrderEntries()) },
    };
    return kinds;
}

// The row's fields from its captions and cells; a caption of no field is passed over, a field reached twice keeps
// its later cell. A missing caption, or a missing cell of a text or date, is the framework's error.
Record readRow(const ImportKind &kind, const ImportRowRequest &row)
{
    Record record(kind.entries.size());
    for (int i = 0; i < row.captions.size(); ++i) {
        const auto found = kind.byCaption.constFind(row.captions.at(i));
        if (found == kind.byCaption.constEnd())
            continue;
        const Entry &entry = kind.entries[std::size_t(found.value())];
        Field &field = record[std::size_t(found.value())];
        switch (entry.kind) {
        case ValueKind::Text:
            field.text = ImportValues::withoutControls(row.cell(i), entry.lines);
            break;
        case ValueKind::Flag:
        case ValueKind::Integer:
            field.integer = row.hasCell(i) ? ImportValues::integer(row.cell(i)) : 0;
            break;
        case ValueKind::Number:
            field.number = row.hasCell(i) ? ImportValues::number(row.cell(i)) : Money();
            break;
        case ValueKind::LooseDate:
        case ValueKind::Day:
        case ValueKind::DayOfTime:
        case ValueKind::TimeStamp:
            field.text = ImportValues::dateText(entry.kind, row.cell(i));
            break;
        }
    }
    return record;
}

// A row whose number of a field that takes no negative value is below zero is refused, naming the field.
void refuseNegatives(MethodCall &call, const std::vector<Entry> &entries, const Record &record)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].notNegative && record[i].number.units() < 0) {
            call.message = u"%1不能为负数！"_s.arg(entries[i].captions.value(0));
            throw ProcedureFailure();
        }
    }
}

// Imports are open to administrators and to operators whose group is not barred from them (其它->数据导入 限制).
// Rows land in many tables at once, past their own access rules: an administrator's work.
void requireImportRight(const TServerMethods1 &session)
{
    if (!session.isAdministrator())
        throw AccessRefused(RightsVocabulary::administratorRefusal());
}

// Imports are the administrators'; a request without its import kind is no import and gets the framework's error.
RightsRequirements importRights(const QJsonArray &params)
{
    ImportRowRequest::fromWire(params);
    return { RightsRequirement::administrator() };
}

QJsonValue inputData(TServerMethods1 &session, const QJsonArray &params)
{
    const ImportRowRequest row = ImportRowRequest::fromWire(params);
    const int kindNumber = row.kind;
    const int operatorIdValue = row.operatorId;
    const int sheetRow = row.sheetRow;
    const int newBusiness = row.newBusiness;
    session.requireOperator(operatorIdValue);

    const auto kind = importKinds().constFind(kindNumber);
    const bool known = kind != importKinds().constEnd();
    Record record;
    if (known) {
        record = readRow(*kind, row);
        const QHash<Source, int> headerValues = { { Source::Operator, operatorIdValue },
            { Source::ImportKind, kindNumber }, { Source::NewBusiness, newBusiness } };
        for (std::size_t i = 0; i < kind->entries.size(); ++i) {
            if (kind->entries[i].source != Source::Cell)
                record[i].integer = headerValues.value(kind->entries[i].source);
        }
    }

    MethodCall call(session, 10035, u" "_s);
    call.setLogExtra({ { u"行数"_s, QString::number(sheetRow), true } });
    call.run([&] {
        requireImportRight(session);
        if (!known) {
            call.message = u"导入类型不正确！"_s;
            throw ProcedureFailure();
        }
        refuseNegatives(call, kind->entries, record);
        kind->run(call, kind->entries, record);
    });
    return Reply { call.replyMessage() }.toWire();
}

// Rows sent one after the other without waiting for their answers are stored in one transaction, each row undone on
// its own when it is refused; their answers wait for its commit. A failed commit fails every row it held, and is
// logged once with their sheet rows.
std::optional<QJsonValue> commitRows(TServerMethods1 &session, const QList<QJsonArray> &rows)
{
    QStringList sheetRows;
    for (const QJsonArray &params : rows)
        sheetRows.append(QString::number(ImportRowRequest::fromWire(params).sheetRow));
    MethodCall call(session, 10035, u" "_s);
    call.setLogExtra({ { u"行数"_s, sheetRows.join(u','), true } });
    if (call.run([&] { session.commitRowGroup(); }, false))
        return std::nullopt;
    return Reply { call.replyMessage() }.toWire();
}

} // namespace

void registerImportMethods()
{
    using ParamKind = TServerMethods1::ParamKind;
    TServerMethods1::addMethod({ u"AA_InputData"_s, { ParamKind::Array, ParamKind::Array, ParamKind::Array }, inputData,
        TServerMethods1::Access::Operator, {}, importRights, MethodRights::messageReply(), commitRows });
}
