// The knowledge base against a real server: which items the list shows (own and shared, a category's subtree),
// its searches, the author rules of 修改 and 删除, and the editor's checks, saves and read-only foreign items.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/Aa_tree_select1.h"
#include "core/ClientRequests.h"
#include "core/LookupHost.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "kit/TreeView.h"
#include "office/Oa_studyitem.h"
#include "office/Oa_studyitem_edit1.h"
#include "office/OfficeForms.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Operator ids. init() logs in as the author with the password pw20, and
// authorRulesOfChangeAndDelete switches to the clerk with pw21, so a changed id needs its logins
// checked too.
constexpr int author = 20;
constexpr int knowledgeClerk = 21;

// Runs an action that should raise the given number of message boxes and returns their texts. The
// answers are queued first because a modal box holds up the action until it is closed. If some
// answers are still unused after 5 seconds the result is "unanswered", which fails the caller's
// comparison. With 0 messages the wait is at most 100 ms.
QStringList answered(const std::function<void()> &action, int messages = 1)
{
    ModalAnswers answers;
    for (int i = 0; i < messages; ++i)
        answers.answerMessage();
    action();
    if (!QTest::qWaitFor([&answers] { return answers.allAnswered(); }, messages == 0 ? 100 : 5000))
        return { u"unanswered"_s };
    return answers.messages();
}

// Sorted, so comparisons do not depend on the order of the list. Expected lists must therefore be
// written in QString order, by code unit: 别 (U+522B), 无 (U+65E0), 自 (U+81EA).
QStringList titles(const ListView &list)
{
    QStringList shown = ClientFixture::listed(list, u"title"_s);
    shown.sort();
    return shown;
}
} // namespace

// Qt Test runs initTestCase() once and init() before every test function and every data row.
// Categories and operators thus last for the whole run, while the items start afresh each time.
class KnowledgeBaseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void categoriesListTheirSubtree_data();
    void categoriesListTheirSubtree();
    void searchesKeepToVisibleItems_data();
    void searchesKeepToVisibleItems();
    void searchModeIsRemembered();
    void manyItemsListedAcrossPages_data();
    void manyItemsListedAcrossPages();
    void authorRulesOfChangeAndDelete();
    void editorChecksTheTitle_data();
    void editorChecksTheTitle();
    void savesSendOnlyChanges();
    void foreignItemIsReadOnlyAndCopiedAsOwn();

private:
    std::unique_ptr<TForm_OA_StudyItem> list();
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }

    // Declared before m_client, so it is destroyed after it: the client goes while the server
    // object still exists.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void KnowledgeBaseTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, author, knowledgeClerk);
    // The clerk's rights stay limited: authorRulesOfChangeAndDelete needs 删除 refused to the clerk
    // for want of the right.
    ClientFixture::grant(*m_server, 30, knowledgeClerk, { u"2101002"_s });
    // 维修 is the child of 技术, by parentid 1 and by a levelcode that extends 001 to 001001. 销售 is a
    // second top category outside that subtree.
    for (const auto &[id, name, level, parent] : { std::tuple { 1, u"技术"_s, u"001"_s, -1 },
             std::tuple { 2, u"维修"_s, u"001001"_s, 1 }, std::tuple { 3, u"销售"_s, u"002"_s, -1 } })
        ClientFixture::exec(*m_server,
            u"INSERT INTO oa_studytype (studytypeid, name, levelcode, parentid, useflag) VALUES (?, ?, ?, ?, 0)"_s,
            { id, name, level, parent });
    registerOfficeForms();
}

void KnowledgeBaseTest::init()
{
    // Also removes what the previous test or data row added, so ids 1 to 5 are free again and
    // tests can count on exactly five items.
    ClientFixture::exec(*m_server, u"DELETE FROM oa_study"_s);
    // Category 0 is stored as NULL, not as 0. The content is the title followed by 正文, so a
    // content search can be told from a title search.
    const auto add = [this](int id, int category, const QString &title, int owner, int shared) {
        ClientFixture::exec(*m_server,
            u"INSERT INTO oa_study (studyid, studytypeid, title, content, opid, optime, typeflag) "
            "VALUES (?, ?, ?, ?, ?, '2026-01-01 08:00:00', ?)"_s,
            { id, category == 0 ? QVariant() : QVariant(category), title, title + u"正文"_s, owner, shared });
    };
    add(1, 1, u"自己私有"_s, author, 0);
    add(2, 2, u"自己共享"_s, author, 1);
    add(3, 3, u"别人共享"_s, knowledgeClerk, 1);
    // The one item the author may not see. It shares category 2 with the author's item 2, so a
    // category listing that forgot the owner would show it.
    add(4, 2, u"别人私有"_s, knowledgeClerk, 0);
    add(5, 0, u"无类别"_s, author, 0);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(author, u"pw20"_s));
}

// Every call opens a new form, which the caller owns; it closes when the pointer goes out of
// scope.
std::unique_ptr<TForm_OA_StudyItem> KnowledgeBaseTest::list()
{
    return ClientFixture::shownForm<TForm_OA_StudyItem>();
}

void KnowledgeBaseTest::categoriesListTheirSubtree_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("shown");
    // Key 0 is the root and takes in 无类别, whose category is NULL. Of the five items just the
    // clerk's private one is missing.
    QTest::newRow("root") << 0 << QStringList { u"别人共享"_s, u"无类别"_s, u"自己共享"_s, u"自己私有"_s };
    // Category 1 holds item 1 itself and item 2 through its child 维修. Item 4 is in 维修 as well but
    // is private to the clerk.
    QTest::newRow("with its child") << 1 << QStringList { u"自己共享"_s, u"自己私有"_s };
    QTest::newRow("child") << 2 << QStringList { u"自己共享"_s };
    QTest::newRow("another's shared") << 3 << QStringList { u"别人共享"_s };
}

void KnowledgeBaseTest::categoriesListTheirSubtree()
{
    QFETCH(int, category);
    QFETCH(QStringList, shown);
    auto form = list();
    // The search text does not narrow a category.
    form->Edit1->setText(u"私有"_s);
    // Selecting the key and running the click handler are separate steps here. Had the text 私有
    // been applied, the root would list 自己私有 alone instead of four items.
    QVERIFY(form->TreeView1->selectKey(category));
    form->TreeView1Click();
    QCOMPARE(titles(*form->ListView1), shown);
}

void KnowledgeBaseTest::searchesKeepToVisibleItems_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    // The attribute is matched by its stored number: 1 finds the shared items 2 and 3, while the
    // word 共享 in the next row finds nothing.
    QTest::newRow("shared by attribute") << "按属性查询"
                                         << "1" << QStringList { u"别人共享"_s, u"自己共享"_s };
    QTest::newRow("attribute as a word") << "按属性查询"
                                         << "共享" << QStringList();
    // 别人私有 contains the text too, but it is the clerk's private item and must stay out.
    QTest::newRow("title") << "按标题查询"
                           << "私有" << QStringList { u"自己私有"_s };
    // The clerk has items 3 and 4; the search by author's name may show the shared one alone.
    QTest::newRow("author") << "按作者查询"
                            << "李四" << QStringList { u"别人共享"_s };
    QTest::newRow("content") << "按内容查询"
                             << "共享正文" << QStringList { u"别人共享"_s, u"自己共享"_s };
    // The quote has to be matched as ordinary text. No title contains it, so the list is empty;
    // were it read as SQL, the condition 1=1 would be true for every row.
    QTest::newRow("hostile text") << "按标题查询"
                                  << "' or 1=1 --" << QStringList();
}

void KnowledgeBaseTest::searchesKeepToVisibleItems()
{
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    auto form = list();
    form->ComboBox1->setCurrentText(mode);
    form->Edit1->setText(text);
    form->SpeedButton3->click();
    QCOMPARE(titles(*form->ListView1), shown);
}

void KnowledgeBaseTest::searchModeIsRemembered()
{
    {
        // The inner scope destroys this form before the next one opens, so the mode found there
        // must have been kept outside the form.
        auto form = list();
        form->ComboBox1->setCurrentText(u"按内容查询"_s);
        form->Edit1->setText(u"正文"_s);
        form->SpeedButton3->click();
    }
    QCOMPARE(list()->ComboBox1->currentText(), u"按内容查询"_s);
    // A remembered mode this list does not have is its first.
    RememberQuery(1, u"知识库目录"_s, 9);
    QCOMPARE(list()->ComboBox1->currentText(), u"按标题查询"_s);
    // Leaves the first mode remembered instead of the out-of-range 9.
    RememberQuery(1, u"知识库目录"_s, 0);
}

// Items 101 to 100 + count, in turn: the author's private item in 维修, another's shared one in 技术, another's
// private one in 维修 (never listed) and another's shared one in 销售, four titled 批量<n>, the next four 批次<n>.
QStringList addManyItems(ServerProcess &server, int count)
{
    QStringList visible;
    for (int id = 101; id <= 100 + count; ++id) {
        // From 101 on: 101 is kind 1, the clerk's shared item in 销售; 102 is kind 2, the author's
        // private one in 维修; 103 is kind 3, the clerk's private one in 维修; 104 is kind 0, the
        // clerk's shared one in 技术.
        const int kind = id % 4;
        // Integer division changes the word every four ids: 104 to 107 give 26, even, so 批量; 108
        // to 111 give 27, odd, so 批次. The run starts at 25, so 101 to 103 are 批次.
        const QString title = (id / 4 % 2 == 0 ? u"批量"_s : u"批次"_s) + QString::number(id);
        const int category = kind == 1 ? 3 : kind == 0 ? 1 : 2;
        const int owner = kind == 2 ? author : knowledgeClerk;
        const int shared = kind == 2 || kind == 3 ? 0 : 1;
        ClientFixture::exec(server,
            u"INSERT INTO oa_study (studyid, studytypeid, title, content, opid, optime, typeflag) "
            "VALUES (?, ?, ?, '正文', ?, '2026-01-02 08:00:00', ?)"_s,
            { id, category, title, owner, shared });
        // Returned as title@category, such as 批量104@1, for the caller to split at the @. Kind 3 is
        // left out because the author may not see it.
        if (kind != 3)
            visible.append(title + u'@' + QString::number(category));
    }
    return visible;
}

void KnowledgeBaseTest::manyItemsListedAcrossPages_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("categories"); // of the added items listed
    QTest::addColumn<QString>("titled"); // the added items' titles listed start so
    QTest::addColumn<QStringList>("earlier"); // the items of init() listed
    // 批 begins both kinds of title, so this row expects all visible added items of categories 1
    // and 2: 150 of the 300, plus two from init(), 152 in all.
    QTest::newRow("subtree") << 1 << QString() << QString() << QStringList { u"1"_s, u"2"_s } << "批"
                             << QStringList { u"自己共享"_s, u"自己私有"_s };
    QTest::newRow("root") << 0 << QString() << QString() << QStringList { u"1"_s, u"2"_s, u"3"_s } << "批"
                          << QStringList { u"别人共享"_s, u"无类别"_s, u"自己共享"_s, u"自己私有"_s };
    // Unlike a click on a category, a search stays within the chosen category. 75 added items
    // qualify, and no title from init() contains 批量.
    QTest::newRow("title in the subtree") << 1 << "按标题查询"
                                          << "批量" << QStringList { u"1"_s, u"2"_s } << "批量" << QStringList();
}

// More items than pages hold: 下一页 from the first page and 上一页 from the last each pass every row the
// operator may see once, and the status bar counts them.
void KnowledgeBaseTest::manyItemsListedAcrossPages()
{
    QFETCH(int, category);
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, categories);
    QFETCH(QString, titled);
    QFETCH(QStringList, earlier);
    QStringList expected = earlier;
    for (const QString &item : addManyItems(*m_server, 300)) {
        const QString title = item.section(u'@', 0, 0);
        if (categories.contains(item.section(u'@', 1)) && title.startsWith(titled))
            expected.append(title);
    }
    expected.sort();
    // Guarantees at least three pages, so paging crosses one that is neither first nor last. The
    // smallest case has 75 items, so a page size above 37 fails here and calls for a larger count.
    QCOMPARE_GT(expected.size(), 2 * Session().PageSize);
    auto form = list();
    QVERIFY(form->TreeView1->selectKey(category));
    form->TreeView1Click();
    if (!mode.isEmpty()) {
        form->ComboBox1->setCurrentText(mode);
        form->Edit1->setText(text);
        form->SpeedButton3->click();
    }
    // Rounds up: with a page size of 30, 152 items would give 181 / 30 = 6 pages.
    const int pages = int((expected.size() + Session().PageSize - 1) / Session().PageSize);
    QCOMPARE(form->StatusBar1->panelText(0), u"总记录：%1"_s.arg(expected.size()));
    QCOMPARE(form->StatusBar1->panelText(1), u"总页数：%1"_s.arg(pages));
    // The first page is collected before the loop, since each turn reads the list after moving on.
    // The loop ends when the button is disabled.
    QStringList forward = ClientFixture::listed(*form->ListView1, u"title"_s);
    while (form->SpBtNext->isEnabled()) {
        form->SpBtNext->click();
        forward += ClientFixture::listed(*form->ListView1, u"title"_s);
    }
    QCOMPARE(form->CurrentPage, pages);
    // Sorting keeps duplicates, so a row shown on two pages or skipped between them makes the
    // lists differ.
    forward.sort();
    QCOMPARE(forward, expected);
    // Jumps to both ends, so the way back starts from a last page reached directly rather than by
    // stepping.
    form->SpBtFirst->click();
    form->SpBtLast->click();
    QStringList backward = ClientFixture::listed(*form->ListView1, u"title"_s);
    while (form->SpBtPrior->isEnabled()) {
        form->SpBtPrior->click();
        backward += ClientFixture::listed(*form->ListView1, u"title"_s);
    }
    QCOMPARE(form->CurrentPage, 1);
    backward.sort();
    QCOMPARE(backward, expected);
}

void KnowledgeBaseTest::authorRulesOfChangeAndDelete()
{
    // init() has already logged in as the author, so the client is reset before the clerk logs in.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(knowledgeClerk, u"pw21"_s));
    auto form = list();
    // The index comes from the list in its shown order. The sorted result of titles() would give
    // the wrong row.
    form->ListView1->setCurrentRow(ClientFixture::listed(*form->ListView1, u"title"_s).indexOf(u"自己共享"_s));
    // Another's item: 修改 names the author first, 删除 the missing right first.
    QCOMPARE(
        answered([&form] { form->SpBtEdit->click(); }), QStringList { u"该知识库信息不是由您所新增，不能修改！"_s });
    QCOMPARE(answered([&form] { form->SpBtDelete->click(); }),
        QStringList {
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->办公OA->知识库目录中添加【删除】权限！"_s });
    QCOMPARE(stored(u"SELECT COUNT(*) FROM oa_study"_s).value(0, 0).toInt(), 5);
    // With the right, another's item is still not deleted.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(author, u"pw20"_s));
    auto own = list();
    own->ListView1->setCurrentRow(ClientFixture::listed(*own->ListView1, u"title"_s).indexOf(u"别人共享"_s));
    QCOMPARE(
        answered([&own] { own->SpBtDelete->click(); }), QStringList { u"该知识库信息不是由您所新增，不能删除！"_s });
    QCOMPARE(stored(u"SELECT COUNT(*) FROM oa_study"_s).value(0, 0).toInt(), 5);
    // The author's own item passes both the right and the author check, so what remains is the
    // question, answered with yes.
    own->ListView1->setCurrentRow(ClientFixture::listed(*own->ListView1, u"title"_s).indexOf(u"自己私有"_s));
    QCOMPARE(
        ClientFixture::answeringYes([&own] { own->SpBtDelete->click(); }), QStringList { u"是否确定删除数据？"_s });
    QCOMPARE(stored(u"SELECT COUNT(*) FROM oa_study WHERE studyid = 1"_s).value(0, 0).toInt(), 0);
}

void KnowledgeBaseTest::editorChecksTheTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("empty") << ""
                           << "标题内容不能为空！";
    // The limit counts characters, not bytes: 100 of these pass although they take 300 bytes in
    // UTF-8, and 101 are refused. An empty refusal marks a title that is accepted.
    QTest::newRow("101 characters") << QString(101, u'知') << "标题太长，请重新输入！";
    QTest::newRow("100 characters") << QString(100, u'知') << "";
}

void KnowledgeBaseTest::editorChecksTheTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, refusal);
    auto form = list();
    // EditMode is left at its default here, so saving adds an item: five become six when the title
    // is accepted and stay five when it is refused.
    TForm_OA_StudyItem_Edit1 editor(form->ListView1, form.get());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.Edit1->setText(title);
    QCOMPARE(answered([&editor] { editor.BitBtn1->click(); }, refusal.isEmpty() ? 0 : 1),
        refusal.isEmpty() ? QStringList() : QStringList { refusal });
    QCOMPARE(stored(u"SELECT COUNT(*) FROM oa_study"_s).value(0, 0).toInt(), refusal.isEmpty() ? 6 : 5);
}

void KnowledgeBaseTest::savesSendOnlyChanges()
{
    auto form = list();
    form->ListView1->setCurrentRow(ClientFixture::listed(*form->ListView1, u"title"_s).indexOf(u"自己共享"_s));
    // Changed on the server after the list was loaded. A save that wrote back the content the list
    // was loaded with would put 自己共享正文 over it.
    ClientFixture::exec(*m_server, u"UPDATE oa_study SET content = '服务器' WHERE studyid = 2"_s);
    TForm_OA_StudyItem_Edit1 editor(form->ListView1, form.get());
    // Set before show(), so the editor opens on the list's current row, as the category checks
    // below confirm.
    editor.EditMode = 1;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.BoxType->currentText(), u"维修"_s);
    QCOMPARE(editor.CategoryId(), 2);
    QVERIFY(editor.SaveRecord(1)); // unchanged: nothing sent, the server's content stays
    QCOMPARE(stored(u"SELECT content FROM oa_study WHERE studyid = 2"_s).value(0, 0).toString(), u"服务器"_s);
    // A category chosen as none ("全部") is saved as none.
    editor.CategoryFrame->TreeView1->selectKey(0);
    // Selecting the key is not enough for the test: the signal is emitted by hand to stand for the
    // operator's choice of that node.
    Q_EMIT editor.CategoryFrame->TreeView1->keyActivated(0);
    QCOMPARE(editor.CategoryId(), 0);
    QCOMPARE(editor.BoxType->currentText(), QString());
    // The apostrophe must reach the database unchanged, as the comparison below requires.
    editor.Edit1->setText(u"改名 O'Neil"_s);
    QVERIFY(editor.SaveRecord(1));
    const DataSet row = stored(u"SELECT title, content, studytypeid FROM oa_study WHERE studyid = 2"_s);
    QCOMPARE(row.value(0, 0).toString(), u"改名 O'Neil"_s);
    // Title and category were changed in the editor but the content was not, so the server's own
    // text must survive this save as well.
    QCOMPARE(row.value(0, 1).toString(), u"服务器"_s);
    // No category goes back to the database as NULL, the same form init() uses for 无类别.
    QVERIFY(row.value(0, 2).isNull());
}

void KnowledgeBaseTest::foreignItemIsReadOnlyAndCopiedAsOwn()
{
    auto form = list();
    form->ListView1->setCurrentRow(ClientFixture::listed(*form->ListView1, u"title"_s).indexOf(u"自己私有"_s));
    TForm_OA_StudyItem_Edit1 editor(form->ListView1, form.get());
    editor.EditMode = 1;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Starts on an own item, so the later read-only state must come from stepping to a foreign
    // one.
    QVERIFY(!editor.Edit1->isReadOnly());
    // Step until another author's shared item is shown.
    while (editor.Edit1->text() != u"别人共享"_s) {
        // The titles from init() are all different, so an unchanged title means that the button
        // did not move. If the other button does not move either, the check ends the test.
        const QString before = editor.Edit1->text();
        editor.SpeedButton2->click();
        if (editor.Edit1->text() == before)
            editor.SpeedButton1->click();
        QVERIFY(editor.Edit1->text() != before);
    }
    QVERIFY(editor.Edit1->isReadOnly());
    QVERIFY(editor.Memo1->isReadOnly());
    QVERIFY(!editor.ComboBox1->isEnabled());
    QVERIFY(!editor.BoxType->isEnabled());
    editor.BitBtn1->click(); // 保存新增: a copy of the operator's own
    // Ordering by id puts the original, item 3, in row 0 and the newly added copy in row 1.
    const DataSet copy = stored(u"SELECT opid, typeflag, studytypeid FROM oa_study WHERE title = '别人共享' "
                                "ORDER BY studyid"_s);
    QCOMPARE(copy.rowCount(), 2);
    // The copy changes owner from the clerk to the author but keeps the shared flag 1 and category
    // 3 of the original.
    QCOMPARE(copy.value(1, 0).toInt(), author);
    QCOMPARE(copy.value(1, 1).toInt(), 1);
    QCOMPARE(copy.value(1, 2).toInt(), 3);
    // After the save the editor is in mode 0 and its title can be edited again, although it was
    // reached from a read-only item.
    QCOMPARE(editor.EditMode, 0);
    QVERIFY(!editor.Edit1->isReadOnly());
}

VELTRA_TEST_CLASS(KnowledgeBaseTest)
#include "tst_knowledgebase.moc"
