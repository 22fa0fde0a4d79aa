#pragma once

#include "templates/ReportWindow.h"

class LookupComboBox;
class LookupHost;
class PickBox;
class QLineEdit;
class TForm_AA_Two_Select1;

// What a money report window is, beyond its declaration: its own conditions, what 明细 or 单据 opens, how it opens.
enum class MoneyForm {
    PeriodReport, // 收支日报表, 收支月报表: the template's period, account and department, time point
    BillList, // 收支明细表: 单据 opens the row's bill by its kind
    CashTotals, // 收入费用汇总表: 明细 opens nothing
    CashLines, // 收入费用明细表: 单据 opens the income or expense bill
    Distribution, // 收支分布表: per payment method or account, 明细 to 收支明细表
    Journal, // 账户流水表: where2 of the balance, 单据 by the row's kind
    Ageing, // 应收应付帐龄表: a cut-off and a name, 明细 to 应收应付明细
    OpenItems, // 应收应付明细: 单据 opens the item's source bill
    Statement, // 应收应付对帐表: one picked partner, receivables or payables
};

// A money report: the report window with the conditions of its kind built into the panel's place for them.
class MoneyReportWindow : public ReportWindow
{
    Q_OBJECT

public:
    MoneyReportWindow(ReportDeclaration declaration, MoneyForm form, QWidget *owner);

    MoneyForm form() const { return m_form; }

    // The conditions (present as the kind has them; the template's own date pickers are DateTimePicker1 and 2).
    QCheckBox *CheckBox2 = nullptr; // 审核日期
    DateBox *DateTimePicker3 = nullptr;
    DateBox *DateTimePicker4 = nullptr;
    QCheckBox *CheckBox3 = nullptr; // 往来单位 / 单位名称
    QLineEdit *Edit1 = nullptr;
    QCheckBox *CheckBox4 = nullptr; // 往来单位 of the statement
    LookupComboBox *BoxCompany = nullptr;
    TForm_AA_Two_Select1 *Form_AA_Two_Select11 = nullptr;
    QCheckBox *CheckBox5 = nullptr; // 业务部门
    PickBox *BoxDepartment = nullptr;
    QCheckBox *CheckBox6 = nullptr; // 员工姓名
    PickBox *BoxSalesman = nullptr;
    QCheckBox *CheckBox8 = nullptr; // 结算账户
    PickBox *BoxChargeaccount = nullptr;
    QCheckBox *CheckBox7 = nullptr; // 单据类型
    QComboBox *BoxBillType = nullptr;
    QGroupBox *StatisticsType = nullptr; // 统计类型 of the distribution and the statement (object RadioGroup1)
    int PickedCompanyId = 0; // the statement's partner, 0 while none is picked

    // The index of 统计类型; 0 without it.
    int statisticsType() const;

    void RunReport() override;
    void SpeedButton3Click() override;
    void SpeedButton1Click() override;

protected:
    void openReport() override;

private:
    void buildConditions();
    QCheckBox *conditionBox(const char *name, const QString &caption, bool ticked);
    PickBox *pickBox(const char *name, const QString &caption, const QString &table, const QString &key);
    QGroupBox *choiceGroup(const QString &caption, const QStringList &items);
    void buildPartnerBox();
    // The texts of the ticked conditions: the listed rows' (where) and, of the journal, the balance's (where2).
    void readConditions();
    void openBill(const QString &kind, int billId);
    void placeRow(QWidget *caption, QWidget *control = nullptr);

    MoneyForm m_form;
    LookupHost *m_partners = nullptr;
    int m_row = 0;
    QList<QWidget *> m_tabOrder;
};
