// The operator's toolbar against a real server: the editor's lists, its limit and commands, the save, and the
// toolbar the main window builds from the stored buttons at each login, with the menu as that operator sees it.

#include "ClientFixture.h"
#include "Database.h"
#include "TestRegistry.h"
#include "core/ClientStartup.h"
#include "core/ServerMethodsClient.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"
#include "shell/Xt_toolsbarconfig.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int toolbarAdministrator = 20;
constexpr int toolbarClerk = 21;
const QString limitText = u"当前工具按钮不能超过15个！"_s;

// The toolbar as text: " caption " per button ("~" before a disabled one), "|" per separator.
QStringList toolbarEntries(const TForm_main &window)
{
    QStringList entries;
    for (const QAction *action : window.ToolBar1->actions())
        entries << (action->isSeparator() ? u"|"_s : (action->isEnabled() ? QString() : u"~"_s) + action->text());
    return entries;
}

bool toolbarShown(const TForm_main &window)
{
    return !window.CoolBar1->isHidden() && window.Bevel1->isHidden();
}

// A list's entries as "name" or "name:picture" (the toolbar list).
QStringList entries(const ListView *list, bool pictures)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i) {
        names << list->text(i, 1)
                + (pictures ? u":"_s + QString::number(TForm_XT_Toolsbarconfig::picture(list, i)) : QString());
    }
    return names;
}

int rowOf(const ListView *list, const QString &name)
{
    return list->rowOf(1, name);
}

// Selects the entry of that menu item as a click would; false when the list does not hold it.
bool pick(ListView *list, const QString &name)
{
    const int row = rowOf(list, name);
    if (row < 0)
        return false;
    list->setCurrentRow(row);
    return true;
}

bool add(TForm_XT_Toolsbarconfig &editor, const QString &name)
{
    if (!pick(editor.ListView1, name))
        return false;
    editor.SpeedButton1->click();
    return true;
}
}

class ToolbarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void savedToolbarFollowsItsOperator();
    void storedButtons_data();
    void storedButtons();
    void editorLimit();
    void editorCommands();
    void refusedAndEmptySaves();
    void captionsRunnableCommandsAndPictures();

private:
    std::unique_ptr<TForm_XT_Toolsbarconfig> openEditor(TForm_main &window);
    // The operator's stored buttons as "menuitem|btnno|imageno|btnflag".
    QStringList stored(int staffId);
    void store(int staffId, const QStringList &rows);

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    ClientFixture m_client;
};

void ToolbarTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, toolbarAdministrator, toolbarClerk);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
}

void ToolbarTest::init()
{
    m_client.reset(m_server.get());
    m_set->exec(u"DELETE FROM aa_stafftoolsbarbtn"_s);
}

void ToolbarTest::cleanup()
{
    FormRegistry::clear();
}

std::unique_ptr<TForm_XT_Toolsbarconfig> ToolbarTest::openEditor(TForm_main &window)
{
    auto editor = std::make_unique<TForm_XT_Toolsbarconfig>(&window);
    editor->setProperty("SourceMenu", QVariant::fromValue<QObject *>(window.MainMenu1));
    editor->setProperty("SourceImages", QVariant::fromValue(window.ImageList1));
    editor->show();
    return editor;
}

QStringList ToolbarTest::stored(int staffId)
{
    const DataSet rows = m_set->select(
        u"SELECT menuitem, btnno, imageno, btnflag FROM aa_stafftoolsbarbtn WHERE opid = ? ORDER BY btnno"_s,
        { staffId });
    QStringList lines;
    for (int i = 0; i < rows.rowCount(); ++i) {
        lines << u"%1|%2|%3|%4"_s.arg(rows.value(i, 0).toString())
                     .arg(rows.value(i, 1).toInt())
                     .arg(rows.value(i, 2).toInt())
                     .arg(rows.value(i, 3).toInt());
    }
    return lines;
}

void ToolbarTest::store(int staffId, const QStringList &rows)
{
    static int key = 7000;
    for (const QString &row : rows) {
        const QStringList values = row.split(u'|');
        m_set->exec(u"INSERT INTO aa_stafftoolsbarbtn (stafftoolsbarbtnid, opid, menuitem, btnno, imageno, btnflag) "
                    "VALUES (?, ?, ?, ?, ?, ?)"_s,
            { ++key, staffId, values.at(0), values.at(1).toInt(), values.at(2).toInt(), values.at(3).toInt() });
    }
}

void ToolbarTest::savedToolbarFollowsItsOperator()
{
    const QStringList saved = { u"N13|0|2|0"_s, u"N0|1|-1|1"_s, u"N3|2|0|0"_s };
    const QStringList shown = { u" 更改登陆密码 "_s, u"|"_s, u" 系统设置 "_s };
    {
        auto window = ClientFixture::openMainWindow(toolbarAdministrator);
        QVERIFY(window);
        QVERIFY(window->menuItem(u"N50"_s)->isEnabled());
        QVERIFY(window->ToolBar1->actions().isEmpty());
        QVERIFY(window->CoolBar1->isHidden() && !window->Bevel1->isHidden());

        // Through the menu command: two commands and a separator between them, the first with the third picture.
        ModalAnswers answers;
        answers.add([&answers](QWidget *dialog) {
            auto *editor = qobject_cast<TForm_XT_Toolsbarconfig *>(dialog);
            if (!editor) {
                dialog->close();
                return;
            }
            QCOMPARE(editor->windowTitle(), u"工具栏配置"_s);
            QVERIFY(add(*editor, u"N13"_s));
            QVERIFY(add(*editor, u"N0"_s));
            QVERIFY(add(*editor, u"N3"_s));
            QVERIFY(pick(editor->ListView2, u"N13"_s));
            answers.add([](QWidget *window) {
                auto *chooser = qobject_cast<TForm_XT_Toolsbarconfig_Edit1 *>(window);
                QVERIFY(chooser);
                chooser->ComboBoxEx1->setCurrentIndex(3);
                chooser->BitBtn1->click();
            });
            editor->SpeedButton5->click();
            editor->BitBtn1->click();
        });
        window->runCommand(u"N50"_s);
        QVERIFY(answers.allAnswered());
        QCOMPARE(answers.unexpected(), QStringList());
        QCOMPARE(stored(toolbarAdministrator), saved);
        // Rebuilt as the editor closed.
        QCOMPARE(toolbarEntries(*window), shown);
        QVERIFY(toolbarShown(*window));
        QCOMPARE(window->ToolButtons.at(0)->icon().cacheKey(), window->ImageList1.at(2).cacheKey());

        // A button runs the command of its menu item.
        QString opened;
        answers.add([&opened](QWidget *dialog) {
            opened = QString::fromLatin1(dialog->metaObject()->className());
            dialog->close();
        });
        window->ToolButtons.at(0)->trigger();
        QTRY_VERIFY(answers.allAnswered());
        QCOMPARE(opened, u"TForm_XT_UserChangePWD"_s);
    }

    // Another operator sees none of it, and his editor starts from his own (empty) toolbar.
    m_client.reset(m_server.get());
    {
        auto window = ClientFixture::openMainWindow(toolbarClerk);
        QVERIFY(window);
        QCOMPARE(toolbarEntries(*window), QStringList());
        QVERIFY(!toolbarShown(*window));
        // A disabled item, as one whose form this program does not have, whichever forms earlier tests registered.
        window->menuItem(u"N32"_s)->setEnabled(false);
        auto editor = openEditor(*window);
        QCOMPARE(entries(editor->ListView2, true), QStringList());
        // What his menu does not show, or does not let him run, is not offered.
        const QStringList offered = entries(editor->ListView1, false);
        QCOMPARE(offered.first(), u"N0"_s);
        QVERIFY(offered.contains(u"N13"_s));
        QVERIFY(!offered.contains(u"N32"_s)); // inside a submenu, shown but disabled
        for (const QString &hidden : { u"N3"_s, u"N8"_s, u"N11"_s, u"N1"_s, u"N33"_s })
            QVERIFY2(!offered.contains(hidden), qPrintable(hidden));
        QCOMPARE(editor->ListView1->text(0, 0), u"分隔符"_s);
    }

    // The first operator's next login builds his toolbar again.
    m_client.reset(m_server.get());
    {
        auto window = ClientFixture::openMainWindow(toolbarAdministrator);
        QVERIFY(window);
        QCOMPARE(toolbarEntries(*window), shown);
        QVERIFY(toolbarShown(*window));
        auto editor = openEditor(*window);
        QCOMPARE(entries(editor->ListView2, true), (QStringList { u"N13:2"_s, u"N0:-1"_s, u"N3:0"_s }));
        // What is on the toolbar is not offered a second time.
        QCOMPARE(rowOf(editor->ListView1, u"N13"_s), -1);
        QCOMPARE(rowOf(editor->ListView1, u"N3"_s), -1);
        QVERIFY(rowOf(editor->ListView1, u"N8"_s) > 0);
    }
}

void ToolbarTest::storedButtons_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("toolbar");

    QTest::newRow("none") << QStringList() << QStringList();
    QTest::newRow("separators only") << QStringList { u"N0|0|-1|1"_s, u"N0|1|-1|1"_s }
                                     << QStringList { u"|"_s, u"|"_s };
    QTest::newRow("in position order") << QStringList { u"N13|1|0|0"_s, u"N14|0|3|0"_s }
                                       << QStringList { u" 更换操作员 "_s, u" 更改登陆密码 "_s };
    QTest::newRow("unknown and hidden items make no button") << QStringList { u"N999|0|0|0"_s, u"N3|1|0|0"_s,
        u"N13|2|0|0"_s, u"N8|3|0|0"_s, u"N0|4|-1|1"_s } << QStringList { u" 更改登陆密码 "_s, u"|"_s };
    QTest::newRow("names compared exactly") << QStringList { u"n13|0|0|0"_s, u"N13 |1|0|0"_s } << QStringList();
    QTest::newRow("menus are no buttons") << QStringList { u"N1|0|0|0"_s, u"N33|1|0|0"_s } << QStringList();
    QTest::newRow("a command whose form has not joined is disabled")
        << QStringList { u"N32|0|1|0"_s } << QStringList { u"~ 员工目录 "_s };
}

void ToolbarTest::storedButtons()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, toolbar);
    store(toolbarClerk, rows);
    auto window = ClientFixture::openMainWindow(toolbarClerk);
    QVERIFY(window);
    QCOMPARE(toolbarEntries(*window), toolbar);
    QCOMPARE(toolbarShown(*window), !toolbar.isEmpty());
    // Built again, the same bar.
    BuildToolbar(window.get());
    QCOMPARE(toolbarEntries(*window), toolbar);
}

void ToolbarTest::editorLimit()
{
    auto window = ClientFixture::openMainWindow(toolbarAdministrator);
    QVERIFY(window);
    auto editor = openEditor(*window);
    QVERIFY(add(*editor, u"N13"_s));
    QVERIFY(add(*editor, u"N14"_s));
    for (int i = 0; i < 13; ++i)
        QVERIFY(add(*editor, u"N0"_s));
    QCOMPARE(editor->ListView2->count(), 15);

    ModalAnswers answers;
    // A sixteenth entry is refused by the button and by a drag, even one dropped outside the lists.
    answers.answerMessage();
    QVERIFY(add(*editor, u"N8"_s));
    answers.answerMessage();
    editor->ListViewEndDrag(editor->ListView1, rowOf(editor->ListView1, u"N8"_s), editor->ListView2, 0);
    answers.answerMessage();
    editor->ListViewEndDrag(editor->ListView1, rowOf(editor->ListView1, u"N8"_s), nullptr, -1);
    QCOMPARE(answers.messages(), (QStringList { limitText, limitText, limitText }));
    QCOMPARE(editor->ListView2->count(), 15);
    QVERIFY(rowOf(editor->ListView1, u"N8"_s) > 0);

    // Fifteen are saved.
    editor->BitBtn1->click();
    QVERIFY(editor->Saved);
    QCOMPARE(stored(toolbarAdministrator).size(), 15);
    QCOMPARE(stored(toolbarAdministrator).first(), u"N13|0|0|0"_s);
    QCOMPARE(stored(toolbarAdministrator).last(), u"N0|14|-1|1"_s);

    // Sixteen never reach the server.
    editor = openEditor(*window);
    QCOMPARE(editor->ListView2->count(), 15);
    editor->ListView2->rows()->appendDataRow({ u"分隔符"_s, u"N0"_s, -1 });
    const QStringList before = stored(toolbarAdministrator);
    answers.answerMessage();
    editor->BitBtn1->click();
    QCOMPARE(answers.messages().size(), 4);
    QCOMPARE(answers.messages().last(), limitText);
    QVERIFY(!editor->Saved);
    QVERIFY(editor->isVisible());
    QCOMPARE(stored(toolbarAdministrator), before);
}

void ToolbarTest::editorCommands()
{
    store(toolbarAdministrator, { u"N13|0|4|0"_s, u"N0|1|-1|1"_s, u"N999|2|1|0"_s, u"N14|3|-1|0"_s });
    auto window = ClientFixture::openMainWindow(toolbarAdministrator);
    QVERIFY(window);
    auto editor = openEditor(*window);
    // The unknown item is left out; what is on the toolbar is not on offer.
    QCOMPARE(entries(editor->ListView2, true), (QStringList { u"N13:4"_s, u"N0:-1"_s, u"N14:-1"_s }));
    QCOMPARE(rowOf(editor->ListView1, u"N13"_s), -1);
    QCOMPARE(rowOf(editor->ListView1, u"N14"_s), -1);
    for (QToolButton *button : { editor->SpeedButton1, editor->SpeedButton2, editor->SpeedButton3, editor->SpeedButton4,
             editor->SpeedButton5 })
        QVERIFY(!button->isEnabled());

    // Choosing an entry of either list enables its commands.
    QVERIFY(pick(editor->ListView1, u"N8"_s));
    QVERIFY(editor->SpeedButton1->isEnabled() && !editor->SpeedButton2->isEnabled());
    QVERIFY(pick(editor->ListView2, u"N0"_s));
    QVERIFY(!editor->SpeedButton1->isEnabled() && editor->SpeedButton2->isEnabled());
    QVERIFY(!editor->SpeedButton5->isEnabled()); // a separator has no picture

    // Up at the top and down at the bottom change nothing; otherwise the entry and the selection move.
    QVERIFY(pick(editor->ListView2, u"N13"_s));
    editor->SpeedButton3->click();
    QCOMPARE(entries(editor->ListView2, true), (QStringList { u"N13:4"_s, u"N0:-1"_s, u"N14:-1"_s }));
    editor->SpeedButton4->click();
    QCOMPARE(entries(editor->ListView2, true), (QStringList { u"N0:-1"_s, u"N13:4"_s, u"N14:-1"_s }));
    QCOMPARE(editor->ListView2->text(editor->ListView2->currentIndex().row(), 1), u"N13"_s);
    editor->SpeedButton4->click();
    editor->SpeedButton4->click();
    QCOMPARE(entries(editor->ListView2, true), (QStringList { u"N0:-1"_s, u"N14:-1"_s, u"N13:4"_s }));

    // The picture chooser opens on the entry's picture; cancel keeps it, the first line takes it away.
    ModalAnswers answers;
    int offered = 0;
    int current = 0;
    answers.add([&](QWidget *dialog) {
        auto *chooser = qobject_cast<TForm_XT_Toolsbarconfig_Edit1 *>(dialog);
        QVERIFY(chooser);
        offered = chooser->ComboBoxEx1->count();
        current = chooser->ComboBoxEx1->currentIndex();
        chooser->ComboBoxEx1->setCurrentIndex(9);
        chooser->BitBtn2->click();
    });
    editor->SpeedButton5->click();
    QCOMPARE(offered, int(window->ImageList1.size()) + 1);
    QCOMPARE(current, 5);
    answers.add([](QWidget *dialog) {
        auto *chooser = qobject_cast<TForm_XT_Toolsbarconfig_Edit1 *>(dialog);
        QVERIFY(chooser);
        chooser->ComboBoxEx1->setCurrentIndex(0);
        chooser->BitBtn1->click();
    });
    editor->SpeedButton5->click();
    QCOMPARE(entries(editor->ListView2, true), (QStringList { u"N0:-1"_s, u"N14:-1"_s, u"N13:-1"_s }));

    // Removing gives a command back to the end of the offer; a removed separator is simply gone.
    QVERIFY(pick(editor->ListView2, u"N14"_s));
    editor->SpeedButton2->click();
    QCOMPARE(entries(editor->ListView1, false).last(), u"N14"_s);
    QVERIFY(!editor->SpeedButton2->isEnabled() && !editor->SpeedButton1->isEnabled());
    const int offeredBefore = editor->ListView1->count();
    QVERIFY(pick(editor->ListView2, u"N0"_s));
    editor->SpeedButton2->click();
    QCOMPARE(editor->ListView1->count(), offeredBefore);
    QCOMPARE(entries(editor->ListView2, true), QStringList { u"N13:-1"_s });

    // Drags: from the offer to a row of the toolbar, within the toolbar, back to the offer.
    editor->ListViewEndDrag(editor->ListView1, rowOf(editor->ListView1, u"N14"_s), editor->ListView2, 0);
    QCOMPARE(entries(editor->ListView2, true), (QStringList { u"N14:0"_s, u"N13:-1"_s }));
    QCOMPARE(rowOf(editor->ListView1, u"N14"_s), -1);
    editor->ListViewEndDrag(editor->ListView1, 0, editor->ListView2, 99);
    QCOMPARE(entries(editor->ListView2, true), (QStringList { u"N14:0"_s, u"N13:-1"_s, u"N0:-1"_s }));
    QCOMPARE(editor->ListView1->text(0, 1), u"N0"_s);
    editor->ListViewEndDrag(editor->ListView2, 1, editor->ListView2, 0);
    QCOMPARE(entries(editor->ListView2, true), (QStringList { u"N13:-1"_s, u"N14:0"_s, u"N0:-1"_s }));
    editor->ListViewEndDrag(editor->ListView2, 2, editor->ListView1, 1);
    QCOMPARE(entries(editor->ListView1, false).count(u"N0"_s), 1);
    editor->ListViewEndDrag(editor->ListView2, 1, editor->ListView1, 1);
    QCOMPARE(editor->ListView1->text(1, 1), u"N14"_s);
    QCOMPARE(entries(editor->ListView2, true), QStringList { u"N13:-1"_s });
    // A drag that ends outside the lists changes nothing.
    editor->ListViewEndDrag(editor->ListView2, 0, nullptr, -1);
    QCOMPARE(entries(editor->ListView2, true), QStringList { u"N13:-1"_s });

    // The save replaces every stored row, the unknown one too.
    editor->BitBtn1->click();
    QVERIFY(editor->Saved);
    QCOMPARE(stored(toolbarAdministrator), QStringList { u"N13|0|-1|0"_s });
    QCOMPARE(answers.unexpected(), QStringList());
    QVERIFY(answers.allAnswered());
}

void ToolbarTest::refusedAndEmptySaves()
{
    store(toolbarAdministrator, { u"N13|0|4|0"_s, u"N14|1|2|0"_s });
    auto window = ClientFixture::openMainWindow(toolbarAdministrator);
    QVERIFY(window);
    QVERIFY(toolbarShown(*window));
    auto editor = openEditor(*window);
    QVERIFY(pick(editor->ListView2, u"N13"_s));
    editor->SpeedButton2->click();

    // A save the server refuses (here: in another operator's name) keeps the editor open with its lists.
    ModalAnswers answers;
    answers.answerMessage();
    Session().CurrentStaffId = toolbarClerk;
    editor->BitBtn1->click();
    Session().CurrentStaffId = toolbarAdministrator;
    QCOMPARE(answers.messages(), QStringList { u"保存失败！"_s });
    QVERIFY(!editor->Saved);
    QVERIFY(editor->isVisible());
    QCOMPARE(entries(editor->ListView2, true), QStringList { u"N14:2"_s });
    QCOMPARE(stored(toolbarAdministrator), (QStringList { u"N13|0|4|0"_s, u"N14|1|2|0"_s }));
    QCOMPARE(stored(toolbarClerk), QStringList());

    // Saving an empty toolbar removes every button; the next build hides the bar.
    QVERIFY(pick(editor->ListView2, u"N14"_s));
    editor->SpeedButton2->click();
    editor->BitBtn1->click();
    QVERIFY(editor->Saved);
    QCOMPARE(stored(toolbarAdministrator), QStringList());
    BuildToolbar(window.get());
    QCOMPARE(toolbarEntries(*window), QStringList());
    QVERIFY(!toolbarShown(*window));
    QCOMPARE(answers.unexpected(), QStringList());
}

void ToolbarTest::captionsRunnableCommandsAndPictures()
{
    ClientStartup::setUpLook();
    auto window = ClientFixture::openMainWindow(toolbarAdministrator);
    QVERIFY(window);
    // Every picture comes from the one icon theme, and the program's own icon stands on its windows.
    QCOMPARE(window->ImageList1.size(), 47);
    QCOMPARE(window->ImageList1.first().name(), u"document-new"_s);
    for (const QIcon &picture : std::as_const(window->ImageList1)) {
        QVERIFY(!picture.name().isEmpty());
        QVERIFY(!picture.pixmap(16, 16).isNull());
    }
    QVERIFY(!QApplication::windowIcon().pixmap(32, 32).isNull());
    QCOMPARE(window->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());

    // The editor shows the commands' captions, not their internal names, and offers only what can run now.
    window->menuItem(u"N13"_s)->setEnabled(false);
    window->menuItem(u"N32"_s)->setEnabled(true);
    auto editor = openEditor(*window);
    QVERIFY(editor->ListView1->isColumnHidden(1));
    QVERIFY(editor->ListView2->isColumnHidden(1));
    QCOMPARE(rowOf(editor->ListView1, u"N13"_s), -1);
    QVERIFY(rowOf(editor->ListView1, u"N32"_s) >= 0); // inside a submenu
    for (int row = 1; row < editor->ListView1->count(); ++row) {
        const QString name = editor->ListView1->text(row, 1);
        QVERIFY2(FindMenuItem(window->MainMenu1, name)->isEnabled(), qPrintable(name));
    }
    const int settings = rowOf(editor->ListView1, u"N3"_s);
    QVERIFY(settings >= 0);
    QCOMPARE(editor->ListView1->text(settings, 0), window->menuItem(u"N3"_s)->text());
}

VELTRA_TEST_CLASS(ToolbarTest)
#include "tst_toolbar.moc"
