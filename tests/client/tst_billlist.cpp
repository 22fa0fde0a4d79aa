// The bill list template's action table against a real server: a declared action first needs what it says (rows, a
// selected row), then its right, whose refusal is the rights vocabulary's; only then does it run.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "kit/ListView.h"
#include "templates/BillList.h"

#include <QAction>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The repair orders in dispatch with one declared action, a button or a menu item, that counts its runs.
class OneActionList : public BillList
{
public:
    // Place and needs come from the data row, so the same declaration serves as button and as menu
    // item. The other settings stay fixed.
    OneActionList(ActionPlace place, ActionNeeds needs)
        : BillList({ .objectName = u"Form_BillListTest"_s,
                       .caption = u"单据列表"_s,
                       .view = u"v_rp_repair a"_s,
                       .keyField = u"repairid"_s,
                       .hiddenFields = { u"repairid"_s, u"billcode"_s },
                       .gridName = u"维修调度主项"_s,
                       .shownCondition = u"billstate=0"_s,
                       .searchModes = { { u"显示全部"_s, QString() } } },
            nullptr)
    {
        // The caption returns in the refusal text as 【批量派工】. The callback captures this list, so
        // it must not run after the list is gone.
        addActions({ { .objectName = u"Declared"_s,
            .caption = u"批量派工"_s,
            .place = place,
            .right = u"1500104"_s,
            .needs = needs,
            .run = [this] { ++runs; } } });
    }

    // Stays 0 when the needs or the right stop the action.
    int runs = 0;

    // Starts the action the way its place allows: the button is clicked if there is one, otherwise
    // the menu item is triggered.
    void use()
    {
        if (QToolButton *button = actionButton(u"Declared"_s))
            button->click();
        else
            actionItem(u"Declared"_s)->trigger();
    }

protected:
    // The test never asks for search conditions, so no dialog is made.
    ConditionDialog *makeConditionDialog() override { return nullptr; }
};
} // namespace

class BillListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void declaredActionNeedsItsRowsThenItsRight_data();
    void declaredActionNeedsItsRowsThenItsRight();

private:
    // Declared before the client fixture, which is handed a plain pointer to it, and therefore
    // destroyed after it.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void BillListTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    // Staff 21 is the clerk whose rights each data row sets anew.
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
}

void BillListTest::declaredActionNeedsItsRowsThenItsRight_data()
{
    QTest::addColumn<ActionPlace>("place");
    QTest::addColumn<ActionNeeds>("needs");
    QTest::addColumn<bool>("withBill");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("holdsRight");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("runs");
    const auto rows = ActionNeeds::Rows;
    const auto selectedRow = ActionNeeds::SelectedRow;
    const auto button = ActionPlace::Button;
    const auto item = ActionPlace::Item;
    // The right is missing here too, so the silence shows that the needs are checked first.
    QTest::newRow("no rows: not even the refusal") << button << rows << false << false << false << false << 0;
    QTest::newRow("rows without the right: the refusal") << button << rows << true << false << false << true << 0;
    QTest::newRow("rows and the right: it runs") << button << rows << true << false << true << false << 1;
    // A bill is listed but not selected, and the right is missing: again no message may appear.
    QTest::newRow("no selected row: not even the refusal")
        << item << selectedRow << true << false << false << false << 0;
    QTest::newRow("selected row without the right: the refusal")
        << item << selectedRow << true << true << false << true << 0;
    QTest::newRow("selected row and the right: it runs") << item << selectedRow << true << true << true << false << 1;
    // With no needs to meet, even an empty list goes straight to the check of the right.
    QTest::newRow("needing nothing, without the right: the refusal")
        << item << ActionNeeds::Nothing << false << false << false << true << 0;
}

void BillListTest::declaredActionNeedsItsRowsThenItsRight()
{
    QFETCH(ActionPlace, place);
    QFETCH(ActionNeeds, needs);
    QFETCH(bool, withBill);
    QFETCH(bool, selected);
    QFETCH(bool, holdsRight);
    QFETCH(bool, refused);
    QFETCH(int, runs);
    // The server is shared by all data rows, so bills and rights of the row before are cleared
    // first.
    ClientFixture::exec(*m_server, u"DELETE FROM rp_repair"_s);
    for (const QString &table : { u"aa_staffauthority"_s, u"xt_authoritydetail"_s, u"xt_authority"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM %1 WHERE authorityid = 30"_s.arg(table));
    // State 0 matches the list's shownCondition; a bill in another state would not be listed.
    if (withBill)
        ClientFixture::exec(*m_server,
            u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate) VALUES (1, 'WX0001', '2026-01-05', 0)"_s);
    // This right is granted in every row, so only 1500104 decides between refusal and run.
    QStringList rights { u"1500102"_s };
    if (holdsRight)
        rights.append(u"1500104"_s);
    ClientFixture::grant(*m_server, 30, 21, rights);
    // The login comes after the grant, so the session starts with the rights of this data row.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    OneActionList list(place, needs);
    list.show();
    QTRY_COMPARE(list.ListView1->count(), withBill ? 1 : 0);
    // Clears any current row the list may have set by itself; otherwise the rows without a
    // selection could pass the needs check.
    list.ListView1->setCurrentIndex({});
    if (selected)
        list.ListView1->setCurrentRow(0);
    // The answer is registered before the action is used, as the message would otherwise wait for
    // an operator. Where no refusal is due nothing is registered, and a message would be reported
    // as unexpected below.
    ModalAnswers answers;
    if (refused)
        answers.answerMessage();
    list.use();
    if (refused) {
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(answers.messages(),
            QStringList {
                u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->维修调度中添加【批量派工】"
                u"权限！"_s });
    }
    QVERIFY(answers.unexpected().isEmpty());
    // Checked after the messages, so a refused action is also shown not to have run: a refusal
    // expects 0, a held right 1.
    QCOMPARE(list.runs, runs);
}

VELTRA_TEST_CLASS(BillListTest)
#include "tst_billlist.moc"
