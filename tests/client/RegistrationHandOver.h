#pragma once

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "core/CallerHandover.h"
#include "kit/ListView.h"
#include "shell/Main.h"
#include "templates/BillList.h"

#include <QAction>
#include <QMdiArea>
#include <QTest>

// The cases of a query list's 转安装登记 (N15) and 转维修登记 (N16): the item, the operator (20 holds every right,
// 21 the query list's browse right alone) and what comes to the front: the registration's object name. The
// hand-over tests no right of the registration (its save keeps its own).
inline void handOverCases()
{
    using namespace Qt::Literals::StringLiterals;
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("staff");
    QTest::addColumn<QString>("opens");
    QTest::newRow("转安装登记") << u"N15"_s << 20 << u"Form_IS_Reg"_s;
    QTest::newRow("转维修登记") << u"N16"_s << 20 << u"Form_RP_Reg"_s;
    QTest::newRow("转安装登记 without the registration's right") << u"N15"_s << 21 << u"Form_IS_Reg"_s;
    QTest::newRow("转维修登记 without the registration's right") << u"N16"_s << 21 << u"Form_RP_Reg"_s;
}

// Runs the hand-over item of the list under the main window: first with no row selected (nothing may happen), then
// on the bill of `viewRow`. What came to the front (a new MDI child's object name) or the message shown; the
// hand-over itself stays in Transfer().
inline QString handedOver(TForm_main &window, BillList &list, const QString &item, int viewRow)
{
    Transfer() = {};
    const qsizetype before = window.MdiArea->subWindowList().size();
    list.ListView1->setCurrentIndex({});
    list.findChild<QAction *>(item)->trigger();
    if (window.MdiArea->subWindowList().size() != before || Transfer().TransferSourceBillId != 0)
        return QStringLiteral("handed over without a selected row");
    list.ListView1->setCurrentRow(viewRow);
    ModalAnswers answers;
    answers.answerMessage();
    list.findChild<QAction *>(item)->trigger();
    if (window.MdiArea->subWindowList().size() != before && window.activeForm())
        return window.activeForm()->objectName();
    return QTest::qWaitFor([&answers] { return answers.allAnswered(); }) ? answers.messages().value(0) : QString();
}
