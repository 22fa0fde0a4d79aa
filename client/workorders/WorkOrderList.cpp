/*
 * Builds the declarations from which the installation and repair lists are made, and adds fee rows
 * and sheet printing to the template list. A WorkOrderWords object carries what differs between
 * the two kinds; listOf turns it into the common part, and dispatchList, settlementList, auditList
 * and queryList add hidden fields, flags and tabs for their state. The tab order set here matters
 * to other code, which compares tab indexes. Flags and fee rows are worked out from the row
 * already loaded, so a field they read has to be in the list's data.
 */
#include "workorders/WorkOrderList.h"

#include "FormParts.h"
#include "Money.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace {
// " (a.f1 like '%t%' or a.f2 like '%t%')" over the fields, "%1" standing for the text.
QString anyLike(const QStringList &fields)
{
    // In '%%1%' the outer percent signs are the wildcards of LIKE and the inner %1 is the
    // placeholder: with the text abc it becomes '%abc%'. The result starts with a blank and is
    // bracketed, so it can follow an "or" directly.
    QStringList tests;
    for (const QString &field : fields)
        tests.append(field + u" like '%%1%'"_s);
    return u" ("_s + tests.join(u" or "_s) + u')';
}

QString byNameOrCode(const QString &name)
{
    // For op this gives " (a.by_op like '%%1%' or a.by_opcode like '%%1%')".
    return anyLike({ u"a.by_"_s + name, u"a.by_"_s + name + u"code"_s });
}

bool filled(const DataSetModel &rows, int sourceRow, const QString &field)
{
    // Null and empty text both count as not filled.
    const QVariant value = rows.value(sourceRow, field);
    return !value.isNull() && !value.toString().isEmpty();
}

QDateTime timeOf(const QVariant &value)
{
    // A text is cut to the 19 characters of the pattern, which drops fractions of a second. A
    // null, empty or date-only value gives an invalid time, which the callers test for.
    return value.typeId() == QMetaType::QDateTime
        ? value.toDateTime()
        : QDateTime::fromString(value.toString().left(19), u"yyyy-MM-dd hh:mm:ss"_s);
}
} // namespace

WorkOrderList::WorkOrderList(BillListDeclaration declaration, QWidget *owner)
    : BillList(
        [&declaration] {
            // An operator restricted from seeing the gross profit does not get its column.
            declaration.restrictedColumns.append({ u"2401702"_s, u"profitamt"_s });
            return std::move(declaration);
        }(),
        owner)
{
}

DataSet WorkOrderList::tabRows(const BillTab &, int sourceRow) const
{
    // The tab is ignored because feesTab is the one source of a Rows tab in these declarations. A
    // second tab of that kind would also get the fee rows and would need a test here.
    return workOrderFees(*ListView1->rows(), sourceRow);
}

void WorkOrderList::PrintWorkOrderSheets(int flag, int printCode)
{
    const QList<int> rows = chosenRows();
    // Flags 0 and 2 print bill by bill: 0 passes the id and an empty text, 2 passes id 0 and the
    // bill code as text.
    if (flag != 1) {
        for (const int sourceRow : rows) {
            if (flag == 2)
                runPrint(0, rowText(sourceRow, declaration().codeField), printCode);
            else
                runPrint(billId(sourceRow), QString(), printCode);
        }
        return;
    }
    // One call covers the chosen bills: ids 12 and 15 of a repair list give "repairid=12 or
    // repairid=15".
    QStringList bills;
    for (const int sourceRow : rows)
        bills.append(declaration().keyField + u'=' + QString::number(billId(sourceRow)));
    // With nothing chosen the condition would be empty, so no print is started.
    if (!bills.isEmpty())
        runPrint(0, bills.join(u" or "_s), printCode);
}

DataSet workOrderFees(const DataSetModel &rows, int sourceRow)
{
    DataSet fees;
    // The order of these names is the order of the values in the rows below, and feesTab refers to
    // them by the same names.
    const QStringList titles { u"name"_s, u"total"_s, u"service"_s, u"goods"_s, u"other"_s, u"road"_s, u"fare"_s,
        u"info"_s };
    for (const QString &title : titles)
        fees.addField(title, DataSet::FieldType::Text);
    // Yields the amount as the list cell would show it, which is why the fields are text.
    const auto amount
        = [&](const char16_t *field) { return listCellText(rows.value(sourceRow, QStringView(field).toString())); };
    // Marks a fee that does not apply to the row, as distinct from an amount of zero.
    const QString x = u"X"_s;
    fees.appendRow({ u"保外费用"_s, amount(u"c_totalamt"), amount(u"c_serviceamt"), amount(u"c_goodsamt"),
        amount(u"c_otheramt"), x, x, x });
    fees.appendRow({ u"保内费用"_s, amount(u"p_totalamt"), amount(u"p_serviceamt"), amount(u"p_goodsamt"),
        amount(u"p_otheramt"), amount(u"p_roadsubsidyamt"), amount(u"p_carfareamt"), x });
    // The information fee has a single amount, so it fills both its total and its own column.
    fees.appendRow({ u"信息费"_s, amount(u"i_totalamt"), x, x, x, x, x, amount(u"i_totalamt") });
    return fees;
}

BillTab feesTab(const QString &caption)
{
    BillTab tab { caption, u"ListView8"_s, BillTab::Kind::Rows };
    tab.columns = { { u"费用名称"_s, u"name"_s, 80 } };
    const QStringList titles { u"合计"_s, u"服务费"_s, u"材料费"_s, u"其它费"_s, u"里程补贴"_s, u"交通费"_s,
        u"信息费"_s };
    // Runs parallel to the titles: entry i of both makes one column, so a new fee needs an entry
    // in each and a field in workOrderFees.
    const QStringList fields { u"total"_s, u"service"_s, u"goods"_s, u"other"_s, u"road"_s, u"fare"_s, u"info"_s };
    // The cells may hold X instead of a number, so they are sorted as text.
    for (int i = 0; i < titles.size(); ++i)
        tab.columns.append({ titles.at(i), fields.at(i), 80, Qt::AlignRight, ListColumn::SortBy::Text });
    return tab;
}

const WorkOrderWords &installWords()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid for its callers.
    static const WorkOrderWords words { .keyField = u"installid"_s,
        .modeName = u"installmode"_s,
        .modeCaption = u"按安装方式查询"_s,
        .contentColumn = u"installcontent"_s,
        .contentCaption = u"按安装内容查询"_s,
        .formKind = u"IS"_s,
        .noun = u"安装"_s,
        .view = u"v_is_install a"_s,
        .textFields = { u"installcontent"_s },
        .textTab = { u"安装内容"_s, u"Memo1"_s, BillTab::Kind::Text },
        .logKind = 10,
        .billKind = 1 };
    return words;
}

const WorkOrderWords &repairWords()
{
    // The search modes look in trouble alone; the other two text fields are named for the text tab
    // and the hidden fields.
    static const WorkOrderWords words { .keyField = u"repairid"_s,
        .modeName = u"repairmode"_s,
        .modeCaption = u"按维修方式查询"_s,
        .contentColumn = u"trouble"_s,
        .contentCaption = u"按报称故障查询"_s,
        .formKind = u"RP"_s,
        .noun = u"维修"_s,
        .view = u"v_rp_repair a"_s,
        .textFields = { u"trouble"_s, u"checktrouble"_s, u"repairmeasure"_s },
        .textTab = { u"报称故障、检测故障、维修措施、质检处理"_s, u"RichEdit1"_s, BillTab::Kind::Text },
        .logKind = 11,
        .billKind = 2 };
    return words;
}

namespace {
// What every list of a kind is: its form, caption, view, key, layout and modes; the state it lists (-1: every one).
BillListDeclaration listOf(const WorkOrderWords &words, const QString &form, const QString &stage, int state)
{
    // For repair, "Finish", 审核 and state 2 the result is the form Form_RP_Finish, the caption
    // 维修审核, the layout 维修审核主项 and the suffix " and a.billstate=2".
    const QString billState = u"billstate="_s + QString::number(state);
    BillListDeclaration list { .objectName = u"Form_%1_%2"_s.arg(words.formKind, form),
        .caption = words.noun + stage,
        .view = words.view,
        .keyField = words.keyField,
        .gridName = words.noun + stage + u"主项"_s,
        .searchModes = workOrderSearchModes(words),
        .logKind = words.logKind };
    // A negative state skips this block, which leaves the list without a state condition and
    // without a locked criterion.
    if (state >= 0) {
        list.shownCondition = billState;
        list.resetCondition = u" a."_s + billState;
        list.stateSuffix = u" and a."_s + billState;
        list.locked = LockedCriterion { u"CheckBox4"_s, state };
    }
    return list;
}

// The eleven amounts workOrderFees reads. The two lists with a fee tab name them as hidden fields,
// since the tab shows them instead of columns.
const QStringList feeFields { u"c_totalamt"_s, u"c_serviceamt"_s, u"c_goodsamt"_s, u"c_otheramt"_s, u"p_totalamt"_s,
    u"p_serviceamt"_s, u"p_goodsamt"_s, u"p_otheramt"_s, u"p_roadsubsidyamt"_s, u"p_carfareamt"_s, u"i_totalamt"_s };

BillFlag settledFlag(const QString &caption, const QColor &colour, const QString &field)
{
    // The field name is captured by value because the test is called long after this function has
    // returned.
    return { caption, colour,
        [field](const DataSetModel &rows, int row) { return listFlagOn(rows.value(row, field)); } };
}

// A tab of the bill's commission (line kind 0) or reward and penalty (1) lines.
BillTab commissionTab(const WorkOrderWords &words, const QString &caption, const QString &objectName, int lineKind)
{
    // Repair commission lines get the layout 维修审核明细1 and "billtype=0 and referbilltype=2 and ".
    // Installation and repair lines share one view, so without referbilltype the lines of two
    // bills with equal ids would mix. The closing "and" expects a further condition after it.
    return { caption, objectName, BillTab::Kind::Lines, words.noun + u"审核明细"_s + QString::number(lineKind + 1),
        u"v_ac_dispatchdetail"_s, u"dispatchdetailid"_s, u"referbillid"_s,
        u"billtype=%1 and referbilltype=%2 and "_s.arg(lineKind).arg(words.billKind) };
}
} // namespace

BillListDeclaration dispatchList(const WorkOrderWords &words, const QString &printRight)
{
    BillListDeclaration list = listOf(words, u"Control"_s, u"调度"_s, 0);
    // The date and time fields among these are what dispatchFlags works from; enddate is read when
    // a bill goes to settlement.
    list.hiddenFields = QStringList { words.keyField, u"billcode"_s } + words.textFields
        + QStringList { u"billtype"_s, u"enddate"_s, u"startdate"_s, u"timelimit"_s, u"startordertime"_s,
              u"endordertime"_s }
        + feeFields;
    list.flags = dispatchFlags(words.noun + u"超期标志"_s);
    list.tabs = dispatchLineTabs(words) + QList<BillTab> { words.textTab, feesTab(words.noun + u"费用"_s) };
    // Counted from 0: the four line tabs take 0 to 3, so 4 is the text tab. The number has to move
    // with the tabs.
    list.shownTab = 4;
    list.printRight = printRight;
    return list;
}

BillListDeclaration settlementList(const WorkOrderWords &words, const QString &printRight)
{
    BillListDeclaration list = listOf(words, u"Charge"_s, u"结算"_s, 1);
    // The visited and charge flags feed the flags below, and customerid is compared before an
    // out-of-warranty settlement.
    list.hiddenFields = QStringList { words.keyField, u"billcode"_s, u"billtype"_s, u"visited"_s, u"customerid"_s,
        u"c_chargeflag"_s, u"p_chargeflag"_s, u"i_chargeflag"_s, u"batchchargeid"_s }
        + feeFields;
    list.flags = { settledFlag(u"已回访标志"_s, QColor(136, 189, 136), u"visited"_s),
        settledFlag(u"保外已结算标志"_s, QColor(170, 170, 0), u"c_chargeflag"_s),
        settledFlag(u"保内已结算标志"_s, QColor(0, 155, 155), u"p_chargeflag"_s),
        settledFlag(u"信息费已结算标志"_s, QColor(205, 117, 234), u"i_chargeflag"_s) };
    // The visits of both kinds lie in one view, so the billtype condition keeps to the visits of
    // this kind.
    list.tabs = { feesTab(u"结算费用"_s),
        { u"回访列表"_s, u"ListView3"_s, BillTab::Kind::Lines, words.noun + u"结算明细1"_s, u"v_vi_visit"_s,
            u"visitid"_s, u"referbillid"_s, u"billtype=%1 and "_s.arg(words.billKind) } };
    list.printRight = printRight;
    return list;
}

BillListDeclaration auditList(const WorkOrderWords &words)
{
    BillListDeclaration list = listOf(words, u"Finish"_s, u"审核"_s, 2);
    list.hiddenFields
        = QStringList { words.keyField, u"billcode"_s } + words.textFields + QStringList { u"billtype"_s };
    // The two line tabs must stay at 0 and 1: auditActions reloads the details after an edit only
    // for an index below 2. The text tab at 2 is the one shown first.
    list.tabs = { commissionTab(words, u"提成明细"_s, u"ListView4"_s, 0),
        commissionTab(words, u"奖惩明细"_s, u"ListView5"_s, 1), words.textTab };
    list.shownTab = 2;
    return list;
}

BillListDeclaration queryList(const WorkOrderWords &words, const QString &printRight)
{
    BillListDeclaration list = listOf(words, u"Query1"_s, u"查询"_s, -1);
    list.hiddenFields = { u"billstate"_s, words.keyField, u"billcode"_s };
    // The list opens with today's bills. Style 23 turns a time into yyyy-mm-dd text, so both sides
    // are compared without their time of day.
    list.shownCondition = u"convert(varchar,a.billdate,23)=convert(varchar,getdate(),23)"_s;
    // There are no tabs here, so no index is valid.
    list.shownTab = -1;
    list.printRight = printRight;
    return list;
}

QList<SearchMode> workOrderSearchModes(const WorkOrderWords &words)
{
    const QString &key = words.keyField;
    // A bill can have several technicians, so the test is an exists on the lines instead of a
    // column of the view; a bill with two matching technicians still comes once.
    const QString technician = u" exists (select 1 from ir_techniciandetail x left join aa_staff y on "
                               "x.technicianid=y.staffid where a."_s
        + key + u"=x."_s + key + u" and (y.name like '%%1%' or y.namecode like '%%1%'))"_s;
    // Matches when one of the fields contains the text. %1 occurs many times and each place takes
    // the same text; the content column is trouble for repairs and installcontent for
    // installations.
    const QString fuzzy = u" (billcode like '%%1%' or"_s + anyLike({ u"by_customer"_s, u"by_customercode"_s })
        + u" or linkman like '%%1%' or phone like '%%1%' or adr like '%%1%' or"_s
        + anyLike({ u"by_brand"_s, u"by_brandcode"_s }) + u" or"_s
        + anyLike({ u"by_goodstype"_s, u"by_goodstypecode"_s }) + u" or (by_goodsmodal like '%%1%') or"_s
        + u" sn1 like '%%1%' or sn2 like '%%1%' or shopno like '%%1%' or serviceplanremark like '%%1%' or "_s
        + words.contentColumn + u" like '%%1%' or remark like '%%1%')"_s;
    // Each mode pairs a caption with a condition template; the last one has an empty template and
    // therefore sets no restriction.
    return { { u"按制单人查询"_s, byNameOrCode(u"op"_s) }, { u"按优先级查询"_s, byNameOrCode(u"priority"_s) },
        { words.modeCaption, byNameOrCode(words.modeName) },
        { u"按服务进度查询"_s,
            anyLike({ u"a.by_serviceplan"_s, u"a.by_serviceplancode"_s, u"a.serviceplanremark"_s }) },
        { u"按单据编号查询"_s, u" a.billcode like '%%1%'"_s }, { u"按客户名称查询"_s, byNameOrCode(u"customer"_s) },
        { u"按联系人查询"_s, u" a.linkman like '%%1%'"_s }, { u"按联系电话查询"_s, u" a.phone like '%%1%'"_s },
        { u"按地址查询"_s, u" a.adr like '%%1%'"_s },
        { words.contentCaption, u" a."_s + words.contentColumn + u" like '%%1%'"_s },
        { u"按产品品牌查询"_s, byNameOrCode(u"brand"_s) }, { u"按产品类别查询"_s, byNameOrCode(u"goodstype"_s) },
        { u"按产品型号查询"_s, anyLike({ u"a.by_goodsmodal"_s }) }, { u"按序列号1查询"_s, u" a.sn1 like '%%1%'"_s },
        { u"按序列号2查询"_s, u" a.sn2 like '%%1%'"_s }, { u"按购买商场查询"_s, byNameOrCode(u"shop"_s) },
        { u"按商场单号查询"_s, u" a.shopno like '%%1%'"_s }, { u"按保内厂商查询"_s, byNameOrCode(u"provider"_s) },
        { u"按信息费结算对象查询"_s, byNameOrCode(u"info"_s) }, { u"按业务部门查询"_s, byNameOrCode(u"department"_s) },
        { u"按业务员查询"_s, byNameOrCode(u"salesman"_s) }, { u"按审核人查询"_s, byNameOrCode(u"emp"_s) },
        { u"按单据备注查询"_s, u" a.remark like '%%1%' "_s }, { u"按技术员查询"_s, technician },
        { u"模糊查询"_s, fuzzy }, { u"显示全部"_s, QString() } };
}

QList<BillFlag> dispatchFlags(const QString &overdueCaption)
{
    using Rows = const DataSetModel &;
    // The tests that depend on time read the clock at each call, so a row can become overdue
    // without being loaded again.
    return {
        { u"待派工标志"_s, QColor(255, 207, 181),
            [](Rows rows, int row) { return !filled(rows, row, u"startdate"_s); } },
        { overdueCaption, QColor(244, 157, 11),
            [](Rows rows, int row) {
                return workOrderOverdue(
                    rows.value(row, u"startdate"_s), rows.value(row, u"timelimit"_s), QDateTime::currentDateTime());
            } },
        { u"预约标志"_s, QColor(244, 79, 100),
            [](Rows rows, int row) {
                // One end of the appointment is enough for the flag.
                return filled(rows, row, u"startordertime"_s) || filled(rows, row, u"endordertime"_s);
            } },
        { u"预约超期标志"_s, QColor(255, 255, 142),
            [](Rows rows, int row) {
                // Without an end time the value is invalid and the flag stays off, even if a start
                // is set.
                const QDateTime end = timeOf(rows.value(row, u"endordertime"_s));
                return end.isValid() && end < QDateTime::currentDateTime();
            } },
    };
}

QList<BillTab> dispatchLineTabs(const WorkOrderWords &words)
{
    // The grid number goes into the layout name, as in 维修调度明细1 for technicians. It follows the tab
    // order, while the ListView names do not, so the two are passed separately.
    const auto lines
        = [&words](const QString &caption, const char *name, int grid, const QString &view, const QString &key) {
              return BillTab { caption, QString::fromLatin1(name), BillTab::Kind::Lines,
                  words.noun + u"调度明细"_s + QString::number(grid), view, key };
          };
    return { lines(u"技术员"_s, "ListView6", 1, u"v_ir_technician"_s, u"techniciandetailid"_s),
        lines(u"服务项目"_s, "ListView2", 2, u"v_ir_servicedetail"_s, u"servicedetailid"_s),
        lines(u"使用配件"_s, "ListView3", 3, u"v_ir_goodsdetail"_s, u"goodsdetailid"_s),
        lines(u"工作日志"_s, "ListView7", 4, u"v_ir_worklogdetail"_s, u"worklogdetailid"_s) };
}

bool workOrderOverdue(const QVariant &startDate, const QVariant &timeLimit, const QDateTime &now)
{
    const Money limit = amountOf(timeLimit);
    const QDateTime start = timeOf(startDate);
    // No positive limit or no readable dispatch time means the order cannot be overdue.
    if (!(limit > Money()) || !start.isValid())
        return false;
    // Fractions of a day count: with a limit of 2, 48 hours give 2.0 and are not overdue, 49 hours
    // give about 2.04 and are.
    const double days = double(start.secsTo(now)) / 86400.0;
    return days > limit.toDouble();
}

QString plainHtml(const QString &text)
{
    // Escaping comes first; done afterwards, it would also escape the inserted line-break tags.
    return text.toHtmlEscaped().replace(u"\n"_s, u"<br>"_s);
}

QString repairFaultsHtml(const BillList &list, int sourceRow)
{
    // The order of the entries is the order of the sections on the page.
    const struct
    {
        const char16_t *heading;
        const char16_t *field;
        const char16_t *colour;
    } sections[] = { { u"报称故障：", u"trouble", u"#ff0000" }, { u"检测故障：", u"checktrouble", u"#0000ff" },
        { u"维修措施：", u"repairmeasure", u"#008000" }, { u"质检处理：", u"qcremark", u"#804000" } };
    QString html;
    for (const auto &section : sections) {
        // A section with an empty text still gets its heading, so the four headings are there for
        // each bill.
        const QString text = list.rowText(sourceRow, QStringView(section.field).toString()).toHtmlEscaped();
        // replace() changes a string in place, hence the copy of the constant text.
        html += u"<p><b><font color=\""_s + QStringView(section.colour).toString() + u"\">"_s
            + QStringView(section.heading).toString() + u"</font></b><br>"_s + QString(text).replace(u"\n"_s, u"<br>"_s)
            + u"</p>"_s;
    }
    return html;
}
