// The main window against a real server: the menu tree and its visibility by rights, refusals, the notice poll
// and the lost connection, the status bar's calendar text and a picture of the window.

#include "ClientFixture.h"
#include "Database.h"
#include "RightsVocabulary.h"
#include "TestRegistry.h"
#include "basedata/Aa_department.h"
#include "basedata/Aa_service.h"
#include "basedata/Aa_visitcontent.h"
#include "core/Aa_intodata_excel3.h"
#include "core/Aa_tree.h"
#include "core/LocalFiles.h"
#include "core/ServerMethodsClient.h"
#include "core/Sharedm1.h"
#include "core/Xt_repeatlinksrv.h"
#include "core/Xt_userlogin.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"
#include "shell/FormRegistry.h"
#include "shell/LunarCalendar.h"
#include "shell/Main.h"
#include "shell/MainMenu.h"
#include "shell/Oa_notice_prompt.h"
#include "shell/Welcome.h"
#include "shell/Xt_knows.h"
#include "shell/Xt_toolsbarconfig.h"
#include "staff/Aa_staff.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <lunar-date/lunar-date.h>

using namespace Qt::Literals::StringLiterals;

namespace {
// Every item under a menu: its actions, and those of its submenus.
int countItems(const QMenu *menu)
{
    int count = 0;
    for (QAction *action : menu->actions()) {
        ++count;
        if (action->menu())
            count += countItems(action->menu());
    }
    return count;
}

// A plain MDI form standing in for a business form that joined the build.
class StandInForm : public QWidget
{
public:
    using QWidget::QWidget;
};

QString lunarOf(const QDate &date)
{
    LunarDate *lunar = lunar_date_new();
    GError *error = nullptr;
    lunar_date_set_solar_date(lunar, GDateYear(date.year()), GDateMonth(date.month()), GDateDay(date.day()), 0, &error);
    gchar *text = lunar_date_strftime(lunar, "%(nian) %(yue) %(ri)");
    const QString result = QString::fromUtf8(text);
    g_free(text);
    lunar_date_free(lunar);
    return result;
}
}

class ShellMainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void lunarDates_data();
    void lunarDates();
    void lunarDatesMatchTheLibrary();
    void menuTree();
    void menuRights_data();
    void menuRights();
    void refusals_data();
    void refusals();
    void tabsAndRegistry();
    void navigationPage();
    void closing();
    void formClosingItselfTakesItsSubWindow_data();
    void formClosingItselfTakesItsSubWindow();
    void windowPlacement();
    void deadEnds();
    void popupByKeyboard();
    void noticePoll();
    void lostConnection();
    void screenshot();

private:
    std::unique_ptr<TForm_main> openMainWindow(int staffId);

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void ShellMainWindowTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addOperator(*m_server, 20, u"张三"_s);
    ClientFixture::addOperator(*m_server, 21, u"李四"_s);
    ClientFixture::addOperator(*m_server, 22, u"王五"_s);
    {
        // 张三 administers the set.
        Database set;
        set.open(m_server->sampleAccountSet());
        set.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (39, 20, 1)"_s);
    }
    ClientFixture::grant(*m_server, 40, 22,
        { u"0100207"_s, u"0100307"_s, u"0100407"_s, u"0200109"_s, u"0200209"_s, u"0200309"_s, u"0200409"_s,
            u"0300409"_s, u"2300402"_s, u"0100202"_s, u"2400702"_s, u"0300502"_s });
    // 李四 writes new internal messages (内部消息 新增).
    ClientFixture::grant(*m_server, 41, 21, { u"2101203"_s });
}

void ShellMainWindowTest::init()
{
    m_client.reset(m_server.get());
}

void ShellMainWindowTest::cleanup()
{
    FormRegistry::clear();
}

std::unique_ptr<TForm_main> ShellMainWindowTest::openMainWindow(int staffId)
{
    return ClientFixture::openMainWindow(staffId);
}

void ShellMainWindowTest::formClosingItselfTakesItsSubWindow_data()
{
    QTest::addColumn<bool>("directory");
    QTest::newRow("员工目录's 退出") << true;
    QTest::newRow("a form calling close()") << false;
}

// A form that closes itself takes its sub-window with it: tiling, arranging and minimising show no empty window, and
// after 层叠 a form opens inside the area again.
void ShellMainWindowTest::formClosingItselfTakesItsSubWindow()
{
    QFETCH(bool, directory);
    if (directory)
        FormRegistry::addForm(u"TForm_AA_Staff"_s, [](QWidget *owner) { return new TForm_AA_Staff(owner); });
    else
        FormRegistry::addForm(u"TForm_AA_Staff"_s, [](QWidget *owner) { return new QWidget(owner); });
    auto window = openMainWindow(20);
    QVERIFY(window);
    window->RefreshMainWindow();
    const int before = int(window->MdiArea->subWindowList().size());
    window->runCommand(u"N32"_s);
    QMdiSubWindow *sub = window->MdiArea->currentSubWindow();
    QVERIFY(sub);
    QPointer<QWidget> form = sub->widget();
    QCOMPARE(window->MdiArea->subWindowList().size(), before + 1);
    if (auto *staff = qobject_cast<TForm_AA_Staff *>(form.data()))
        staff->SpBtClose->click();
    else
        form->close();
    QTRY_COMPARE(window->MdiArea->subWindowList().size(), before);
    QTRY_VERIFY(!form);
    // 平铺, 排列图标, 全部最小化, then 层叠.
    for (const QString &arrange : { u"N98"_s, u"N99"_s, u"N100"_s, u"N97"_s })
        window->runCommand(arrange);
    window->runCommand(u"N32"_s);
    QCOMPARE(window->MdiArea->subWindowList().size(), before + 1);
    QVERIFY(window->MdiArea->currentSubWindow()->widget()->isVisible());
    QCOMPARE(window->MdiArea->currentSubWindow()->mdiArea(), window->MdiArea);
}

void ShellMainWindowTest::lunarDates_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("first day") << QDate(2000, 2, 5) << u"今天是：2000-02-05 星期六 庚辰(龙)年正月初一"_s;
    QTest::newRow("status example") << QDate(2012, 8, 30) << u"今天是：2012-08-30 星期四 壬辰(龙)年七月十四"_s;
    QTest::newRow("year's last day") << QDate(2012, 1, 22) << u"今天是：2012-01-22 星期天 辛卯(兔)年腊月廿九"_s;
    QTest::newRow("new year") << QDate(2012, 1, 23) << u"今天是：2012-01-23 星期一 壬辰(龙)年正月初一"_s;
    QTest::newRow("leap month") << QDate(2017, 7, 23) << u"今天是：2017-07-23 星期天 丁酉(鸡)年闰六月初一"_s;
    QTest::newRow("end of 2019's year") << QDate(2020, 1, 24) << u"今天是：2020-01-24 星期五 己亥(猪)年腊月三十"_s;
    QTest::newRow("after 2020") << QDate(2020, 1, 25) << u"今天是：2020-01-25 星期六 庚子(鼠)年正月初一"_s;
    QTest::newRow("2026") << QDate(2026, 12, 14) << u"今天是：2026-12-14 星期一 丙午(马)年冬月初六"_s;
    QTest::newRow("2100's year") << QDate(2101, 1, 28) << u"今天是：2101-01-28 星期五 庚申(猴)年腊月廿九"_s;
    QTest::newRow("before the table") << QDate(2000, 2, 4) << u"今天是：2000-02-04 星期五 "_s;
    QTest::newRow("after the table") << QDate(2101, 1, 29) << u"今天是：2101-01-29 星期六 "_s;
}

void ShellMainWindowTest::lunarDates()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(LunarCalendar::todayText(date), text);
}

void ShellMainWindowTest::lunarDatesMatchTheLibrary()
{
    // Every 13th day from 2000 to 2100: year, month (leap months marked) and day agree with the library's.
    static const QString months = u"正二三四五六七八九十冬腊"_s;
    for (QDate date(2000, 2, 5); date < QDate(2101, 1, 29); date = date.addDays(13)) {
        const QStringList expected = lunarOf(date).split(u' ');
        const QString text = LunarCalendar::LunarDateText(LunarCalendar::daysSinceTableStart(date));
        const bool leap = expected.at(1).startsWith(u'*');
        const int month = QString(expected.at(1)).remove(u'*').toInt();
        const QString monthText = (leap ? u"闰"_s : QString()) + months.at(month - 1) + u'月';
        QVERIFY2(text.contains(u"年"_s + monthText), qPrintable(date.toString(Qt::ISODate) + u' ' + text));
        const int year = expected.at(0).toInt();
        QVERIFY2(text.startsWith(QString(u"甲乙丙丁戊己庚辛壬癸"_s.at((year - 4) % 10))),
            qPrintable(date.toString(Qt::ISODate) + u' ' + text));
        const int day = expected.at(2).toInt();
        const QString dayName = LunarCalendar::LunarDateText(LunarCalendar::daysSinceTableStart(date.addDays(1 - day)));
        QVERIFY2(dayName.endsWith(u"初一"_s), qPrintable(date.toString(Qt::ISODate) + u' ' + dayName));
    }
}

void ShellMainWindowTest::menuTree()
{
    auto window = openMainWindow(20);
    QVERIFY(window);
    int items = 0;
    int topLevel = 0;
    for (QAction *action : window->MainMenu1->actions()) {
        ++topLevel;
        ++items;
        items += countItems(action->menu());
    }
    QCOMPARE(topLevel, 14);
    QCOMPARE(items, 282);
    QCOMPARE(int(MainMenu::entries().size()), 282);
    // Every named entry is an item of the window under its component name and caption.
    for (const MainMenu::Entry &entry : MainMenu::entries()) {
        if (!entry.name)
            continue;
        QAction *item = window->menuItem(QString::fromUtf16(entry.name));
        QVERIFY2(item, qPrintable(QString::fromUtf16(entry.name)));
        QCOMPARE(item->objectName(), QString::fromUtf16(entry.name));
        QCOMPARE(item->text(), QString::fromUtf16(entry.caption));
    }
    QCOMPARE(window->menuItem(u"N96"_s)->text(), u"窗口(&C)"_s);
    QCOMPARE(window->menuItem(u"N230"_s)->text(), u"产品目录"_s);
    // Open rights are browse codes of the rights table; hide codes its last column.
    for (const MainMenu::Entry &entry : MainMenu::entries()) {
        const QString open = entry.openRight ? QString::fromUtf16(entry.openRight) : QString();
        if (open.size() == 7)
            QVERIFY2(RightsVocabulary::contains(open) && open.endsWith(u"02"_s), qPrintable(open));
        const QString hide = entry.hideRight ? QString::fromUtf16(entry.hideRight) : QString();
        if (hide.size() == 7) {
            QVERIFY2(RightsVocabulary::contains(hide), qPrintable(hide));
            const int module = hide.left(2).toInt();
            QCOMPARE(hide.right(2).toInt(), RightsVocabulary::columns(module).size() + 1);
        }
    }
}

void ShellMainWindowTest::menuRights_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("visible");
    const QStringList adminOnly = { u"N3"_s, u"N8"_s, u"N11"_s };
    QTest::newRow("administrator") << 20 << QStringList()
                                   << QStringList { u"N31"_s, u"N211"_s, u"N32"_s, u"N33"_s, u"N44"_s, u"N46"_s,
                                          u"N148"_s, u"N3"_s, u"N8"_s, u"N11"_s };
    QTest::newRow("restricted operator") << 22
                                         << QStringList { u"N31"_s, u"N211"_s, u"N32"_s, u"N33"_s, u"N46"_s, u"N47"_s,
                                                u"N49"_s, u"N51"_s, u"N57"_s, u"N148"_s, u"N3"_s, u"N8"_s, u"N11"_s }
                                         << QStringList { u"N6"_s, u"N7"_s, u"N36"_s, u"N44"_s, u"N45"_s, u"N239"_s,
                                                u"N52"_s, u"N1"_s, u"N96"_s, u"N104"_s };
}

void ShellMainWindowTest::menuRights()
{
    QFETCH(int, staffId);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, visible);
    auto window = openMainWindow(staffId);
    QVERIFY(window);
    for (const QString &name : hidden)
        QVERIFY2(!window->menuItem(name)->isVisible(), qPrintable(name));
    for (const QString &name : visible)
        QVERIFY2(window->menuItem(name)->isVisible(), qPrintable(name));
    // The navigation page hides the entry of a hidden module for the restricted operator only.
    const QString left = window->WelcomePage->LeftBrowser->toPlainText();
    QCOMPARE(left.contains(u"配送"_s), staffId == 20);
    QVERIFY(left.contains(u"采购"_s));
}

void ShellMainWindowTest::refusals_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message");
    const QString head = u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议："_s;
    QTest::newRow("browse right") << u"N7"_s
                                  << head + u"请联系管理员在权限组->基础数据->系统字典中添加【浏览】权限！"_s;
    QTest::newRow("row named otherwise") << u"N313"_s
                                         << head + u"请联系管理员在权限组->基础数据->厂商目录中添加【浏览】权限！"_s;
    QTest::newRow("work-order module") << u"N153"_s << head + u"请联系管理员在权限组->安装调度记中添加【浏览】权限！"_s;
    QTest::newRow("report") << u"N199"_s
                            << head + u"请联系管理员在权限组->统计报表->采购入库汇总表中添加【浏览】权限！"_s;
    QTest::newRow("administrators only") << u"N3"_s << head + u"增加系统管理员权限！"_s;
}

void ShellMainWindowTest::refusals()
{
    QFETCH(QString, item);
    QFETCH(QString, message);
    auto window = openMainWindow(22);
    QVERIFY(window);
    // The form has joined, so the command is live; the missing right stops it.
    FormRegistry::addForm(QString::fromUtf16(MainMenu::find(item)->formClass ? MainMenu::find(item)->formClass : u""),
        [](QWidget *owner) { return new StandInForm(owner); });
    ModalAnswers answers;
    answers.answerMessage();
    window->runCommand(item);
    QCOMPARE(answers.messages(), QStringList { message });
    QCOMPARE(window->MdiArea->subWindowList().size(), 1);
}

void ShellMainWindowTest::tabsAndRegistry()
{
    // A modal window nobody expects is closed rather than left waiting.
    auto guard = std::make_unique<ModalAnswers>();
    auto window = openMainWindow(20);
    QVERIFY(window);
    // Forms of later work: the command is visible but disabled until its form joins.
    QVERIFY(window->menuItem(u"N32"_s)->isVisible());
    QVERIFY(!window->menuItem(u"N32"_s)->isEnabled());
    QVERIFY(window->menuItem(u"N103"_s)->isEnabled());
    FormRegistry::addForm(u"TForm_AA_Staff"_s, [](QWidget *owner) { return new StandInForm(owner); });
    // The receipt and payment form: its command passes the mode to its maker.
    FormRegistry::addModeForm(u"TForm_AC_Charge"_s, [](QWidget *owner, int mode) {
        auto *form = new StandInForm(owner);
        form->setProperty("mode", mode);
        return form;
    });
    window->RefreshMainWindow();
    QVERIFY(window->menuItem(u"N32"_s)->isEnabled());

    QCOMPARE(window->PageControlEx->count(), 1);
    QCOMPARE(window->PageControlEx->tabText(0), u"业务导航"_s);
    QVERIFY(!window->SpdClose->isVisible());
    window->runCommand(u"N32"_s);
    window->runCommand(u"N32"_s);
    window->runCommand(u"N107"_s);
    window->runCommand(u"N108"_s);
    QCOMPARE(window->MdiArea->currentSubWindow()->widget()->property("mode").toInt(), 1);
    QVERIFY(window->SelectOrActivate(u"收款开单"_s));
    QCOMPARE(window->MdiArea->currentSubWindow()->widget()->property("mode").toInt(), 0);
    QCOMPARE(window->PageControlEx->count(), 4);
    QCOMPARE(window->PageControlEx->tabText(1), u"员工目录      "_s);
    QCOMPARE(window->PageControlEx->tabText(3), u"付款开单      "_s);
    QVERIFY(window->SpdClose->isVisible());
    // Choosing an open form again brings it forward with its tab.
    window->runCommand(u"N32"_s);
    QCOMPARE(window->PageControlEx->currentIndex(), 1);
    QCOMPARE(window->MdiArea->currentSubWindow()->widget()->windowTitle(), u"员工目录"_s);
    QVERIFY(!window->SelectOrActivate(u"采购订单"_s));
    // A double click on the strip closes the active child and its tab.
    QTest::mouseDClick(window->PageControlEx, Qt::LeftButton, {}, window->PageControlEx->tabRect(1).center());
    QTRY_COMPARE(window->PageControlEx->count(), 3);
    QVERIFY(!window->SelectOrActivate(u"员工目录"_s));
    // The close mark closes the active one; on the navigation page it closes nothing.
    QVERIFY(window->SelectOrActivate(u"收款开单"_s));
    window->SpdClose->click();
    QTRY_COMPARE(window->PageControlEx->count(), 2);
    QVERIFY(window->SelectOrActivate(u"业务导航"_s));
    QVERIFY(!window->SpdClose->isVisible());
    window->CloseActiveChild();
    QCOMPARE(window->MdiArea->subWindowList().size(), 2);
    QVERIFY(guard->unexpected().isEmpty());
    guard.reset();
    // A session command is refused while a form is open.
    ModalAnswers answers;
    answers.answerMessage();
    window->runCommand(u"N14"_s);
    QCOMPARE(answers.messages(), QStringList { u"请先关闭除【业务导航】外的所有子窗口！"_s });
    // Closing all asks, then leaves only the navigation page.
    answers.answerMessage(QMessageBox::Yes);
    window->runCommand(u"N101"_s);
    QTRY_COMPARE(window->MdiArea->subWindowList().size(), 1);
    QTRY_COMPARE(window->PageControlEx->count(), 1);
    // Status panels.
    QCOMPARE(window->StatusPanels[4]->text(), u"张三(系统管理员)"_s);
    QVERIFY(window->StatusPanels[2]->text().startsWith(u"今天是："_s));
    // The panels share the bar's width (10:30:30:15:15) and stay inside the window.
    window->showNormal();
    window->resize(1000, 700);
    QTRY_COMPARE(window->width(), 1000);
    const int first = window->StatusPanels[0]->width();
    QVERIFY2(qAbs(window->StatusPanels[1]->width() - 3 * first) <= 4, qPrintable(QString::number(first)));
    int panels = 0;
    for (const QLabel *panel : window->StatusPanels)
        panels += panel->width();
    QVERIFY(panels <= 1000 && panels > 900);
}

void ShellMainWindowTest::windowPlacement()
{
    // A wide child, as a list with many columns is.
    FormRegistry::addForm(u"TForm_AA_Staff"_s, [](QWidget *owner) {
        auto *form = new StandInForm(owner);
        form->setMinimumSize(1500, 300);
        return form;
    });
    FormRegistry::addForm(u"TForm_AC_Charge"_s, [](QWidget *owner) { return new StandInForm(owner); });
    {
        // The first start fills the screen.
        auto window = openMainWindow(20);
        QVERIFY(window);
        QVERIFY(window->isMaximized());
        window->showNormal();
        window->setGeometry(120, 90, 1000, 640);
        QTRY_COMPARE(window->size(), QSize(1000, 640));
        // Tiling arranges the children inside the area: the window keeps its width, the status panels too.
        window->runCommand(u"N32"_s);
        window->runCommand(u"N107"_s);
        window->runCommand(u"N98"_s);
        QTest::qWait(50);
        QCOMPARE(window->width(), 1000);
        QVERIFY(window->statusBar()->width() <= 1000);
        ModalAnswers answers;
        answers.answerMessage(QMessageBox::Yes);
        QVERIFY(window->close());
    }
    // The next start comes back where and as large as the user left it.
    auto again = openMainWindow(20);
    QVERIFY(again);
    QVERIFY(!again->isMaximized());
    QCOMPARE(again->geometry(), QRect(120, 90, 1000, 640));
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    QVERIFY(again->close());
    // Closed maximised, it opens maximised.
    auto third = openMainWindow(20);
    QVERIFY(third && !third->isMaximized());
    third->showMaximized();
    answers.answerMessage(QMessageBox::Yes);
    QVERIFY(third->close());
    third = openMainWindow(20);
    QVERIFY(third && third->isMaximized());
}

void ShellMainWindowTest::navigationPage()
{
    auto window = openMainWindow(22);
    QVERIFY(window);
    TForm_Welcome *page = window->WelcomePage;
    QVERIFY(page);
    // The reminder counts in brackets, and the empty bulletin list.
    const QString reminders = page->CppWebBrowser1->toPlainText();
    QVERIFY2(reminders.contains(QRegularExpression(u"超期维修\\(\\d+\\)"_s)), qPrintable(reminders));
    QVERIFY(reminders.contains(u"暂无内部公告！"_s));
    QVERIFY(QFile::exists(QDir(page->folder()).filePath(u"right_01.html"_s)));
    QVERIFY(QFile::exists(QDir(page->folder()).filePath(u"left.html"_s)));
    // A restricted reminder names its subject.
    FormRegistry::addForm(u"TForm_RE_RP_Detail3"_s, [](QWidget *owner) { return new StandInForm(owner); });
    ModalAnswers answers;
    answers.answerMessage();
    page->navigate(QUrl(u"#cqwx"_s));
    QCOMPARE(answers.messages(),
        QStringList {
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->其它->查看维修单提醒中取消【限制】权限！"_s });
    // A section page's links run visible commands only.
    FormRegistry::addForm(u"TForm_PP_Order"_s, [](QWidget *owner) { return new StandInForm(owner); });
    FormRegistry::addForm(u"TForm_SS_Checkaccount"_s, [](QWidget *owner) { return new StandInForm(owner); });
    page->navigate(QUrl(u"right_02.html"_s));
    QVERIFY(page->CppWebBrowser1->toPlainText().contains(u"采购订单"_s));
    page->navigate(QUrl(u"#cgdd"_s));
    QCOMPARE(window->MdiArea->subWindowList().size(), 1);
    page->navigate(QUrl(u"#dzkd"_s));
    QCOMPARE(window->MdiArea->subWindowList().size(), 2);
    QCOMPARE(window->PageControlEx->tabText(1), u"对帐开单      "_s);
    QVERIFY(answers.unexpected().isEmpty());
}

void ShellMainWindowTest::closing()
{
    auto window = openMainWindow(20);
    QVERIFY(window);
    QVERIFY(QDir(m_client.home()).mkpath(u"Tmp/print/old"_s));
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::No);
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QVERIFY(window->MailTM.isActive() && window->LockTM.isActive() && !window->TelTM.isActive());
    answers.answerMessage(QMessageBox::Yes);
    QVERIFY(window->close());
    QCOMPARE(answers.messages(), (QStringList { u"是否确定退出？"_s, u"是否确定退出？"_s }));
    QVERIFY(!window->MailTM.isActive() && !window->LockTM.isActive());
    QVERIFY(!QDir(m_client.home()).exists(u"Tmp"_s));
    // The operator was logged out and the connection closed.
    QVERIFY_THROWS_EXCEPTION(RemoteError, Session().ServerProxy->EchoString(QString()));
}

void ShellMainWindowTest::deadEnds()
{
    auto window = openMainWindow(20);
    QVERIFY(window);
    // 采购: none of its forms has joined yet, so the menu itself is disabled.
    QVERIFY(!window->menuItem(u"N44"_s)->isEnabled());
    // A command run by name to a form not built says so.
    ModalAnswers answers;
    answers.answerMessage();
    window->runCommand(u"N46"_s);
    QCOMPARE(answers.messages(), (QStringList { u"该功能尚未提供！"_s }));
    // Its navigation link is greyed text with nothing to follow, and the address does nothing.
    window->WelcomePage->navigate(QUrl(u"right_02.html"_s));
    QVERIFY(window->WelcomePage->CppWebBrowser1->toPlainText().contains(u"采购订单"_s));
    QVERIFY(!window->WelcomePage->PageText.contains(u"href=\"#cgdd\""_s));
    window->WelcomePage->navigate(QUrl(u"#cgdd"_s));
    QCOMPARE(window->MdiArea->subWindowList().size(), 1);
    // One form joining enables its menu and its link.
    FormRegistry::addForm(u"TForm_PP_Order"_s, [](QWidget *owner) { return new StandInForm(owner); });
    window->RefreshMainWindow();
    QVERIFY(window->menuItem(u"N44"_s)->isEnabled());
    window->WelcomePage->navigate(QUrl(u"right_02.html"_s));
    QVERIFY(window->WelcomePage->PageText.contains(u"href=\"#cgdd\""_s));
    window->WelcomePage->navigate(QUrl(u"#cgdd"_s));
    QCOMPARE(window->MdiArea->subWindowList().size(), 2);
    // Every menu is enabled exactly when one of its visible items is.
    const std::function<bool(const QMenu *)> anyEnabled = [&anyEnabled](const QMenu *menu) {
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator() && action->isVisible()
                && (action->menu() ? anyEnabled(action->menu()) : action->isEnabled()))
                return true;
        }
        return false;
    };
    for (const QAction *top : window->MainMenu1->actions()) {
        if (top->menu())
            QVERIFY2(top->isEnabled() == anyEnabled(top->menu()), qPrintable(top->text()));
    }
    QVERIFY(answers.unexpected().isEmpty());
}

// Shift+F10 opens the pop-up menu of the list with the focus, at its current row, in an MDI form as in a modal
// dialog; other keys with F10 open nothing.
void ShellMainWindowTest::popupByKeyboard()
{
    auto window = openMainWindow(20);
    QVERIFY(window);
    // The tip of the day comes once the window is up, with the keyboard; closed, the keyboard is the window's.
    QTRY_VERIFY(qobject_cast<TForm_XT_Knows *>(QApplication::activeWindow()));
    QApplication::activeWindow()->close();
    QMenu popup;
    popup.addAction(u"修改单据"_s);
    QPoint requestedAt(-1, -1);
    FormRegistry::addForm(u"TForm_AA_Staff"_s, [&](QWidget *owner) {
        auto *form = new StandInForm(owner);
        auto *list = new ListView(form);
        list->setObjectName(u"ListView1"_s);
        list->setColumns({ { u"名称"_s, u"name"_s, 100 } });
        DataSet rows;
        rows.addField(u"name"_s, DataSet::FieldType::Text);
        for (const QString &name : { u"甲"_s, u"乙"_s, u"丙"_s })
            rows.appendRow({ name });
        list->setRows(rows);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(list, &QWidget::customContextMenuRequested, list, [&popup, &requestedAt, list](QPoint at) {
            requestedAt = at;
            popup.popup(list->viewport()->mapToGlobal(at));
        });
        form->resize(300, 200);
        list->resize(280, 180);
        return form;
    });
    window->RefreshMainWindow();
    window->runCommand(u"N32"_s);
    auto *list = window->MdiArea->currentSubWindow()->widget()->findChild<ListView *>(u"ListView1"_s);
    QVERIFY(list);
    list->setFocus();
    list->setCurrentRow(2);
    QTRY_COMPARE(QApplication::focusWidget(), list);

    QTest::keyClick(list, Qt::Key_F10);
    QTest::keyClick(list, Qt::Key_F10, Qt::ControlModifier);
    QVERIFY(!popup.isVisible());
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(popup.isVisible());
    // At the current row, not at the corner of the list.
    QVERIFY(list->visualRect(list->model()->index(2, 0)).contains(requestedAt));
    popup.hide();

    // In a modal dialog too (the application filters the key, not the main window's own children).
    QDialog dialog(window.get());
    auto *inDialog = new ListView(&dialog);
    bool asked = false;
    inDialog->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(inDialog, &QWidget::customContextMenuRequested, &dialog, [&asked] { asked = true; });
    dialog.show();
    inDialog->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), inDialog);
    QTest::keyClick(inDialog, Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(asked);
}

void ShellMainWindowTest::noticePoll()
{
    auto window = openMainWindow(20);
    QVERIFY(window);
    window->MailTM.setInterval(200);
    window->MailTM.start();
    // Nothing waiting: no pop-up.
    QTest::qWait(500);
    QVERIFY(!Session().NoticePromptWindow);

    RemoteConnection other;
    QVERIFY(other.connectToServer(u"127.0.0.1"_s, quint16(m_server->port())));
    TServerMethods1Client proxy(&other);
    proxy.XT_CheckSrvState(QString());
    proxy.XT_LoginAccout(Session().SessionAccountSetId);
    const LoginReply login = proxy.XT_LoginUser({ 1, 21, 21, u"pw21"_s });
    QCOMPARE(login.status, 0);
    const NoticeReply sent = proxy.OA_OPnotice({ 0, 21, u"到货"_s, u"冰箱已到"_s, 1, 0, { u"20"_s } });
    QCOMPARE(sent.message, QString());

    QTRY_VERIFY_WITH_TIMEOUT(Session().NoticePromptWindow, 5000);
    auto *prompt = qobject_cast<TForm_OA_Notice_Prompt *>(Session().NoticePromptWindow.data());
    QVERIFY(prompt);
    QCOMPARE(prompt->NoticeTitle, u"到货"_s);
    QCOMPARE(prompt->NoticeContent, u"冰箱已到"_s);
    QCOMPARE(prompt->SenderId, 21);
    QCOMPARE(prompt->SenderName, u"李四"_s);
    prompt->close();
    QTRY_VERIFY(!Session().NoticePromptWindow);
    // The notice was handed over once: later polls show nothing.
    QTest::qWait(600);
    QVERIFY(!Session().NoticePromptWindow);
    // A failing call (a session that refuses the operator) pops up nothing either.
    Session().CurrentStaffId = 9999;
    QTest::qWait(600);
    QVERIFY(!Session().NoticePromptWindow);
    QVERIFY(window->MailTM.isActive());
    Session().CurrentStaffId = 20;
}

void ShellMainWindowTest::lostConnection()
{
    auto window = openMainWindow(20);
    QVERIFY(window);
    window->MailTM.setInterval(200);
    window->MailTM.start();
    bool recoveryShown = false;
    bool timersStopped = false;
    ModalAnswers answers;
    answers.add([&](QWidget *dialog) {
        auto *recovery = qobject_cast<TForm_XT_RepeatLinkSrv *>(dialog);
        recoveryShown = recovery != nullptr;
        timersStopped = !window->MailTM.isActive() && !window->LockTM.isActive() && !window->TelTM.isActive();
        if (recovery)
            recovery->ExitClick();
    });
    m_server->stop();
    QTRY_VERIFY_WITH_TIMEOUT(recoveryShown, 10000);
    QVERIFY(timersStopped);
    QString error;
    QVERIFY2(m_server->start(ServerProcess::defaultProgram(), &error), qPrintable(error));
}

void ShellMainWindowTest::screenshot()
{
    // The main window as the first start shows it (filling the screen); beside it "-login" the login with a
    // remembered operator, waiting on its focused 确定.
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    if (target.isEmpty())
        QSKIP("VELTRA_SCREENSHOT names no file");
    QVERIFY(ConnectServer());
    LocalFiles::writeOther(u"myid"_s, 20);
    Session().RememberedPassword = u"pw20"_s;
    {
        TForm_XT_UserLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        QTest::qWait(300);
        QVERIFY(login.screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-login.png"_s)));
        QTest::keyClick(login.BtnOK, Qt::Key_Return);
    }
    QVERIFY(Session().LoginSucceeded);
    TForm_main window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Without a window manager nobody maximises: do what one would.
    if (window.geometry() != window.screen()->availableGeometry())
        window.setGeometry(window.screen()->availableGeometry());
    QTest::qWait(500);
    QVERIFY(window.screen()->grabWindow(0).save(target));
    // Beside it, "-wizard" the import wizard, "-toolbar" the toolbar editor, two dictionaries and the service items
    // over the main window.
    const auto grabDialog = [&](QWidget &dialog, const QString &suffix) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(300);
        QVERIFY(window.screen()->grabWindow(0).save(QString(target).replace(u".png"_s, suffix)));
        dialog.close();
    };
    TForm_AA_InToData_Excel3 wizard(&window);
    grabDialog(wizard, u"-wizard.png"_s);
    TForm_XT_Toolsbarconfig toolbar(&window);
    toolbar.setProperty("SourceMenu", QVariant::fromValue<QObject *>(window.MainMenu1));
    toolbar.setProperty("SourceImages", QVariant::fromValue(window.ImageList1));
    grabDialog(toolbar, u"-toolbar.png"_s);
    TForm_AA_Department departments;
    grabDialog(departments, u"-departments.png"_s);
    TForm_AA_Visitcontent visitContents;
    grabDialog(visitContents, u"-visitcontents.png"_s);
    // "-categories": the category tree editor on a small goods tree, opened out, one category chosen.
    {
        Database set;
        set.open(m_server->sampleAccountSet());
        set.exec(u"INSERT INTO aa_goodstype (goodstypeid, name, tablecode, levelcode, parentid, useflag) VALUES "
                 "(9101, '家电', '01', '01', -1, 0), (9102, '空调', '0101', '0101', 9101, 0), "
                 "(9103, '挂机', '010101', '010101', 9102, 0), (9104, '冰箱', '0102', '0102', 9101, 0), "
                 "(9105, '配件', '02', '02', -1, 0)"_s);
    }
    TForm_AA_Tree categories(&window);
    categories.TableName = u"aa_goodstype"_s;
    categories.KeyField = u"goodstypeid"_s;
    categories.setWindowTitle(u"产品分类"_s);
    categories.show();
    categories.ExpandAllClick();
    QVERIFY(categories.TreeView1->selectKey(9103));
    grabDialog(categories, u"-categories.png"_s);
    TForm_AA_Service services;
    services.resize(900, 560);
    grabDialog(services, u"-services.png"_s);
}

VELTRA_TEST_CLASS(ShellMainWindowTest)
#include "tst_shellmainwindow.moc"
