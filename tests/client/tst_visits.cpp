// Return visits against a real server: 回访客户 on a delivery, installation and repair bill with its tree of titles and
// contents, its checks, what it records and how it walks on through the calling list; 配送结算 opening it.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/ClientRequests.h"
#include "core/LookupHost.h"
#include "delivery/Ex_charge.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"
#include "office/OfficeForms.h"
#include "office/Vi_visit.h"
#include "templates/WorkOrderLookup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Keys of the master rows that initTestCase inserts. visitDepartment + 1, which is 74, is used as
// the operator's own department; visitor is 74 as well, but it is a staff key in another table, so
// the two do not collide.
constexpr int visitDepartment = 73;
constexpr int visitor = 74;
constexpr int byPhone = 5;
constexpr int visitCustomer = 81;

// Where the bills of one kind are stored: the table, its key column, and the prefix that
// addSources puts before the id to form a bill code, as in AZ1.
struct SourceTable
{
    QString table;
    QString key;
    QString code;
};

// Maps the form's SourceKind to its table. Kinds 2 and 3 are matched by number, and whatever else
// is passed counts as a delivery.
SourceTable sourceTable(int kind)
{
    if (kind == 2)
        return { u"is_install"_s, u"installid"_s, u"AZ"_s };
    if (kind == 3)
        return { u"rp_repair"_s, u"repairid"_s, u"WX"_s };
    return { u"ex_express"_s, u"expressid"_s, u"PS"_s };
}

// The node of a title, or of a content under it.
int node(TreeView *tree, const QString &title, const QString &content = {})
{
    const TreeModel *nodes = tree->nodes();
    for (int row = 0; row < nodes->rowCount(); ++row) {
        const QModelIndex top = nodes->index(row, 0);
        if (top.data().toString() != title)
            continue;
        // Without a content the title's own key is wanted. With one, the search goes on among the
        // title's children, so the same content text under another title is not picked up by
        // mistake.
        if (content.isEmpty())
            return nodes->key(top);
        for (int child = 0; child < nodes->rowCount(top); ++child) {
            if (nodes->index(child, 0, top).data().toString() == content)
                return nodes->key(nodes->index(child, 0, top));
        }
    }
    // Reached when the title is not in the tree or has no such content. Callers pass the result
    // straight on, so the texts they use must match the rows inserted by initTestCase.
    return TreeModel::noKey;
}

// A mouse click on a node's check box.
void clickCheck(TreeView *tree, int key)
{
    // A node inside a collapsed branch has no visible rectangle, so the branches are opened before
    // visualRect is asked.
    tree->expandAll();
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.rect = tree->visualRect(tree->nodes()->indexOf(key));
    // The style reports a check box position only for an item that declares one. The click has to
    // hit that box, because a click elsewhere on the row selects the node without toggling it.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
}

// Gives the texts in the order of checkedKeys, which is not the order of the clicks. The expected
// lists in the tests are written in that order.
QStringList checkedNodes(TreeView *tree)
{
    QStringList checked;
    for (int key : tree->nodes()->checkedKeys())
        checked << tree->nodes()->indexOf(key).data().toString();
    return checked;
}
} // namespace

// Tests the visit form from opening to stored rows. initTestCase creates staff, visit type, titles
// and contents once; init empties the bill and visit tables and logs in again before each test
// run. A test then calls shownVisit, which inserts two bills through addSources and opens the form
// on the first, changes the form, presses the button through confirm, and compares the message and
// the database. Because the tables start empty, the counts can be exact.
class VisitsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void visitIsRecordedForItsSource_data();
    void visitIsRecordedForItsSource();
    void checksBeforeAnythingIsSent_data();
    void checksBeforeAnythingIsSent();
    void titlesStayUncheckedAndOneContentPerTitle();
    void keyboardTogglesPassWithoutTheRule();
    void yesWalksOnThroughTheCallerList();
    void deliverySettlementOpensTheVisit();
    void everyControlIsNamedAndFitsTheScreen();

private:
    // Two bills of the kind, the caller list over them with the first selected.
    void addSources(int kind);
    // The caller owns the form, but the form points into m_caller without owning it. A further
    // call replaces that list, so a form from an earlier call must be gone by then.
    std::unique_ptr<TForm_VI_Visit> shownVisit(int kind);
    // Presses 确定 answering every message with `answer`; the messages shown.
    static QStringList confirm(TForm_VI_Visit &form, QMessageBox::StandardButton answer = QMessageBox::No);
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }
    // Reads the first cell of the first row as a number, so the statement should select a single
    // count.
    int count(const QString &sql) { return stored(sql).value(0, 0).toInt(); }

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    // Held by the class so that it outlives the forms, which are locals of the tests and keep a
    // plain pointer to it.
    std::unique_ptr<ListView> m_caller;
};

void VisitsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    const auto exec = [this](const QString &sql, const QVariantList &bindings = {}) {
        ClientFixture::exec(*m_server, sql, bindings);
    };
    exec(u"INSERT INTO aa_department (departmentid, name, namecode, useflag) VALUES (?, '客服部', 'KFB', 0), "
         "(?, '服务部', 'FWB', 0)"_s,
        { visitDepartment, visitDepartment + 1 });
    // The logged-in operator gets a department and visit = 1. The form is expected to offer this
    // operator and department as its defaults.
    exec(u"UPDATE aa_staff SET departmentid = ?, visit = 1 WHERE staffid = 20"_s, { visitDepartment + 1 });
    // A second visitor in the other department. Choosing this one in a test gives stored values
    // that differ from the defaults, which proves that the choice was sent.
    exec(u"INSERT INTO aa_staff (staffid, tablecode, name, departmentid, visit, useflag) VALUES "
         "(?, 'P74', '赵回访', ?, 1, 0)"_s,
        { visitor, visitDepartment });
    exec(u"INSERT INTO aa_visittype (visittypeid, name, namecode, useflag) VALUES (?, '电话回访', 'DHHF', 0)"_s,
        { byPhone });
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, linkman, phone, adr) VALUES "
         "(?, 'KH81', '王先生', 1, '王太太', '13900001111', '长沙路1号')"_s,
        { visitCustomer });
    // Title 1 serves every kind, 2 installations, 3 repairs; content 2 shares its key with title 2.
    exec(u"INSERT INTO aa_visittitle (visittitleid, name, typeflag, useflag) VALUES (1, '服务态度', 0, 0), "
         "(2, '安装质量', 2, 0), (3, '维修质量', 3, 0), (4, '旧标题', 0, 1)"_s);
    // parse returns an optional that is dereferenced at once, so this helper is meant for literals
    // known to be valid amounts.
    const auto amount = [](const char *text) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(text))); };
    // Content 12 has useflag 1 and must not appear, which leaves 服务态度 with two children. The
    // amounts differ, 10 and -20, so the stored reward shows which content was taken, and that a
    // negative one survives.
    exec(u"INSERT INTO aa_visitcontent (visitcontentid, name, amt, visittitleid, useflag) VALUES "
         "(11, '满意', ?, 1, 0), (2, '不满意', ?, 1, 0), (21, '安装合格', ?, 2, 0), (31, '维修合格', ?, 3, 0), "
         "(12, '停用', ?, 1, 1)"_s,
        { amount("10"), amount("-20"), amount("0"), amount("0"), amount("0") });
    registerOfficeForms();
}

void VisitsTest::init()
{
    // Qt Test calls init before each data row too. addSources reuses the keys 1 and 2 every time,
    // so the bills of the previous run have to be removed first, and the visits with them.
    for (const QString &table : { u"vi_visitdetail"_s, u"vi_visit"_s, u"ex_express"_s, u"is_install"_s, u"rp_repair"_s,
             u"aa_stafflvcfg"_s, u"xt_log"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

void VisitsTest::addSources(int kind)
{
    const SourceTable source = sourceTable(kind);
    // Deliveries are inserted without a needvisit value, the other kinds with 1. The column name
    // and its value are added together through %3 and %4, so the two lists of the statement stay
    // the same length.
    const QString needVisit = kind == 1 ? QString() : u", needvisit"_s;
    // The bills differ in code and contact, for instance PS1 with 联系人1 and PS2 with 联系人2, so a
    // test can tell from the edits which one the form shows.
    for (int id = 1; id <= 2; ++id) {
        ClientFixture::exec(*m_server,
            u"INSERT INTO %1 (%2, billcode, billdate, billstate, customerid, linkman, phone%3) VALUES "
            "(?, ?, '2026-03-01 08:00:00', 1, ?, ?, '0731-1'%4)"_s.arg(
                source.table, source.key, needVisit, kind == 1 ? QString() : u", 1"_s),
            { id, source.code + QString::number(id), visitCustomer, u"联系人%1"_s.arg(id) });
    }
    m_caller = std::make_unique<ListView>();
    m_caller->setColumns({ { u"单号"_s, u"billcode"_s, 100 } });
    // The rows come through the list query on the view named after the table, as a calling list
    // would get them. Ascending keys put bill 1 in row 0 and bill 2 in row 1.
    const std::optional<DataSet> rows
        = queryRows({ 0, u"v_"_s + source.table, source.key + u",billcode"_s, source.key + u" asc"_s, 1, u"1=1"_s });
    QVERIFY(rows);
    m_caller->setRows(*rows);
    // The form opens on the caller's current row, so this selection decides that it starts with
    // bill 1.
    m_caller->setCurrentRow(0);
}

std::unique_ptr<TForm_VI_Visit> VisitsTest::shownVisit(int kind)
{
    addSources(kind);
    auto form = std::make_unique<TForm_VI_Visit>();
    // The kind and the calling list are set before show(), since the tests read the first bill
    // from the form as soon as this function returns.
    form->SourceKind = kind;
    form->CallerList = m_caller.get();
    form->show();
    // The tests click at positions taken from the tree, which needs a shown window. A warning is
    // used because QVERIFY leaves with a plain return, which does not fit a function that returns
    // a form.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the visit form was not shown");
    return form;
}

QStringList VisitsTest::confirm(TForm_VI_Visit &form, QMessageBox::StandardButton answer)
{
    ModalAnswers answers;
    answers.answerMessage(answer);
    form.BitBtn1->click();
    // Saving goes to the server, so the message is waited for. If none arrives in time, the text
    // below is returned, and the caller's comparison fails with a readable value instead of an
    // empty list.
    if (!QTest::qWaitFor([&answers] { return answers.allAnswered(); }))
        return { u"no message"_s };
    return answers.messages();
}

void VisitsTest::visitIsRecordedForItsSource_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("needsVisit");
    // Title 1 has typeflag 0 and is expected for all three kinds, titles 2 and 3 just for the kind
    // of their number. Title 4 has useflag 1 and is missing from each row.
    QTest::newRow("a delivery") << 1 << QStringList { u"服务态度"_s } << false;
    QTest::newRow("an installation") << 2 << QStringList { u"安装质量"_s, u"服务态度"_s } << true;
    QTest::newRow("a repair") << 3 << QStringList { u"服务态度"_s, u"维修质量"_s } << true;
}

// The form shows the source bill and the titles of its kind with their contents in use; 确定 records the visit with
// its checked content (its name and reward with it), marks the source visited, and No closes the form.
void VisitsTest::visitIsRecordedForItsSource()
{
    QFETCH(int, kind);
    QFETCH(QStringList, titles);
    QFETCH(bool, needsVisit);
    auto form = shownVisit(kind);
    QStringList shown;
    for (int title = 0; title < form->TreeView1->nodes()->rowCount(); ++title)
        shown << form->TreeView1->nodes()->index(title, 0).data().toString();
    // Both lists are sorted, so the test checks which titles are shown and leaves their order
    // open.
    shown.sort();
    titles.sort();
    QCOMPARE(shown, titles);
    QCOMPARE(form->TreeView1->nodes()->childCount(node(form->TreeView1, u"服务态度"_s)), 2);
    QCOMPARE(form->Edit1->text(), u"王先生"_s);
    QCOMPARE(form->Edit2->text(), u"联系人1"_s);
    QCOMPARE(form->Edit7->text(), u"联系人1"_s);
    QCOMPARE(form->Edit4->text(), sourceTable(kind).code + u'1');
    QCOMPARE(form->CheckBox1->isChecked(), needsVisit);
    QVERIFY(!form->Edit6->text().isEmpty());
    // Nothing has been chosen yet: the operator who logged in is the visitor, and the department
    // is that operator's own.
    QCOMPARE(form->Lookups->id(HeadLookup::Visitor), 20);
    QCOMPARE(form->BoxSalesman->currentText(), u"张三"_s);
    QCOMPARE(form->Lookups->id(HeadLookup::Department), visitDepartment + 1);

    // Visitor and department are moved away from the defaults just checked. Were they left alone,
    // the stored keys could not show whether the form sends its fields or the operator's data.
    form->Lookups->set(HeadLookup::Visitor, visitor, u"赵回访"_s);
    form->Lookups->set(HeadLookup::Department, visitDepartment, u"客服部"_s);
    form->Lookups->set(HeadLookup::VisitType, byPhone, u"电话回访"_s);
    // The apostrophe has to come back unchanged from vi_visit.linkman below, so the name must not
    // be able to break the statement that stores it.
    form->Edit7->setText(u"王'太太"_s);
    form->Memo1->setPlainText(u"很好"_s);
    // This content has key 2, the same number as the title 安装质量. In the installation case both are
    // in the tree, so a mix-up of title and content keys would show in the stored detail row.
    clickCheck(form->TreeView1, node(form->TreeView1, u"服务态度"_s, u"不满意"_s));
    QCOMPARE(confirm(*form), QStringList { u"本单回访完成，是否继续回访下一单？"_s });
    QVERIFY(form->Saved);
    QCOMPARE(form->result(), int(QDialog::Accepted));

    const DataSet visit = stored(u"SELECT visitid, billcode, billtype, referbillid, departmentid, visitmanid, "
                                 "visittypeid, linkman, advice, remark, opid FROM vi_visit"_s);
    QCOMPARE(visit.rowCount(), 1);
    QVERIFY(!visit.value(0, u"billcode"_s).toString().isEmpty());
    // The stored type counts from 0 while the form's kind counts from 1: a delivery is 0, an
    // installation 1, a repair 2.
    QCOMPARE(visit.value(0, u"billtype"_s).toInt(), kind - 1);
    QCOMPARE(visit.value(0, u"referbillid"_s).toInt(), 1);
    QCOMPARE(visit.value(0, u"departmentid"_s).toInt(), visitDepartment);
    QCOMPARE(visit.value(0, u"visitmanid"_s).toInt(), visitor);
    QCOMPARE(visit.value(0, u"visittypeid"_s).toInt(), byPhone);
    QCOMPARE(visit.value(0, u"linkman"_s).toString(), u"王'太太"_s);
    QCOMPARE(visit.value(0, u"advice"_s).toString(), u"很好"_s);
    // Memo2 was left empty, and an empty remark is stored as null, not as an empty text.
    QVERIFY(visit.value(0, u"remark"_s).isNull());
    const DataSet contents = stored(
        u"SELECT visitcontentid, name FROM vi_visitdetail WHERE visitid = ?"_s, { visit.value(0, u"visitid"_s) });
    QCOMPARE(contents.rowCount(), 1);
    QCOMPARE(contents.value(0, 0).toInt(), 2);
    QCOMPARE(contents.value(0, 1).toString(), u"不满意"_s);
    // No condition is needed, since init emptied the table and the row count above is 1.
    QCOMPARE(ClientFixture::storedAmount(*m_server, u"SELECT amt FROM vi_visitdetail"_s).toString(), u"-20"_s);
    const SourceTable source = sourceTable(kind);
    QVERIFY(listFlagOn(stored(u"SELECT visited FROM %1 WHERE %2 = 1"_s.arg(source.table, source.key)).value(0, 0)));
}

void VisitsTest::checksBeforeAnythingIsSent_data()
{
    QTest::addColumn<QString>("blank"); // the choice left empty
    QTest::addColumn<int>("advice");
    QTest::addColumn<int>("remark");
    QTest::addColumn<QString>("message");
    QTest::newRow("no department") << u"department"_s << 0 << 0 << u"回访部门不能为空，请重新选择！"_s;
    QTest::newRow("no visitor") << u"visitor"_s << 0 << 0 << u"回访员不能为空，请重新选择！"_s;
    QTest::newRow("no visit form") << u"form"_s << 0 << 0 << u"回访形式不能为空，请重新选择！"_s;
    QTest::newRow("nobody visited") << u"person"_s << 0 << 0 << u"被回访人不能为空，请重新输入！"_s;
    QTest::newRow("opinion of 501") << QString() << 501 << 0 << u"客户意见内容太长，请重新输入！"_s;
    // The opinion is exactly at its limit of 500 and passes, so the message must come from the
    // remark, one character over.
    QTest::newRow("remark of 501") << QString() << 500 << 501 << u"备注内容太长，请重新输入！"_s;
    QTest::newRow("opinion and remark of 500") << QString() << 500 << 500 << u"本单回访完成，是否继续回访下一单？"_s;
}

// The first check that fails says so and nothing is sent; at their limits the texts are taken.
void VisitsTest::checksBeforeAnythingIsSent()
{
    QFETCH(QString, blank);
    QFETCH(int, advice);
    QFETCH(int, remark);
    QFETCH(QString, message);
    auto form = shownVisit(2);
    // The visit form is filled in for each row first. Then a single choice is blanked, so just one
    // check can fail and the message belongs to it.
    form->Lookups->set(HeadLookup::VisitType, byPhone, u"电话回访"_s);
    if (blank == u"department"_s)
        form->Lookups->set(HeadLookup::Department, 0, QString());
    if (blank == u"visitor"_s)
        form->Lookups->set(HeadLookup::Visitor, 0, QString());
    if (blank == u"form"_s)
        form->Lookups->set(HeadLookup::VisitType, 0, QString());
    if (blank == u"person"_s)
        form->Edit7->clear();
    form->Memo1->setPlainText(QString(advice, u'意'));
    form->Memo2->setPlainText(QString(remark, u'注'));
    QCOMPARE(confirm(*form), QStringList { message });
    // True for the last data row alone, with both texts at 500. The same value gives the expected
    // row count and the expected Saved flag.
    const bool saved = blank.isEmpty() && advice <= 500 && remark <= 500;
    QCOMPARE(count(u"SELECT count(*) FROM vi_visit"_s), saved ? 1 : 0);
    QCOMPARE(form->Saved, saved);
}

// A title's box never stays checked; a second content under a title unchecks the first; unchecking a content leaves
// the title without any. Nothing checked saves no content row.
void VisitsTest::titlesStayUncheckedAndOneContentPerTitle()
{
    auto form = shownVisit(3);
    TreeView *tree = form->TreeView1;
    // A click on the title's own box, which must leave nothing checked.
    clickCheck(tree, node(tree, u"服务态度"_s));
    QCOMPARE(checkedNodes(tree), QStringList());
    clickCheck(tree, node(tree, u"服务态度"_s, u"满意"_s));
    clickCheck(tree, node(tree, u"维修质量"_s, u"维修合格"_s));
    // 不满意 replaces 满意 because both belong to 服务态度, while 维修合格 stays, being under another title.
    clickCheck(tree, node(tree, u"服务态度"_s, u"不满意"_s));
    QCOMPARE(checkedNodes(tree), (QStringList { u"不满意"_s, u"维修合格"_s }));
    clickCheck(tree, node(tree, u"服务态度"_s, u"不满意"_s));
    clickCheck(tree, node(tree, u"维修质量"_s, u"维修合格"_s));
    QCOMPARE(checkedNodes(tree), QStringList());
    form->Lookups->set(HeadLookup::VisitType, byPhone, u"电话回访"_s);
    QCOMPARE(confirm(*form), QStringList { u"本单回访完成，是否继续回访下一单？"_s });
    QCOMPARE(count(u"SELECT count(*) FROM vi_visit"_s), 1);
    QCOMPARE(count(u"SELECT count(*) FROM vi_visitdetail"_s), 0);
}

// The space key toggles a node as it is, beside a content the mouse checked; whatever is checked is saved.
void VisitsTest::keyboardTogglesPassWithoutTheRule()
{
    auto form = shownVisit(3);
    TreeView *tree = form->TreeView1;
    clickCheck(tree, node(tree, u"服务态度"_s, u"满意"_s));
    // Makes the node current without changing its check, so that the space key has something to
    // act on. The mouse helper cannot be used here, because its click would apply the
    // one-per-title rule.
    QVERIFY(tree->selectKey(node(tree, u"服务态度"_s, u"不满意"_s)));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Space);
    // 满意 was checked first but is listed second, as the order comes from checkedKeys.
    QCOMPARE(checkedNodes(tree), (QStringList { u"不满意"_s, u"满意"_s }));
    form->Lookups->set(HeadLookup::VisitType, byPhone, u"电话回访"_s);
    QCOMPARE(confirm(*form), QStringList { u"本单回访完成，是否继续回访下一单？"_s });
    QCOMPARE(count(u"SELECT count(*) FROM vi_visitdetail"_s), 2);
}

// Yes moves to the next bill with the operator as visitor again and the visit form kept; on the last bill it stays
// with what was entered, and 确定 again records a second visit of that bill.
void VisitsTest::yesWalksOnThroughTheCallerList()
{
    auto form = shownVisit(1);
    form->Lookups->set(HeadLookup::Visitor, visitor, u"赵回访"_s);
    form->Lookups->set(HeadLookup::Department, visitDepartment, u"客服部"_s);
    form->Lookups->set(HeadLookup::VisitType, byPhone, u"电话回访"_s);
    clickCheck(form->TreeView1, node(form->TreeView1, u"服务态度"_s, u"满意"_s));
    QCOMPARE(confirm(*form, QMessageBox::Yes), QStringList { u"本单回访完成，是否继续回访下一单？"_s });
    QVERIFY(form->isVisible());
    // The form moves the selection of the calling list itself, so the list and the form stay on
    // the same bill.
    QCOMPARE(m_caller->currentSourceRow(), 1);
    QCOMPARE(form->Edit4->text(), u"PS2"_s);
    QCOMPARE(form->Edit7->text(), u"联系人2"_s);
    // Visitor and department were changed before the first save and are back to the operator's
    // values, while the visit form chosen for bill 1 is carried over to bill 2.
    QCOMPARE(form->Lookups->id(HeadLookup::Visitor), 20);
    QCOMPARE(form->Lookups->id(HeadLookup::Department), visitDepartment + 1);
    QCOMPARE(form->Lookups->id(HeadLookup::VisitType), byPhone);
    QCOMPARE(checkedNodes(form->TreeView1), QStringList());

    form->Memo2->setPlainText(u"再访"_s);
    // Bill 2 is the last row, so Yes has nowhere to go: the form stays on PS2 and the remark just
    // typed is still there.
    QCOMPARE(confirm(*form, QMessageBox::Yes), QStringList { u"本单回访完成，是否继续回访下一单？"_s });
    QCOMPARE(form->Edit4->text(), u"PS2"_s);
    QCOMPARE(form->Memo2->toPlainText(), u"再访"_s);
    QCOMPARE(confirm(*form, QMessageBox::No), QStringList { u"本单回访完成，是否继续回访下一单？"_s });
    // Three saves give three visits, one of PS1 and two of PS2; a bill may be visited more than
    // once.
    QCOMPARE(stored(u"SELECT referbillid FROM vi_visit ORDER BY visitid"_s).rowCount(), 3);
    QCOMPARE(count(u"SELECT count(*) FROM vi_visit WHERE referbillid = 2"_s), 2);
    // Steps back one bill, from PS2 to PS1. The second click finds no earlier bill and stays on
    // PS1.
    form->SpeedButton1->click();
    QCOMPARE(form->Edit4->text(), u"PS1"_s);
    form->SpeedButton1->click();
    QCOMPARE(form->Edit4->text(), u"PS1"_s);
}

// 回访客户 of 配送结算 opens the form on the selected bill; once a visit is recorded the bill shows it.
void VisitsTest::deliverySettlementOpensTheVisit()
{
    // Called for its two bills. The calling list it builds is not used here, since the settlement
    // list takes that part.
    addSources(1);
    TForm_EX_Charge list;
    list.show();
    QCOMPARE(list.ListView1->count(), 2);
    list.ListView1->setCurrentRow(0);
    // The view row is mapped to the data row before the code is read, so the comparison does not
    // depend on how the list sorts its bills.
    const int row = list.ListView1->currentSourceRow();
    const QString code = list.ListView1->rows()->value(row, u"billcode"_s).toString();
    QString shown;
    ModalAnswers answers;
    answers.add([&shown](QWidget *window) {
        auto *visit = qobject_cast<TForm_VI_Visit *>(window);
        QVERIFY(visit);
        shown = visit->Edit4->text();
        visit->Lookups->set(HeadLookup::VisitType, byPhone, u"电话回访"_s);
        // The click brings up the completion message, which is for the next queued answer. Posting
        // it to the event loop lets this handler return first.
        QTimer::singleShot(0, visit->BitBtn1, &QPushButton::click);
    });
    // No closes the visit form, which lets control return to the settlement list.
    answers.answerMessage(QMessageBox::No);
    list.BitBtn1->click();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(shown, code);
    QCOMPARE(count(u"SELECT count(*) FROM vi_visit WHERE billtype = 0"_s), 1);
    // Read from the list's rows, not from the database, so it shows that the list was refreshed
    // after the visit.
    QVERIFY(listFlagOn(list.ListView1->rows()->value(list.ListView1->currentSourceRow(), u"visited"_s)));
}

void VisitsTest::everyControlIsNamedAndFitsTheScreen()
{
    auto form = shownVisit(2);
    QCOMPARE(ClientFixture::unnamedControls(form.get()), QStringList());
    // frameGeometry includes the window frame, so the limit of 1366 by 768 holds for the space the
    // window really takes.
    const QSize size = form->frameGeometry().size();
    QVERIFY(size.width() <= 1366 && size.height() <= 768);
}

VELTRA_TEST_CLASS(VisitsTest)
#include "tst_visits.moc"
