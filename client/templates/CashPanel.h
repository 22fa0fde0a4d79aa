#pragma once

// The panel of the money a trade bill takes or pays at once: 本次现结, 结算方式, 结算日期, 发票类别 and 发票号码,
// named Edit3, BoxChargetype, MaskEdit1, BoxInvoice and Edit4 as every such form names them.

class DateBox;
class LookupComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;

struct CashBoxes
{
    QLineEdit *paid; // 本次现结
    LookupComboBox *method; // 结算方式
    DateBox *date; // 结算日期
    LookupComboBox *invoice; // 发票类别
    QLineEdit *invoiceNo; // 发票号码
};

// The five boxes of `form` on a panel named Panel10, in two rows of three columns; the form adds its totals to the
// panel's grid.
QWidget *cashPanel(QWidget *form, CashBoxes *boxes);
QGridLayout *cashPanelGrid(QWidget *panel);
