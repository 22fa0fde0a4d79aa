/*
 * Builds the panel of immediate payment boxes and hands its grid back for extension. The caller
 * passes a CashBoxes, which cashPanel fills with pointers to the new boxes before laying them out.
 */
#include "templates/CashPanel.h"

#include "FormParts.h"
#include "core/LookupHost.h"
#include "kit/DateBox.h"
#include "templates/RegistrationForm.h"
#include "templates/Rp_repair_edit_boxes.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

QWidget *cashPanel(QWidget *form, CashBoxes *boxes)
{
    boxes->paid = repairLineBox(form, u"Edit3"_s, u"本次现结"_s);
    boxes->method = repairLookupBox(form, u"BoxChargetype"_s, u"结算方式"_s);
    boxes->date = repairDateBox(form, u"MaskEdit1"_s, u"结算日期"_s);
    boxes->invoice = repairLookupBox(form, u"BoxInvoice"_s, u"发票类别"_s);
    boxes->invoiceNo = repairLineBox(form, u"Edit4"_s, u"发票号码"_s);
    auto *panel = named(new QWidget(form), u"Panel10"_s);
    const HeadGrid add(panel);
    add.layout()->setContentsMargins(0, 0, 0, 0);
    add(0, 0, new QLabel(u"本次现结："_s, panel), boxes->paid);
    add(0, 1, new QLabel(u"结算方式："_s, panel), boxes->method);
    // The second row has no third place filled here.
    add(0, 2, new QLabel(u"结算日期："_s, panel), boxes->date);
    add(1, 0, new QLabel(u"发票类别："_s, panel), boxes->invoice);
    add(1, 1, new QLabel(u"发票号码："_s, panel), boxes->invoiceNo);
    return panel;
}

QGridLayout *cashPanelGrid(QWidget *panel)
{
    // The cast is unchecked: pass only a panel made by cashPanel, whose layout is known to be a
    // grid.
    return static_cast<QGridLayout *>(panel->layout());
}
