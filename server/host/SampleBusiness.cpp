/*
 * Fills an account set with about a month of linked sample business by calling the server's own
 * methods on an in-process session, as a client's requests would. After the login come master
 * data, purchases, stock moves, sales, service work and money bills, in an order where later steps
 * use the ids and stock that earlier ones left. Dates are counted from today. A second connection
 * to the account set only reads back what the server derived, such as open items and stock. An
 * error answer throws Stopped, which ends the fill with its text.
 */
#include "SampleBusiness.h"

#include "ColumnValues.h"
#include "Database.h"
#include "Money.h"
#include "RequestArray.h"
#include "RightsVocabulary.h"
#include "ServerMethods.h"
#include "SessionHost.h"
#include "WireAdminRequests.h"
#include "WireRequests.h"
#include "WireRowRequests.h"
#include "system/SystemStore.h"

#include <QDate>
#include <QJsonArray>
#include <QStringList>

#include <stdexcept>
#include <tuple>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {
// The operator id written into the bills. It also serves as task handler, delivery man and return
// visitor, and the fill creates no staff row for it.
constexpr int administrator = 1;
// The kind leads each IR_EditBill request and is also passed to ChargeRequest. Return visits
// number the same two differently, see serviceRecords().
constexpr int repairKind = 1;
constexpr int installationKind = 0;

// A step that did not go as a client's would: what it was and what the server answered.
struct Stopped : std::runtime_error
{
    // toStdString() stores UTF-8, so fill() has to read what() back with fromUtf8().
    explicit Stopped(const QString &text) : std::runtime_error(text.toStdString()) { }
};

QJsonArray texts(const QStringList &elements)
{
    return QJsonArray::fromStringList(elements);
}

// For methods that take one array as their only parameter: the result is [[a, b]], not [a, b]. The
// explicit QJsonValue makes the inner array an element instead of a plain copy.
QJsonArray oneArray(const QStringList &elements)
{
    return QJsonArray { QJsonValue(texts(elements)) };
}

// Makes an SQL text literal: O'Neil becomes 'O''Neil'. The outer quotes are included, so a
// placeholder that takes the result must have none of its own. replace() changes its string in
// place, hence the copy.
QString quoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', u"''"_s) + u'\'';
}

// The head and the detail arrays of a bill save (AA_EditBill).
struct BillSave
{
    // The elements go by position. For a new bill the third is 1 and the fourth, the bill's id, is
    // 0; operationOf() sends 0 and the real id there.
    QStringList master;
    QStringList insertCounts;
    QStringList inserts;

    // `tables` fixes how many detail tables the request speaks of, even those left without lines:
    // a sale passes 2 and fills only the first. A bill with a head alone passes 0, and line() must
    // not be called on it. `pass` saves the bill as already audited.
    BillSave(int module, int kind, const QString &keyField, int tables, const QString &fields, const QString &values,
        bool pass)
    {
        master = { QString::number(module), QString::number(kind), u"1"_s, u"0"_s, keyField, fields, values,
            QString::number(administrator), pass ? u"1"_s : u"0"_s, u"0"_s, QString::number(tables) };
        for (int t = 0; t < tables; ++t)
            insertCounts << u"0"_s;
    }
    // Adds one detail line as five strings to the flat list. Nothing in a line names its table,
    // only the counts do, so lines go in by ascending table. A delivery with one line in each of
    // its two tables has the counts 1 and 1 and ten strings in `inserts`.
    void line(const QString &fields, const QString &values, int table = 0)
    {
        insertCounts[table] = QString::number(insertCounts[table].toInt() + 1);
        inserts += QStringList { fields, values, QString(), u"明细"_s, QString() };
    }
    // The request always has seven arrays. The last four are two more pairs of counts and entries
    // that the fill does not use; their counts still need one zero per table, so a bill with two
    // tables sends "0", "0" and an empty list, twice.
    QJsonArray request() const
    {
        QStringList none;
        for (qsizetype t = 0; t < insertCounts.size(); ++t)
            none << u"0"_s;
        return { texts(master), texts(insertCounts), texts(inserts), texts(none), texts({}), texts(none), texts({}) };
    }
};

// One run of the fill. logIn() must succeed before make(), and make() is meant for one call per
// object, since it appends the new ids to the member lists that later steps read by index.
class Maker
{
public:
    Maker(const SessionHost &host, const SampleBusiness::Progress &progress) : m_session(host), m_progress(progress) { }

    void logIn(int accountSetId, const QString &password)
    {
        {
            // The system database is needed only to find where the account set lives, so it stays
            // local to this block. m_set is opened on the account set's own database and outlives
            // the login.
            Database system;
            system.open(m_session.host().systemDatabase());
            AccountSetEntry entry;
            if (!SystemStore::accountSet(system, accountSetId, &entry))
                throw Stopped(u"帐套不存在"_s);
            m_set.openExisting(entry.connection(system.settings()));
        }
        // The order is that of a client: server password, account set, then operator. value()
        // gives an empty string past the end of a reply, so an answer that is too short is refused
        // here as well.
        if (call(u"XT_CheckSrvState"_s, { m_session.host().clientPassword() }).value(1) != u"1")
            throw Stopped(u"服务器拒绝了连接"_s);
        expectEmpty(u"选择帐套"_s, call(u"XT_LoginAccout"_s, { accountSetId }).value(0));
        const QStringList login = call(u"XT_LoginUser"_s, oneArray({ u"1"_s, u"0"_s, u"1"_s, password }));
        // Both 0 and 1 count as a login; any other first element stops the fill, and the whole
        // reply goes into the message.
        if (login.value(0) != u"0" && login.value(0) != u"1")
            throw Stopped(u"系统管理员登录失败：%1"_s.arg(login.join(u' ')));
    }

    // The order of the steps matters. Stores, staff, companies and goods give the ids the bills
    // carry; purchases bring in the stock that transfers and sales take out; sales and purchases
    // leave the open items that are settled or offset near the end. A new step belongs after
    // whatever it draws on.
    void make()
    {
        step(u"部门、仓库与账户"_s);
        const int sales = row(u"aa_department"_s, u"name,namecode,useflag"_s, u"'销售部','XSB',0"_s, u"departmentid"_s);
        const int service
            = row(u"aa_department"_s, u"name,namecode,useflag"_s, u"'售后服务部','SHFWB',0"_s, u"departmentid"_s);
        m_mainStore
            = row(u"aa_store"_s, u"name,namecode,useflag,typeflag1,typeflag2"_s, u"'总仓','ZC',0,0,0"_s, u"storeid"_s);
        m_shopStore
            = row(u"aa_store"_s, u"name,namecode,useflag,typeflag1,typeflag2"_s, u"'门店','MD',0,0,0"_s, u"storeid"_s);
        const int unit = row(u"aa_unit"_s, u"name,namecode,useflag"_s, u"'台','T',0"_s, u"unitid"_s);
        // m_account is the cash box itself and m_cash the way of paying that points to it, so the
        // box has to be created first. Bills that move money may need either id or both.
        m_account = row(u"aa_chargeaccount"_s, u"name,typeflag,useflag"_s, u"'现金箱',0,0"_s, u"chargeaccountid"_s);
        m_cash = row(u"aa_chargetype"_s, u"name,chargeaccountid,autoflag,useflag"_s, u"'现金',%1,1,0"_s.arg(m_account),
            u"chargetypeid"_s);

        step(u"员工"_s);
        static const struct
        {
            const char16_t *name;
            const char16_t *code;
            bool sales;
        } staff[] = { { u"孙晓明", u"SXM", true }, { u"钱丽华", u"QLH", true }, { u"郑师傅", u"ZSF", false },
            { u"冯师傅", u"FSF", false } };
        // The one flag decides both the department and the list a person joins. The lists become
        // the members of the two rights groups, and m_salesmen is also what the sales pick from.
        for (const auto &member : staff) {
            const int id = staffMember(
                QString::fromUtf16(member.name), QString::fromUtf16(member.code), member.sales ? sales : service);
            (member.sales ? m_salesmen : m_technicians) << id;
        }

        step(u"权限组"_s);
        // The salesmen sell and take orders; the technicians work the installations and repairs. Each group holds
        // every operation of its forms but their hide and restriction rights.
        rightsGroup(u"销售组"_s, u"XSZ"_s, { u"0101302"_s, u"0100802"_s, u"0300102"_s, u"0300302"_s, u"0300402"_s },
            m_salesmen);
        rightsGroup(u"售后组"_s, u"SHZ"_s,
            { u"0101302"_s, u"0900102"_s, u"1000102"_s, u"1100102"_s, u"1400102"_s, u"1500102"_s, u"1600102"_s,
                u"1800102"_s },
            m_technicians);

        step(u"客户与厂商"_s);
        // Later steps pick customers by position, up to index 9 in work orders and deliveries, so
        // the table must not get shorter than ten rows.
        static const char16_t *const customers[][3] = {
            { u"王建国", u"13901010001", u"城东路 12 号" },
            { u"李秀英", u"13901010002", u"解放大道 88 号" },
            { u"张伟", u"13901010003", u"人民路 5 号" },
            { u"刘洋", u"13901010004", u"新华街 21 号" },
            { u"陈静", u"13901010005", u"光明小区 3 栋" },
            { u"杨磊", u"13901010006", u"东风路 66 号" },
            { u"赵敏", u"13901010007", u"滨江花园 8 栋" },
            { u"黄涛", u"13901010008", u"建设路 19 号" },
            { u"周丽", u"13901010009", u"和平里 2 号" },
            { u"吴强", u"13901010010", u"文化路 31 号" },
        };
        // The name is used twice, as company name and as contact. The three texts go through a
        // single arg() call, so a percent sign in one of them is not taken for a placeholder of
        // the next.
        for (const auto &[name, phone, address] : customers) {
            m_customers << company(u"customer"_s, QString::fromUtf16(name), u"linkman,phone,adr"_s,
                u"%1,%2,%3"_s.arg(quoted(QString::fromUtf16(name)), quoted(QString::fromUtf16(phone)),
                    quoted(QString::fromUtf16(address))));
        }
        for (const char16_t *name : { u"海岳电器制造有限公司", u"北辰家电股份公司", u"南川厨卫设备厂" })
            m_providers << company(u"provider"_s, QString::fromUtf16(name), {}, {});

        step(u"产品"_s);
        // Positions count here: goods 5 is the television whose serial numbers are recorded, 0 and
        // 3 are the ones counted with a difference, 5 to 7 serve as spare parts and 7 also as the
        // old part written off. Rows added at the end leave those in place.
        static const struct
        {
            const char16_t *name;
            const char16_t *model;
            int cost;
            int price;
        } goods[] = {
            { u"挂壁式空调", u"KFR-35GW", 1800, 2699 },
            { u"柜式空调", u"KFR-72LW", 4200, 5999 },
            { u"滚筒洗衣机", u"XQG100", 1600, 2399 },
            { u"双开门冰箱", u"BCD-520W", 2600, 3699 },
            { u"燃气热水器", u"JSQ25-13", 900, 1499 },
            { u"液晶电视", u"LED-55U", 2100, 2999 },
            { u"吸油烟机", u"CXW-200", 1100, 1799 },
            { u"电热水器", u"F60-15A", 700, 1199 },
        };
        for (const auto &item : goods) {
            m_goods << Goods { goodsItem(
                                   QString::fromUtf16(item.name), QString::fromUtf16(item.model), unit, item.price),
                item.cost, item.price };
        }

        const QDate today = QDate::currentDate();
        step(u"采购订单"_s);
        // Goods 0, 2 and 4 are ordered 10, 7 and 4 days ago, with delivery due 2 days ago, today
        // and in 2 days, so one order is overdue and one still ahead.
        for (int i = 0; i < 3; ++i) {
            BillSave order(0, 0, u"orderid"_s, 1, u"billdate,opid,providerid,revdate"_s,
                u"%1,%2,%3,%4"_s.arg(day(today.addDays(-10 + i * 3)))
                    .arg(administrator)
                    .arg(m_providers.at(i % m_providers.size()))
                    .arg(day(today.addDays(-2 + i * 2))),
                true);
            const Goods &item = m_goods.at(i * 2);
            // A placeholder used more than once is filled everywhere by one arg(): cost 1800 gives
            // 10 pieces at 1800, discount 1, new price 1800 and amount 18000. notqty equals the
            // quantity, as nothing of the order has arrived.
            order.line(u"goodsid,qty,oldprice,disc,newprice,amt,notqty"_s,
                u"%1,10,%2,1,%2,%3,10"_s.arg(item.id).arg(item.cost).arg(10 * item.cost));
            bill(u"采购订单"_s, order);
        }

        step(u"采购入库"_s);
        // The manufacturers run 0, 1, 2, 0, so the first one has two purchases. The two payments
        // made later take the oldest open items, and moneyBills() needs an item of this
        // manufacturer that is still open.
        for (int i = 0; i < 4; ++i) {
            BillSave purchase(0, 1, u"purchaseid"_s, 1, u"billtype,billdate,opid,providerid,salesmanid"_s,
                u"0,%1,%2,%3,%2"_s.arg(day(today.addDays(-29 + i * 2)))
                    .arg(administrator)
                    .arg(m_providers.at(i % m_providers.size())),
                true);
            // Purchases 0 and 2 take the goods with even index, 1 and 3 the odd ones, so each
            // goods is bought twice. Goods 0 comes in as 12 pieces for 21600 each time, goods 7 as
            // 26. All of it is dated before the move to the shop and the first sale.
            for (int g = i % 2; g < m_goods.size(); g += 2) {
                const int qty = 12 + 2 * g;
                purchase.line(u"storeid,goodsid,qty,oldprice,disc,newprice,amt,pull,referbilltype,referbillid"_s,
                    u"%1,%2,%3,%4,1,%4,%5,0,0,0"_s.arg(m_mainStore)
                        .arg(m_goods.at(g).id)
                        .arg(qty)
                        .arg(m_goods.at(g).cost)
                        .arg(qty * m_goods.at(g).cost));
            }
            bill(u"采购入库单"_s, purchase);
        }

        step(u"调入门店"_s);
        // Each goods moves with its own pair of bills, 8 pieces out of the main store and 8 into
        // the shop. One in bill per goods keeps m_shopReceipts in step with m_goods, which
        // stockBills() relies on when it takes the receipt at index 5.
        for (int g = 0; g < m_goods.size(); ++g) {
            BillSave out(2, 0, u"inoutid"_s, 1, u"billdate,billtype,remark"_s,
                u"%1,1,'调往门店'"_s.arg(day(today.addDays(-21))), true);
            out.line(u"storeid,goodsid,qty,price,amt"_s, u"%1,%2,8,0,0"_s.arg(m_mainStore).arg(m_goods.at(g).id));
            bill(u"出库单"_s, out);
            BillSave in(2, 0, u"inoutid"_s, 1, u"billdate,billtype,remark"_s,
                u"%1,0,'门店调入'"_s.arg(day(today.addDays(-21))), true);
            in.line(u"storeid,goodsid,qty,price,amt"_s,
                u"%1,%2,8,%3,0"_s.arg(m_shopStore).arg(m_goods.at(g).id).arg(m_goods.at(g).cost));
            m_shopReceipts << bill(u"入库单"_s, in);
        }

        step(u"销售开单"_s);
        // Steps of 3 through 8 goods reach all of them before repeating, so 24 sales sell each
        // goods three times. Odd sales are of 2 pieces from the shop, even ones of 1 piece from
        // the main store. The goods index is odd exactly when i is, so televisions (goods 5) leave
        // only the shop.
        for (int i = 0; i < 24; ++i) {
            const Goods &item = m_goods.at((i * 3) % m_goods.size());
            const int qty = 1 + i % 2;
            // Every third sale is paid 0 and stays owed; the others are paid in full. The last
            // three sales are saved without audit.
            const bool paidNow = i % 3 != 2;
            const bool audited = i < 21;
            // The integer division spreads 24 sales over 20 days: sale 0 falls 20 days ago, sale
            // 12 falls 10 days ago and sale 23 yesterday, as 23 * 20 / 24 is 19.
            BillSave sale(1, 1, u"saleid"_s, 2,
                u"billtype,saletype,billdate,typeflag,opid,customerid,salesmanid,payamt,chargetypeid"_s,
                u"0,0,%1,0,%2,%3,%4,%5,%6"_s.arg(day(today.addDays(-20 + i * 20 / 24)))
                    .arg(administrator)
                    .arg(m_customers.at(i % m_customers.size()))
                    .arg(m_salesmen.at(i % m_salesmen.size()))
                    .arg(paidNow ? qty * item.price : 0)
                    .arg(m_cash),
                audited);
            sale.line(u"storeid,goodsid,qty,oldprice,disc,newprice,amt,deliver,integral,referbilltype,referbillid"_s,
                u"%1,%2,%3,%4,1,%4,%5,0,0,0,0"_s.arg(i % 2 ? m_shopStore : m_mainStore)
                    .arg(item.id)
                    .arg(qty)
                    .arg(item.price)
                    .arg(qty * item.price));
            bill(u"销售单"_s, sale);
        }
        {
            // A return differs from a sale by billtype 1; its quantity, price and amount stay
            // positive. One television goes back to the shop, and the operator stands as salesman
            // too, since %2 fills both columns.
            const Goods &item = m_goods.at(5);
            BillSave back(1, 1, u"saleid"_s, 2,
                u"billtype,saletype,billdate,typeflag,opid,customerid,salesmanid,payamt,chargetypeid"_s,
                u"1,0,%1,0,%2,%3,%2,%4,%5"_s.arg(day(today.addDays(-3)))
                    .arg(administrator)
                    .arg(m_customers.at(3))
                    .arg(item.price)
                    .arg(m_cash),
                true);
            back.line(u"storeid,goodsid,qty,oldprice,disc,newprice,amt,deliver,integral,referbilltype,referbillid"_s,
                u"%1,%2,1,%3,1,%3,%3,0,0,0,0"_s.arg(m_shopStore).arg(item.id).arg(item.price));
            bill(u"销售退货单"_s, back);
        }

        step(u"销售订单"_s);
        // Goods 1, 3 and 5 are ordered by customers 6, 7 and 8, with 200 paid in advance. Delivery
        // is due yesterday, tomorrow and in 3 days.
        for (int i = 0; i < 3; ++i) {
            const Goods &item = m_goods.at(1 + i * 2);
            const int customer = m_customers.at(6 + i);
            BillSave order(1, 0, u"orderid"_s, 1,
                u"billdate,opid,customerid,linkman,phone,adr,chargetypeid,remark,revdate,payamt,disc,pricename,"
                "totalqty,totalamt"_s,
                u"%1,%2,%3,'联系人','13901010000','',%4,'订货',%5,200,1,'零售价',1,%6"_s
                    .arg(day(today.addDays(-8 + i * 3)))
                    .arg(administrator)
                    .arg(customer)
                    .arg(m_cash)
                    .arg(day(today.addDays(-1 + i * 2)))
                    .arg(item.price),
                true);
            order.line(u"goodsid,qty,oldprice,disc,newprice,amt,referqty,notqty,remark"_s,
                u"%1,1,%2,1,%2,%2,0,1,''"_s.arg(item.id).arg(item.price));
            bill(u"销售订单"_s, order);
        }

        step(u"维修工单"_s);
        // workOrder() gives 0 for an order it leaves open, and only closed ones are kept for the
        // return visits. Of ten repairs 0-2 and 5-7 are closed; the eight installations also give
        // six.
        for (int i = 0; i < 10; ++i) {
            if (const int closed = workOrder(repairKind, i, today.addDays(-18 + i * 2)))
                m_closedRepairs << closed;
        }
        step(u"安装工单"_s);
        for (int i = 0; i < 8; ++i) {
            if (const int closed = workOrder(installationKind, i, today.addDays(-16 + i * 2)))
                m_closedInstallations << closed;
        }

        step(u"配送单"_s);
        for (int i = 0; i < 6; ++i)
            delivery(i, today.addDays(-15 + i * 3));

        step(u"收款与付款"_s);
        settleItems(0, today.addDays(-2), 4);
        settleItems(1, today.addDays(-1), 2);

        step(u"事务"_s);
        static const char16_t *const tasks[]
            = { u"回访上周安装的客户", u"整理门店样机", u"核对厂商返利", u"安排空调清洗活动", u"补充安装配件" };
        // Tasks have no detail table and are saved without audit. Due dates run from 2 days ago to
        // 2 days ahead, so some are overdue. The same text fills title and content through %5.
        for (int i = 0; i < 5; ++i) {
            BillSave task(6, 0, u"jobdetailid"_s, 0, u"billdate,handlerid,enddate,customerid,title,content"_s,
                u"%1,%2,%3,%4,%5,%5"_s.arg(day(today.addDays(-6 + i)))
                    .arg(administrator)
                    .arg(day(today.addDays(i - 2)))
                    .arg(m_customers.at(i))
                    .arg(quoted(QString::fromUtf16(tasks[i]))),
                false);
            const int taskId = bill(u"事务"_s, task);
            // The first two tasks go on to audit and are audited, in that order; the other three
            // stay as they were saved.
            if (i < 2) {
                operationOf(6, 1, taskId, u"jobdetailid"_s, u"事务转入审核"_s);
                operationOf(6, 3, taskId, u"jobdetailid"_s, u"事务审核"_s);
            }
        }

        // These three read what the steps above left: the shop receipts and sales, the closed work
        // orders, and the payables still open after the payments.
        stockBills(today);
        serviceRecords(today);
        moneyBills(today);
    }

private:
    // Cost and price are whole currency units, so amounts in the bills are plain integer products.
    struct Goods
    {
        int id;
        int cost;
        int price;
    };

    // The text is reported as progress and also kept, because call() and several checks put it
    // before an error message. The progress callback may be empty.
    void step(const QString &text)
    {
        m_step = text;
        if (m_progress)
            m_progress(text);
    }

    // Sends one request and flattens its reply to texts, so ids and states compare the same
    // whether the method answers "1" or 1. A reply that is not an array gives an empty list, and
    // an element that is neither text nor number becomes "0". A RequestError is rethrown as
    // Stopped with the current step in front; other standard exceptions go straight to fill().
    QStringList call(const QString &method, const QJsonArray &params)
    {
        QJsonValue reply;
        try {
            TServerMethods1::Request request(m_session);
            reply = m_session.invoke(method, params);
        } catch (const RequestError &e) {
            throw Stopped(u"%1：%2"_s.arg(m_step, e.message()));
        }
        QStringList values;
        for (const QJsonValue &value : reply.toArray())
            values << (value.isString() ? value.toString() : QString::number(value.toInteger()));
        return values;
    }

    // The convention behind nearly every call here: the first element of a reply is an error text,
    // empty on success, and where a row was created the second is its id.
    void expectEmpty(const QString &what, const QString &message)
    {
        if (!message.isEmpty())
            throw Stopped(u"%1：%2"_s.arg(what, message));
    }

    // Inserts one master row and returns its id. The condition key<0 matches no row with a
    // positive id. Values are SQL text as written, so the caller quotes them and keeps them in the
    // order of the fields.
    int row(const QString &table, const QString &fields, const QString &values, const QString &key)
    {
        const QStringList reply
            = call(u"AA_Insert1"_s, oneArray({ table, fields, values, key + u"<0"_s, u"名称"_s, key }));
        expectEmpty(m_step, reply.value(0));
        return reply.value(1).toInt();
    }

    // kindFlag is at once the column set to 1 and the choice between 1 and 2 in the request, so it
    // has to be exactly "customer" or "provider". Empty fields and values leave out their commas,
    // which gives name,provider,updateopid,tablecode for a manufacturer.
    int company(const QString &kindFlag, const QString &name, const QString &fields, const QString &values)
    {
        // tablecode closes the field list and has no value in allValues, so the called method has
        // to supply it. New fields therefore go before it, with their values in the same place.
        // staffMember() and goodsItem() follow the same pattern.
        const QString allFields
            = u"name,"_s + kindFlag + (fields.isEmpty() ? QString() : u","_s + fields) + u",updateopid,tablecode"_s;
        const QString allValues
            = quoted(name) + u",1"_s + (values.isEmpty() ? QString() : u","_s + values) + u",%1"_s.arg(administrator);
        const QStringList reply = call(u"AA_Insert2"_s,
            oneArray({ u"aa_company"_s, allFields, allValues, u"companyid<0"_s, u"编号"_s, u"companyid"_s, u"1"_s,
                kindFlag == u"customer" ? u"1"_s : u"2"_s, u"1"_s }));
        expectEmpty(m_step + u" "_s + name, reply.value(0));
        return reply.value(1).toInt();
    }

    // Three stages, each needing the one before: the group is added and gives its id, the codes of
    // its forms are stored under that id, and then each member is put into the group.
    void rightsGroup(const QString &name, const QString &spell, const QStringList &forms, const QList<int> &members)
    {
        const QStringList added = call(u"XT_Authority1"_s,
            QJsonArray {
                RightsGroupRequest { 0, 0, administrator, RightsGroupRequest::AddGroup, name, spell }.toWire() });
        expectEmpty(m_step, added.value(0));
        const int group = added.value(1).toInt();
        // The first element changes its meaning with the action: the group's id for GroupCodes,
        // the staff member's id for StaffGroups in the loop below.
        const RightsDetailRequest codes { group, administrator, RightsDetailRequest::GroupCodes,
            RightsVocabulary::formRights(forms), {} };
        expectEmpty(m_step, call(u"XT_Authority2"_s, codes.toWire()).value(0));
        for (int member : members) {
            const RightsDetailRequest joins { member, administrator, RightsDetailRequest::StaffGroups,
                { QString::number(group) }, {} };
            expectEmpty(m_step, call(u"XT_Authority2"_s, joins.toWire()).value(0));
        }
    }

    // The department must exist already. Both useflag and loginflag are 0, and the id comes back
    // from the same reply positions as in row().
    int staffMember(const QString &name, const QString &code, int department)
    {
        MasterDetailRequest save;
        save.numbering = { 1, 4, 1 };
        save.table = u"aa_staff"_s;
        save.insert = { u"name,namecode,departmentid,useflag,loginflag,tablecode"_s,
            u"%1,%2,%3,0,0"_s.arg(quoted(name), quoted(code)).arg(department), u"tablecode=''"_s, u"编号"_s,
            u"staffid"_s };
        const QStringList reply = call(u"AA_MutliTB"_s, save.toWire());
        expectEmpty(m_step + u" "_s + name, reply.value(0));
        return reply.value(1).toInt();
    }

    // Only the selling price is stored with the goods. The cost from the table in make() enters
    // through purchases and the receipts into the shop.
    int goodsItem(const QString &name, const QString &model, int unit, int price)
    {
        MasterDetailRequest save;
        save.numbering = { 1, 8, 1 };
        save.table = u"aa_goods"_s;
        save.insert = { u"name,goodsmodal,unitid,sprice,install,updateopid,tablecode"_s,
            u"%1,%2,%3,%4,1,%5"_s.arg(quoted(name), quoted(model)).arg(unit).arg(price).arg(administrator),
            u"tablecode=''"_s, u"编号"_s, u"goodsid"_s };
        // One row per store, so both stores must exist before the first goods. After two purchases
        // and the move of 8 to the shop, goods 0 has 16 pieces in the main store, within 5 to 20,
        // while goods 7 has 44.
        save.details = { { u"aa_partstore"_s,
            // Limits that some goods pass: the reminders of stock outside them have rows.
            { { u"storeid,minstock,maxstock"_s, u"%1,5,20"_s.arg(m_mainStore), u"partstoreid=0"_s, {},
                  u"partstoreid"_s },
                { u"storeid,minstock,maxstock"_s, u"%1,5,20"_s.arg(m_shopStore), u"partstoreid=0"_s, {},
                    u"partstoreid"_s } },
            {}, {} } };
        const QStringList reply = call(u"AA_MutliTB"_s, save.toWire());
        expectEmpty(m_step + u" "_s + name, reply.value(0));
        return reply.value(1).toInt();
    }

    static QString day(const QDate &date) { return u'\'' + date.toString(u"yyyy-MM-dd"_s) + u'\''; }

    int bill(const QString &what, const BillSave &save)
    {
        const QStringList reply = call(u"AA_EditBill"_s, save.request());
        expectEmpty(what, reply.value(0));
        return reply.value(1).toInt();
    }

    // A state operation of a bill of the trade modules (AA_EditBill with no head change).
    void operationOf(int module, int operation, int billId, const QString &key, const QString &what)
    {
        // The head stays as it is, so fields and values are empty and the table count is 0, yet
        // the remaining six arrays are still sent. What an operation number does depends on the
        // module.
        const QStringList master { QString::number(module), QString::number(operation), u"0"_s, QString::number(billId),
            key, QString(), QString(), QString::number(administrator), u"1"_s, u"0"_s, u"0"_s };
        expectEmpty(what,
            call(u"AA_EditBill"_s, { texts(master), texts({}), texts({}), texts({}), texts({}), texts({}), texts({}) })
                .value(0));
    }

    // A delivery (送货) of goods to the i-th customer's home, the administrator its delivery man; most closed, the
    // newest waiting for dispatch.
    void delivery(int i, const QDate &date)
    {
        // The date carries a time here, so day() does not fit. The bill has two detail tables: the
        // goods line goes to table 0, the delivery man to table 1.
        BillSave save(4, 0, u"expressid"_s, 2, u"billdate,billtype,customerid"_s,
            u"'%1 10:00:00',0,%2"_s.arg(date.toString(u"yyyy-MM-dd"_s))
                .arg(m_customers.at((i * 3) % m_customers.size())),
            false);
        save.line(u"storeid,goodsid,qty,referbilltype,referbillid,outinflag"_s,
            u"%1,%2,1,0,0,0"_s.arg(m_mainStore).arg(m_goods.at(i % m_goods.size()).id));
        save.line(u"staffid"_s, QString::number(administrator), 1);
        const int billId = bill(u"配送单"_s, save);
        // Delivery 5 stays as saved and delivery 4 stops at settlement; 0 to 3 pass through
        // operations 1, 9 and 10, which have to follow one another in this order.
        if (i == 5)
            return;
        operationOf(4, 1, billId, u"expressid"_s, u"配送单转结算"_s);
        if (i == 4)
            return;
        operationOf(4, 9, billId, u"expressid"_s, u"配送单转审核"_s);
        operationOf(4, 10, billId, u"expressid"_s, u"配送单审核"_s);
    }

    // Receipts (side 0) from customers or payments (side 1) to manufacturers, each settling one open item in full:
    // `count` of them, oldest items first.
    void settleItems(int side, const QDate &date, int count)
    {
        // A chargetype below 100 is taken as owed by customers, from 100 up as owed to
        // manufacturers. Items whose referamt has reached totalamt are settled and left out, and
        // the difference is what remains to be paid.
        const DataSet items = m_set.select(
            u"SELECT counteractid, companyid, totalamt - referamt FROM ac_counteract WHERE chargetype %1 100 AND "
            "totalamt > referamt ORDER BY counteractid"_s.arg(side == 0 ? u"<"_s : u">="_s),
            {}, { {}, {}, ResultColumn::amount() });
        // The items are read once before any bill is made, so each is settled at most once. Fewer
        // open items than `count` simply give fewer bills.
        for (int r = 0; r < items.rowCount() && r < count; ++r) {
            // The same open amount goes into the head twice, as due and as paid, with a discount
            // of 0 between them, and again into the line. The three must agree for the item to be
            // settled in full.
            const QString amount = items.value(r, 2).value<Money>().toString();
            const QString amounts = side == 0 ? u"aramt,discamt,factaramt"_s : u"apamt,discamt,factapamt"_s;
            BillSave money(3, side, u"chargeid"_s, 1,
                u"billtype,chargetype,billdate,companyid,chargetypeid,chargeaccountid,"_s + amounts,
                u"%1,%2,%3,%4,%5,%6,%7,0,%7"_s.arg(side)
                    .arg(side == 0 ? 0 : 2)
                    .arg(day(date))
                    .arg(items.value(r, 1).toInt())
                    .arg(m_cash)
                    .arg(m_account)
                    .arg(amount),
                true);
            money.line(u"counteractid,amt"_s, u"%1,%2"_s.arg(items.value(r, 0).toInt()).arg(amount));
            bill(side == 0 ? u"收款单"_s : u"付款单"_s, money);
        }
    }

    // Packs the seven arrays as BillSave::request() does, but for IR_EditBill, whose head has nine
    // elements in an order of its own.
    QStringList workOrderCall(const QStringList &master, const QStringList &insertCounts, const QStringList &inserts)
    {
        QStringList none;
        for (qsizetype t = 0; t < insertCounts.size(); ++t)
            none << u"0"_s;
        return call(u"IR_EditBill"_s,
            { texts(master), texts(insertCounts), texts(inserts), texts(none), texts({}), texts(none), texts({}) });
    }

    void operation(int kind, int operation, int billId, const QString &what)
    {
        // Moves a work order on without touching its head. The second element is 0 where a new
        // order has 1, and the sixth, 0 here and 3 in workOrder(), matches the number of insert
        // counts sent.
        const QStringList reply
            = workOrderCall({ QString::number(kind), u"0"_s, QString::number(operation), QString::number(billId),
                                u"1"_s, u"0"_s, QString::number(administrator), QString(), QString() },
                {}, {});
        expectEmpty(what, reply.value(0));
    }

    // A work order of the i-th customer registered on `date`, a part of the main store used, and as far on as its
    // number makes it: most closed, some at settlement or audit, the newest waiting to be dispatched. Its id when it
    // was closed, else 0.
    int workOrder(int kind, int i, const QDate &date)
    {
        // Steps of 7 through ten customers give ten repairs to ten different homes. The parts
        // rotate through goods 7, 6 and 5.
        const int customer = m_customers.at((i * 7) % m_customers.size());
        const Goods &part = m_goods.at(7 - i % 3);
        // The hour is padded to two digits and stays within 09 to 16: order 0 is registered at
        // 09:00, order 7 at 16:00 and order 8 at 09:00 again.
        const QString when = u"'%1 %2:00:00'"_s.arg(date.toString(u"yyyy-MM-dd"_s)).arg(9 + i % 8, 2, 10, QChar(u'0'));
        const QString fields = kind == repairKind
            ? u"billdate,customerid,opid,linkman,phone,billtype,remark,goodsmodal,needvisit,needqc"_s
            : u"billdate,customerid,linkman,phone,billtype,remark,goodsmodal,needvisit"_s;
        const QString values = kind == repairKind
            ? u"%1,%2,%3,'联系人','13901010000',0,'不制冷','KFR-35GW',-1,-1"_s.arg(when).arg(customer).arg(
                administrator)
            : u"%1,%2,'联系人','13901010000',0,'新机安装','KFR-35GW',-1"_s.arg(when).arg(customer);
        const QString what = kind == repairKind ? u"维修工单"_s : u"安装工单"_s;
        const int charged = 60 + 20 * (i % 4);
        // Of the three detail tables only the last gets a line, the part used. It is one piece
        // from the main store charged at 60, 80, 100 or 120, so order 5 is charged 80; the
        // settlement below pays exactly this amount.
        const QStringList reply = workOrderCall({ QString::number(kind), u"1"_s, u"0"_s, u"0"_s, u"1"_s, u"3"_s,
                                                    QString::number(administrator), fields, values },
            { u"0"_s, u"0"_s, u"1"_s },
            { u"goodstoreid,goodsid,qty,newprice,amt,chargeflag,outbuy,wastestoreid,costprice"_s,
                u"%1,%2,1,%3,%3,0,0,NULL,0"_s.arg(m_mainStore).arg(part.id).arg(charged), u"x=0"_s, QString(),
                u"unused"_s });
        expectEmpty(what, reply.value(0));
        const int billId = reply.value(1).toInt();
        const int stage = i % 5; // 0-2 closed, 3 at settlement, 4 waits for dispatch
        if (stage == 4)
            return 0;
        // Each step needs the state the one before it left: to settlement, payment, to audit,
        // audit. An order at stage 3 has its payment recorded but goes no further, and returns 0
        // so that no return visit is made for it.
        operation(kind, 1, billId, what + u"转结算"_s);
        ChargeRequest settle { kind, 1, administrator, 2, {} };
        // Payment falls on the day after registration. That is never later than today, because the
        // repair registered today is number 9, which stops at stage 4 above.
        settle.addBill(billId,
            { ColumnValue::money(u"c_payamt"_s, Money::fromInt(charged)),
                ColumnValue::integer(u"c_chargetypeid"_s, m_cash),
                ColumnValue::day(u"c_chargedate"_s, date.addDays(1)) });
        const QStringList settled = call(u"IR_Charge"_s, settle.toWire());
        expectEmpty(what + u"结算"_s, settled.value(0));
        if (stage == 3)
            return 0;
        operation(kind, 9, billId, what + u"转审核"_s);
        operation(kind, 11, billId, what + u"审核"_s);
        return billId;
    }

    // Transfers, a stock-taking, draws to a technician's store and back, a write-off of old parts to their
    // manufacturer, and the serial numbers of a television model received and sold.
    void stockBills(const QDate &today)
    {
        step(u"调拨"_s);
        // The two type flags tell the special stores apart: typeflag2 is 1 for the technician's
        // store, typeflag1 is 1 for the store of old parts, and both are 0 for the main store and
        // the shop.
        const int technicianStore = row(u"aa_store"_s, u"name,namecode,useflag,typeflag1,typeflag2"_s,
            u"'郑师傅备件库','ZSFBJK',0,0,1"_s, u"storeid"_s);
        const int wasteStore = row(
            u"aa_store"_s, u"name,namecode,useflag,typeflag1,typeflag2"_s, u"'旧件仓','JJC',0,1,0"_s, u"storeid"_s);
        // Transfer 0 takes goods 0, 3 and 6, transfer 1 takes 1, 4 and 7, and transfer 2 takes 2
        // and 5, so each goods appears once, with 2 pieces. The last transfer is not audited.
        for (int i = 0; i < 3; ++i) {
            BillSave transfer(2, 1, u"allotid"_s, 1, u"billdate,opid,billtype,outstoreid,instoreid,remark"_s,
                u"%1,%2,0,%3,%4,'补充门店样机'"_s.arg(day(today.addDays(-13 + i * 5)))
                    .arg(administrator)
                    .arg(m_mainStore)
                    .arg(m_shopStore),
                i < 2);
            for (int g = i; g < m_goods.size(); g += 3)
                transfer.line(u"goodsid,qty,price,amt"_s, u"%1,2,0,0"_s.arg(m_goods.at(g).id));
            bill(u"调拨单"_s, transfer);
        }

        step(u"盘点"_s);
        {
            // The shop counts one more of the first goods than its books hold and one less of the fourth.
            BillSave count(2, 2, u"balid"_s, 1, u"billdate,opid,billtype,storeid,remark"_s,
                u"%1,%2,0,%3,'月末盘点'"_s.arg(day(today.addDays(-4))).arg(administrator).arg(m_shopStore), true);
            // The book quantity is read just before the bill is saved, so no other stock bill may
            // come between. Goods 0 gives a difference of 1 worth 1800, goods 3 one of -1 worth
            // -2600.
            for (const auto &[g, difference] : { std::pair { 0, 1 }, std::pair { 3, -1 } }) {
                const Money books = stockOf(m_goods.at(g).id, m_shopStore);
                const Money counted = books + Money::fromInt(difference);
                count.line(u"goodsid,accqty,qty,plqty,price,plamt"_s,
                    u"%1,%2,%3,%4,%5,%6"_s.arg(m_goods.at(g).id)
                        .arg(books.toString(), counted.toString(), QString::number(difference))
                        .arg(m_goods.at(g).cost)
                        .arg(difference * m_goods.at(g).cost));
            }
            bill(u"盘点单"_s, count);
        }

        step(u"领用与核销"_s);
        // Spare parts drawn by a technician, one of them brought back; a draw not audited yet.
        for (const auto &[type, out, in, qty, pass] : { std::tuple { 0, m_mainStore, technicianStore, 3, true },
                 std::tuple { 1, technicianStore, m_mainStore, 1, true },
                 std::tuple { 0, m_mainStore, technicianStore, 2, false } }) {
            // billtype 0 is a draw and 1 a return, with the two stores swapped. The audited bills
            // move 3 pieces of each part out and 1 back, which leaves 2 with the technician.
            BillSave draw(2, 8, u"drawid"_s, 1, u"billdate,opid,billtype,outstoreid,instoreid,remark"_s,
                u"%1,%2,%3,%4,%5,'技师领用'"_s.arg(day(today.addDays(type == 0 ? -9 : -3)))
                    .arg(administrator)
                    .arg(type)
                    .arg(out)
                    .arg(in),
                pass);
            // Goods 5 to 7 are the same ones workOrder() uses as parts.
            for (int g = 5; g < m_goods.size(); ++g)
                draw.line(u"goodsid,qty,price,amt"_s, u"%1,%2,0,0"_s.arg(m_goods.at(g).id).arg(qty));
            bill(u"领用单"_s, draw);
        }
        {
            // Old parts taken back from customers, written off with their manufacturer.
            BillSave in(2, 0, u"inoutid"_s, 1, u"billdate,billtype,remark"_s,
                u"%1,0,'旧件回收'"_s.arg(day(today.addDays(-7))), true);
            in.line(u"storeid,goodsid,qty,price,amt"_s, u"%1,%2,3,0,0"_s.arg(wasteStore).arg(m_goods.at(7).id));
            bill(u"旧件入库单"_s, in);
            BillSave writeOff(2, 6, u"wastemanageid"_s, 1, u"billdate,opid,providerid,storeid,remark,totalamt"_s,
                u"%1,%2,%3,%4,'旧件返厂',0"_s.arg(day(today.addDays(-2)))
                    .arg(administrator)
                    .arg(m_providers.at(2))
                    .arg(wasteStore),
                true);
            // Two of the three old parts received above are written off, at 50 each, so one stays
            // in the store.
            writeOff.line(u"goodsid,qty,price,amt"_s, u"%1,2,50,100"_s.arg(m_goods.at(7).id));
            bill(u"核销单"_s, writeOff);
        }

        step(u"序列号"_s);
        {
            // The televisions received at the shop, and the two of the first sale that sold them there.
            const Goods &television = m_goods.at(5);
            // Serial numbers refer to a line of a receipt, not to the receipt, so the line's id is
            // looked up and goes into referbillid below.
            const int inLine
                = m_set
                      .scalar(u"SELECT inoutdetailid FROM st_inoutdetail WHERE inoutid = ? AND goodsid = ?"_s,
                          { m_shopReceipts.at(5), television.id })
                      .toInt();
            BillSave in(2, 9, u"snid"_s, 1,
                u"billdate,qty,opid,referbilltype,referbillid,goodsid,referbillcode,billtype"_s,
                u"%1,8,%2,0,%3,%4,'',0"_s.arg(day(today.addDays(-21)))
                    .arg(administrator)
                    .arg(inLine)
                    .arg(television.id),
                true);
            // Eight numbers, LED55U26120001 to LED55U26120008, one for each television moved to
            // the shop; the head's quantity of 8 has to match.
            for (int n = 1; n <= 8; ++n)
                in.line(u"sn,typeflag,referbilltype"_s, u"'LED55U2612%1',0,0"_s.arg(n, 4, 10, QChar(u'0')));
            const int received = bill(u"序列号入库"_s, in);
            // The lines of the out bills that came from sales of televisions at the shop, oldest
            // first; only the first row is used. Sale 7 is the earliest such sale in make(), with
            // 2 pieces. Without a row, no out bill for serial numbers is made.
            const DataSet sold = m_set.select(
                u"SELECT d.inoutdetailid, d.qty FROM st_inoutdetail d JOIN st_inout h ON h.inoutid = d.inoutid WHERE "
                "h.referbilltype = 2 AND h.billtype = 1 AND d.goodsid = ? AND d.storeid = ? ORDER BY d.inoutdetailid"_s,
                { television.id, m_shopStore }, { {}, ResultColumn::amount() });
            const DataSet numbers = m_set.select(
                u"SELECT sndetailid, sn FROM st_sndetail WHERE snid = ? ORDER BY sndetailid"_s, { received });
            if (!sold.isEmpty()) {
                // A quantity is read as Money, so its units are divided by the scale to get whole
                // pieces for the loop below.
                const int count = int(sold.value(0, 1).value<Money>().units() / Money::scale);
                BillSave out(2, 9, u"snid"_s, 1,
                    u"billdate,qty,opid,referbilltype,referbillid,goodsid,referbillcode,billtype"_s,
                    u"%1,%2,%3,0,%4,%5,'',1"_s.arg(day(today.addDays(-14)))
                        .arg(count)
                        .arg(administrator)
                        .arg(sold.value(0, 0).toInt())
                        .arg(television.id),
                    true);
                // Each number going out repeats the text of a received one and points to its row
                // through referbillid, so the numbers are read back after the receipt is saved.
                // The loop also ends when the received numbers run out.
                for (int n = 0; n < count && n < numbers.rowCount(); ++n) {
                    out.line(u"sn,typeflag,referbilltype,referbillid"_s,
                        u"%1,0,1,%2"_s.arg(quoted(numbers.value(n, 1).toString())).arg(numbers.value(n, 0).toInt()));
                }
                bill(u"序列号出库"_s, out);
            }
        }
    }

    // Return visits of closed repairs and installations, short messages waiting in the queue, and calls of
    // customers, most of them handled.
    void serviceRecords(const QDate &today)
    {
        step(u"回访"_s);
        const int title = row(
            u"aa_visittitle"_s, u"name,namecode,typeflag,useflag"_s, u"'服务评价','FWPJ',0,0"_s, u"visittitleid"_s);
        const int pleased = row(u"aa_visitcontent"_s, u"name,namecode,amt,visittitleid,useflag"_s,
            u"'非常满意','FCMY',10,%1,0"_s.arg(title), u"visitcontentid"_s);
        const int displeased = row(u"aa_visitcontent"_s, u"name,namecode,amt,visittitleid,useflag"_s,
            u"'不满意','BMY',-20,%1,0"_s.arg(title), u"visitcontentid"_s);
        // The visit bill has its own values here: 2 for a repair and 1 for an installation, one
        // more than repairKind and installationKind.
        for (const auto &[billType, bills] :
            { std::pair { 2, m_closedRepairs }, std::pair { 1, m_closedInstallations } }) {
            for (qsizetype b = 0; b < bills.size(); ++b) {
                // Every third visit is a complaint. The same test picks the remark here and the
                // rating line below, so the two agree: with six closed orders, visits 2 and 5 are
                // the displeased ones.
                BillSave visit(5, 0, u"visitid"_s, 1, u"billdate,billtype,referbillid,visitmanid,linkman,content"_s,
                    u"%1,%2,%3,%4,'联系人',%5"_s.arg(day(today.addDays(-1 - int(b))))
                        .arg(billType)
                        .arg(bills.at(b))
                        .arg(administrator)
                        .arg(quoted(b % 3 == 2 ? u"师傅迟到一小时"_s : u"服务周到"_s)),
                    false);
                visit.line(u"visitcontentid"_s, QString::number(b % 3 == 2 ? displeased : pleased));
                bill(u"回访单"_s, visit);
            }
        }

        step(u"短信"_s);
        {
            // A reminder to three customers, waiting in the queue for the gateway.
            QStringList recipients;
            // Recipients are a flat list of phone and name in turns, so the head gives half its
            // size, 3, as their number.
            for (int c = 0; c < 3; ++c) {
                const DataSet customer
                    = m_set.select(u"SELECT phone, name FROM aa_company WHERE companyid = ?"_s, { m_customers.at(c) });
                recipients << customer.value(0, 0).toString() << customer.value(0, 1).toString();
            }
            const QStringList master { u"0"_s, u"0"_s, QString::number(recipients.size() / 2),
                u"尊敬的客户：本周六门店举办空调免费清洗活动，欢迎预约。"_s, QString::number(administrator), u"0"_s };
            expectEmpty(m_step, call(u"OA_Mysms"_s, { texts(master), texts(recipients) }).value(0));
        }

        step(u"来电"_s);
        // Calls run from 6 days ago to yesterday, one a day, at 09:15 up to 14:15. The phone
        // number is read from the customer's row, so it matches a known customer.
        for (int i = 0; i < 6; ++i) {
            const int customer = m_customers.at((i * 3) % m_customers.size());
            const DataSet who = m_set.select(u"SELECT phone, name FROM aa_company WHERE companyid = ?"_s, { customer });
            const QStringList reply = call(u"AA_Insert1"_s,
                oneArray({ u"oa_teldetail"_s, u"billdate,telno,tellineno,billtype,recordfile,opid"_s,
                    u"'%1 %2:15:00',%3,1,0,'',%4"_s.arg(today.addDays(-6 + i).toString(u"yyyy-MM-dd"_s))
                        .arg(9 + i, 2, 10, QChar(u'0'))
                        .arg(quoted(who.value(0, 0).toString()))
                        .arg(administrator),
                    u"teldetailid=0"_s, QString(), u"teldetailid"_s }));
            expectEmpty(m_step, reply.value(0));
            if (i == 5)
                continue; // the last call waits to be handled
            const QString id = u"teldetailid="_s + reply.value(1);
            // The customer column receives the name, not an id. The condition asks for state 0 as
            // well as the call's id, so it fits only a call that is still unhandled.
            const RowUpdateRequest handled { u"oa_teldetail"_s,
                { u"billstate=1,customer=%1,linkman=%1,remark=%2"_s.arg(
                      quoted(who.value(0, 1).toString()), quoted(i % 2 ? u"咨询保修期"_s : u"预约上门维修"_s)),
                    u"billstate=0 and "_s + id, u"teldetailid=0"_s, id } };
            expectEmpty(m_step, call(u"AA_Update1"_s, QJsonArray { handled.toWire() }).value(0));
        }
    }

    // Other income and expenses of the cash box, and a manufacturer's rebate offset against what is owed to him.
    void moneyBills(const QDate &today)
    {
        step(u"其它收入与费用开支"_s);
        const int rent = row(
            u"aa_chargeitem"_s, u"name,namecode,typeflag,useflag"_s, u"'场地出租','CDCZ',0,0"_s, u"chargeitemid"_s);
        const int power
            = row(u"aa_chargeitem"_s, u"name,namecode,typeflag,useflag"_s, u"'水电费','SDF',1,0"_s, u"chargeitemid"_s);
        const int fuel = row(
            u"aa_chargeitem"_s, u"name,namecode,typeflag,useflag"_s, u"'车辆油费','CLYF',1,0"_s, u"chargeitemid"_s);
        // The kind is both the operation number sent in the head and the source of billtype: 2
        // gives income as 0, 3 gives an expense as 1. Items must match, as rent has typeflag 0 and
        // the expense items 1. The last fuel bill stays unaudited.
        for (const auto &[kind, item, amount, daysAgo, pass] :
            { std::tuple { 2, rent, 800, 15, true }, std::tuple { 3, power, 420, 10, true },
                std::tuple { 3, fuel, 260, 4, true }, std::tuple { 3, fuel, 180, 1, false } }) {
            BillSave cash(3, kind, u"cashid"_s, 1, u"billtype,billdate,amt,opid,chargeaccountid"_s,
                u"%1,%2,%3,%4,%5"_s.arg(kind - 2)
                    .arg(day(today.addDays(-daysAgo)))
                    .arg(amount)
                    .arg(administrator)
                    .arg(m_account),
                pass);
            cash.line(u"chargeitemid,amt"_s, u"%1,%2"_s.arg(item).arg(amount));
            bill(kind == 2 ? u"其它收入单"_s : u"费用开支单"_s, cash);
        }

        step(u"应收应付对冲"_s);
        {
            // The first manufacturer's rebate, a receivable of his, offset against a receipt still owed to him.
            const int provider = m_providers.at(0);
            // Open purchase items of this one manufacturer, oldest first. This is read after
            // settleItems() has paid some, so only what is still owed appears.
            const DataSet owed = m_set.select(
                u"SELECT counteractid, totalamt - referamt FROM ac_counteract WHERE companyid = ? AND billtype = 1 "
                "AND totalamt > referamt ORDER BY counteractid"_s,
                { provider }, { {}, ResultColumn::amount() });
            const Money rebate = Money::fromInt(500);
            // Only the oldest item is used, and it must cover the whole rebate of 500. Otherwise
            // the fill stops here, and nothing undoes the bills already made.
            if (owed.isEmpty() || owed.value(0, 1).value<Money>() < rebate)
                throw Stopped(u"%1：没有可对冲的应付款"_s.arg(m_step));
            BillSave supplement(3, 5, u"rebateid"_s, 0, u"chargetype,billdate,amt,opid,companyid,remark"_s,
                u"13,%1,%2,%3,%4,'年度返利'"_s.arg(day(today.addDays(-5)))
                    .arg(rebate.toString())
                    .arg(administrator)
                    .arg(provider),
                true);
            const int rebateId = bill(u"补充应收单"_s, supplement);
            // The offset needs the id of the open item, not of the rebate bill. The server makes
            // that item when the audited bill is saved, so it is looked up afterwards by
            // chargetype 13 and the bill's id.
            const int receivable
                = m_set
                      .scalar(u"SELECT counteractid FROM ac_counteract WHERE chargetype = 13 AND referbillid = ?"_s,
                          { rebateId })
                      .toInt();
            BillSave offset(3, 7, u"incomeid"_s, 1, u"billdate,opid,amt,companyid,remark"_s,
                u"%1,%2,%3,%4,'返利冲抵货款'"_s.arg(day(today.addDays(-4)))
                    .arg(administrator)
                    .arg(rebate.toString())
                    .arg(provider),
                true);
            // The two lines are the two sides of the offset: typeflag 0 for the receivable and 1
            // for the payable. Both carry the full 500, as does the head.
            offset.line(u"counteractid,amt,typeflag"_s, u"%1,%2,0"_s.arg(receivable).arg(rebate.toString()));
            offset.line(
                u"counteractid,amt,typeflag"_s, u"%1,%2,1"_s.arg(owed.value(0, 0).toInt()).arg(rebate.toString()));
            bill(u"对冲单"_s, offset);
        }
    }

    // Goods with no row for the store count as zero stock.
    Money stockOf(int goods, int store)
    {
        const DataSet stock = m_set.select(u"SELECT stock FROM aa_partstore WHERE goodsid = ? AND storeid = ?"_s,
            { goods, store }, { ResultColumn::amount() });
        return stock.isEmpty() ? Money() : stock.value(0, 0).value<Money>();
    }

    TServerMethods1 m_session;
    SampleBusiness::Progress m_progress;
    // Set by step() and put before error texts; empty while logIn() runs.
    QString m_step;
    int m_mainStore = 0;
    int m_shopStore = 0;
    int m_cash = 0;
    int m_account = 0;
    Database m_set; // read only: the open items a receipt settles
    QList<int> m_customers;
    QList<int> m_salesmen;
    QList<int> m_technicians;
    QList<int> m_providers;
    // In the order of the table in make(), because later steps pick goods by index.
    QList<Goods> m_goods;
    QList<int> m_shopReceipts; // the in bill of each goods into the shop
    QList<int> m_closedRepairs;
    QList<int> m_closedInstallations;
};
} // namespace

// Returns an empty string when everything was made, else the text of the first failure. Each bill
// is a request of its own, so a fill that stops halfway leaves the earlier ones in the account
// set.
QString SampleBusiness::fill(
    const SessionHost &host, int accountSetId, const QString &password, const Progress &progress)
{
    try {
        Maker maker(host, progress);
        maker.logIn(accountSetId, password);
        maker.make();
        return {};
    } catch (const Stopped &e) {
        return QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}
