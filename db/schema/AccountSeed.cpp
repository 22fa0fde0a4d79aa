/*
 * Fills a new account set with its starting rows by building short lists in code and inserting
 * them one by one. seed() is the entry point: it writes the settings, then the numbering rules for
 * records and for bills, then one rights group. The lists carry what differs between rows, while
 * the loops in seed() add what a whole list shares, such as the code type and first serial.
 * BillNumberRule turns those into a finished rule before insertNumbering() stores it. Ids are
 * fixed here rather than drawn from a key generator, so the target tables must not hold these rows
 * yet.
 */
#include "AccountSchema.h"

#include "BillNumberRule.h"
#include "Database.h"

#include <QDate>

namespace {
// One row of xt_accountset without its id, which seed() gives by position in the list. The members
// are filled in this order by the brace lists in settings(), so a new member belongs at the end,
// with a default, or those lists must change too.
struct Setting
{
    QString key;
    QString caption;
    QString value;
    QString remark;
    int typeflag = 0; // 0 shown in the settings form
};

// Builds the settings in the order they are numbered. An entry of four values leaves typeflag at
// 0; the last three entries pass 1. accountName goes only into the accountname row, and versionno
// is the schema version written as text, "14" for version 14.
QList<Setting> settings(const QString &accountName)
{
    // The remark texts are the ones by which the settings form recognises how to check a value.
    const QString yesNo = QStringLiteral("1---是   0---否");
    // Shared by the reminder settings so that their remarks stay identical; a differing text in
    // one row would not be recognised as the same kind of value.
    const QString days = QStringLiteral("提前提醒天数");
    const QString folder = QStringLiteral("服务器电脑上路径");
    return {
        // First: the page size must be the row with accountsetid 1.
        { QStringLiteral("pagesize"), QStringLiteral("每页显示行数"), QStringLiteral("30"),
            QStringLiteral("分页列表每页显示的行数(1-1000)") },
        { QStringLiteral("printpreview"), QStringLiteral("打印前预览"), QStringLiteral("1"), yesNo },
        { QStringLiteral("defaultprint"), QStringLiteral("保存后打印单据"), QStringLiteral("0"), yesNo },
        { QStringLiteral("saleshop"), QStringLiteral("销售单必须选择购买商场"), QStringLiteral("0"), yesNo },
        { QStringLiteral("installrefersale"), QStringLiteral("安装登记引用销售单"), QStringLiteral("0"), yesNo },
        { QStringLiteral("i_timelimite"), QStringLiteral("默认安装天数"), QStringLiteral("1"),
            QStringLiteral("默认安装天数") },
        { QStringLiteral("r_timelimite"), QStringLiteral("默认维修天数"), QStringLiteral("3"),
            QStringLiteral("默认维修天数") },
        { QStringLiteral("i_defaultbilltype"), QStringLiteral("安装单默认保修类别"), QStringLiteral("1"),
            QStringLiteral("0---保外   1---保内   2---免费") },
        { QStringLiteral("r_defaultbilltype"), QStringLiteral("维修单默认保修类别"), QStringLiteral("1"),
            QStringLiteral("0---保外   1---保内   2---售前   3---免费") },
        { QStringLiteral("hidezerostock"), QStringLiteral("隐藏零库存"), QStringLiteral("0"), yesNo },
        { QStringLiteral("showbarcode"), QStringLiteral("开单显示条码录入"), QStringLiteral("0"), yesNo },
        { QStringLiteral("defaultchargedate"), QStringLiteral("销售单结算日期默认为当天"), QStringLiteral("0"), yesNo },
        { QStringLiteral("defaultsalesman"), QStringLiteral("新单默认操作员为业务员"), QStringLiteral("1"), yesNo },
        { QStringLiteral("i_goodstypelimite"), QStringLiteral("安装产品类别必须填写"), QStringLiteral("0"), yesNo },
        { QStringLiteral("auto_p"), QStringLiteral("保内厂商自动关联"), QStringLiteral("0"), yesNo },
        { QStringLiteral("auto_i"), QStringLiteral("信息费结算对象自动关联"), QStringLiteral("0"), yesNo },
        { QStringLiteral("softname"), QStringLiteral("软件名称"), QStringLiteral("Veltra客户端"),
            QStringLiteral("主窗口标题") },
        { QStringLiteral("birthdayahead"), QStringLiteral("生日提前提醒天数"), QStringLiteral("7"), days },
        { QStringLiteral("chargeahead"), QStringLiteral("应收应付提前提醒天数"), QStringLiteral("3"), days },
        { QStringLiteral("expressorderahead"), QStringLiteral("配送预约提前提醒天数"), QStringLiteral("1"), days },
        { QStringLiteral("installorderahead"), QStringLiteral("安装预约提前提醒天数"), QStringLiteral("1"), days },
        { QStringLiteral("ppahead"), QStringLiteral("采购订单提前提醒天数"), QStringLiteral("3"), days },
        { QStringLiteral("repairorderahead"), QStringLiteral("维修预约提前提醒天数"), QStringLiteral("1"), days },
        { QStringLiteral("ssahead"), QStringLiteral("销售订单提前提醒天数"), QStringLiteral("3"), days },
        // Empty folders mean the server's default file folder.
        { QStringLiteral("repairpic"), QStringLiteral("维修单图片存放路径"), QString(), folder },
        { QStringLiteral("installpic"), QStringLiteral("安装单图片存放路径"), QString(), folder },
        { QStringLiteral("goodspic"), QStringLiteral("产品图片存放路径"), QString(), folder },
        { QStringLiteral("staffpic"), QStringLiteral("员工图片存放路径"), QString(), folder },
        { QStringLiteral("sharedoc"), QStringLiteral("共享文档存放路径"), QString(), folder },
        // Kept by the programs, not shown in the settings form.
        { QStringLiteral("run_pt_date"), QStringLiteral("促销拜访生成日期"), QString(), QString(), 1 },
        { QStringLiteral("versionno"), QStringLiteral("数据库版本"), QString::number(AccountSchema::version), QString(),
            1 },
        { QStringLiteral("accountname"), QStringLiteral("帐套名称"), accountName, QString(), 1 },
    };
}

// A numbering rule's identity: what the rule is for, its prefix and its table. The code type,
// separator and first serial are not here because they are the same for a whole list and are
// passed in seed().
struct NumberingKind
{
    // Stored as billconfigid, so it is a fixed key and not a position: the lists skip numbers such
    // as 3, 5 and 21, and entries can be reordered without changing their ids.
    int kind;
    QString billType;
    QString billMark;
    QString tableName; // where the numbers end up; numbers already used there are skipped
};

// Codes of records: a serial without a date part.
QList<NumberingKind> recordKinds()
{
    // Kinds 1 and 2 both put their numbers in aa_company and are told apart there by the marks KH
    // and DW, so the two marks must stay different.
    return {
        { 1, QStringLiteral("客户编号"), QStringLiteral("KH"), QStringLiteral("aa_company") },
        { 2, QStringLiteral("往来单位编号"), QStringLiteral("DW"), QStringLiteral("aa_company") },
        { 4, QStringLiteral("员工编号"), QStringLiteral("YG"), QStringLiteral("aa_staff") },
        { 8, QStringLiteral("产品编号"), QStringLiteral("CP"), QStringLiteral("aa_goods") },
        { 13, QStringLiteral("故障编号"), QStringLiteral("GZ"), QStringLiteral("aa_trouble") },
        { 14, QStringLiteral("服务项目编号"), QStringLiteral("XM"), QStringLiteral("aa_service") },
    };
}

// Bills: numbered by day.
QList<NumberingKind> billKinds()
{
    // Entries with a null table name have no table to look up for used numbers; insertNumbering()
    // stores that as an empty text. The kinds must not repeat one from recordKinds(), since both
    // lists go into the same table under these keys.
    return {
        { 6, QStringLiteral("采购订单"), QStringLiteral("CD"), QStringLiteral("pp_order") },
        { 7, QStringLiteral("采购单"), QStringLiteral("CG"), QStringLiteral("pp_purchase") },
        { 9, QStringLiteral("销售订单"), QStringLiteral("XD"), QStringLiteral("ss_order") },
        { 10, QStringLiteral("销售单"), QStringLiteral("XS"), QStringLiteral("ss_sale") },
        { 11, QStringLiteral("收款单"), QStringLiteral("SK"), QString() },
        { 12, QStringLiteral("付款单"), QStringLiteral("FK"), QString() },
        { 15, QStringLiteral("配送单"), QStringLiteral("PS"), QStringLiteral("ex_express") },
        { 16, QStringLiteral("回访单"), QStringLiteral("HF"), QString() },
        { 17, QStringLiteral("对帐单"), QStringLiteral("DZ"), QString() },
        { 18, QStringLiteral("安装单"), QStringLiteral("AZ"), QStringLiteral("is_install") },
        { 19, QStringLiteral("出入库单"), QStringLiteral("CR"), QString() },
        { 20, QStringLiteral("调拨单"), QStringLiteral("DB"), QString() },
        { 22, QStringLiteral("维修单"), QStringLiteral("WX"), QStringLiteral("rp_repair") },
        { 23, QStringLiteral("盘点单"), QStringLiteral("PD"), QString() },
        { 26, QStringLiteral("调价单"), QStringLiteral("TJ"), QString() },
        { 27, QStringLiteral("核销单"), QStringLiteral("HX"), QString() },
        { 28, QStringLiteral("缺件申请单"), QStringLiteral("QJ"), QString() },
        { 29, QStringLiteral("事务单"), QStringLiteral("SW"), QString() },
        { 30, QStringLiteral("领用单"), QStringLiteral("LY"), QString() },
        { 31, QStringLiteral("补充应收应付单"), QStringLiteral("BC"), QString() },
        { 32, QStringLiteral("账户转账单"), QStringLiteral("ZZ"), QString() },
        { 33, QStringLiteral("应收应付对冲单"), QStringLiteral("DC"), QString() },
        { 34, QStringLiteral("其它收入单"), QStringLiteral("SR"), QString() },
        { 35, QStringLiteral("其它支出单"), QStringLiteral("ZC"), QString() },
        { 36, QStringLiteral("序列号单"), QStringLiteral("XL"), QString() },
        { 37, QStringLiteral("促销拜访单"), QStringLiteral("CX"), QString() },
    };
}

// Bound null QStrings become SQL nulls; settings and rules store an empty text instead.
QString notNull(const QString &text)
{
    // Only a null QString is replaced; an empty but non-null one already binds as an empty text
    // and passes through unchanged.
    return text.isNull() ? QStringLiteral("") : text;
}

// Writes one rule. The mark, code type, separator and first serial are taken from the rule, not
// from the kind, so the row holds the values as normalised() left them.
void insertNumbering(Database &db, const NumberingKind &kind, const BillNumberRule &rule)
{
    // Nine values are bound for eleven columns: departmentlimit and supplycode are the literal
    // zeros, so the list below skips them. The example is the number the rule gives for today and
    // its first serial, so its text can depend on the day of seeding.
    db.exec(QStringLiteral("INSERT INTO xt_billconfig (billconfigid, billtype, billmark, codetype, separator, startno, "
                           "example, departmentlimit, dateseparator, tablename, supplycode) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0)"),
        { kind.kind, kind.billType, rule.billMark, rule.codeType, notNull(rule.separator), rule.startNo,
            rule.number(QDate::currentDate(), rule.firstSerial()), rule.dateSeparator ? 1 : 0,
            notNull(kind.tableName) });
}

} // namespace

// Begins and commits nothing itself, so whether the rows appear together or not at all depends on
// the caller's transaction. The tables must already exist.
void AccountSchema::seed(Database &db, const QString &accountName)
{
    // Raised before use, so the first setting gets 1, printpreview gets 2 and so on. Putting an
    // entry in the middle of the list shifts the ids of those after it.
    int accountSetId = 0;
    for (const Setting &setting : settings(accountName)) {
        db.exec(QStringLiteral("INSERT INTO xt_accountset (accountsetid, cfgkey, name, cfgvalues, remark, typeflag) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
            { ++accountSetId, setting.key, setting.caption, notNull(setting.value), notNull(setting.remark),
                setting.typeflag });
    }
    // Record codes take a null separator and a five-digit first serial, 00001.
    for (const NumberingKind &kind : recordKinds()) {
        insertNumbering(db, kind,
            BillNumberRule::normalised(
                kind.billMark, QStringLiteral("自定义"), QString(), QStringLiteral("00001"), false));
    }
    // Bills take the day-based code type, "-" as separator and a four-digit first serial, 0001.
    // The final false is for both lists, so dateseparator is stored as 0 if the rule keeps it.
    for (const NumberingKind &kind : billKinds()) {
        insertNumbering(db, kind,
            BillNumberRule::normalised(
                kind.billMark, QStringLiteral("年月日"), QStringLiteral("-"), QStringLiteral("0001"), false));
    }
    // The administrator group has the fixed id 1 and is marked with sysflag 1. Only the group is
    // written here, with no members and no single rights.
    db.exec(QStringLiteral("INSERT INTO xt_authority (authorityid, name, namecode, useflag, sysflag) "
                           "VALUES (1, ?, ?, 0, 1)"),
        { QStringLiteral("系统管理员"), QStringLiteral("xtgly") });
}
