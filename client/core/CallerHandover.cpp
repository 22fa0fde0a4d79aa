#include "core/CallerHandover.h"

#include "core/ShellCommands.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace {
struct Registration
{
    QString caption;
    QString formClass;
};

// Opens or brings forward the registration and clicks the item of its PopupMenu1 with this caption; nothing is
// imported when the form in front has no such item.
void openAndClick(const Registration &registration, const QString &item)
{
    ShellCommands *shell = ShellCommands::current();
    if (!shell)
        return;
    shell->openFormByClass(registration.caption, registration.formClass);
    QWidget *form = shell->activeForm();
    auto *menu = form ? form->findChild<QMenu *>(u"PopupMenu1"_s) : nullptr;
    if (!menu)
        return;
    for (QAction *action : menu->actions()) {
        if (action->text() == item) {
            action->trigger();
            return;
        }
    }
}
} // namespace

void OpenBillFromCall(int kind)
{
    static const QList<Registration> registrations { { u"销售订单"_s, u"TForm_SS_Order"_s },
        { u"安装登记"_s, u"TForm_IS_Reg"_s }, { u"维修登记"_s, u"TForm_RP_Reg"_s },
        { u"事务登记"_s, u"TForm_OA_Job_Reg"_s } };
    openAndClick(registrations.value(kind, registrations.constLast()), u"导入来电信息"_s);
}

void OpenRegFromTransfer(int type)
{
    openAndClick(type == 1 ? Registration { u"安装登记"_s, u"TForm_IS_Reg"_s }
                           : Registration { u"维修登记"_s, u"TForm_RP_Reg"_s },
        u"外部转入登记"_s);
}
