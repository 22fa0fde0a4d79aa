/*
 * Shows the system log as a query list and deletes chosen entries. QueryListForm receives the
 * view, its fields and the sort orders and supplies the common actions; this class adds the
 * columns and the deletion. N10Click asks once, then runs deleteEntry for each chosen row and
 * shows the failures together at the end.
 */
#include "core/Xt_syslog.h"

#include "core/BatchRows.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "core/Xt_myhint.h"

#include "MessageBoxes.h"
#include "MessageError.h"
#include "WireRequests.h"

#include <QAction>
#include <QCloseEvent>
#include <QPlainTextEdit>

using namespace Qt::Literals::StringLiterals;

TForm_XT_SysLog::TForm_XT_SysLog(QWidget *owner)
    : QueryListForm({ u"v_xt_log"_s, u"opdate,opcontent,billcode,by_op,logid"_s, u"logid desc"_s, u"logid asc"_s,
                        { u"billcode"_s, u"opdate"_s, u"opcontent"_s, u"by_op"_s, u"by_opcode"_s } },
        owner),
      N6(refreshAction),
      N2(tickAllAction),
      N3(clearTicksAction),
      N13(invertTicksAction),
      N10(addOwnAction("N10", u"删除"_s)),
      N8(exportAction)
{
    setObjectName(u"Form_XT_SysLog"_s);
    setWindowTitle(caption);
    setMinimumSize(835, 500);
    declareList({ ListColumn::sortedAsText(u"操作员"_s, u"by_op"_s, 120),
                    ListColumn::sortedAsText(u"操作时间"_s, u"opdate"_s, 130),
                    ListColumn::sortedAsText(u"单据编号"_s, u"billcode"_s, 145),
                    ListColumn::sortedAsText(u"事件"_s, u"opcontent"_s, 300) },
        QColor(231, 242, 245));
    // The log window's items keep the names its menu has always had.
    for (auto [item, name] : { std::pair { N6, "N6" }, { N2, "N2" }, { N3, "N3" }, { N13, "N13" }, { N8, "N8" } })
        item->setObjectName(QString::fromLatin1(name));
    connect(N10, &QAction::triggered, this, &TForm_XT_SysLog::N10Click);
}

QString TForm_XT_SysLog::entryKey(int viewRow) const
{
    if (viewRow < 0 || viewRow >= ListView1->count())
        return {};
    // The view's row is not the data's row, hence sourceRow. logid is fetched without having a
    // column, so it is read from the row data. Going through a number keeps the key a plain
    // integer.
    return QString::number(ListView1->rows()->value(ListView1->sourceRow(viewRow), u"logid"_s).toLongLong());
}

void TForm_XT_SysLog::closeEvent(QCloseEvent *event)
{
    SyncMainTab(0, caption);
    QWidget::closeEvent(event);
}

void TForm_XT_SysLog::N2Click()
{
    // Triggers the action instead of repeating its work, so code and menu take the same path;
    // N3Click and N13Click do the same.
    N2->trigger();
}

void TForm_XT_SysLog::N3Click()
{
    N3->trigger();
}

void TForm_XT_SysLog::N13Click()
{
    N13->trigger();
}

QString TForm_XT_SysLog::deleteEntry(int viewRow)
{
    // Entry 57 is deleted with the condition "logid=57". An empty result means success, and only
    // then does the line leave the list; a failed entry stays visible.
    const QString failure = deleteOnServer(u"xt_log"_s, u"logid="_s + entryKey(viewRow), ListView1->text(viewRow, 2));
    if (failure.isEmpty())
        ListView1->rows()->removeDataRow(ListView1->sourceRow(viewRow));
    return failure;
}

void TForm_XT_SysLog::N10Click()
{
    // The choice is tested first, so that nobody is asked to confirm deleting nothing.
    if (!hasChosenRows(*this) || !MessageBoxes::question(this, u"是否确定删除？"_s))
        return;
    const QString failures = runOverChosenRows(*this, true, [this](int row) { return deleteEntry(row); });
    selectFirst();
    showBatchFailures(this, failures);
}
