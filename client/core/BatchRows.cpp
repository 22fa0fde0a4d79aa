/*
 * Runs one command over the chosen rows of a paged list and gathers what went wrong as text. A
 * caller tests hasChosenRows, passes a handler to runOverChosenRows, and gives the returned lines
 * to showBatchFailures. deleteOnServer suits such a handler because it returns its failure as a
 * line, whereas deleteRowsShown reports a single delete at once.
 */
#include "core/BatchRows.h"

#include "core/Aa_showbillinfo.h"
#include "core/Xt_myhint.h"
#include "kit/PagedListForm.h"

#include "MessageError.h"
#include "WireRequests.h"
#include "core/ClientSession.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"

#include <QPlainTextEdit>

using namespace Qt::Literals::StringLiterals;

bool hasChosenRows(const PagedListForm &form)
{
    return form.TickedCount > 0 || form.ListView1->currentIndex().isValid();
}

QString runOverChosenRows(PagedListForm &form, bool lastFirst, const std::function<QString(int viewRow)> &handle)
{
    ListView *list = form.ListView1;
    const bool tickedMode = form.TickedCount > 0;
    // Mode, selected row and row count are fixed before the first call, so a handler that changes
    // the list does not alter which rows are meant.
    const int selected = list->currentIndex().isValid() ? list->currentIndex().row() : -1;
    int remaining = tickedMode ? form.TickedCount : 1;
    CreateSharedWindows();
    Form_Importprocess->start(remaining);
    QString failures;
    const int count = list->count();
    for (int step = 0; step < count && remaining > 0; ++step) {
        // With rows 1 and 3 of five ticked, lastFirst visits 3 and then 1: removing row 3 leaves
        // row 1 in place, while going down, removing row 1 would shift row 3 to 2.
        const int row = lastFirst ? count - 1 - step : step;
        if (tickedMode ? !list->ticked(row) : row != selected)
            continue;
        failures += handle(row);
        --remaining;
        Form_Importprocess->step();
    }
    Form_Importprocess->hide();
    return failures;
}

QString deleteOnServer(const QString &table, const QString &condition, const QString &code)
{
    try {
        if (!Session().ServerProxy)
            throw MessageError(u"no server connection"_s);
        const Reply reply = Session().ServerProxy->AA_Delete1(RowDeleteRequest { table, condition });
        return reply.succeeded() ? QString() : TForm_AA_ShowBillInfo::FailureLine(code, reply.message);
    } catch (const std::exception &) {
        // An exception becomes a failure line too, so the batch goes on to its next row.
        return TForm_AA_ShowBillInfo::FailureLine(code, u"删除失败！"_s);
    }
}

bool deleteRowsShown(QWidget *owner, const QString &table, const QString &condition)
{
    const std::optional<Reply> reply
        = ServerCall::fetch<Reply>(owner, u"删除失败！"_s, [&](TServerMethods1Client &proxy) {
              return proxy.AA_Delete1({ table, condition });
          });
    if (!reply)
        return false;
    if (const QString &message = reply->message; !message.isEmpty()) {
        InfoBox(message);
        return false;
    }
    return true;
}

void showBatchFailures(QWidget *owner, const QString &failures)
{
    if (failures.isEmpty())
        return;
    TForm_AA_ShowBillInfo list(owner);
    list.Memo1->setPlainText(failures);
    list.exec();
}
