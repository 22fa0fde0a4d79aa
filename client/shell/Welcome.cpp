/*
 * Builds the business navigation page: eight entries at the left and, at the right, the chosen
 * entry's page, put together as HTML from the tables below. The constructor leaves both browsers
 * empty; FormCreate() fills the left one and opens page 1, the reminders, while pages 2 to 8 come
 * from sections(). A clicked link reaches navigate(), which shows another section or hands the
 * part after # to runAnchor(), and that tries a menu command, then a reminder's form, then a
 * notice. Anchors tie the tables together, so a changed anchor has to change wherever it is used.
 */
#include "shell/Welcome.h"

#include "MessageBoxes.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "core/ShellCommands.h"
#include "shell/FormRegistry.h"
#include "shell/MainMenu.h"

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {
// The report group of the reminder counts.
constexpr int remindersGroup = 100;

// The anchor is what follows # in the link and is the key into menuLinks(). The text is only shown
// and may differ from the menu caption: qtcrk reads 其他出入库 on the page and runs 出入库开单.
struct Link
{
    QString anchor;
    QString text;
};

// The flow is shown in list order, joined by arrows; the reports follow as a bulleted list.
struct Section
{
    QString title;
    QList<Link> flow; // the module's forms
    QList<Link> reports;
};

// Sections 2 to 8: the module's flow and its reports; a link's text is its title on the page.
const QList<Section> &sections()
{
    // The position counts: section n is item n - 2 here, and the titles in leftTemplate() and the
    // codes in leftHideRights follow the same order. An anchor may appear in several sections, as
    // psdj does under 采购, 销售 and 配送.
    static const QList<Section> list = {
        { u"采购"_s,
            { { u"cgdd"_s, u"采购订单"_s }, { u"cgkd"_s, u"采购开单"_s }, { u"cgcx"_s, u"采购查询"_s },
                { u"psdj"_s, u"配送管理"_s } },
            { { u"CGBB1"_s, u"采购月份分析报表"_s }, { u"CGBB2"_s, u"采购价格波动分析"_s },
                { u"CGBB3"_s, u"采购订单汇总表"_s }, { u"CGBB4"_s, u"采购入库汇总表"_s },
                { u"CGBB5"_s, u"采购退货汇总表"_s } } },
        { u"销售"_s,
            { { u"dzkd"_s, u"对帐开单"_s }, { u"xsdd"_s, u"销售订单"_s }, { u"xskd"_s, u"销售开单"_s },
                { u"xscx"_s, u"销售查询"_s }, { u"psdj"_s, u"配送登记"_s }, { u"azdj"_s, u"安装登记"_s } },
            { { u"XSBB1"_s, u"销售日报表"_s }, { u"XSBB2"_s, u"销售月报表"_s }, { u"XSBB3"_s, u"销售排行榜"_s },
                { u"XSBB4"_s, u"销售订单汇总表"_s }, { u"XSBB5"_s, u"销售出库汇总表"_s },
                { u"XSBB6"_s, u"销售退货汇总表"_s }, { u"XSBB7"_s, u"优惠项目汇总表"_s },
                { u"XSBB8"_s, u"换新/下乡对帐汇总表"_s } } },
        { u"配送"_s,
            { { u"psdj"_s, u"配送登记"_s }, { u"psdd"_s, u"配送调度"_s }, { u"psjs"_s, u"配送结算"_s },
                { u"pssh"_s, u"配送审核"_s }, { u"pscx"_s, u"配送查询"_s } },
            { { u"PSBB1"_s, u"配送日报表"_s }, { u"PSBB2"_s, u"配送月报表"_s }, { u"PSBB3"_s, u"配送汇总表"_s } } },
        { u"安装"_s,
            { { u"azdj"_s, u"安装登记"_s }, { u"azdd"_s, u"安装调度"_s }, { u"azjs"_s, u"安装结算"_s },
                { u"azsh"_s, u"安装审核"_s }, { u"azcx"_s, u"安装查询"_s } },
            { { u"AZBB1"_s, u"安装日报表"_s }, { u"AZBB2"_s, u"安装月报表"_s }, { u"AZBB3"_s, u"安装汇总表"_s } } },
        { u"维修"_s,
            { { u"wxdj"_s, u"维修登记"_s }, { u"wxdd"_s, u"维修调度"_s }, { u"wxjs"_s, u"维修结算"_s },
                { u"wxsh"_s, u"维修审核"_s }, { u"wxcx"_s, u"维修查询"_s } },
            { { u"WXBB1"_s, u"维修日报表"_s }, { u"WXBB2"_s, u"维修月报表"_s }, { u"WXBB3"_s, u"维修汇总表"_s } } },
        { u"仓库"_s,
            { { u"qtcrk"_s, u"其他出入库"_s }, { u"dbgl"_s, u"调拨管理"_s }, { u"xlhlr"_s, u"序列号录入"_s },
                { u"pdgl"_s, u"盘点管理"_s }, { u"zkc"_s, u"总库存"_s }, { u"lygl"_s, u"领用管理"_s },
                { u"cbtj"_s, u"成本调价"_s }, { u"qjsq"_s, u"缺件申请"_s }, { u"fphx"_s, u"废品核销"_s } },
            { { u"CKBB1"_s, u"库存汇总表"_s }, { u"CKBB2"_s, u"入库汇总表"_s }, { u"CKBB3"_s, u"出库汇总表"_s } } },
        { u"账款"_s,
            { { u"skkd"_s, u"收款开单"_s }, { u"zhzz"_s, u"账户转账"_s }, { u"fkkd"_s, u"付款开单"_s },
                { u"qtsr"_s, u"其它收入"_s }, { u"fykz"_s, u"费用开支"_s }, { u"bcysyf"_s, u"补充应收应付"_s },
                { u"ysyfdc"_s, u"应收应付对冲"_s }, { u"wjysyf"_s, u"未结应收应付"_s } },
            { { u"ZKBB1"_s, u"收支日报表"_s }, { u"ZKBB2"_s, u"收支月报表"_s }, { u"ZKBB3"_s, u"收支流水表"_s },
                { u"ZKBB4"_s, u"收入费用汇总表"_s }, { u"ZKBB5"_s, u"应收应付对帐表"_s },
                { u"ZKBB6"_s, u"应收应付帐龄表"_s } } },
    };
    return list;
}

// The menu command each page link runs, by its caption.
const QHash<QString, QString> &menuLinks()
{
    // The values are captions for MainMenu::findCaption, so a menu command that is renamed has to
    // be renamed here too. jrcxbf belongs to a reminder, not to a section; it is listed because
    // that reminder names no form and can run only through the menu.
    static const QHash<QString, QString> links = {
        { u"cgdd"_s, u"采购订单"_s },
        { u"cgkd"_s, u"采购开单"_s },
        { u"cgcx"_s, u"采购查询"_s },
        { u"psdj"_s, u"配送登记"_s },
        { u"CGBB1"_s, u"采购月份分析报表"_s },
        { u"CGBB2"_s, u"采购价格波动分析"_s },
        { u"CGBB3"_s, u"采购订单汇总表"_s },
        { u"CGBB4"_s, u"采购入库汇总表"_s },
        { u"CGBB5"_s, u"采购退货汇总表"_s },
        { u"dzkd"_s, u"对帐开单"_s },
        { u"xsdd"_s, u"销售订单"_s },
        { u"xskd"_s, u"销售开单"_s },
        { u"xscx"_s, u"销售查询"_s },
        { u"azdj"_s, u"安装登记"_s },
        { u"XSBB1"_s, u"销售日报表"_s },
        { u"XSBB2"_s, u"销售月报表"_s },
        { u"XSBB3"_s, u"销售排行榜"_s },
        { u"XSBB4"_s, u"销售订单汇总表"_s },
        { u"XSBB5"_s, u"销售出库汇总表"_s },
        { u"XSBB6"_s, u"销售退货汇总表"_s },
        { u"XSBB7"_s, u"优惠项目汇总表"_s },
        { u"XSBB8"_s, u"下乡/换新对帐汇总表"_s },
        { u"psdd"_s, u"配送调度"_s },
        { u"psjs"_s, u"配送结算"_s },
        { u"pssh"_s, u"配送审核"_s },
        { u"pscx"_s, u"配送查询"_s },
        { u"PSBB1"_s, u"配送日报表"_s },
        { u"PSBB2"_s, u"配送月报表"_s },
        { u"PSBB3"_s, u"配送汇总表"_s },
        { u"azdd"_s, u"安装调度"_s },
        { u"azjs"_s, u"安装结算"_s },
        { u"azsh"_s, u"安装审核"_s },
        { u"azcx"_s, u"安装查询"_s },
        { u"AZBB1"_s, u"安装日报表"_s },
        { u"AZBB2"_s, u"安装月报表"_s },
        { u"AZBB3"_s, u"安装汇总表"_s },
        { u"wxdj"_s, u"维修登记"_s },
        { u"wxdd"_s, u"维修调度"_s },
        { u"wxjs"_s, u"维修结算"_s },
        { u"wxsh"_s, u"维修审核"_s },
        { u"wxcx"_s, u"维修查询"_s },
        { u"WXBB1"_s, u"维修日报表"_s },
        { u"WXBB2"_s, u"维修月报表"_s },
        { u"WXBB3"_s, u"维修汇总表"_s },
        { u"qtcrk"_s, u"出入库开单"_s },
        { u"dbgl"_s, u"调拨开单"_s },
        { u"xlhlr"_s, u"序列号录入"_s },
        { u"pdgl"_s, u"盘点开单"_s },
        { u"zkc"_s, u"总库存"_s },
        { u"lygl"_s, u"领用开单"_s },
        { u"cbtj"_s, u"调价开单"_s },
        { u"qjsq"_s, u"缺件申请开单"_s },
        { u"fphx"_s, u"核销开单"_s },
        { u"CKBB1"_s, u"库存汇总表"_s },
        { u"CKBB2"_s, u"入库汇总表"_s },
        { u"CKBB3"_s, u"出库汇总表"_s },
        { u"skkd"_s, u"收款开单"_s },
        { u"zhzz"_s, u"账户转账开单"_s },
        { u"fkkd"_s, u"付款开单"_s },
        { u"qtsr"_s, u"其它收入"_s },
        { u"fykz"_s, u"费用开支"_s },
        { u"bcysyf"_s, u"补充应收应付开单"_s },
        { u"ysyfdc"_s, u"应收应付对冲开单"_s },
        { u"wjysyf"_s, u"未结应收应付查询"_s },
        { u"ZKBB1"_s, u"收支日报表"_s },
        { u"ZKBB2"_s, u"收支月报表"_s },
        { u"ZKBB3"_s, u"账户流水表"_s },
        { u"ZKBB4"_s, u"收入费用汇总表"_s },
        { u"ZKBB5"_s, u"应收应付对帐表"_s },
        { u"ZKBB6"_s, u"应收应付帐龄表"_s },
        { u"jrcxbf"_s, u"促销拜访"_s },
    };
    return links;
}

// The menu command of a page link; nullptr for a link that runs none.
const MainMenu::Entry *menuEntry(const QString &anchor)
{
    // An anchor missing from the table and a caption missing from the menu give the same nullptr,
    // and the callers do not tell them apart.
    const auto link = menuLinks().constFind(anchor);
    return link == menuLinks().constEnd() ? nullptr : MainMenu::findCaption(*link);
}

// One line of the reminder page. The placeholder is replaced by the count found in the column
// named by field; restriction is a right that blocks the form when held; subject goes into the
// refusal message. The mode lets lines share a form: jryyps and cqyyps both open
// TForm_RE_EX_Detail3, with 0 and 1.
struct Reminder
{
    QString anchor;
    QString text;
    QString placeholder;
    QString field;
    QString restriction; // empty: nobody is restricted
    QString subject;
    QString form;
    int mode;
};

const QList<Reminder> &reminders()
{
    // The page shows the reminders in this order, and remindersTemplate() assigns their group
    // headings by position.
    static const QList<Reminder> list = {
        { u"dqcgdd"_s, u"到/过期采购订单明细"_s, u"$dd1$"_s, u"PurOrdersDue"_s, u"2401002"_s, u"采购订单"_s,
            u"TForm_RE_PP_Order_Detail3"_s, 0 },
        { u"dqxsdd"_s, u"到/过期销售订单明细"_s, u"$dd2$"_s, u"SalesOrdersDue"_s, u"2401102"_s, u"销售订单"_s,
            u"TForm_RE_SS_Order_Detail3"_s, 0 },
        { u"xsdhdh"_s, u"销售订货到货明细"_s, u"$dd3$"_s, u"SaleOrderIn"_s, u"2401102"_s, u"销售订单"_s,
            u"TForm_RE_SS_Order_Detail4"_s, 0 },
        { u"qjsqdh"_s, u"缺件申请到货明细"_s, u"$dd4$"_s, u"QJSQ"_s, u"2401002"_s, u"采购订单"_s,
            u"TForm_RE_ST_Detail4"_s, 0 },
        { u"jryyps"_s, u"到期预约配送"_s, u"$fwd1$"_s, u"TodayBookingExp"_s, u"2400902"_s, u"配送单"_s,
            u"TForm_RE_EX_Detail3"_s, 0 },
        { u"cqyyps"_s, u"超期预约配送"_s, u"$fwd2$"_s, u"CQYYPS"_s, u"2400902"_s, u"配送单"_s, u"TForm_RE_EX_Detail3"_s,
            1 },
        { u"jryyaz"_s, u"到期预约安装"_s, u"$fwd3$"_s, u"TodayBookingInstall"_s, u"2400802"_s, u"安装单"_s,
            u"TForm_RE_IS_Detail3"_s, 0 },
        { u"cqyyaz"_s, u"超期预约安装"_s, u"$fwd4$"_s, u"CQYYAZ"_s, u"2400802"_s, u"安装单"_s, u"TForm_RE_IS_Detail3"_s,
            1 },
        { u"cqaz"_s, u"超期安装"_s, u"$fwd5$"_s, u"ExtendInstall"_s, u"2400802"_s, u"安装单"_s,
            u"TForm_RE_IS_Detail3"_s, 2 },
        { u"jryywx"_s, u"到期预约维修"_s, u"$fwd6$"_s, u"TodayBookingMaint"_s, u"2400702"_s, u"维修单"_s,
            u"TForm_RE_RP_Detail3"_s, 0 },
        { u"cqyywx"_s, u"超期预约维修"_s, u"$fwd7$"_s, u"CQYYWX"_s, u"2400702"_s, u"维修单"_s, u"TForm_RE_RP_Detail3"_s,
            1 },
        { u"cqwx"_s, u"超期维修"_s, u"$fwd8$"_s, u"ExtendMaint"_s, u"2400702"_s, u"维修单"_s, u"TForm_RE_RP_Detail3"_s,
            2 },
        { u"dyzxkc"_s, u"低于最小库存"_s, u"$ck1$"_s, u"LessStore"_s, u"2401202"_s, u"库存"_s, u"TForm_RE_ST_Detail3"_s,
            0 },
        { u"gyzdkc"_s, u"高于最大库存"_s, u"$ck2$"_s, u"MoreStore"_s, u"2401202"_s, u"库存"_s, u"TForm_RE_ST_Detail3"_s,
            1 },
        { u"dqysk"_s, u"到/过期应收款"_s, u"$zk1$"_s, u"ReceivDue"_s, u"2401302"_s, u"应收款"_s,
            u"TForm_RE_AC_Detail3"_s, 0 },
        { u"dqyfk"_s, u"到/过期应付款"_s, u"$zk2$"_s, u"PayDue"_s, u"2401402"_s, u"应付款"_s, u"TForm_RE_AC_Detail3"_s,
            1 },
        { u"ygsr"_s, u"员工生日提醒"_s, u"$qt1$"_s, u"StaffBirthday"_s, QString(), QString(),
            u"TForm_AA_Staff_Birthday"_s, 0 },
        { u"khsr"_s, u"客户生日提醒"_s, u"$qt2$"_s, u"CustomerBirthday"_s, QString(), QString(),
            u"TForm_AA_Customer_Birthday"_s, 0 },
        { u"jrcxbf"_s, u"今日促销拜访"_s, u"$qt3$"_s, u"Promotion"_s, QString(), QString(), QString(), 0 },
    };
    return list;
}

const QString pageHead = u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                         "<link href=\"css.css\" rel=\"stylesheet\" type=\"text/css\"></head><body>"_s;
const QString pageTail = u"</body></html>"_s;

QString linkHtml(const Link &link, bool live)
{
    // A command whose form is not built yet shows its name greyed, with no link to follow.
    if (!live)
        return u"<span style=\"color:#999999;\">%1</span>"_s.arg(link.text.toHtmlEscaped());
    // Escaping covers double quotes as well as angle brackets, which matters because the text also
    // stands inside the title attribute.
    return u"<a href=\"#%1\" title=\"%2\">%2</a>"_s.arg(link.anchor, link.text.toHtmlEscaped());
}

QString indexTemplate()
{
    // The page for a reader that knows frames. The name rightFrame is the target used by the links
    // of leftTemplate(), and right_01.html is the reminder page that showSection(1) writes.
    return u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>"
           "<frameset rows=\"86,*\" frameborder=\"no\" border=\"0\"><frame src=\"top.html\" name=\"topFrame\" "
           "scrolling=\"no\"><frameset cols=\"200,*\" frameborder=\"no\" border=\"0\"><frame src=\"left.html\" "
           "name=\"leftFrame\" scrolling=\"no\"><frame src=\"right_01.html\" name=\"rightFrame\"></frameset>"
           "</frameset></html>"_s;
}

QString topTemplate()
{
    return pageHead + u"<div class=\"banner\"></div>"_s + pageTail;
}

// The entries page; an entry in `omitted` is left out (the text browser knows no hidden list items).
QString leftTemplate(const QList<int> &omitted = {})
{
    static const QStringList titles
        = { u"系统提醒"_s, u"采购"_s, u"销售"_s, u"配送"_s, u"安装"_s, u"维修"_s, u"仓库"_s, u"账款"_s };
    QString text = pageHead + u"<ul oncontextmenu=\"return false\" onselectstart=\"return false\">"_s;
    for (int i = 0; i < titles.size(); ++i) {
        // The list holds entry numbers counted from 1, not positions in titles.
        if (omitted.contains(i + 1))
            continue;
        // The page number is padded to two digits: entry 3 links to right_03.html, which
        // navigate() reads back as section 3. The marker $menu3$ is left in the item for
        // FormCreate() to replace by a hiding style or to strip.
        text += u"<li $menu%1$><a href=\"right_%2.html\" target=\"rightFrame\">%3</a></li>"_s.arg(i + 1)
                    .arg(i + 1, 2, 10, QChar(u'0'))
                    .arg(titles.at(i));
    }
    return text + u"</ul>"_s + pageTail;
}

QString remindersTemplate()
{
    QString text = pageHead + u"<table width=\"100%\"><tr><td valign=\"top\"><h3>系统提醒</h3>"_s;
    QString group;
    // Runs parallel to reminders(), one group name for each of its lines, so a reminder added or
    // moved there needs the same change here.
    static const QStringList groups = { u"订单"_s, u"订单"_s, u"订单"_s, u"订单"_s, u"工单"_s, u"工单"_s, u"工单"_s,
        u"工单"_s, u"工单"_s, u"工单"_s, u"工单"_s, u"工单"_s, u"仓库"_s, u"仓库"_s, u"账款"_s, u"账款"_s, u"其它"_s,
        u"其它"_s, u"其它"_s };
    for (int i = 0; i < reminders().size(); ++i) {
        const Reminder &reminder = reminders().at(i);
        // A heading is written when the group name changes, so lines of one group have to stand
        // together or the heading would appear twice.
        if (groups.at(i) != group) {
            group = groups.at(i);
            text += u"<p><b>%1</b></p>"_s.arg(group);
        }
        text += u"<p>&nbsp;&nbsp;<a href=\"#%1\">%2</a>%3</p>"_s.arg(
            reminder.anchor, reminder.text, reminder.placeholder);
    }
    return text + u"</td><td valign=\"top\" width=\"40%\"><h3>内部公告</h3><ul>$nbgg$</ul></td></tr></table>"_s
        + pageTail;
}

// `live` tells whether a link's command can run.
QString sectionTemplate(const Section &section, const std::function<bool(const QString &)> &live)
{
    QString text = pageHead + u"<h3>%1</h3><p>"_s.arg(section.title);
    QStringList flow;
    // The caller decides which links are live; the others are written as grey text and cannot be
    // clicked.
    for (const Link &link : section.flow)
        flow.append(linkHtml(link, live(link.anchor)));
    text += flow.join(u" &rarr; "_s) + u"</p><h3>报表</h3><ul>"_s;
    for (const Link &link : section.reports)
        text += u"<li>"_s + linkHtml(link, live(link.anchor)) + u"</li>"_s;
    return text + u"</ul>"_s + pageTail;
}

// The hide code of the left entries 2 to 8.
const QStringList leftHideRights
    = { u"2300202"_s, u"2300302"_s, u"2300402"_s, u"2300502"_s, u"2300602"_s, u"2300702"_s, u"2300802"_s };
}

TForm_Welcome::TForm_Welcome(QWidget *owner) : QWidget(owner)
{
    setObjectName(u"Form_Welcome"_s);
    setWindowTitle(u"业务导航"_s);
    setMinimumSize(835, 500);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    LeftBrowser = new QTextBrowser(this);
    LeftBrowser->setObjectName(u"LeftBrowser"_s);
    LeftBrowser->setFixedWidth(200);
    CppWebBrowser1 = new QTextBrowser(this);
    CppWebBrowser1->setObjectName(u"CppWebBrowser1"_s);
    for (QTextBrowser *browser : { LeftBrowser, CppWebBrowser1 }) {
        // A click then only emits anchorClicked and navigate() decides what happens; otherwise the
        // browser would try to load the address itself.
        browser->setOpenLinks(false);
        browser->setContextMenuPolicy(Qt::NoContextMenu);
        browser->setFrameShape(QFrame::NoFrame);
        connect(browser, &QTextBrowser::anchorClicked, this, &TForm_Welcome::navigate);
    }
    layout->addWidget(LeftBrowser);
    layout->addWidget(CppWebBrowser1, 1);
}

QString TForm_Welcome::folder() const
{
    return QDir(Session().ExeDir).filePath(u"Mynavigation"_s);
}

bool TForm_Welcome::write(const QString &fileName, const QString &text)
{
    // Creates the folder when it is missing. The callers here go on without looking at the result,
    // because the browsers are filled from the strings in memory and not from the written pages.
    QDir().mkpath(folder());
    QFile file(QDir(folder()).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // UTF-8 is the character set that the page heads declare.
    return file.write(text.toUtf8()) >= 0;
}

void TForm_Welcome::FormCreate()
{
    write(u"top.html"_s, topTemplate());
    // Two forms of the entry list are made: the file keeps the restricted entries and hides them
    // by style, while the browser's copy leaves them out.
    QString left = leftTemplate();
    QList<int> hidden;
    if (!Session().isAdministrator()) {
        for (int i = 0; i < leftHideRights.size(); ++i) {
            // Holding the code hides the entry. Code i belongs to entry i + 2, so 2300302 at i = 1
            // hides entry 3, 销售. Entry 1 has no code and stays visible, and administrators skip
            // the test.
            if (HasRight(leftHideRights.at(i))) {
                left.replace(u"$menu%1$"_s.arg(i + 2), u"style=\"display:none;\""_s);
                hidden.append(i + 2);
            }
        }
    }
    write(u"left.html"_s, left);
    write(u"all.html"_s, indexTemplate());
    // Set before the first setHtml, because the pages name their style sheet css.css without a
    // path and the browser looks for it in these folders.
    LeftBrowser->setSearchPaths({ folder() });
    CppWebBrowser1->setSearchPaths({ folder() });
    // The text browser shows no frames: the entries and the chosen section are shown side by side.
    LeftBrowser->setHtml(leftTemplate(hidden).remove(QRegularExpression(u"\\$menu\\d\\$"_s)));
    showSection(1);
}

// Takes 1 to 8. FormCreate() passes 1, and the pattern in navigate() lets no other number through;
// a number outside the range would index past the section list.
void TForm_Welcome::showSection(int section)
{
    const QString name = u"right_%1.html"_s.arg(section, 2, 10, QChar(u'0'));
    // Section 1 is built from server data at every visit, so its counts are read anew. The others
    // index the table: section 4 takes item 2, 配送.
    if (section == 1)
        buildReminderPage();
    else
        PageText = sectionTemplate(sections().at(section - 2), [this](const QString &anchor) {
            const MainMenu::Entry *entry = menuEntry(anchor);
            // A link is greyed only when its command is known and the main window reports it
            // disabled; with no menu entry or no main window it stays a link.
            return !entry || !MainWindowRef || MainWindowRef->commandEnabled(QString::fromUtf16(entry->name));
        });
    write(name, PageText);
    CppWebBrowser1->setHtml(PageText);
}

void TForm_Welcome::buildReminderPage()
{
    ClientSession &session = Session();
    PageText = remindersTemplate();
    // Stays empty when the call fails. Counts and notices have separate handlers, so a
    // MessageError in one still lets the other appear.
    DataSet counts;
    try {
        counts = session.ServerProxy->RE_AllReport(ReportRequest { remindersGroup, 0 });
    } catch (const MessageError &) {
        // Without counts the page still shows its links; the brackets stay empty.
    }
    for (const Reminder &reminder : reminders()) {
        // The column is found by name in the first row. A count of 3 becomes "(3)"; a missing
        // column or an empty result becomes "()", so no raw placeholder is left on the page.
        const int field = counts.fieldIndex(reminder.field);
        const QString count = counts.rowCount() > 0 && field >= 0 ? counts.value(0, field).toString() : QString();
        PageText.replace(reminder.placeholder, u"("_s + count + u")"_s);
    }

    QString list;
    try {
        // The client's own clock decides which notices are current. The single arg() below fills
        // both places of %1, so a notice is listed from its start date up to and including its end
        // date.
        const QString now = QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
        const QueryRequest query { 0, u"v_oa_callboard"_s, u"title,by_op,opdate,callboardid"_s, u"callboardid desc"_s,
            1, u"startdate<='%1' and enddate>='%1'"_s.arg(now) };
        const DataSet rows = session.ServerProxy->AA_GetDataSet(query);
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QDateTime date = rows.value(row, u"opdate"_s).toDateTime();
            // runAnchor() recognises a notice by the prefix nbgg and takes the rest as its id.
            // Title and author are escaped because they are data set inside HTML. The four values
            // are filled in one pass, so a "%1" inside a title stays as typed.
            list += u"<li><a href=\"#nbgg%1\" title=\"点击查看详细内容\">%2(%3 发布于 %4)</a></li>"_s.arg(
                rows.value(row, u"callboardid"_s).toString(), rows.value(row, u"title"_s).toString().toHtmlEscaped(),
                rows.value(row, u"by_op"_s).toString().toHtmlEscaped(), date.toString(u"yyyy-MM-dd hh:mm"_s));
        }
    } catch (const MessageError &) {
        // Drops rows added before an error, so a partly built list is not shown; the line for no
        // notices takes its place.
        list.clear();
    }
    // The id 0 marks this line as having nothing to open; runAnchor() returns on it.
    if (list.isEmpty())
        list = u"<li><a href=\"#nbgg0\" title=\"暂无内部公告\">暂无内部公告！</a></li>"_s;
    // Goes in after the reminder counts, so a title that happens to contain one of their
    // placeholders is left as it is.
    PageText.replace(u"$nbgg$"_s, list);
}

void TForm_Welcome::navigate(const QUrl &url)
{
    const QString address = url.toString();
    const qsizetype cut = std::max(address.lastIndexOf(u'/'), address.lastIndexOf(u':'));
    const QString name = address.mid(cut + 1);
    if (!name.contains(u"html"_s) && !name.startsWith(u'#'))
        return;
    // The pattern spans the whole name and admits the digits 1 to 8, the range showSection()
    // needs.
    static const QRegularExpression sectionPage(u"^right_0([1-8])\\.html$"_s);
    const QRegularExpressionMatch match = sectionPage.match(name);
    if (match.hasMatch()) {
        showSection(match.captured(1).toInt());
        return;
    }
    // An address with both a page and an anchor fails the pattern above and is cut here:
    // "right_02.html#cgdd" gives cgdd, just as "#cgdd" does.
    const qsizetype hash = name.indexOf(u'#');
    if (hash >= 0)
        runAnchor(name.mid(hash + 1));
}

void TForm_Welcome::runAnchor(const QString &anchor)
{
    // The menu command has the first try. When it is hidden or disabled, the search goes on to the
    // reminders instead of stopping.
    const MainMenu::Entry *entry = menuEntry(anchor);
    if (entry && MainWindowRef) {
        const QString name = QString::fromUtf16(entry->name);
        // A command not built yet has no link on the page: an address naming it does nothing, as a hidden one.
        if (MainWindowRef->commandVisible(name) && MainWindowRef->commandEnabled(name)) {
            MainWindowRef->runCommand(name);
            return;
        }
    }
    for (const Reminder &reminder : reminders()) {
        // A reminder without a form, such as jrcxbf, is passed over, so it has no effect when its
        // menu command cannot run.
        if (reminder.anchor != anchor || reminder.form.isEmpty())
            continue;
        // Here a held right forbids: an operator with 2401102 who clicks xsdhdh gets the message
        // and no form, unless he is an administrator. Reminders with an empty restriction, such as
        // ygsr, skip the test.
        if (!reminder.restriction.isEmpty() && HasRight(reminder.restriction) && !Session().isAdministrator()) {
            MessageBoxes::information(this,
                u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->其它->查看"_s + reminder.subject
                    + u"提醒中取消【限制】权限！"_s);
            return;
        }
        if (QWidget *form = FormRegistry::makeFormOrSay(reminder.form, this)) {
            // Set by name, so the form's class need not be known here, and set before the form
            // runs, because exec() does not return until the dialog is closed.
            form->setProperty("Mode", reminder.mode);
            // A dialog runs through exec(); another kind of form is asked by name whether it has
            // execModal(). The form is deleted only after that call returns.
            if (auto *dialog = qobject_cast<QDialog *>(form))
                dialog->exec();
            else if (form->metaObject()->indexOfMethod("execModal()") >= 0) // a report window's modal loop
                QMetaObject::invokeMethod(form, "execModal");
            delete form;
        }
        return;
    }
    if (anchor.startsWith(u"nbgg"_s)) {
        // The prefix has four characters, so nbgg57 leaves 57.
        const QString id = anchor.mid(4);
        if (id == u"0")
            return;
        if (QWidget *form = FormRegistry::makeFormOrSay(u"TForm_OA_Callboard_Edit2"_s, this)) {
            // The id is handed over as text, before exec() starts the dialog.
            form->setProperty("CallboardId", id);
            if (auto *dialog = qobject_cast<QDialog *>(form))
                dialog->exec();
            delete form;
        }
    }
}
