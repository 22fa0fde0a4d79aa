// The batch update dialogs: the set list of the flag dialog, and the attribute dialog's value lists read from a
// real server.

#include "ClientFixture.h"
#include "Database.h"
#include "TestRegistry.h"
#include "core/Aa_updateflag1.h"
#include "core/Aa_updateflag2.h"
#include "kit/ListView.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Drives the two batch update dialogs as an operator would and compares what they hand back: the
// flag dialog's set list, and the attribute dialog's chosen value. The flag cases build their
// dialog straight from a table kind, without logging in. The attribute cases log in to the server
// that initTestCase starts, and arrange the brand and store tables before the dialog is shown,
// because its value list is compared right after show(). The server member is declared before the
// client, so it is destroyed after it.
class UpdateFlagTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void flagSetList_data();
    void flagSetList();
    void attributeLists_data();
    void attributeLists();

private:
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void UpdateFlagTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addOperator(*m_server, 20, u"张三"_s);
    ClientFixture::makeAdministrator(*m_server, 20);
}

void UpdateFlagTest::flagSetList_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("toggled");
    QTest::addColumn<QString>("setText");
    QTest::addColumn<QString>("message");
    QTest::newRow("enabled again") << 0 << QStringList { u"停用标志"_s } << QStringList() << u"useflag=0"_s
                                   << QString();
    // The flags are ticked as useflag, then visit, yet visit comes first in the result: the set
    // list follows the dialog's rows, not the order of ticking. A toggled row yields 1, an
    // untouched one 0.
    QTest::newRow("in display order") << 0 << QStringList { u"停用标志"_s, u"回访标志"_s }
                                      << QStringList { u"回访标志"_s } << u"visit=1,useflag=0"_s << QString();
    QTest::newRow("toggled, not ticked") << 2 << QStringList { u"赠品标志"_s } << QStringList { u"需安装标志"_s }
                                         << u"qift=0"_s << QString();
    // Toggling changes a flag's value without selecting the flag, so a toggled row with no tick
    // still counts as nothing chosen.
    QTest::newRow("nothing ticked") << 2 << QStringList() << QStringList { u"需安装标志"_s } << QString()
                                    << u"请勾选需更新的标志名称，请选择！"_s;
    QTest::newRow("all three roles off") << 1 << QStringList { u"厂商/供应商"_s, u"商场标志"_s, u"物流标志"_s }
                                         << QStringList() << QString()
                                         << u"厂商/供应商、商场标志、物流标志不能同时取消！"_s;
    // 商场标志 is not ticked here, so the update leaves one role untouched and is accepted; the row
    // above ticks all three and is refused.
    QTest::newRow("two roles off") << 1 << QStringList { u"厂商/供应商"_s, u"物流标志"_s } << QStringList()
                                   << u"provider=0,express=0"_s << QString();
    QTest::newRow("subsidy flags") << 1 << QStringList { u"以旧换新标志"_s, u"家电下乡标志"_s }
                                   << QStringList { u"家电下乡标志"_s } << u"countryside=0,oldchangenew=1"_s
                                   << QString();
}

void UpdateFlagTest::flagSetList()
{
    QFETCH(int, kind);
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, toggled);
    QFETCH(QString, setText);
    QFETCH(QString, message);
    TForm_AA_UpdateFlag1 dialog;
    dialog.TableKind = kind;
    dialog.show();
    ListView *list = dialog.ListView1;
    QCOMPARE(list->count(), TForm_AA_UpdateFlag1::flags(kind).size());
    // The toggles come first so that the inner check can prove that a double click sets the mark
    // in column 1 and leaves the row unticked.
    for (const QString &caption : toggled) {
        const int row = list->rowOf(0, caption);
        QVERIFY(row >= 0);
        Q_EMIT list->doubleClicked(list->model()->index(row, 0));
        QCOMPARE(list->text(row, 1), u"√"_s);
        QVERIFY(!list->ticked(row));
    }
    for (const QString &caption : ticked) {
        const int row = list->rowOf(0, caption);
        QVERIFY(row >= 0);
        list->setTicked(row, true);
    }
    ModalAnswers answers;
    // The answer has to be queued before the click, since the messages are compared as soon as
    // click() returns.
    if (!message.isEmpty())
        answers.answerMessage();
    dialog.BitBtn4->click();
    QCOMPARE(answers.messages(), message.isEmpty() ? QStringList() : QStringList { message });
    QCOMPARE(dialog.Confirmed, message.isEmpty());
    // A refused dialog stays open for correction, an accepted one closes.
    QCOMPARE(dialog.isVisible(), !message.isEmpty());
    if (message.isEmpty())
        QCOMPARE(dialog.SetText, setText);
}

void UpdateFlagTest::attributeLists_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("goods class") << 0 << u"更新产品属性"_s << QStringList { u"配件"_s, u"整机"_s, u"材料"_s, u"工具"_s }
                                 << QString();
    // With each brand flagged out of use, the empty line is the sole choice. It is accepted
    // without a message and gives the value 0, unlike the empty store.
    QTest::newRow("no brand in use") << 1 << u"更新产品品牌"_s << QStringList { QString() } << QString();
    QTest::newRow("store") << 2 << u"存放仓库"_s << QStringList { QString(), u"甲库"_s } << u"产品仓库不能为空！"_s;
}

void UpdateFlagTest::attributeLists()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QStringList, lines);
    QFETCH(QString, refusal);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
    Database set;
    set.open(m_server->sampleAccountSet());
    // A useflag of 1 keeps a row out of the value lists. Flagging the whole table makes the
    // expected lines independent of what the sample account set holds.
    set.exec(u"UPDATE aa_brand SET useflag = 1"_s);
    set.exec(u"UPDATE aa_store SET useflag = 1"_s);
    // The function runs once per data row against the same server, so the store 9001 left by the
    // row before must go before it is inserted again.
    set.exec(u"DELETE FROM aa_store WHERE name = ?"_s, { u"甲库"_s });
    set.exec(u"INSERT INTO aa_store (storeid, name, useflag) VALUES (9001, ?, 0)"_s, { u"甲库"_s });

    TForm_AA_UpdateFlag2 dialog;
    dialog.AttributeKind = kind;
    dialog.show();
    QCOMPARE(dialog.windowTitle(), caption);
    QStringList shown;
    for (int i = 0; i < dialog.BoxGoodsFlag->count(); ++i)
        shown << dialog.BoxGoodsFlag->itemText(i);
    QCOMPARE(shown, lines);
    QCOMPARE(dialog.BoxGoodsFlag->currentIndex(), 0);
    ModalAnswers answers;
    // The dialog opens on index 0. For the store that is the empty line, which is refused; index 1
    // is 甲库, and the second click then confirms 9001.
    if (!refusal.isEmpty()) {
        answers.answerMessage();
        dialog.BitBtn2->click();
        QCOMPARE(answers.messages(), QStringList { refusal });
        QVERIFY(!dialog.Confirmed);
        dialog.BoxGoodsFlag->setCurrentIndex(1);
    }
    dialog.BitBtn2->click();
    QVERIFY(dialog.Confirmed);
    // The first goods class is worth 0 as the empty line is.
    QCOMPARE(dialog.chosenValue(), kind == 2 ? 9001 : 0);
}

VELTRA_TEST_CLASS(UpdateFlagTest)
#include "tst_updateflag.moc"
