#pragma once

#include "templates/RegistrationForm.h"

class QPlainTextEdit;

// 事务登记: a new task for a customer on record, the temporary customer or one added on the spot, with its type,
// contact data, subject, time limit, department, responsible person, remark and content. 保存新增 creates it in
// handling (state 0) and starts the next; the incoming-call desk hands a caller over through 导入来电信息.
class TForm_OA_Job_Reg : public RegistrationForm
{
    Q_OBJECT

public:
    explicit TForm_OA_Job_Reg(QWidget *owner = nullptr);

    LookupComboBox *BoxInstallmode; // 事务类别
    QLineEdit *Edit3; // 事务主题
    QLineEdit *Edit4; // 时限
    QPlainTextEdit *Memo1; // 事务内容
    QAction *N1; // 导入来电信息, clicked by the incoming-call desk

    void NewBill();
    void BitBtn1Click();
    // The caller of the incoming-call desk: a caller without a customer record is the temporary customer.
    void ImportCallerInfo();
    bool SaveBill();
    // The column list and the value list of the new task, as the save sends them.
    std::pair<QString, QString> headColumns() const;
    // 时限 as a number not below 0: a text that is none, or a negative one, is 0.
    double timeLimit() const;

protected:
    void startBill() override { NewBill(); }
    void leaveBox(QObject *box) override;
    bool enterPressed(QObject *box) override;

private:
    QWidget *headPanel();
    QWidget *bottomBar();
    void addLookups();
    bool refuseHead();
};
